// The open, save, colour and font dialogs, answered from scripts.

#include "WindowTest.h"

#include "platform/CommonDialogs.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "platform/TestSeam.h"

#include "base/HostPath.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace win;

namespace {

// Drives the modal common dialogs through scripts and checks what they show, what their hooks
// receive and what comes back in the request structures. A test queues its answers first and then
// calls the dialog function, because that call returns only once the dialog has closed; the queued
// steps run in order inside it. The hooks are plain functions, so they reach the running test
// through file-level log pointers and do nothing while those are null. The file tests work on a
// small directory tree built afresh for each test, while the colour and font tests need only an
// owner window.
constexpr int kFileName = 1152;
constexpr int kFileList = 1120;
constexpr int kDirectoryList = 1121;
constexpr int kDirectoryText = 1088;
constexpr int kFileTypes = 1136;
constexpr int kProjects = 206;
constexpr WORD kOpenTemplate = 1536;
constexpr WORD kFontTemplate = 1543;

// What FileHook saw during one dialog. Commands are pairs of control id and notification code, in
// order of arrival; selections hold the file name read at each selection change in the file list.
struct HookLog {
    std::vector<std::pair<int, WORD>> commands;
    std::vector<std::string> selections;
    bool initialized = false;
    LPARAM initParam = 0;
};

// Set by the fixture's SetUp and cleared in TearDown. It points at a fixture member, so it must
// not outlive the fixture.
HookLog* hookLog = nullptr;

// TRUE is returned only for WM_INITDIALOG. Commands are recorded and answered with 0, so the
// dialog still does its own work on them, such as copying a selected name into the file name
// field.
UINT_PTR FileHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hookLog == nullptr)
        return 0;
    if (message == WM_INITDIALOG) {
        hookLog->initialized = true;
        hookLog->initParam = lParam;
        // Fills a list that belongs to the custom template, so finding "Temp:" there later shows
        // that both the template and the hook were in use.
        SendDlgItemMessage(dialog, kProjects, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Temp:"));
        return TRUE;
    }
    if (message == WM_COMMAND) {
        hookLog->commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        if (LOWORD(wParam) == kFileList && HIWORD(wParam) == LBN_SELCHANGE) {
            char name[256];
            // Reads the selection at the moment of the notification, so the log shows what a hook
            // can already see then.
            DlgDirSelectEx(dialog, name, sizeof name, kFileList);
            hookLog->selections.push_back(name);
        }
    }
    return 0;
}

std::string ItemText(HWND dialog, int id) {
    char text[512];
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Reads the entries in list order. A failed count is negative, so the loop does not run and the
// result is empty. LB_GETTEXT takes no buffer size, so an entry must fit in 255 characters plus
// the terminator.
std::vector<std::string> ListItems(HWND dialog, int id) {
    std::vector<std::string> items;
    LRESULT count = SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[256];
        SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which plain char can hold for non-ASCII bytes.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class FileDialogs : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        owner = MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200);
        host = std::filesystem::temp_directory_path() /
               ("zentor-file-dialog-" + std::to_string(getpid()));
        // The process id keeps concurrent runs apart, but ids are reused, so a tree left by an
        // earlier process is removed first.
        std::filesystem::remove_all(host);
        std::filesystem::create_directories(host / "models");
        // Two names match the first filter, one matches the second, and one lies a level down. The
        // capital in Body.seg shows that names are listed in lower case.
        for (const char* name : {"arm.seg", "Body.seg", "notes.txt", "models/leg.seg"})
            std::ofstream(host / name) << "x\n";
        stored = StoredNameFromHostPath(host.string()).CStr();
        hookLog = &log;
        // Discards what earlier code left behind, so the check in TearDown concerns this test
        // alone.
        seam::TakeUnanswered();
        // An empty name makes the dialog start with the filter pattern, "*.seg", in the file name
        // field.
        std::memset(file, 0, sizeof file);
        request = OPENFILENAME{};
        request.lStructSize = sizeof request;
        request.hwndOwner = owner;
        request.hInstance = ProgramInstance();
        // Pairs of label and pattern, ended by an empty string: the last written \0 closes the
        // pattern and the literal's own terminator closes the list.
        request.lpstrFilter = "Segment Files (seg)\0*.seg\0Text Files (txt)\0*.txt\0";
        // Counts from 1, unlike the positions in the file type combo box, which count from 0.
        request.nFilterIndex = 1;
        request.lpstrFile = file;
        request.nMaxFile = sizeof file;
        // Points into the fixture's string, which must stay unchanged while the request is in use.
        request.lpstrInitialDir = stored.c_str();
        request.Flags = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
        request.lpfnHook = FileHook;
        request.lpTemplateName = MAKEINTRESOURCE(kOpenTemplate);
    }
    void TearDown() override {
        hookLog = nullptr;
        EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{});
        std::filesystem::remove_all(host);
        WindowTest::TearDown();
    }

    HWND owner = nullptr;
    std::filesystem::path host;
    std::string stored;
    HookLog log;
    char file[260];
    OPENFILENAME request{};
};

