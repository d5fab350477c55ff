/*
 * Stretches the whole scene in time by a factor that can be typed as a percentage or as a new
 * length. Each of the two boxes rewrites the other from state.factor, and an ignore flag for each
 * box stops that rewriting from coming back as typing. Nothing in the scene changes until OK
 * reaches Stretch, which applies the factor to the figures, camera, lights, camera target and
 * length.
 */
#include "choreography/ui/StretchChoreographyDialog.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/ModalWindows.h"
#include "app/Notifications.h"
#include "app/WindowHelp.h"
#include "choreography/Choreography.h"
#include "choreography/SceneCommands.h"
#include "choreography/ui/DirectionWindow.h"

#include "platform/Dialog.h"

#include <cmath>
#include <limits>

namespace {

constexpr std::uint16_t kOldLength = 13000;
constexpr std::uint16_t kNewLength = 13001;
constexpr std::uint16_t kFactor = 13002;
constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kHelpContext = 12024;
constexpr float kPercent = 100.0f;

// One run of the dialog: the factor, and the change each box's filling causes, which is no
// typing.
struct StretchState {
    // 1 leaves the scene as it is and is shown as 100.00 percent.
    float factor = 1.0f;
    bool ignoreLength = false;
    bool ignoreFactor = false;
};

StretchState state;

float SceneLength() {
    return static_cast<float>(GetChoreography()->Length);
}

// What is typed, or not a number.
float Typed(win::HWND dialog, std::uint16_t id) {
    float value = std::numeric_limits<float>::quiet_NaN();
    GetEditBoxValueFloat(dialog, id, &value);
    return value;
}

// The flag is raised before the text is set because an edit box reports the change during the
// call. FactorTyped then uses up the flag instead of calculating.
void ShowFactor(win::HWND dialog) {
    state.ignoreFactor = true;
    SetEditBoxValueFloat(dialog, kFactor, "%.2f", state.factor * kPercent);
}

void ShowNewLength(win::HWND dialog) {
    state.ignoreLength = true;
    SetEditBoxValueLong(dialog, kNewLength, "%ld",
                        static_cast<std::int32_t>(StretchedLength(GetChoreography()->Length,
                                                                  state.factor)));
}

// With a scene of 200 frames, typing 300 gives a factor of 1.5, and the factor box shows 150.00.
// The length box itself is not rewritten while the user types in it.
void LengthTyped(win::HWND dialog) {
    if (state.ignoreLength) {
        state.ignoreLength = false;
        return;
    }
    const float length = Typed(dialog, kNewLength);
    // An unreadable number leaves the last factor in force, and a scene of length 0 has nothing to
    // divide by.
    if (!std::isfinite(length) || SceneLength() <= 0.0f)
        return;
    state.factor = length / SceneLength();
    ShowFactor(dialog);
}

void FactorTyped(win::HWND dialog) {
    if (state.ignoreFactor) {
        state.ignoreFactor = false;
        return;
    }
    const float percent = Typed(dialog, kFactor);
    if (!std::isfinite(percent))
        return;
    // A typed 50 becomes a factor of 0.5, from which the new length is worked out.
    state.factor = percent / kPercent;
    ShowNewLength(dialog);
}

void Open(win::HWND dialog) {
    state = StretchState{};
    const std::int16_t length = GetChoreography()->Length;
    SetEditBoxValueShort(dialog, kOldLength, "%hd", length);
    // Filling the length box is no typing either; without the flag it would be taken as a new
    // length.
    state.ignoreLength = true;
    SetEditBoxValueShort(dialog, kNewLength, "%hd", length);
    ShowFactor(dialog);
    FocusControl(dialog, kNewLength);
    SelectAllEditText(dialog, kNewLength);
}

// A factor at or below 0, or none, would fold the scene onto its first frame or worse: the
// dialog stays for another.
void Stretch(win::HWND dialog) {
    const float factor = state.factor;
    // The negated comparison also catches a factor that is not a number. The box is read again
    // because emptying it leaves the older factor in state, which would otherwise be applied
    // unseen.
    if (!(factor > 0.0f) || !std::isfinite(factor) || !std::isfinite(Typed(dialog, kFactor))) {
        FocusControl(dialog, kFactor);
        SelectAllEditText(dialog, kFactor);
        return;
    }
    ChoreographyRecord& scene = *GetChoreography();
    StretchChoreography(scene.Figures, scene.Camera, scene.Lights, scene.CameraTarget, factor);
    // Calculated from the old length, which this line overwrites, so it must run once per stretch.
    scene.Length = StretchedLength(scene.Length, factor);
    // EndDialog only marks the dialog for closing, so the lines after it still run and update the
    // open views.
    win::EndDialog(dialog, 1);
    if (DirectionWindow* window = FindDirectionWindow(); window != nullptr) {
        window->InvalidateModel();
        ChoreographyChanged |= kChoreographyModified;
        window->RefreshSiblingViews(0);
    }
}

} // namespace

win::LONG_PTR StretchChoreographyDialog(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                        win::LPARAM lParam) {
    switch (message) {
    case win::WM_INITDIALOG:
        // EnableAllWindows in WM_DESTROY is the counterpart, reached after OK, Cancel and close
        // alike.
        DisableAllWindows();
        CenterDialog(dialog);
        Open(dialog);
        // Returning 0 keeps the focus that Open has put on the new length; 1 would let the system
        // choose the first control.
        return 0;
    case win::WM_COMMAND: {
        WinMessage packed{dialog, message, wParam, lParam};
        switch (win::LOWORD(static_cast<std::uintptr_t>(wParam))) {
        case kNewLength:
            if (packed.IsEditChange())
                LengthTyped(dialog);
            return 1;
        case kFactor:
            if (packed.IsEditChange())
                FactorTyped(dialog);
            return 1;
        case win::IDOK:
            Stretch(dialog);
            return 1;
        case win::IDCANCEL:
            win::EndDialog(dialog, 0);
            return 1;
        case kHelpButton:
            ShowDialogHelp(kHelpContext);
            return 1;
        default:
            return 0;
        }
    }
    case win::WM_CLOSE:
        win::EndDialog(dialog, 0);
        return 1;
    case win::WM_DESTROY:
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}
