#pragma once
// The MDI frame: the start menu while no document window is active, commands and keys handed
// to the active document window otherwise, and the exit sequence.

#include "platform/WinTypes.h"

#include <cstdint>

// The MDI client's control id and the command id of the first child in its window menu.
inline constexpr std::uint16_t kMdiClientId = 1;
inline constexpr std::uint16_t kFirstMdiChildId = 9990;

win::LRESULT FrameWndProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                          win::LPARAM lParam);

// The save prompt when the scene changed, every document window closed and the placement
// written; false, with nothing closed or written, when the user cancelled.
bool RunExitSequence();

// A frame restored to a place that no screen shows is brought back onto the screen.
void MoveFrameOntoScreen();
