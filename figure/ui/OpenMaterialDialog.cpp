/*
 * Runs a modal dialog that lists a folder's material files, previews the selected one and leaves
 * the chosen path in LastMaterialName. RunOpenMaterialDialog points the file-level run at a local
 * DialogRun, and the dialog procedure and its helpers work through that pointer. Start clears the
 * name and fills the list; Choose and Browse store a path, so an empty name afterwards means
 * nothing was chosen. List rows and run->files share one order, which lets a selection index pick
 * the path directly.
 */
#include "figure/ui/OpenMaterialDialog.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/FileDialogs.h"
#include "app/FilePreview.h"
#include "app/Help.h"
#include "app/ModalWindows.h"
#include "app/ProgramHandles.h"
#include "base/Files.h"
#include "base/Ini.h"
#include "base/StringTable.h"
#include "figure/Figure.h"
#include "figure/ui/CharacterWindow.h"
#include "render/ui/MoviePlayer.h"

#include "platform/Dialog.h"
#include "platform/Message.h"

#include <algorithm>
#include <cstring>
#include <vector>

String LastMaterialName;

namespace {

constexpr std::uint16_t kNewButton = 13000;
constexpr std::uint16_t kListLabel = 13001;
constexpr std::uint16_t kFileList = 13002;
constexpr std::uint16_t kBrowseButton = 13003;
constexpr std::uint16_t kShowPreviewButton = 13004;
constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kHelpContext = 12020;

constexpr std::uint16_t kOpenText = 10;
constexpr std::uint16_t kOpenMaterialTitle = 180;
constexpr std::uint16_t kListLabelText = 181;
constexpr std::uint16_t kMaterialFilter = 368;
constexpr win::UINT kMovieNotify = 0x03B9;
constexpr win::WPARAM kMovieNotifySuccessful = 1;
constexpr const char* kMaterialFolder = "material";

// One run of the dialog: the folder, its material files sorted by path and the preview.
struct DialogRun {
    String folder;
    std::vector<String> files;
    // Kept so that a repaint or a toggle of the preview box can draw the same file again without
    // asking the list.
    String shownName;
    bool showPreview = true;
};

// Points at a local of RunOpenMaterialDialog, so it is null outside a run, and the dialog
// procedure then leaves its messages unhandled.
DialogRun* run = nullptr;

// An index outside the files, such as -1 for no selection, gives an empty name. A movie from the
// previous file is stopped before the next preview is drawn.
void ShowPreviewOf(win::HWND dialog, int index) {
    StopMovieIfPlaying();
    run->shownName = index >= 0 && index < static_cast<int>(run->files.size())
                         ? run->files[static_cast<std::size_t>(index)]
                         : String();
    DrawFilePreview(dialog, run->shownName, run->showPreview, kPreviewPane);
}

void Start(win::HWND dialog) {
    run->shownName = String();
    LastMaterialName = String();
    run->showPreview = CheckShowPreviewBox(dialog, kShowPreviewButton);
    DisableAllWindows();
    CenterDialog(dialog);
    SetWindowTextString(dialog, ResString(kOpenMaterialTitle));
    SetControlText(dialog, kListLabel, ResString(kListLabelText).CStr());
    HideControl(dialog, kNewButton);
    OpenMoviePlayer();
    // Comes last: it previews the first file at once, so showPreview must be read and the movie
    // player opened before it.
    FillMaterialList(dialog, run->folder);
}

// The list goes with the dialog; the name chosen stays.
void End(win::HWND dialog, int result) {
    run->files.clear();
    win::EndDialog(dialog, result);
}

// With no row selected the name stays empty from Start and the dialog still ends with 1. The
// caller goes by the name, not by this result.
void Choose(win::HWND dialog) {
    const int index = ListGetSelection(dialog, kFileList);
    if (index >= 0 && index < static_cast<int>(run->files.size()))
        LastMaterialName = run->files[static_cast<std::size_t>(index)];
    End(dialog, 1);
}

void Browse(win::HWND dialog) {
    String name = run->folder;
    AppendPathPart(&name, "*.mat");
    char extension[kFileExtensionBufferSize] = "mat";
    if (RunFileDialog(dialog, kOpenMaterialTitle, kOpenText, kMaterialFilter, &name, extension,
                      false) == 0) {
        // A cancelled browse keeps the dialog and its list, and opens the movie player again for
        // the previews that follow.
        OpenMoviePlayer();
        return;
    }
    LastMaterialName = name;
    End(dialog, 1);
}

win::LONG_PTR Command(win::HWND dialog, const WinMessage& message) {
    switch (win::LOWORD(static_cast<std::uintptr_t>(message.wParam))) {
    case win::IDOK:
        Choose(dialog);
        return 1;
    case win::IDCANCEL:
        End(dialog, 0);
        return 1;
    case kFileList:
        if (message.IsDoubleClick())
            Choose(dialog);
        else if (message.IsSelChange())
            ShowPreviewOf(dialog, ListGetSelection(dialog, kFileList));
        return 1;
    case kBrowseButton:
        Browse(dialog);
        return 1;
    case kShowPreviewButton:
        ToggleShowPreview(dialog, &run->showPreview, run->shownName, kPreviewPane);
        return 1;
    case kHelpButton:
        ShowDialogHelp(kHelpContext);
        return 1;
    default:
        return 0;
    }
}

// Goes by the text after the last dot: "a.b.mat" passes, while a plain "mat" without a dot does
// not.
bool IsMaterialFile(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && String(dot + 1).Equals(String("mat"));
}

} // namespace

