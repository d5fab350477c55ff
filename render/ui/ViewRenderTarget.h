#pragma once
// A window's drawing surface as the target a render puts its pixels into.

#include "app/Window.h"
#include "render/RenderView.h"

class ViewRenderTarget final : public RenderTarget {
public:
    explicit ViewRenderTarget(Window& window) : window(window) {}

    // Pixels go in their palette-relative colour, squares in the plain colour; on this
    // system both are the exact colour.
    void SetPixel(int x, int y, std::uint32_t colour) override;
    void FillSquare(int x, int y, int size, std::uint32_t colour) override;

private:
    Window& window;
};
