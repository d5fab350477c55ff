/*
 * Lets the user edit, as text, the frames fixed to the current point of the selected path, for up
 * to six items that share one edit box. On opening, each item that follows the path has its frames
 * taken from its list into a text. Switching the radio button stores the box into the old item's
 * text and shows the new one's. On closing, either the edited texts or the copies made at opening
 * go back into the lists, so every way out has to pass through Finish.
 */
#include "choreography/ui/FixControlPointDialog.h"

#include "action/ChannelSet.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/ModalWindows.h"
#include "base/String.h"
#include "choreography/Choreography.h"
#include "choreography/FixedPoints.h"
#include "choreography/Light.h"
#include "figure/Figure.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Message.h"

namespace {

constexpr std::uint16_t kFirstItemButton = 13250;
constexpr std::uint16_t kFramesBox = 13256;
constexpr int kItemCount = 6;
constexpr int kNoItem = -1;

// The items in the order of their buttons: camera, camera target, light, light target,
// figure, figure target.
enum Item { kCamera, kCameraTarget, kLight, kLightTarget, kFigure, kFigureTarget };

// All arrays are indexed by Item. texts holds the edits, saved the texts as they were at opening,
// and follows tells which items take part; current is the item in the edit box, or kNoItem.
struct FixDialogState {
    String texts[kItemCount];
    String saved[kItemCount];
    bool follows[kItemCount] = {};
    int current = kNoItem;
};

FixDialogState state;

// The channels whose path decides whether an item takes part. Light and figure items depend on the
// selection and give null without one; the figure target's set is the one chained to the figure's
// own.
const ChannelSet* ItemSet(int item) {
    const ChoreographyRecord* scene = GetChoreography();
    switch (item) {
    case kCamera:
        return scene->Camera;
    case kCameraTarget:
        return scene->CameraTarget;
    case kLight:
        return SelectedLight != nullptr ? SelectedLight->channels : nullptr;
    case kLightTarget:
        return SelectedLight != nullptr ? SelectedLight->targetChannels : nullptr;
    case kFigure:
        return SelectedFigure != nullptr ? SelectedFigure->channels : nullptr;
    default:
        return SelectedFigure != nullptr && SelectedFigure->channels != nullptr
                   ? SelectedFigure->channels->chained
                   : nullptr;
    }
}

// Returns the address of the list head, so that callers can replace the head itself, even of an
// empty list.
FixedControlPoint** ItemList(int item) {
    switch (item) {
    case kCamera:
        return &CameraFixedPoints;
    case kCameraTarget:
        return &CameraTargetFixedPoints;
    case kLight:
        return SelectedLight != nullptr ? &SelectedLight->fixedPoints : nullptr;
    case kLightTarget:
        return SelectedLight != nullptr ? &SelectedLight->targetFixedPoints : nullptr;
    case kFigure:
        return SelectedFigure != nullptr ? &SelectedFigure->fixedPoints : nullptr;
    default:
        return SelectedFigure != nullptr ? &SelectedFigure->targetFixedPoints : nullptr;
    }
}

bool FollowsSelectedPath(int item) {
    const ChannelSet* set = ItemSet(item);
    // Without the test of SelectedPath, a set that has no path would match when no path is
    // selected.
    return SelectedPath != nullptr && set != nullptr && set->path == SelectedPath &&
           ItemList(item) != nullptr;
}

std::uint16_t ItemButton(int item) {
    return static_cast<std::uint16_t>(kFirstItemButton + item);
}

// Has to run before current changes, or the box's text would land in another item's slot.
void StoreEditText(win::HWND dialog) {
    if (state.current == kNoItem)
        return;
    String text;
    GetEditBoxString(dialog, kFramesBox, &text);
    state.texts[state.current] = text;
}

void ShowItem(win::HWND dialog, int item) {
    state.current = item;
    CheckRadioGroup(dialog, ItemButton(kCamera), ItemButton(kFigureTarget), ItemButton(item));
    SetEditBoxText(dialog, kFramesBox, state.texts[item]);
}

void Open(win::HWND dialog) {
    state = FixDialogState{};
    // Taken in the order figure target, figure, light target, light, camera target, camera:
    // the last one taken is shown.
    for (int item = kFigureTarget; item >= kCamera; --item) {
        state.follows[item] = FollowsSelectedPath(item);
        if (!state.follows[item])
            continue;
        EnableControl(dialog, ItemButton(item), true);
        // The frames leave the list as text here and return through PutBack when the dialog ends.
        TakeFixedFramesText(ItemList(item), &state.texts[item], CurrentPathPoint);
        state.current = item;
    }
    // Copied before any editing; this is what Cancel puts back.
    for (int item = 0; item < kItemCount; ++item)
        state.saved[item] = state.texts[item];
    if (state.current != kNoItem)
        ShowItem(dialog, state.current);
    FocusControl(dialog, kFramesBox);
}

// Every item's text back into its list.
void PutBack(const String* texts) {
    // Items that do not follow the path were never taken, so their lists are left alone.
    for (int item = 0; item < kItemCount; ++item)
        if (state.follows[item])
            AddFixedFramesFromText(ItemList(item), texts[item].CStr(), CurrentPathPoint);
}

void Finish(win::HWND dialog, bool ok) {
    if (ok) {
        // The box holds the newest text of the current item, which texts does not have yet.
        StoreEditText(dialog);
        PutBack(state.texts);
    } else {
        // Cancel writes too: the frames were taken out at opening and would be lost if nothing
        // were put back.
        PutBack(state.saved);
    }
    win::EndDialog(dialog, ok ? 1 : 0);
}

} // namespace

win::LONG_PTR FixControlPointDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                     win::LPARAM) {
    switch (message) {
    case win::WM_INITDIALOG:
        DisableAllWindows();
        CenterDialog(dialog);
        Open(dialog);
        // Open has set the focus itself; 0 keeps the system from moving it to the first control.
        return 0;
    case win::WM_COMMAND: {
        const std::uint16_t id = win::LOWORD(static_cast<std::uintptr_t>(wParam));
        if (id >= ItemButton(kCamera) && id <= ItemButton(kFigureTarget)) {
            // Button ids run in the order of Item: 13252 minus 13250 gives 2, the light.
            const int item = id - kFirstItemButton;
            // A click on the item already shown is ignored; showing it again would overwrite
            // unsaved typing with its stored text.
            if (state.follows[item] && item != state.current) {
                StoreEditText(dialog);
                ShowItem(dialog, item);
            }
            return 1;
        }
        if (id == win::IDOK || id == win::IDCANCEL) {
            Finish(dialog, id == win::IDOK);
            return 1;
        }
        return 0;
    }
    case win::WM_CLOSE:
        // Closing the window keeps what was typed, as OK does.
        Finish(dialog, true);
        return 1;
    case win::WM_DESTROY:
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}
