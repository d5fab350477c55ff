#pragma once
// For tests: a user's mouse and keys, handed to the window system as real input, so that
// they reach the program the way the user's do, through the layer's event filter and
// queue. Nothing here waits: each call delivers its input before it returns, and
// DispatchPending then runs what it queued.

#include "platform/WinTypes.h"

#include <string>

namespace win::seam {

enum class Button { Left, Right, Middle };

// Modifier keys held during a mouse action or a key.
constexpr unsigned kShift = 1;
constexpr unsigned kControl = 2;
constexpr unsigned kAlt = 4;

// Positions are in the window's client coordinates.
void MoveMouse(HWND window, int x, int y, unsigned modifiers = 0);
void PressButton(HWND window, int x, int y, Button button = Button::Left, unsigned modifiers = 0);
void ReleaseButton(HWND window, int x, int y, Button button = Button::Left, unsigned modifiers = 0);
void Click(HWND window, int x, int y, Button button = Button::Left, unsigned modifiers = 0);
void DoubleClick(HWND window, int x, int y, Button button = Button::Left, unsigned modifiers = 0);
// A left click on the title bar of an MDI child.
void ClickCaption(HWND mdiChild);

// Keys go where the user's would: to the window system's focus window.
void PressKey(UINT virtualKey, unsigned modifiers = 0);
void ReleaseKey(UINT virtualKey, unsigned modifiers = 0);
void TypeKey(UINT virtualKey, unsigned modifiers = 0);

// Clicks the popup at `popupPosition` of the window's menu bar open, moves the mouse over
// the item with the command id and clicks it. False, with the menu closed again, when there
// is no such item.
bool ChooseMenuItem(HWND window, int popupPosition, UINT command);

// Where Qt shows the window's client area, in screen coordinates.
RECT ShownClientRect(HWND window);

// A control made for tests, standing for the system's own: its windows show a Qt line edit
// and its procedure hands the window's mouse and key input on to it, so that a subclass
// procedure sees each message before the edit does. Registered under the program's
// instance.
ATOM RegisterEditProbeClass(LPCSTR className);
std::string EditProbeText(HWND probe);

// Takes, translates and dispatches every waiting message, WM_PAINT included, as a message
// loop would without accelerators; answers how many it dispatched.
int DispatchPending();

} // namespace win::seam