const String& OpenMaterialResult() {
    return LastMaterialName;
}

const String& RunOpenMaterialDialog(CharacterWindow& window) {
    DialogRun thisRun;
    thisRun.folder = window.figure->fileName.DirectoryPart();
    AppendPathPart(&thisRun.folder, kMaterialFolder);
    DialogRun* outer = run;
    run = &thisRun;
    // A negative result means the dialog failed to run, so Start may not have cleared the name
    // left by an earlier run.
    if (RunDialog(FrameWindow(), OpenMaterialDialogProc, "DlgAdd") < 0)
        LastMaterialName = String();
    run = outer;
    return OpenMaterialResult();
}

void FillMaterialList(win::HWND dialog, const String& directory) {
    run->files.clear();
    DirectoryIterator entries;
    for (int found = entries.First(directory.CStr()); found == 0; found = entries.Next()) {
        if (entries.IsDirectory() || !IsMaterialFile(entries.Name()))
            continue;
        String path = directory;
        AppendPathPart(&path, entries.Name());
        run->files.push_back(path);
    }
    // Sorting must come before the rows are added, since row i of the list has to stand for
    // files[i].
    std::sort(run->files.begin(), run->files.end(),
              [](const String& a, const String& b) { return String::Compare(a, b) < 0; });
    ListReset(dialog, kFileList);
    for (const String& file : run->files)
        ListAddString(dialog, kFileList, file.BaseName());
    if (!run->files.empty()) {
        ListSetSelection(dialog, kFileList, 0);
        // Selecting a row from code sends no selection-change message, so the first preview is
        // asked for here.
        ShowPreviewOf(dialog, 0);
    }
}

win::LONG_PTR OpenMaterialDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                     win::LPARAM lParam) {
    if (run == nullptr)
        return 0;
    const WinMessage packed{dialog, message, wParam, lParam};
    switch (message) {
    case win::WM_INITDIALOG:
        Start(dialog);
        return 1;
    case win::WM_COMMAND:
        return Command(dialog, packed);
    case win::WM_DRAWITEM:
        return DrawPreviewItem(reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam),
                               run->showPreview, run->shownName);
    case kMovieNotify:
        // A movie that reports a successful end is started again, so the preview repeats; other
        // notify codes start nothing.
        if (IsMoviePlaying() && wParam == kMovieNotifySuccessful)
            PlayMovie(0, false);
        return 1;
    case win::WM_CLOSE:
        End(dialog, 1);
        return 1;
    case win::WM_DESTROY:
        // Undoes what Start did to the other windows, whichever way the dialog ended.
        EnableAllWindows();
        StopMovieIfPlaying();
        MciCloseAviDevice();
        return 0;
    default:
        return 0;
    }
}
