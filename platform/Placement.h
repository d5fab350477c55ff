#pragma once
// Where windows are, and the WM_SIZE and WM_MOVE that tell their procedures.
// Private to the layer.

#include "platform/WindowRecord.h"

namespace win::detail {

// The screen less the panels of the desktop.
RECT WorkArea();
bool HasMenuBar(const WindowRecord& record);
// The client area in the coordinates of the window rectangle (the parent's client area, or
// the screen); empty at the window's corner while it is minimized.
RECT ClientAreaOf(const WindowRecord& record);

// The rectangle a window takes in a state: its normal rectangle, the maximized rectangle
// over its parent's client area (the work area for a top-level window, its frame left
// outside), or an icon-sized one.
RECT RectForState(const WindowRecord& record, ShowState state);

// Gives the window a rectangle and a state, shows it, repaints what the class asks for and
// sends WM_MOVE and WM_SIZE for what changed; then what Qt moved along with it.
void PlaceWindow(HWND window, const RECT& rect, ShowState state);
// Takes over what Qt did to a window on its own (the user sized or maximized it).
void AdoptQtPlacement(HWND window);
void ScheduleAdoption(HWND window);
// WM_SIZE and WM_MOVE for any change since they were last sent (at creation: size first).
void NotifyPlacement(HWND window, bool creating);

} // namespace win::detail
