#pragma once
// The MDI client: a superclass of the system's that lays the client area out between the
// button bar and the status bar and counts the children it makes.

#include "platform/WinTypes.h"
#include "platform/Window.h"

// The system class's procedure, saved when the superclass is registered.
extern win::WNDPROC SystemMdiClientProc;

// The frame's client area above the MDI client and below it.
inline constexpr int kMdiClientTop = 29;
inline constexpr int kMdiClientBottomMargin = 20;

win::LRESULT MdiClientProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                           win::LPARAM lParam);
// The system "MDICLIENT" class under the program's instance and the name of
// MdiClientClassName; false when it cannot be registered.
bool RegisterMdiClientClass();
