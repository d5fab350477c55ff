#pragma once
// A canvas that notes what is drawn on it, for the view drawing tests.

#include "base/ViewState.h"
#include "geometry/ViewCanvas.h"

#include <cstdint>
#include <vector>

namespace test {

// A parallel view of 100 x 80 pixels with the origin at (50, 40) and one pixel a unit.
inline ViewState SmallView() {
    ViewState view;
    view.renderRight = 99;
    view.renderBottom = 79;
    view.centreX = 50;
    view.centreY = 40;
    return view;
}

class RecordingCanvas final : public ViewCanvas {
public:
    struct Line {
        int x0, y0, x1, y1;
    };
    struct Box {
        int left, top, right, bottom;
        std::uint32_t pen;
        int rop;
    };

    void MoveTo(std::int16_t x, std::int16_t y) override {
        currentX = x;
        currentY = y;
    }
    void LineTo(std::int16_t x, std::int16_t y) override {
        lines.push_back({currentX, currentY, x, y});
        currentX = x;
        currentY = y;
    }
    void SetPixel(std::int16_t x, std::int16_t y, std::uint32_t) override {
        pixels.push_back({x, y, x, y});
    }
    void OutlineRect(std::int16_t left, std::int16_t top, std::int16_t right,
                     std::int16_t bottom) override {
        boxes.push_back({left, top, right, bottom, pen, rop});
    }
    void DrawCircle(std::int16_t x, std::int16_t y, std::int16_t radius) override {
        circles.push_back({x, y, radius, radius});
    }
    void RoundRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                   std::int16_t, std::int16_t) override {
        boxes.push_back({left, top, right, bottom, pen, rop});
    }
    void FillRect(std::int16_t left, std::int16_t top, std::int16_t right,
                  std::int16_t bottom) override {
        boxes.push_back({left, top, right, bottom, pen, rop});
    }
    void DrawText(std::int16_t, std::int16_t, std::int16_t, std::int16_t, const char*,
                  TextAlign) override {}
    void SetClipRect(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {}
    void ClearClipRect() override {}
    int GetRop2() override { return rop; }
    void SetRop2(int mode) override { rop = mode; }
    std::uint32_t PenColor() override { return pen; }
    void SelectPenColor(std::uint32_t colour) override { pen = colour; }

    std::vector<Line> lines;
    std::vector<Line> pixels;
    std::vector<Line> circles; // x, y, radius
    std::vector<Box> boxes;
    std::uint32_t pen = 0x123456;
    int rop = kRopCopyPen;

private:
    int currentX = 0;
    int currentY = 0;
};

} // namespace test
