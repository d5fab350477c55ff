/*
 * Runs the view settings dialog, from filling its boxes to taking the typed values over into the
 * view. Initialising fills the boxes and clears ViewAnglesEdited, a change in an angle box sets
 * it, and OK passes it to ApplyViewSettings. That flag is shared by the whole program, so it
 * describes one dialog at a time. The view stays untouched until OK.
 */
#include "app/ViewSettingsDialog.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/DocumentView.h"
#include "app/Help.h"
#include "app/ModalWindows.h"
#include "app/Notifications.h"
#include "app/WindowHelp.h"
#include "base/ViewNavigation.h"
#include "choreography/ui/RenderDriver.h"
#include "platform/Dialog.h"
#include "platform/Message.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool ViewAnglesEdited = false;

namespace {

constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kHelpContext = 12006;

// A zoom of 0.5 shows as 50, and a typed 50 is read back as 0.5.
constexpr float kPercent = 100.0f;
constexpr float kFromPercent = 0.01f;

// Truncated toward zero; a value beyond the 32-bit range shows its end, not a wrapped
// number, and one that is no number shows 0.
void ShowWhole(win::HWND dialog, std::uint16_t id, float value) {
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    // 2.7 shows 2 and -2.7 shows -2. The limits are doubles because a float cannot hold 2147483647
    // exactly, and converting a value outside the range to an integer would be undefined.
    const double whole = std::isnan(value) ? 0.0 : std::clamp<double>(value, kLowest, kHighest);
    SetEditBoxValueLong(dialog, id, "%ld", static_cast<std::int32_t>(whole));
}

win::LONG_PTR ViewSettingsCommand(DocumentView* view, const WinMessage& message) {
    const win::HWND dialog = message.window;
    switch (win::LOWORD(static_cast<std::uintptr_t>(message.wParam))) {
    case win::IDOK:
        // The boxes are read before EndDialog, while they still exist. The camera test below comes
        // after, since edited angles may have moved the view to bird's eye.
        view->ApplyViewSettings(dialog, ViewAnglesEdited);
        win::EndDialog(dialog, 1);
        if (view->viewNumber == kViewCamera && view->kind == kKindDirection) {
            RescaleCameraFrame(view);
        }
        view->Draw(0);
        return 1;
    case win::IDCANCEL:
        win::EndDialog(dialog, 1);
        return 1;
    case kViewRollBox:
    case kViewTiltBox:
    case kViewSwivelBox:
        // Other notifications of these boxes, such as gaining focus, are not edits.
        if (message.IsEditChange()) {
            ViewAnglesEdited = true;
        }
        return 1;
    case kHelpButton:
        ShowDialogHelp(kHelpContext);
        return 1;
    default:
        return 0;
    }
}

float ClampAngle(float value) {
    constexpr float kAngleLimit = 180.0f;
    return std::clamp(value, -kAngleLimit, kAngleLimit);
}

} // namespace

void DocumentView::ApplyViewSettings(win::HWND dialog, bool anglesChanged) {
    // Keeps the old pan and zoom under the old view number, before edited angles change that
    // number. A number of kViewCount or more has no slot.
    if (viewNumber < kViewCount) {
        savedZoom[viewNumber] = zoom;
        savedPanX[viewNumber] = panX;
        savedPanY[viewNumber] = panY;
    }
    GetEditBoxValueFloat(dialog, kViewRollBox, &angles.z);
    GetEditBoxValueFloat(dialog, kViewTiltBox, &angles.y);
    GetEditBoxValueFloat(dialog, kViewSwivelBox, &angles.x);
    // Limits rather than wraps: a typed 270 becomes 180, not -90.
    angles = {ClampAngle(angles.x), ClampAngle(angles.y), ClampAngle(angles.z)};
    // The boxes show whole degrees, so unedited ones must not count as new angles: OK alone would
    // otherwise switch the view to bird's eye with truncated angles.
    if (anglesChanged) {
        viewNumber = kViewBirdsEye;
        ViewChanged(kViewBirdsEye);
        birdsEyeAngles = angles;
    }
    GetEditBoxValueFloat(dialog, kViewPanXBox, &panX);
    GetEditBoxValueFloat(dialog, kViewPanYBox, &panY);
    zoom = ReadViewSettingsZoom(dialog, zoom);
    SetViewRotation(viewNumber);
}

// Setting the text of an edit box sends a change notification, which marks the angles as edited;
// the flag is therefore cleared after the last box.
void FillViewSettingsDialog(const ViewState& view, win::HWND dialog) {
    ShowWhole(dialog, kViewRollBox, view.angles.z);
    ShowWhole(dialog, kViewTiltBox, view.angles.y);
    ShowWhole(dialog, kViewSwivelBox, view.angles.x);
    ShowWhole(dialog, kViewPanXBox, view.panX);
    ShowWhole(dialog, kViewPanYBox, view.panY);
    ShowWhole(dialog, kViewZoomBox, view.zoom * kPercent);
    // Filling the boxes is no edit.
    ViewAnglesEdited = false;
}

float ReadViewSettingsZoom(win::HWND dialog, float zoom) {
    // Stays NaN when the text does not scan, which tells that case from any typed number, 0
    // included.
    float percent = std::numeric_limits<float>::quiet_NaN();
    GetEditBoxValueFloat(dialog, kViewZoomBox, &percent);
    if (std::isnan(percent)) {
        return zoom;
    }
    return ClampZoom(percent * kFromPercent);
}

win::LONG_PTR DocumentView::ViewSettingsDialog(WinMessage* message) {
    switch (message->message) {
    // Paired with EnableAllWindows at WM_DESTROY, which arrives after both OK and Cancel.
    case win::WM_INITDIALOG:
        DisableAllWindows();
        CenterDialog(message->window);
        FillViewSettingsDialog(*this, message->window);
        return 1;
    case win::WM_COMMAND:
        return ViewSettingsCommand(this, *message);
    case win::WM_DESTROY:
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}
