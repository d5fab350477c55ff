#pragma once
// The meter control: a sunken progress bar with a caption and a percentage. Its ControlSpec
// holds its state: the caption in the text, the value in bitmapOrValue.

#include "app/Window.h"
#include "base/String.h"
#include "platform/WinTypes.h"

#include <cstdint>

// A meter with this value shows no text.
inline constexpr std::uint16_t kMeterNoText = 65535;

// "MeterClass%d" with the instance, as WinMain registers it.
const char* MeterClassName();
win::LRESULT Meter(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
void DrawMeter(win::HWND window, const ControlSpec* spec);
// Repaint at once, and only when the caption or the value changed. Values outside 0 to 100
// (but kMeterNoText) are drawn clamped; -1 is kMeterNoText.
void SetMeter(win::HWND dialog, std::uint16_t id, const char* text, int value);
void SetMeterString(win::HWND dialog, std::uint16_t id, const String& text, int value);
