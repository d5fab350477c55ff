#pragma once
// A window's DC as the canvas the core's view drawing draws on.

#include "app/Window.h"
#include "geometry/ViewCanvas.h"

class WindowCanvas final : public ViewCanvas {
public:
    explicit WindowCanvas(Window& window) : window(window) {}

    void MoveTo(std::int16_t x, std::int16_t y) override { window.MoveTo(x, y); }
    void LineTo(std::int16_t x, std::int16_t y) override { window.LineTo(x, y); }
    void SetPixel(std::int16_t x, std::int16_t y, std::uint32_t colour) override {
        window.SetPixel(x, y, colour);
    }
    void OutlineRect(std::int16_t left, std::int16_t top, std::int16_t right,
                     std::int16_t bottom) override {
        window.Rectangle(left, top, right, bottom);
    }
    void DrawCircle(std::int16_t x, std::int16_t y, std::int16_t radius) override {
        window.DrawCircle(x, y, radius);
    }
    void RoundRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                   std::int16_t cornerWidth, std::int16_t cornerHeight) override {
        window.RoundRect(left, top, right, bottom, cornerWidth, cornerHeight);
    }
    void FillRect(std::int16_t left, std::int16_t top, std::int16_t right,
                  std::int16_t bottom) override {
        window.FillRect(left, top, right, bottom);
    }
    void DrawText(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                  const char* text, TextAlign align) override {
        const std::uint16_t placement = align == TextAlign::kLeft    ? kTextLeft
                                        : align == TextAlign::kRight ? kTextRight
                                                                     : 0;
        window.DrawText(left, top, right, bottom, text,
                        static_cast<std::uint16_t>(placement | kTextSingleLine | kTextNoClip));
    }
    void SetClipRect(std::int16_t left, std::int16_t top, std::int16_t right,
                     std::int16_t bottom) override {
        const win::RECT rect{left, top, right, bottom};
        window.SetClipRect(&rect);
    }
    void ClearClipRect() override { window.SetClipRect(nullptr); }
    int GetRop2() override { return window.GetRop2(); }
    void SetRop2(int mode) override { window.SetRop2(mode); }
    std::uint32_t PenColor() override { return window.penColor; }
    void SelectPenColor(std::uint32_t colour) override { window.SelectPenColor(colour); }

private:
    Window& window;
};
