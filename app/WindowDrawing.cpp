#include "app/Window.h"

#include "app/Palette.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

win::HPALETTE ProgramPalette = nullptr;

namespace {

win::UINT TextFormat(std::uint16_t flags) {
    win::UINT format = HorizontalTextFormat(flags);
    if (flags & kTextSingleLine) {
        format |= win::DT_SINGLELINE;
    }
    if (flags & kTextNoClip) {
        format |= win::DT_NOCLIP;
    }
    return format;
}

} // namespace

win::UINT HorizontalTextFormat(std::uint16_t flags) {
    if (flags & kTextLeft) {
        return win::DT_LEFT;
    }
    return (flags & kTextRight) ? win::DT_RIGHT : win::DT_CENTER;
}

void Window::RealizePalette() {
    if (win::SelectPalette(dc, ProgramPalette, win::FALSE) != nullptr) {
        win::RealizePalette(dc);
    }
}

void Window::SelectPenColor(win::COLORREF colour) {
    penColor = colour;
    const win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, PaletteRelative(colour));
    win::DeleteObject(win::SelectObject(dc, pen));
    ownPenSelected = true;
}

void Window::SelectBrushColor(win::COLORREF colour) {
    brushColor = colour;
    const win::HBRUSH brush = win::CreateSolidBrush(PaletteRelative(colour));
    win::DeleteObject(win::SelectObject(dc, brush));
    ownBrushSelected = true;
}

win::COLORREF Window::SelectNullPen() {
    win::DeleteObject(win::SelectObject(dc, win::GetStockObject(win::NULL_PEN)));
    ownPenSelected = false;
    return penColor;
}

void Window::SelectNullBrush() {
    win::DeleteObject(win::SelectObject(dc, win::GetStockObject(win::NULL_BRUSH)));
    ownBrushSelected = false;
}

void Window::MoveTo(std::int16_t x, std::int16_t y) {
    win::MoveToEx(dc, x, y, nullptr);
}

void Window::LineTo(std::int16_t x, std::int16_t y) {
    win::LineTo(dc, x, y);
}

void Window::Polyline(int count, const win::POINT* points) {
    win::Polyline(dc, points, count);
}

void Window::Rectangle(std::int16_t left, std::int16_t top, std::int16_t right,
                       std::int16_t bottom) {
    SelectNullBrush();
    win::Rectangle(dc, left, top, right, bottom);
}

void Window::RoundRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                       std::int16_t cornerWidth, std::int16_t cornerHeight) {
    win::RoundRect(dc, left, top, right, bottom, cornerWidth, cornerHeight);
}

// A rectangle drawn without a pen comes a pixel short on the right and bottom, which the one
// added back makes up for.
void Window::FillRect(std::int16_t left, std::int16_t top, std::int16_t right,
                      std::int16_t bottom) {
    const win::HBRUSH brush = win::CreateSolidBrush(PaletteRelative(penColor));
    const win::HGDIOBJ previousBrush = win::SelectObject(dc, brush);
    const win::HGDIOBJ previousPen = win::SelectObject(dc, win::GetStockObject(win::NULL_PEN));
    win::Rectangle(dc, left, top, right + 1, bottom + 1);
    win::SelectObject(dc, previousPen);
    win::SelectObject(dc, previousBrush);
    win::DeleteObject(brush);
}

void Window::FillClient(win::COLORREF colour) {
    win::RECT client{};
    win::GetClientRect(window, &client);
    const win::HBRUSH brush = win::CreateSolidBrush(colour);
    const win::HGDIOBJ previousBrush = win::SelectObject(dc, brush);
    const win::HGDIOBJ previousPen = win::SelectObject(dc, win::GetStockObject(win::NULL_PEN));
    win::Rectangle(dc, client.left, client.top, client.right + 1, client.bottom + 1);
    win::SelectObject(dc, previousPen);
    win::SelectObject(dc, previousBrush);
    win::DeleteObject(brush);
}

void Window::DrawCircle(std::int16_t x, std::int16_t y, std::int16_t radius) {
    win::Ellipse(dc, x - radius, y - radius, x + radius, y + radius);
}

void Window::FillCircle(std::int16_t x, std::int16_t y, std::int16_t radius) {
    const win::COLORREF colour = SelectNullPen();
    SelectBrushColor(colour);
    DrawCircle(x, y, radius);
    SelectNullBrush();
    SelectPenColor(colour);
}

void Window::SetPixel(std::int16_t x, std::int16_t y, win::COLORREF colour) {
    win::SetPixel(dc, x, y, PaletteRelative(colour));
}

int Window::GetRop2() {
    return win::GetROP2(dc);
}

void Window::SetRop2(int mode) {
    win::SetROP2(dc, mode);
}

// The system places text vertically on a single line only, so the text is measured and its
// rectangle's top moved down instead. Text taller than the rectangle starts at its top, so
// that clipping keeps it inside.
void Window::DrawText(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                      const char* text, std::uint16_t flags) {
    if (text == nullptr) {
        return;
    }
    const win::UINT format = TextFormat(flags);
    win::RECT box{left, top, right, bottom};
    if ((flags & kTextTop) == 0) {
        win::RECT measured = box;
        const int height = win::DrawText(dc, text, -1, &measured, format | win::DT_CALCRECT);
        const int room = box.bottom - box.top - height;
        if (room > 0) {
            box.top += (flags & kTextBottom) ? room : room / 2;
        }
    }
    const int previousMode = win::SetBkMode(dc, win::TRANSPARENT);
    win::DrawText(dc, text, -1, &box, format);
    win::SetBkMode(dc, previousMode);
}

void Window::SetClipRect(const win::RECT* rect) {
    if (rect == nullptr) {
        win::SelectClipRgn(dc, nullptr);
        return;
    }
    const win::HRGN region = win::CreateRectRgnIndirect(rect);
    win::SelectClipRgn(dc, region);
    win::DeleteObject(region);
}

void Window::SetTitle(const String& title) {
    win::SetWindowText(window, title.CStr() != nullptr ? title.CStr() : "");
}
