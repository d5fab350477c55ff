#pragma once
// The screens of the display, by the part of the virtual desktop they show.

#include "platform/WinTypes.h"

namespace win {

struct MonitorHandle;
using HMONITOR = MonitorHandle*;

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;

// The screen that shows most of the rectangle (screen coordinates); for a rectangle that no
// screen shows, 0 or the primary screen as the flags say.
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);

} // namespace win