TEST_F(FileDialogs, TheHookSeesASelectionChangeAndOkGivesTheName) {
    seam::AnswerDialog({
        [this](HWND dialog) {
            EXPECT_TRUE(log.initialized);
            EXPECT_EQ(log.initParam, reinterpret_cast<LPARAM>(&request));
            EXPECT_EQ(ListItems(dialog, kFileList),
                      (std::vector<std::string>{"arm.seg", "body.seg"}));
            std::vector<std::string> directories = ListItems(dialog, kDirectoryList);
            // Only the last entry is checked, since the directories above the current one come
            // before it.
            EXPECT_EQ(directories.back(), "models");
            // The directory is displayed in lower case, while the path returned in the buffer
            // keeps the case of the stored name.
            EXPECT_EQ(ItemText(dialog, kDirectoryText), Lower(stored));
            EXPECT_EQ(ItemText(dialog, kFileName), "*.seg");
            EXPECT_EQ(ListItems(dialog, kProjects), std::vector<std::string>{"Temp:"});
            // Position 1 is body.seg. The effect is checked in the next step, once the hook and
            // the dialog have handled the change.
            seam::ChooseListItem(GetDlgItem(dialog, kFileList), 1);
        },
        [this](HWND dialog) {
            EXPECT_EQ(log.selections, std::vector<std::string>{"body.seg"});
            EXPECT_EQ(ItemText(dialog, kFileName), "body.seg");
            seam::Click(GetDlgItem(dialog, IDOK), 4, 4);
        },
    });
    ASSERT_TRUE(GetOpenFileName(&request));
    EXPECT_EQ(std::string(file), stored + "\\body.seg");
    // Both offsets count from the start of the buffer: the first lands just after the last
    // backslash, the second just after the dot.
    EXPECT_STREQ(file + request.nFileOffset, "body.seg");
    EXPECT_STREQ(file + request.nFileExtension, "seg");
    EXPECT_EQ(request.nFilterIndex, 1u);
    // A modal dialog disables its owner while open, so the owner must be usable again afterwards.
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(FileDialogs, TheFileTypeAndTheDirectoryChangeWhatIsListed) {
    std::string selected;
    seam::AnswerDialog({
        [](HWND dialog) { seam::ChooseComboItem(GetDlgItem(dialog, kFileTypes), 1); },
        [](HWND dialog) {
            EXPECT_EQ(ListItems(dialog, kFileList), std::vector<std::string>{"notes.txt"});
            EXPECT_EQ(ItemText(dialog, kFileName), "*.txt");
            // A directory name typed as a file name moves the dialog there instead of closing it,
            // and the match ignores case.
            SetDlgItemText(dialog, kFileName, "MODELS");
            seam::TypeKey(VK_RETURN);
        },
        [&selected, this](HWND dialog) {
            EXPECT_EQ(ItemText(dialog, kDirectoryText), Lower(stored + "\\models"));
            // The text filter is still in force and models holds only leg.seg, so the list is
            // empty until the type is switched back.
            EXPECT_EQ(ListItems(dialog, kFileList), std::vector<std::string>{});
            char name[256];
            EXPECT_TRUE(DlgDirSelectEx(dialog, name, sizeof name, kDirectoryList));
            selected = name;
            seam::ChooseComboItem(GetDlgItem(dialog, kFileTypes), 0);
        },
        [](HWND dialog) {
            EXPECT_EQ(ListItems(dialog, kFileList), std::vector<std::string>{"leg.seg"});
            seam::TypeKey(VK_ESCAPE);
        },
    });
    EXPECT_FALSE(GetOpenFileName(&request));
    // Zero tells a cancelled dialog from one that failed, since both return FALSE.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // DlgDirSelectEx ends a directory name with a backslash, which tells it from a file name.
    EXPECT_EQ(selected, stored + "\\models\\");
}

TEST_F(FileDialogs, SaveAsksBeforeReplacingAndAddsTheDefaultExtension) {
    request.Flags |= OFN_OVERWRITEPROMPT;
    request.lpstrDefExt = "seg";
    std::strcpy(file, "arm");
    seam::AnswerDialog({
        [](HWND) {
            // The answer is queued before Return is pressed, because that key press brings up the
            // question.
            seam::AnswerMessageBox(IDNO);
            seam::TypeKey(VK_RETURN);
        },
        [](HWND dialog) {
            // Taking the boxes also empties the record, so the count after the dialog closes
            // covers only the second question.
            std::vector<seam::ShownMessageBox> asked = seam::TakeShownMessageBoxes();
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_NE(asked[0].text.find("arm.seg already exists"), std::string::npos);
            // Answering No keeps the dialog open for another try.
            EXPECT_TRUE(IsWindow(dialog));
            seam::AnswerMessageBox(IDYES);
            seam::TypeKey(VK_RETURN);
        },
    });
    ASSERT_TRUE(GetSaveFileName(&request));
    EXPECT_EQ(std::string(file), stored + "\\arm.seg");
    EXPECT_EQ(seam::TakeShownMessageBoxes().size(), 1u);
    // Replaces the full path left by the first call. With the extension added this becomes
    // fresh.seg, which does not exist, so no question is asked although the overwrite flag is
    // still set.
    std::strcpy(file, "fresh");
    seam::AnswerDialog({[](HWND) { seam::TypeKey(VK_RETURN); }});
    ASSERT_TRUE(GetSaveFileName(&request));
    EXPECT_EQ(std::string(file), stored + "\\fresh.seg");
    EXPECT_EQ(seam::TakeShownMessageBoxes().size(), 0u);
}

TEST_F(FileDialogs, AMissingTemplateIsAnError) {
    // No script is queued, as the call fails on the missing resource before there is a dialog to
    // answer.
    request.lpTemplateName = MAKEINTRESOURCE(4242);
    EXPECT_FALSE(GetOpenFileName(&request));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_FINDRESFAILURE);
}

