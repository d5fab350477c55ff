#pragma once
// Progress meters: a sunken bar filled from the left in light blue, the rest light grey, with
// a centred text. The program's meters and the "meter" window class draw with it.
//
// The "meter" class is a control of the layer, found from every instance: WM_USER sets the
// number of steps (wParam), WM_USER + 2 the current step; it shows the percentage done.

#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/WinTypes.h"

namespace win {

constexpr const char* kMeterClass = "meter";
constexpr UINT MTR_SETRANGE = WM_USER;
constexpr UINT MTR_SETPOS = WM_USER + 2;

// Draws the bar over width x height of the DC, filled to `percent` (0 to 100), with `text`
// (none when null) in `font` (the DC's own when null), black on the bar.
void DrawMeterBar(HDC dc, int width, int height, int percent, LPCSTR text, HFONT font);

} // namespace win
