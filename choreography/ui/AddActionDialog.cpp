// The Add Action dialog "DlgAdd": the action files beside the figure's file, or any file
// through the open dialog.

#include "action/ActionFile.h"
#include "action/SkeletalEdit.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/FileDialogs.h"
#include "app/FilePreview.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/ModalWindows.h"
#include "app/StringRequest.h"
#include "app/WindowHelp.h"
#include "base/Files.h"
#include "base/Ini.h"
#include "choreography/Choreography.h"
#include "choreography/ui/ScriptDialog.h"
#include "figure/Figure.h"
#include "geometry/DocumentLines.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Message.h"

#include <algorithm>
#include <vector>

// The path of the last file chosen. It outlives a run of the dialog, and Browse offers it as the
// starting name in the next one.
String LastActionName;
// How that file was chosen. WM_INITDIALOG sets it back to kNone, so a run that ends without a
// choice cannot report the one before.
ActionChoice LastActionChoice = ActionChoice::kNone;

namespace {

constexpr std::uint16_t kNewButton = 13000;
constexpr std::uint16_t kActionList = 13002;
constexpr std::uint16_t kBrowseButton = 13003;
constexpr std::uint16_t kShowPreviewBox = 13004;
constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kHelpContext = 12019;
constexpr std::uint16_t kOpenActionTitle = 288;
constexpr std::uint16_t kActionFilter = 385;

// The folders beside the figure file and the kind of file each holds.
struct ActionFolder {
    const char* folder;
    const char* extension;
};
// FillList goes through the three folders in this order, but it sorts the files afterwards, so the
// order here has no effect on the list.
constexpr ActionFolder kActionFolders[] = {
    {"action", "act"}, {"skeletal", "ske"}, {"morph", "mor"}};

// What one run of the dialog works on. There is a single copy, filled by RunAddActionDialog and
// FillList and emptied when the dialog has ended, so two runs must not overlap.
struct AddDialogState {
    // Borrowed from the caller of RunAddActionDialog and null between runs.
    Figure* figure = nullptr;
    // Line n of the list box stands for files[n]; SelectedFile depends on this.
    std::vector<String> files;
    bool showPreview = false;
};

AddDialogState state;

// Only action files lose their extension: "walk.act" shows as "walk", while "walk.ske" keeps its
// full name and so can be told from an action of the same name.
String ShownName(const String& path) {
    String name = path.FileNamePart();
    if (HasFileExtension(path, "act"))
        name.StripExtension();
    return name;
}

// Collects the files of the three folders into state.files, sorts them, and then fills the list
// box from the sorted vector, so that both have the same order.
void FillList(win::HWND dialog) {
    state.files.clear();
    String figureFolder = state.figure != nullptr ? ResolvedName(state.figure->fileName) : String();
    // The figure's file name has to go first, since the folder names are appended to the directory
    // that is left.
    figureFolder.TruncateToDirectory();
    for (const ActionFolder& kind : kActionFolders) {
        String folder = figureFolder;
        AppendPathPart(&folder, kind.folder);
        for (const String& file : FilesWithExtension(folder, kind.extension))
            state.files.push_back(file);
    }
    // The stored strings are compared, not the shorter names the list shows.
    std::sort(state.files.begin(), state.files.end(),
              [](const String& a, const String& b) { return String::Compare(a, b) < 0; });
    ListReset(dialog, kActionList);
    for (const String& path : state.files)
        ListAddString(dialog, kActionList, ShownName(path));
    // An empty list gets -1, no selection; otherwise the first file is selected, and ShowPreview,
    // which runs next in WM_INITDIALOG, has something to draw.
    ListSetSelection(dialog, kActionList, state.files.empty() ? -1 : 0);
}

// The file of the selected line, or null when nothing is selected. The pointer leads into
// state.files, so it is good only until that vector is changed or cleared.
const String* SelectedFile(win::HWND dialog) {
    const int line = ListGetSelection(dialog, kActionList);
    // The negative case is tested first, because a line of -1 cast to std::size_t would become a
    // huge number.
    if (line < 0 || static_cast<std::size_t>(line) >= state.files.size())
        return nullptr;
    return &state.files[static_cast<std::size_t>(line)];
}

void ShowPreview(win::HWND dialog) {
    const String* file = SelectedFile(dialog);
    DrawFilePreview(dialog, file != nullptr ? *file : String(""), state.showPreview, kPreviewPane);
}

// The way out shared by the list, New and Browse. The name and the kind of choice are stored
// before the dialog ends with 1, the one result RunAddActionDialog takes as a choice.
void Choose(win::HWND dialog, const String& path, ActionChoice how) {
    LastActionName = path;
    LastActionChoice = how;
    win::EndDialog(dialog, 1);
}

// A new action of the typed name in the folder "action" beside the figure file, after
// asking whether to overwrite a file of that name.
void NewAction(win::HWND dialog) {
    String name("untitled");
    // A cancelled prompt and an empty name both leave the dialog open with nothing chosen.
    if (RequestString(kNewActionNamePrompt, &name) == 0 || name.Length() == 0 ||
        state.figure == nullptr)
        return;
    const String path = ActionFileForAnswer(state.figure, name);
    if (path.CStr() != nullptr && FileExists(path.CStr()) &&
        MessageBoxById(kProductCaption, kFileExistsQuestion, kBoxOkCancel) != kAnswerYes)
        return;
    Choose(dialog, path, ActionChoice::kNew);
}

// A cancelled file dialog returns here before Choose, so the last name stays as it was and the Add
// dialog stays open.
void Browse(win::HWND dialog) {
    String name = LastActionName;
    if (PromptOpenFileName(dialog, kOpenActionTitle, kActionFilter, &name, "act", "ACT") == 0)
        return;
    Choose(dialog, name, ActionChoice::kBrowse);
}

win::LONG_PTR AddCommand(const WinMessage& message) {
    const win::HWND dialog = message.window;
    const std::uint16_t id = win::LOWORD(static_cast<std::uintptr_t>(message.wParam));
    switch (id) {
    case win::IDOK:
        // With no line selected, OK does nothing and the dialog stays open.
        if (const String* file = SelectedFile(dialog))
            Choose(dialog, *file, ActionChoice::kFromList);
        return 1;
    case win::IDCANCEL:
        win::EndDialog(dialog, 0);
        return 1;
    case kActionList:
        // A double click does the same as OK on the selected line; a mere change of selection only
        // draws the new preview.
        if (message.IsDoubleClick()) {
            if (const String* file = SelectedFile(dialog))
                Choose(dialog, *file, ActionChoice::kFromList);
        } else if (message.IsSelChange()) {
            ShowPreview(dialog);
        }
        return 1;
    case kNewButton:
        NewAction(dialog);
        return 1;
    case kBrowseButton:
        Browse(dialog);
        return 1;
    case kShowPreviewBox:
        // The flag is flipped here and not read back from the box, so it has to start from the
        // box's state, which WM_INITDIALOG takes from CheckShowPreviewBox.
        state.showPreview = !state.showPreview;
        WriteIniSwitch("GLOBAL", "ShowPreviewFiles", state.showPreview);
        ShowPreview(dialog);
        return 1;
    case kHelpButton:
        ShowDialogHelp(kHelpContext);
        return 1;
    default:
        return 0;
    }
}

} // namespace

