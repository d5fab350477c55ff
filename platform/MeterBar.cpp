#include "platform/MeterBar.h"

#include "platform/ControlClasses.h"
#include "platform/Cursor.h"
#include "platform/GdiObjects.h"
#include "platform/Window.h"
#include "platform/WindowClass.h"

#include <algorithm>
#include <cstdio>

namespace win {

namespace {

const COLORREF kWhite = PALETTERGB(255, 255, 255);
const COLORREF kShadow = PALETTERGB(128, 128, 128);
const COLORREF kFilled = PALETTERGB(128, 128, 255);
const COLORREF kEmpty = PALETTERGB(192, 192, 192);

void LineWithPen(HDC dc, HPEN pen, int x, int y) {
    SelectObject(dc, pen);
    LineTo(dc, x, y);
}

// A rectangle of one colour, outline and inside, right and bottom edges left out.
void SolidRectangle(HDC dc, COLORREF colour, int left, int top, int right, int bottom) {
    const HPEN pen = CreatePen(PS_SOLID, 1, colour);
    const HBRUSH brush = CreateSolidBrush(colour);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void DrawMeterText(HDC dc, int width, int height, LPCSTR text, HFONT font) {
    const HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
    RECT rect{1, 2, width - 2, height - 2};
    DrawText(dc, text, -1, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

// The steps and the step done, kept in the window's user data.
struct MeterSteps {
    WORD range = 0;
    WORD position = 0;
};

MeterSteps StepsOf(HWND window) {
    const auto packed = static_cast<std::uintptr_t>(GetWindowLongPtr(window, GWLP_USERDATA));
    return {static_cast<WORD>(packed >> 16), static_cast<WORD>(packed & 0xFFFF)};
}

void KeepSteps(HWND window, MeterSteps steps) {
    SetWindowLongPtr(window, GWLP_USERDATA,
                     static_cast<LONG_PTR>((std::uintptr_t{steps.range} << 16) | steps.position));
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

LRESULT MeterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case MTR_SETRANGE: {
        MeterSteps steps = StepsOf(window);
        steps.range = static_cast<WORD>(wParam);
        KeepSteps(window, steps);
        return 0;
    }
    case MTR_SETPOS: {
        MeterSteps steps = StepsOf(window);
        steps.position = static_cast<WORD>(wParam);
        KeepSteps(window, steps);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        const HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        const MeterSteps steps = StepsOf(window);
        const int percent =
            steps.range == 0 ? 0 : std::clamp(steps.position * 100 / steps.range, 0, 100);
        char text[8];
        std::snprintf(text, sizeof text, "%d%%", percent);
        DrawMeterBar(dc, client.right, client.bottom, percent, text, detail::LayerFont());
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

void DrawMeterBar(HDC dc, int width, int height, int percent, LPCSTR text, HFONT font) {
    percent = std::clamp(percent, 0, 100);
    const int filled = static_cast<int>(percent * 0.01 * width);
    const HPEN white = CreatePen(PS_SOLID, 1, kWhite);
    const HPEN grey = CreatePen(PS_SOLID, 1, kShadow);
    const HGDIOBJ oldPen = SelectObject(dc, white);
    MoveToEx(dc, 0, height - 1, nullptr);
    LineWithPen(dc, white, width - 1, height - 1);
    LineWithPen(dc, white, width - 1, 0);
    LineWithPen(dc, grey, 0, 0);
    LineWithPen(dc, grey, 0, height - 1);
    SelectObject(dc, oldPen);
    DeleteObject(white);
    DeleteObject(grey);
    if (filled > 1)
        SolidRectangle(dc, kFilled, 1, 1, filled - 1, height - 1);
    SolidRectangle(dc, kEmpty, std::max(filled - 1, 1), 1, width - 1, height - 1);
    if (text != nullptr)
        DrawMeterText(dc, width, height, text, font);
}

namespace detail {

void RegisterMeterClass() {
    WNDCLASS meter{};
    meter.lpfnWndProc = MeterProc;
    meter.hCursor = LoadCursor(nullptr, IDC_ARROW);
    meter.lpszClassName = kMeterClass;
    RegisterSystemClass(meter);
}

} // namespace detail

} // namespace win
