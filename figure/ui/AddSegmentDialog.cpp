#include "figure/ui/AddSegmentDialog.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/FileDialogs.h"
#include "app/Help.h"
#include "app/MessageBoxes.h"
#include "app/ModalWindows.h"
#include "app/ProgramHandles.h"
#include "base/Files.h"
#include "base/StringTable.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/SegmentAdd.h"
#include "figure/SegmentEdit.h"
#include "figure/SegmentTree.h"
#include "figure/ui/CharacterWindow.h"
#include "render/ui/MoviePlayer.h"
#include "sculpt/ui/SculptWindow.h"

#include "platform/Dialog.h"
#include "platform/Message.h"

namespace {

constexpr std::uint16_t kNameField = 101;
constexpr std::uint16_t kBrowseButton = 102;
constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kHelpContext = 12018;

constexpr std::uint16_t kFileExists = 27;
constexpr std::uint16_t kOpenText = 10;
constexpr std::uint16_t kAddSegmentTitle = 143;
constexpr std::uint16_t kUntitled = 144;
constexpr std::uint16_t kSegmentAlreadyUsed = 295;
constexpr std::uint16_t kSegmentFilter = 359;
constexpr win::UINT kMovieNotify = 0x03B9;
constexpr win::WPARAM kMovieNotifySuccessful = 1;

CharacterWindow* running = nullptr;

Figure* EditedFigure() {
    return running->editFigure;
}

void Start(win::HWND dialog) {
    DisableAllWindows();
    CenterDialog(dialog);
    SetEditBoxText(dialog, kNameField, ResString(kUntitled));
    SelectAllEditText(dialog, kNameField);
    FocusControl(dialog, kNameField);
}

void Finish(win::HWND dialog) {
    EditedFigure()->changeBits |= kFigureFileChanged | kFigureRepose;
    win::EndDialog(dialog, 1);
}

// A new, empty model of the typed name.
void AddNew(win::HWND dialog) {
    String typed;
    GetEditBoxString(dialog, kNameField, &typed);
    if (typed.Length() == 0)
        return;
    Figure* figure = EditedFigure();
    const String path = NewSegmentModelPath(figure->fileName, typed);
    if (FindNamedSegment(figure->root, path)) {
        MessageBoxById(kProductCaption, kSegmentAlreadyUsed, kBoxExclamation);
        return;
    }
    if (FileExists(path.CStr()) &&
        MessageBoxById(kProductCaption, kFileExists, kBoxOkCancel) != kAnswerYes)
        return;
    if (!AddSegment(figure, path))
        return;
    running->SelectionChanged();
    InvalidateView(*running);
    OpenSculptWindow(figure->editState->selected);
    Finish(dialog);
}

void Browse(win::HWND dialog) {
    Figure* figure = EditedFigure();
    String name = figure->fileName.DirectoryPart();
    AppendPathPart(&name, "*.seg");
    char extension[kFileExtensionBufferSize] = "seg";
    if (RunFileDialog(dialog, kAddSegmentTitle, kOpenText, kSegmentFilter, &name, extension,
                      false) == 0)
        return;
    if (FindNamedSegment(figure->root, name) &&
        MessageBoxById(kProductCaption, kSegmentAlreadyUsed, kBoxOkCancel) != kAnswerYes)
        return;
    AddSegmentOrFigure(figure, name, CurrentFrame);
    running->SelectionChanged();
    InvalidateView(*running);
    Finish(dialog);
}

} // namespace

win::LONG_PTR RunAddSegmentDialog(CharacterWindow& window) {
    CharacterWindow* outer = running;
    running = &window;
    const win::LONG_PTR result = RunDialog(FrameWindow(), AddSegmentDialogProc, "DlgAddSegment");
    running = outer;
    return result;
}

win::LONG_PTR AddSegmentDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                   win::LPARAM) {
    if (running == nullptr)
        return 0;
    switch (message) {
    case win::WM_INITDIALOG:
        Start(dialog);
        return 0;
    case win::WM_COMMAND:
        switch (win::LOWORD(static_cast<std::uintptr_t>(wParam))) {
        case win::IDOK:
            AddNew(dialog);
            return 1;
        case win::IDCANCEL:
            win::EndDialog(dialog, 0);
            return 1;
        case kBrowseButton:
            Browse(dialog);
            return 1;
        case kHelpButton:
            ShowDialogHelp(kHelpContext);
            return 1;
        default:
            return 0;
        }
    case kMovieNotify:
        if (IsMoviePlaying() && wParam == kMovieNotifySuccessful)
            PlayMovie(0, false);
        return 1;
    case win::WM_CLOSE:
        win::EndDialog(dialog, 1);
        return 1;
    case win::WM_DESTROY:
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}