win::LONG_PTR AddActionDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                               win::LPARAM lParam) {
    switch (message) {
    case win::WM_INITDIALOG:
        CenterDialog(dialog);
        LastActionChoice = ActionChoice::kNone;
        state.showPreview = CheckShowPreviewBox(dialog, kShowPreviewBox);
        EnableControl(dialog, kNewButton, true);
        // The list is filled before the preview is drawn, because ShowPreview asks the list box
        // which file is selected.
        FillList(dialog);
        ShowPreview(dialog);
        return 1;
    case win::WM_COMMAND:
        return AddCommand(WinMessage{dialog, message, wParam, lParam});
    case win::WM_DRAWITEM: {
        // The file is looked up again at each drawing, so the pane follows the present selection.
        const String* file = SelectedFile(dialog);
        return static_cast<win::LONG_PTR>(
            DrawPreviewItem(reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam), state.showPreview,
                            file != nullptr ? *file : String("")));
    }
    case win::WM_CLOSE:
        win::EndDialog(dialog, 0);
        return 1;
    default:
        return 0;
    }
}

// Runs the dialog for one figure and writes the chosen file to the caller's string. On kNone that
// string is left untouched.
ActionChoice RunAddActionDialog(win::HWND owner, Figure* figure, String* chosen) {
    // The list shows the actions beside the figure's file, as if it were the selected one.
    Figure* selected = SelectedFigure;
    SelectedFigure = figure;
    state.figure = figure;
    const win::LONG_PTR result = RunDialog(owner, AddActionDlgProc, "DlgAdd");
    // The caller's selection comes back whatever the dialog's result was, before the early return
    // below.
    SelectedFigure = selected;
    state.figure = nullptr;
    state.files.clear();
    // Cancel and close end the dialog with 0, and any result other than 1 counts as no choice.
    if (result != 1 || LastActionChoice == ActionChoice::kNone)
        return ActionChoice::kNone;
    *chosen = LastActionName;
    return LastActionChoice;
}
