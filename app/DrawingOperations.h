#pragma once
// Small drawing operations in palette-relative colours (0x00BBGGRR), each making and deleting
// its own pen or brush and leaving the DC's selections as it found them.

#include "platform/Gdi.h"
#include "platform/WinTypes.h"

#include <cstdint>

void SetWindowPixel(win::HWND window, int x, int y, win::COLORREF colour);
// The pixels from (left, top) to (right - 1, bottom - 1).
void FillWindowRect(win::HWND window, int left, int top, int right, int bottom,
                    win::COLORREF colour);
void FillDcRect(int left, int top, int right, int bottom, win::COLORREF colour, win::HDC dc);
void MoveToPoint(win::HDC dc, int x, int y);
// A one-pixel line from the current point, leaving out the end point.
void LineToColor(win::HDC dc, int x, int y, win::COLORREF colour);

// The text over a control's face with a transparent background, placed by a ControlSpec's
// kText* flags (centred without them); vertical placement holds for single-line texts only.
void DrawControlText(win::HDC dc, int left, int top, int right, int bottom, const char* text,
                     std::uint16_t flags);
