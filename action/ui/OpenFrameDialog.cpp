/*
 * Lets the user pick one frame file from a folder in a modal list dialog with a preview pane.
 * RunOpenFrameDialog stores the kind and folder in the shared state, and the dialog procedure
 * reads them while RunDialog runs, so only one such dialog can be up at a time. Every selection
 * change rewrites the chosen name of the current kind and redraws the preview. The dialog's result
 * then decides whether that name or an empty one goes back to the caller.
 */
#include "action/ui/OpenFrameDialog.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/FilePreview.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/ModalWindows.h"
#include "app/ProgramHandles.h"
#include "app/WindowHelp.h"
#include "base/Files.h"
#include "base/Ini.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Message.h"

#include <vector>

namespace {

constexpr std::uint16_t kLabel = 13001;
constexpr std::uint16_t kFileList = 13002;
constexpr std::uint16_t kNewButton = 13000;
constexpr std::uint16_t kBrowseButton = 13003;
constexpr std::uint16_t kShowPreviewBox = 13004;
constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kHelpContext = 12020;

struct KindText {
    const char* extension;
    const char* caption;
    const char* label;
};
// Indexed by the value of FrameKind, so the rows must keep the enum's order: FrameKind::kSpine is
// 2 and picks the "spf" row.
constexpr KindText kKinds[] = {
    {"skf", "Open Skeletal Frame", "&Available Skeletal Frames:"},
    {"muf", "Open Muscle Frame", "&Available Muscle Frames:"},
    {"spf", "Open Spine Frame", "&Available Spine Frames:"},
};

struct FrameDialogState {
    FrameKind kind = FrameKind::kSkeletal;
    String folder;
    // Full paths in the order they were added to the list box, so a list line is also an index
    // here.
    std::vector<String> files;
    bool showPreview = false;
    // The chosen file of each kind.
    String chosen[3];
};

FrameDialogState state;

const KindText& Text() {
    return kKinds[static_cast<int>(state.kind)];
}

String& Chosen() {
    return state.chosen[static_cast<int>(state.kind)];
}

// The pointer leads into state.files and is good only until FillList or RunOpenFrameDialog changes
// that vector. Null stands for no selection or an empty list.
const String* SelectedFile(win::HWND dialog) {
    const int line = ListGetSelection(dialog, kFileList);
    if (line < 0 || static_cast<std::size_t>(line) >= state.files.size())
        return nullptr;
    return &state.files[static_cast<std::size_t>(line)];
}

// With no file selected, the chosen name is cleared and the preview is drawn for an empty name.
void SelectionChanged(win::HWND dialog) {
    const String* file = SelectedFile(dialog);
    Chosen() = file != nullptr ? *file : String();
    DrawFilePreview(dialog, file != nullptr ? *file : String(""), state.showPreview, kPreviewPane);
}

// Needs the kind and folder set beforehand. It ends in SelectionChanged so that the chosen name
// and the preview match the new first line before the user touches the list.
void FillList(win::HWND dialog) {
    state.files = FilesWithExtension(state.folder, Text().extension);
    ListReset(dialog, kFileList);
    for (const String& path : state.files)
        ListAddString(dialog, kFileList, path.BaseName());
    ListSetSelection(dialog, kFileList, state.files.empty() ? -1 : 0);
    SelectionChanged(dialog);
}

// Empties only the list box; state.files stays until RunDialog has returned. A result of 1 keeps
// the choice, 0 drops it.
void End(win::HWND dialog, int result) {
    ListReset(dialog, kFileList);
    win::EndDialog(dialog, result);
}

win::LONG_PTR FrameCommand(const WinMessage& message) {
    const win::HWND dialog = message.window;
    switch (win::LOWORD(static_cast<std::uintptr_t>(message.wParam))) {
    case win::IDOK: {
        const String* file = SelectedFile(dialog);
        Chosen() = file != nullptr ? *file : String();
        End(dialog, 1);
        return 1;
    }
    case win::IDCANCEL:
        Chosen() = String();
        End(dialog, 0);
        return 1;
    case kFileList:
        if (message.IsDoubleClick()) {
            const String* file = SelectedFile(dialog);
            Chosen() = file != nullptr ? *file : String();
            End(dialog, 1);
        } else if (message.IsSelChange()) {
            SelectionChanged(dialog);
        }
        return 1;
    case kShowPreviewBox:
        // The switch is flipped here and not read back from the box, so it relies on the state set
        // in WM_INITDIALOG agreeing with the box.
        state.showPreview = !state.showPreview;
        WriteIniSwitch("GLOBAL", "ShowPreviewFiles", state.showPreview);
        SelectionChanged(dialog);
        return 1;
    case kHelpButton:
        ShowDialogHelp(kHelpContext);
        return 1;
    default:
        return 0;
    }
}

} // namespace

win::LONG_PTR OpenFrameDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                               win::LPARAM lParam) {
    switch (message) {
    case win::WM_INITDIALOG:
        // Paired with EnableAllWindows in WM_DESTROY, which arrives whichever way the dialog ends.
        DisableAllWindows();
        CenterDialog(dialog);
        Chosen() = String();
        state.showPreview = CheckShowPreviewBox(dialog, kShowPreviewBox);
        SetWindowTextString(dialog, String(Text().caption));
        SetControlText(dialog, kLabel, Text().label);
        // FrameCommand has no case for these two buttons, so they are hidden.
        HideControl(dialog, kNewButton);
        HideControl(dialog, kBrowseButton);
        FillList(dialog);
        return 1;
    case win::WM_COMMAND:
        return FrameCommand(WinMessage{dialog, message, wParam, lParam});
    case win::WM_DRAWITEM: {
        const String* file = SelectedFile(dialog);
        return static_cast<win::LONG_PTR>(
            DrawPreviewItem(reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam), state.showPreview,
                            file != nullptr ? *file : String("")));
    }
    case win::WM_CLOSE:
        // Closing from the system menu takes the file last selected.
        End(dialog, 1);
        return 1;
    case win::WM_DESTROY:
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}

String RunOpenFrameDialog(FrameKind kind, const String& folder) {
    state.kind = kind;
    state.folder = folder;
    const win::LONG_PTR result = RunDialog(FrameWindow(), OpenFrameDlgProc, "DlgAdd");
    state.files.clear();
    // OK on an empty list also ends with 1, but the chosen name is then empty, so the caller sees
    // the same as after Cancel.
    return result == 1 ? Chosen() : String();
}
