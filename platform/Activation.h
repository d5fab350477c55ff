#pragma once
// The active top-level window, the focus window and the capture window.
// Private to the layer.

#include "platform/Window.h"

namespace win::detail {

// WM_ACTIVATE to the window losing activation, then to the window gaining it (`how` is
// WA_ACTIVE or WA_CLICKACTIVE); a null window leaves the program without one.
void ActivateTopLevel(HWND window, WORD how);
// Takes over an activation the window system made (the user clicked another window).
void ScheduleActivationAdoption();
// A window is being hidden or destroyed: the focus goes to its parent, the capture is
// released and the activation passes to its owner or the window active before it.
void WindowGoingAway(HWND window);
void ResetActivation();

} // namespace win::detail
