#pragma once
// The draw button: a bitmap button that works as a push button, a toggle or a radio button,
// the face of every tool button of the panels and bars. Its ControlSpec holds its state: the
// bitmap id N (faces N, N + 4000 checked, N + 8000 disabled), the checked and disabled flags
// and the kind in the style.

#include "app/Window.h"
#include "platform/WinTypes.h"

#include <cstdint>

inline constexpr std::uint16_t kCheckedFaceOffset = 4000;
inline constexpr std::uint16_t kDisabledFaceOffset = 8000;
// A momentary button springs back after its click.
inline constexpr std::uint32_t kStyleMomentary = 0x1;

// "DrawButtonClass%d" with the instance, as WinMain registers it.
const char* DrawButtonClassName();
win::LRESULT DrawButton(win::HWND window, win::UINT message, win::WPARAM wParam,
                        win::LPARAM lParam);
void DrawDrawButton(win::HWND window, const ControlSpec* spec);
// After a completed click.
void ReleaseDrawButton(win::HWND window, ControlSpec* spec);
// Whether a press holds the mouse; one press at a time in the whole program.
bool IsDrawButtonPressed();
