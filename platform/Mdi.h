#pragma once
// The multiple-document interface: the system class "MDICLIENT", whose windows hold the
// MDI children, and the default procedures of the frame and of the children.
//
// The client answers the WM_MDI messages for its own children only; a handle that is not
// one of them is ignored. Activation sends WM_MDIACTIVATE (wParam the child losing
// activation, lParam the child gaining it) to the child losing it first and then to the
// child gaining it. While the active child is maximized, the child activated next is
// maximized in its place. The window menu lists the children after a separator, with the
// command ids from the first child id up, the active one checked.

#include "platform/WinTypes.h"

namespace win {

constexpr UINT WM_MDICREATE = 0x0220;
constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDIRESTORE = 0x0223;
constexpr UINT WM_MDINEXT = 0x0224;
constexpr UINT WM_MDIMAXIMIZE = 0x0225;
constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIICONARRANGE = 0x0228;
constexpr UINT WM_MDIGETACTIVE = 0x0229;
constexpr UINT WM_MDISETMENU = 0x0230;
constexpr UINT WM_MDIREFRESHMENU = 0x0234;

// WM_MDITILE: 0 places the children side by side in columns, 1 stacks them in rows.
constexpr WPARAM MDITILE_VERTICAL = 0x0000;
constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;

// The creation parameter of an MDI client.
struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu;
    UINT idFirstChild;
};

// The lParam of WM_MDICREATE. The style may add WS_MINIMIZE, WS_MAXIMIZE and the scroll
// bars; every child has a caption, a system menu, a sizing frame and both boxes, and is
// visible.
struct MDICREATESTRUCT {
    LPCSTR szClass;
    LPCSTR szTitle;
    HINSTANCE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;
};

// The frame's default: sizing fills the frame's client area with the MDI client, the
// window-menu commands activate their child, focus passes on to the client.
LRESULT DefFrameProc(HWND frame, HWND mdiClient, UINT message, WPARAM wParam, LPARAM lParam);
// A child's default: closing asks the client to destroy it, the next-window commands cycle
// through the children, focus and WM_CHILDACTIVATE activate it.
LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes the active child; Ctrl+F6 and Ctrl+Tab activate the next one, with Shift
// the previous one.
BOOL TranslateMDISysAccel(HWND mdiClient, MSG* message);

} // namespace win
