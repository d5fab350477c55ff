/*
 * Thin helpers over GDI that paint pixels, rectangles, lines and text, passing the colours they
 * are given through PaletteRelative first. The window variants borrow the window's DC for one
 * operation and release it, while the others draw on the caller's DC. MoveToPoint sets the current
 * point from which LineToColor starts.
 */
#include "app/DrawingOperations.h"

#include "app/Palette.h"
#include "app/Window.h"

void SetWindowPixel(win::HWND window, int x, int y, win::COLORREF colour) {
    const win::HDC dc = win::GetDC(window);
    if (dc == nullptr) {
        return;
    }
    win::SetPixel(dc, x, y, PaletteRelative(colour));
    win::ReleaseDC(window, dc);
}

void FillWindowRect(win::HWND window, int left, int top, int right, int bottom,
                    win::COLORREF colour) {
    const win::HDC dc = win::GetDC(window);
    if (dc == nullptr) {
        return;
    }
    FillDcRect(left, top, right, bottom, colour, dc);
    win::ReleaseDC(window, dc);
}

void FillDcRect(int left, int top, int right, int bottom, win::COLORREF colour, win::HDC dc) {
    const win::HBRUSH brush = win::CreateSolidBrush(PaletteRelative(colour));
    const win::HGDIOBJ oldBrush = win::SelectObject(dc, brush);
    // The null pen keeps Rectangle from drawing a border with the DC's own pen. A fill from (0, 0)
    // to (10, 10) is passed on as 11, 11 and covers pixels 0 to 9.
    const win::HGDIOBJ oldPen = win::SelectObject(dc, win::GetStockObject(win::NULL_PEN));
    // Without an outline a rectangle covers one pixel less each way.
    win::Rectangle(dc, left, top, right + 1, bottom + 1);
    // Both old objects go back first, because GDI does not delete a brush still selected into a
    // DC.
    win::SelectObject(dc, oldPen);
    win::SelectObject(dc, oldBrush);
    win::DeleteObject(brush);
}

void MoveToPoint(win::HDC dc, int x, int y) {
    win::MoveToEx(dc, x, y, nullptr);
}

void LineToColor(win::HDC dc, int x, int y, win::COLORREF colour) {
    const win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, PaletteRelative(colour));
    const win::HGDIOBJ oldPen = win::SelectObject(dc, pen);
    win::LineTo(dc, x, y);
    win::SelectObject(dc, oldPen);
    win::DeleteObject(pen);
}

void DrawControlText(win::HDC dc, int left, int top, int right, int bottom, const char* text,
                     std::uint16_t flags) {
    win::UINT format = HorizontalTextFormat(flags);
    // Top wins when both vertical flags are set.
    if (flags & kTextTop) {
        format |= win::DT_TOP;
    } else if (flags & kTextBottom) {
        format |= win::DT_BOTTOM;
    } else {
        format |= win::DT_VCENTER;
    }
    const int oldMode = win::SetBkMode(dc, win::TRANSPARENT);
    win::RECT rect{left, top, right, bottom};
    win::DrawText(dc, text, -1, &rect, format);
    win::SetBkMode(dc, oldMode);
}