class ChooseDialogs : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        owner = MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200);
        seam::TakeUnanswered();
    }
    void TearDown() override {
        EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{});
        WindowTest::TearDown();
    }
    HWND owner = nullptr;
};

TEST_F(ChooseDialogs, ColourComesBackWithTheCustomColours) {
    // The structure refers to an array of exactly 16 colours. Entry i is a grey of i * 16, so the
    // last is 15 * 16 = 240 and still fits in a byte.
    COLORREF custom[16];
    for (int i = 0; i < 16; ++i)
        custom[i] =
            RGB(static_cast<BYTE>(i * 16), static_cast<BYTE>(i * 16), static_cast<BYTE>(i * 16));
    CHOOSECOLOR request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.rgbResult = RGB(1, 2, 3);
    request.lpCustColors = custom;
    request.Flags = CC_RGBINIT | CC_FULLOPEN;
    // An empty answer cancels the dialog, which must leave the caller's colour as it was.
    seam::AnswerColorDialog(std::nullopt);
    EXPECT_FALSE(ChooseColor(&request));
    EXPECT_EQ(request.rgbResult, RGB(1, 2, 3));
    seam::AnswerColorDialog(RGB(250, 128, 7));
    ASSERT_TRUE(ChooseColor(&request));
    EXPECT_EQ(request.rgbResult, RGB(250, 128, 7));
    EXPECT_EQ(custom[15], RGB(240, 240, 240));
}

// What FontHook saw: the size field before the test changes it, the commands as pairs of id and
// notification code, and the number of paint messages.
struct FontHookLog {
    int sizeAtStart = 0;
    std::vector<std::pair<int, WORD>> commands;
    int paints = 0;
};

FontHookLog* fontLog = nullptr;

// Control 1136 holds the face, 1137 the style and 1138 the point size.
UINT_PTR FontHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (fontLog == nullptr)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        fontLog->sizeAtStart = static_cast<int>(GetDlgItemInt(dialog, 1138, nullptr, FALSE));
        SetDlgItemText(dialog, 13000, "Zentor");
        return TRUE;
    case WM_COMMAND:
        fontLog->commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        return 0;
    // The hook paints the dialog itself and returns TRUE so that the dialog does not paint as
    // well. BeginPaint and EndPaint mark the area as drawn; without them WM_PAINT would keep
    // coming.
    case WM_PAINT: {
        ++fontLog->paints;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(dialog, &paint);
        // Covers x from 15 to 364 and y from 180 to 239, which includes the point (20, 190) that
        // the test samples.
        RECT preview{15, 180, 365, 240};
        FillRect(dc, &preview, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(dialog, &paint);
        return TRUE;
    }
    default:
        return 0;
    }
}

