#include "app/FrameWindow.h"
#include "app/MdiClientWindow.h"
#include "choreography/ui/DirectionWindow.h"
#include "tests/app/FrameTestFixture.h"

#include "platform/Keyboard.h"
#include "platform/Menu.h"
#include "platform/Program.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

class FrameWindowTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        win::seam::ScriptAnswers(true);
        ASSERT_TRUE(Start());
        commands.clear();
        frameProcedure = reinterpret_cast<win::WNDPROC>(win::SetWindowLongPtr(
            FrameWindow(), win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(NoteCommands)));
    }

    // The frame's menu and key commands as they arrive, before the frame handles them; the
    // notifications of the bar's controls on their way to the document window are not.
    static win::LRESULT NoteCommands(win::HWND window, win::UINT message, win::WPARAM wParam,
                                     win::LPARAM lParam) {
        if (message == win::WM_COMMAND && lParam == 0) {
            commands.push_back(win::LOWORD(wParam));
        }
        return win::CallWindowProc(frameProcedure, window, message, wParam, lParam);
    }

    void OpenDirectionWindow() {
        win::SendMessage(FrameWindow(), win::WM_COMMAND, 1998, 0);
        Pump();
        ASSERT_NE(FindDirectionWindow(), nullptr);
    }

    bool StateWritten() const { return SettingsText().find("[STATE]") != std::string::npos; }

    static inline std::vector<win::WORD> commands;
    static inline win::WNDPROC frameProcedure = nullptr;
};

TEST_F(FrameWindowTest, StartMenuKeysReachTheFrameBeforeAnyDocument) {
    win::seam::TypeKey('G', win::seam::kControl);
    Pump();
    EXPECT_EQ(commands, std::vector<win::WORD>{1968});
    EXPECT_EQ(FindDirectionWindow(), nullptr);

    // Open asks for a file; cancelled, it leaves no window and says nothing.
    std::string caption;
    win::seam::AnswerDialog({[&caption](win::HWND dialog) {
        char text[64] = {};
        win::GetWindowText(dialog, text, sizeof text);
        caption = text;
        win::SendMessage(dialog, win::WM_COMMAND, win::IDCANCEL, 0);
    }});
    win::seam::TypeKey('O', win::seam::kControl);
    Pump();
    EXPECT_EQ(commands.back(), 1996);
    EXPECT_EQ(caption, "Open Choreography");
    EXPECT_TRUE(win::seam::TakeShownMessageBoxes().empty());
    EXPECT_EQ(FindDirectionWindow(), nullptr);

    win::seam::TypeKey('N', win::seam::kControl);
    Pump();
    EXPECT_EQ(commands.back(), 1998);
    DirectionWindow* direction = FindDirectionWindow();
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(ActiveWindowObject(), direction);
    EXPECT_EQ(GetMdiChildCount(), 1);
    char title[64] = {};
    win::GetWindowText(direction->window, title, sizeof title);
    EXPECT_STREQ(title, "DIRECTION: [Top]");
}

TEST_F(FrameWindowTest, TheDefaultNewButtonRunsNew) {
    win::PostMessage(FrameWindow(), win::WM_COMMAND, 10701, 0);
    Pump();
    EXPECT_NE(FindDirectionWindow(), nullptr);
}

TEST_F(FrameWindowTest, WithADocumentCommandsGoToItsWindow) {
    OpenDirectionWindow();
    bool asked = false;
    win::seam::AnswerDialog({[&asked](win::HWND dialog) {
        asked = true;
        win::SendMessage(dialog, win::WM_COMMAND, win::IDCANCEL, 0);
    }});
    win::seam::TypeKey('O', win::seam::kControl);
    Pump();
    // The direction window's Open, after no save prompt (the scene is unchanged), asks for
    // a file; cancelled, the scene stays.
    EXPECT_TRUE(asked);
    EXPECT_TRUE(win::seam::TakeShownMessageBoxes().empty());
    EXPECT_NE(FindDirectionWindow(), nullptr);
}

// A save that cannot be done (here: the new scene's name is not given) of a scene nobody
// touched leaves it untouched, so neither New nor Exit asks about it, and a changed scene
// stays changed.
TEST_F(FrameWindowTest, AFailedSaveLeavesTheSceneAsChangedAsItWas) {
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed" : "untouched");
        OpenDirectionWindow();
        win::seam::TakeShownMessageBoxes();
        ChoreographyChanged = changed ? kChoreographyModified : 0;
        win::seam::TypeKey('S', win::seam::kControl);
        Pump();
        auto boxes = win::seam::TakeShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Trouble Saving Choreography");
        EXPECT_EQ((ChoreographyChanged & kChoreographyModified) != 0, changed);
        if (changed) {
            win::seam::AnswerMessageBox(win::IDNO);
        }
        win::seam::TypeKey('N', win::seam::kControl);
        Pump();
        boxes = win::seam::TakeShownMessageBoxes();
        ASSERT_EQ(boxes.size(), changed ? 1u : 0u);
        ChoreographyChanged = 0;
        CloseAllDocumentWindows();
        Pump();
    }
}

