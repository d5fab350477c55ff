#pragma once
// The tool modes of the direction window and how its handlers read the modifier keys.

#include "app/Window.h"

#include <cstdint>

inline constexpr std::int16_t kToolModeTemporaryAdd = 1;
inline constexpr std::int16_t kToolModePermanentAdd = 2;
inline constexpr std::int16_t kToolModeAlpha = 3;
inline constexpr std::int16_t kToolModeGamma = 5;
inline constexpr std::int16_t kToolModeMagnitude = 10;
inline constexpr std::int16_t kToolModeEdit = 11;
inline constexpr std::int16_t kToolModeMove = 14;

// A tool's right action: the right mouse button, or Shift.
inline bool RightOrShiftHeld() {
    return (MouseKeyState & (kMouseRight | kMouseShift)) != 0;
}

inline bool CtrlHeld() {
    return (MouseKeyState & kMouseCtrl) != 0;
}

inline bool ShiftHeld() {
    return (MouseKeyState & kMouseShift) != 0;
}
