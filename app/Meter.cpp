#include "app/Meter.h"

#include "app/Controls.h"
#include "app/ProgramHandles.h"
#include "base/CLocale.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMeterTextLength = 33;

const win::COLORREF kWhite = win::PALETTERGB(255, 255, 255);
const win::COLORREF kShadow = win::PALETTERGB(128, 128, 128);
const win::COLORREF kFilled = win::PALETTERGB(128, 128, 255);
const win::COLORREF kEmpty = win::PALETTERGB(192, 192, 192);

// The value is signed to its callers: -1 clears the meter.
int ClampedPercent(std::uint16_t value) {
    return std::clamp(static_cast<int>(static_cast<std::int16_t>(value)), 0, 100);
}

void LineWithPen(win::HDC dc, win::HPEN pen, int x, int y) {
    win::SelectObject(dc, pen);
    win::LineTo(dc, x, y);
}

// A rectangle of one colour, outline and inside, right and bottom edges left out.
void SolidRectangle(win::HDC dc, win::COLORREF colour, int left, int top, int right, int bottom) {
    const win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, colour);
    const win::HBRUSH brush = win::CreateSolidBrush(colour);
    const win::HGDIOBJ oldPen = win::SelectObject(dc, pen);
    const win::HGDIOBJ oldBrush = win::SelectObject(dc, brush);
    win::Rectangle(dc, left, top, right, bottom);
    win::SelectObject(dc, oldBrush);
    win::SelectObject(dc, oldPen);
    win::DeleteObject(brush);
    win::DeleteObject(pen);
}

void DrawMeterText(win::HDC dc, const ControlSpec* spec, int percent) {
    char text[kMeterTextLength + 16];
    if (percent != 0) {
        CLocaleFormat(text, sizeof text, "%s: %d%%", spec->text, percent);
    } else {
        CLocaleFormat(text, sizeof text, "%s", spec->text);
    }
    const win::HGDIOBJ oldFont =
        ProgramFont() != nullptr ? win::SelectObject(dc, ProgramFont()) : nullptr;
    const int oldMode = win::SetBkMode(dc, win::TRANSPARENT);
    const win::COLORREF oldColour = win::SetTextColor(dc, win::RGB(0, 0, 0));
    win::RECT rect{1, 2, spec->width - 2, spec->height - 2};
    win::DrawText(dc, text, -1, &rect, win::DT_SINGLELINE | win::DT_CENTER | win::DT_VCENTER);
    win::SetTextColor(dc, oldColour);
    win::SetBkMode(dc, oldMode);
    if (oldFont != nullptr) {
        win::SelectObject(dc, oldFont);
    }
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
    const int width = spec->width;
    const int height = spec->height;
    const int percent = ClampedPercent(spec->bitmapOrValue);
    const int filled = static_cast<int>(percent * 0.01 * width);

    const win::HPEN white = win::CreatePen(win::PS_SOLID, 1, kWhite);
    const win::HPEN grey = win::CreatePen(win::PS_SOLID, 1, kShadow);
    const win::HGDIOBJ oldPen = win::SelectObject(dc, white);
    win::MoveToEx(dc, 0, height - 1, nullptr);
    LineWithPen(dc, white, width - 1, height - 1);
    LineWithPen(dc, white, width - 1, 0);
    LineWithPen(dc, grey, 0, 0);
    LineWithPen(dc, grey, 0, height - 1);
    win::SelectObject(dc, oldPen);
    win::DeleteObject(white);
    win::DeleteObject(grey);

    if (filled > 1) {
        SolidRectangle(dc, kFilled, 1, 1, filled - 1, height - 1);
    }
    SolidRectangle(dc, kEmpty, std::max(filled - 1, 1), 1, width - 1, height - 1);

    if (spec->bitmapOrValue != kMeterNoText) {
        DrawMeterText(dc, spec, percent);
    }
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
