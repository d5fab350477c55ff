#include "app/Meter.h"

#include "app/Controls.h"
#include "app/ProgramHandles.h"
#include "base/CLocale.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/MeterBar.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMeterTextLength = 33;

// The value is signed to its callers: -1 clears the meter.
int ClampedPercent(std::uint16_t value) {
    return std::clamp(static_cast<int>(static_cast<std::int16_t>(value)), 0, 100);
}

} // namespace

const char* MeterClassName() {
    static char name[32];
    std::snprintf(name, sizeof name, "MeterClass%d",
                  static_cast<int>(reinterpret_cast<std::uintptr_t>(AppInstance())));
    return name;
}

win::LRESULT Meter(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    if (message != win::WM_PAINT) {
        return win::DefWindowProc(window, message, wParam, lParam);
    }
    win::PAINTSTRUCT paint{};
    win::BeginPaint(window, &paint);
    if (const ControlSpec* spec = FindControlSpecOfWindow(window)) {
        DrawMeter(window, spec);
    }
    win::EndPaint(window, &paint);
    return 0;
}

void DrawMeter(win::HWND window, const ControlSpec* spec) {
    const win::HDC dc = win::GetDC(window);
    if (dc == nullptr) {
        return;
    }
    const int percent = ClampedPercent(spec->bitmapOrValue);
    char text[kMeterTextLength + 16];
    if (percent != 0) {
        CLocaleFormat(text, sizeof text, "%s: %d%%", spec->text, percent);
    } else {
        CLocaleFormat(text, sizeof text, "%s", spec->text);
    }
    win::DrawMeterBar(dc, spec->width, spec->height, percent,
                      spec->bitmapOrValue != kMeterNoText ? text : nullptr, ProgramFont());
    win::ReleaseDC(window, dc);
}

void SetMeter(win::HWND dialog, std::uint16_t id, const char* text, int value) {
    ControlSpec* spec = FindOwnControl(dialog, id);
    if (spec == nullptr) {
        return;
    }
    char caption[kMeterTextLength + 1] = {};
    std::strncpy(caption, text != nullptr ? text : "", kMeterTextLength);
    const auto stored = static_cast<std::uint16_t>(value);
    if (spec->bitmapOrValue == stored && std::strcmp(spec->text, caption) == 0) {
        return;
    }
    std::memcpy(spec->text, caption, sizeof caption);
    spec->bitmapOrValue = stored;
    const win::HWND meter = win::GetDlgItem(dialog, id);
    win::InvalidateRect(meter, nullptr, win::FALSE);
    win::UpdateWindow(meter);
}

void SetMeterString(win::HWND dialog, std::uint16_t id, const String& text, int value) {
    SetMeter(dialog, id, text.CStr(), value);
}