// Each popup's items are reached by letters of their own.
TEST_F(FrameWindowTest, EveryMenuItemHasAMnemonicOfItsOwnPopup) {
    for (const char* name : {"MenuInit", "MenuDirect", "MenuSculpt"}) {
        const win::HMENU menu = win::LoadMenu(win::ProgramInstance(), name);
        ASSERT_NE(menu, nullptr);
        for (int popup = 0; popup < win::GetMenuItemCount(menu); ++popup) {
            const win::HMENU items = win::GetSubMenu(menu, popup);
            std::string letters;
            for (int i = 0; i < win::GetMenuItemCount(items); ++i) {
                char text[128] = {};
                win::GetMenuString(items, static_cast<win::UINT>(i), text, sizeof text,
                                   win::MF_BYPOSITION);
                const char* mark = std::strchr(text, '&');
                if (mark == nullptr) {
                    continue;
                }
                const char letter = static_cast<char>(std::tolower(mark[1]));
                EXPECT_EQ(letters.find(letter), std::string::npos)
                    << name << " popup " << popup << ": " << text;
                letters += letter;
            }
        }
        win::DestroyMenu(menu);
    }
}

struct ExitCase {
    const char* name;
    bool changed;
    int answer;   // the button pressed in the save prompt; 0 when none is expected
    bool session; // WM_QUERYENDSESSION rather than WM_CLOSE
    bool keepsRunning;
};

const ExitCase kExitCases[] = {
    {"unchanged", false, 0, false, false},
    {"unchanged session end", false, 0, true, false},
    {"changed, No", true, win::IDNO, false, false},
    {"changed, Cancel", true, win::IDCANCEL, false, true},
    {"changed, Cancel at the session end", true, win::IDCANCEL, true, true},
    // The choreography cannot be written yet: Yes keeps the changes and the program.
    {"changed, Yes and the save fails", true, win::IDYES, false, true},
};

TEST_F(FrameWindowTest, ExitSequence) {
    for (const ExitCase& exit : kExitCases) {
        SCOPED_TRACE(exit.name);
        OpenDirectionWindow();
        win::seam::TakeShownMessageBoxes();
        test::WriteWholeFile(settings.File(), "");
        ChoreographyChanged = exit.changed ? kChoreographyModified : 0;
        if (exit.answer != 0) {
            win::seam::AnswerMessageBox(exit.answer);
        }

        const win::LRESULT result = win::SendMessage(
            FrameWindow(), exit.session ? win::WM_QUERYENDSESSION : win::WM_CLOSE, 0, 0);
        Pump();

        const auto boxes = win::seam::TakeShownMessageBoxes();
        ASSERT_EQ(boxes.empty(), !exit.changed);
        if (exit.changed) {
            EXPECT_EQ(boxes[0].text,
                      "Choreography: [] Has Changed.\n\nDo You Want To Save Changes?");
        }
        EXPECT_EQ(FindDirectionWindow() != nullptr, exit.keepsRunning);
        EXPECT_EQ(StateWritten(), !exit.keepsRunning);
        if (exit.session) {
            EXPECT_EQ(result != 0, !exit.keepsRunning);
        }
        if (exit.keepsRunning) {
            EXPECT_TRUE(win::IsWindow(FrameWindow()));
            EXPECT_NE(ChoreographyChanged & kChoreographyModified, 0);
            ChoreographyChanged = 0;
            CloseAllDocumentWindows();
            Pump();
        } else if (!exit.session) {
            EXPECT_FALSE(win::IsWindow(FrameWindow()));
            ASSERT_TRUE(Restart());
        }
    }
}

// The bars' own sizes do not matter: the client lies between 29 pixels at the top and 20 at
// the bottom.
TEST_F(FrameWindowTest, TheMdiClientLeavesRoomForTheBars) {
    struct Size {
        int width;
        int height;
        bool buttonBar;
    };
    for (const Size size : {Size{640, 480, true}, Size{300, 160, true}, Size{800, 600, false}}) {
        if (!size.buttonBar) {
            CloseButtonBar();
        }
        win::ShowWindow(FrameWindow(), win::SW_SHOWNORMAL);
        win::MoveWindow(FrameWindow(), 10, 10, size.width, size.height, win::TRUE);
        Pump();
        win::RECT frame{};
        win::GetClientRect(FrameWindow(), &frame);
        win::RECT client{};
        win::GetWindowRect(MdiClientWindow(), &client);
        win::POINT topLeft{client.left, client.top};
        win::POINT bottomRight{client.right, client.bottom};
        win::ScreenToClient(FrameWindow(), &topLeft);
        win::ScreenToClient(FrameWindow(), &bottomRight);
        EXPECT_EQ(topLeft.y, kMdiClientTop) << size.width;
        EXPECT_EQ(bottomRight.y, frame.bottom - kMdiClientBottomMargin) << size.width;
        EXPECT_EQ(bottomRight.x - topLeft.x, frame.right);
    }
}

} // namespace
