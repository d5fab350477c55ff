#include "render/ui/ViewRenderTarget.h"

#include "platform/Gdi.h"

void ViewRenderTarget::SetPixel(int x, int y, std::uint32_t colour) {
    window.SetPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                    win::PALETTERGB(win::GetRValue(colour), win::GetGValue(colour),
                                    win::GetBValue(colour)));
}

void ViewRenderTarget::FillSquare(int x, int y, int size, std::uint32_t colour) {
    // The pen colour fills; the window's own pen colour is kept.
    const win::COLORREF pen = window.penColor;
    window.SelectPenColor(colour);
    window.FillRect(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                    static_cast<std::int16_t>(x + size), static_cast<std::int16_t>(y + size));
    window.SelectPenColor(pen);
}