TEST_F(ChooseDialogs, FontDialogRunsTheHookAndGivesTheChosenFont) {
    FontHookLog hook;
    fontLog = &hook;
    LOGFONT font{};
    font.lfHeight = -16;
    font.lfWeight = FW_NORMAL;
    std::strcpy(font.lfFaceName, "DejaVu Sans");
    // Used both ways: it names the style to start with and receives the chosen one, so it needs
    // room for longer names than "Regular".
    char style[64] = "Regular";
    CHOOSEFONT request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpLogFont = &font;
    request.Flags = 0x000400DD;
    request.lpfnHook = FontHook;
    request.lpTemplateName = MAKEINTRESOURCE(kFontTemplate);
    request.hInstance = ProgramInstance();
    request.lpszStyle = style;
    seam::AnswerDialog({
        [](HWND dialog) {
            EXPECT_EQ(seam::ReadSurface(dialog).At(20, 190), RGB(0, 0, 0));
            EXPECT_EQ(seam::ShownText(GetDlgItem(dialog, 1136)), "DejaVu Sans");
            EXPECT_EQ(seam::ShownText(GetDlgItem(dialog, 1137)), "Regular");
            // Position 3 is Bold Italic, as the returned style, weight and italic flag confirm.
            seam::ChooseComboItem(GetDlgItem(dialog, 1137), 3);
            SetDlgItemText(dialog, 1138, "20");
        },
        [](HWND dialog) { seam::Click(GetDlgItem(dialog, IDOK), 4, 4); },
    });
    ASSERT_TRUE(ChooseFont(&request));
    fontLog = nullptr;
    // A height of -16 pixels at 96 dots per inch is 16 * 72 / 96 = 12 points.
    EXPECT_EQ(hook.sizeAtStart, 12);
    EXPECT_GT(hook.paints, 0);
    EXPECT_NE(std::find(hook.commands.begin(), hook.commands.end(),
                        std::pair<int, WORD>{1137, CBN_SELCHANGE}),
              hook.commands.end());
    EXPECT_STREQ(style, "Bold Italic");
    EXPECT_STREQ(font.lfFaceName, "DejaVu Sans");
    // 20 points is 20 * 96 / 72 = 26.67 pixels, rounded to 27; the minus sign marks a character
    // height rather than a cell height.
    EXPECT_EQ(font.lfHeight, -27);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfItalic, 1);
    // Given in tenths of a point.
    EXPECT_EQ(request.iPointSize, 200);
}

// Whether fontconfig has a font of the family in the format.
bool HasFontOf(const char* family, const char* format) {
    // Listing returns only fonts that meet both conditions. Matching would instead offer the
    // nearest substitute and so find something for nearly any name.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>(format));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts != nullptr && fonts->nfont > 0;
    FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

TEST_F(ChooseDialogs, TrueTypeOnlyListsTheTrueTypeFacesAndAMissingFaceComesBackAsShown) {
    LOGFONT font{};
    font.lfHeight = -13;
    std::strcpy(font.lfFaceName, "No Such Face");
    CHOOSEFONT request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpLogFont = &font;
    // Neither a hook nor a template is asked for, so this runs the dialog's own layout, starting
    // from the face in the LOGFONT.
    request.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_TTONLY;
    std::vector<std::string> faces;
    std::string shown;
    seam::AnswerDialog({[&](HWND dialog) {
        const LRESULT count = SendDlgItemMessage(dialog, 1136, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char face[64] = {};
            SendDlgItemMessage(dialog, 1136, CB_GETLBTEXT, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(face));
            faces.emplace_back(face);
        }
        shown = seam::ShownText(GetDlgItem(dialog, 1136));
        seam::Click(GetDlgItem(dialog, IDOK), 4, 4);
    }});
    ASSERT_TRUE(ChooseFont(&request));
    // Without this an empty list would pass the loop below unnoticed.
    ASSERT_FALSE(faces.empty());
    EXPECT_NE(std::find(faces.begin(), faces.end(), "DejaVu Sans"), faces.end());
    for (const std::string& face : faces)
        EXPECT_TRUE(HasFontOf(face.c_str(), "TrueType")) << face;
    EXPECT_EQ(std::find(faces.begin(), faces.end(), "DejaVu Sans Condensed"), faces.end())
        << "a family's other faces go by its name";
    // These families may not be installed, and one that also exists as TrueType may rightly be
    // listed, so each is checked only where the machine has it in CFF alone.
    for (const char* other : {"Nimbus Sans", "URW Gothic", "C059"}) {
        if (HasFontOf(other, "CFF") && !HasFontOf(other, "TrueType")) {
            EXPECT_EQ(std::find(faces.begin(), faces.end(), other), faces.end()) << other;
        }
    }
    // The unknown face is replaced on screen, and OK returns the replacement rather than the name
    // that was passed in.
    EXPECT_EQ(shown, "DejaVu Sans");
    EXPECT_STREQ(font.lfFaceName, "DejaVu Sans") << "the face the dialog showed";
}

} // namespace
