#include "geometry/ViewCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

MemoryCanvas::MemoryCanvas(int width, int height, std::uint32_t background)
    : width(width), height(height),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background) {}

bool MemoryCanvas::Inside(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    return !clipped || (x >= clipLeft && y >= clipTop && x < clipRight && y < clipBottom);
}

void MemoryCanvas::Plot(int x, int y) {
    if (!Inside(x, y))
        return;
    std::uint32_t& pixel = pixels[static_cast<std::size_t>(y) * width + x];
    pixel = rop == kRopXorPen ? (pixel ^ pen) & 0x00FFFFFF : pen;
}

void MemoryCanvas::MoveTo(std::int16_t x, std::int16_t y) {
    currentX = x;
    currentY = y;
}

// Bresenham from the current position, its end pixel left out.
void MemoryCanvas::LineTo(std::int16_t x, std::int16_t y) {
    int px = currentX;
    int py = currentY;
    const int dx = std::abs(x - px);
    const int dy = -std::abs(y - py);
    const int sx = px < x ? 1 : -1;
    const int sy = py < y ? 1 : -1;
    int error = dx + dy;
    while (px != x || py != y) {
        Plot(px, py);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            px += sx;
        }
        if (twice <= dx) {
            error += dx;
            py += sy;
        }
    }
    currentX = x;
    currentY = y;
}

void MemoryCanvas::SetPixel(std::int16_t x, std::int16_t y, std::uint32_t colour) {
    if (!Inside(x, y))
        return;
    pixels[static_cast<std::size_t>(y) * width + x] = colour;
}

void MemoryCanvas::OutlineRect(std::int16_t left, std::int16_t top, std::int16_t right,
                               std::int16_t bottom) {
    const int x1 = right - 1;
    const int y1 = bottom - 1;
    if (x1 < left || y1 < top)
        return;
    for (int x = left; x <= x1; ++x) {
        Plot(x, top);
        if (y1 != top)
            Plot(x, y1);
    }
    for (int y = top + 1; y < y1; ++y) {
        Plot(left, y);
        if (x1 != left)
            Plot(x1, y);
    }
}

// The midpoint circle, each pixel once so that XOR undoes it.
void MemoryCanvas::DrawCircle(std::int16_t x, std::int16_t y, std::int16_t radius) {
    std::vector<std::pair<int, int>> points;
    int dx = radius;
    int dy = 0;
    int error = 1 - radius;
    while (dx >= dy) {
        for (const auto& [ox, oy] : {std::pair{dx, dy},
                                     {dy, dx},
                                     {-dy, dx},
                                     {-dx, dy},
                                     {-dx, -dy},
                                     {-dy, -dx},
                                     {dy, -dx},
                                     {dx, -dy}})
            points.emplace_back(x + ox, y + oy);
        ++dy;
        if (error < 0) {
            error += 2 * dy + 1;
        } else {
            --dx;
            error += 2 * (dy - dx) + 1;
        }
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (const auto& [px, py] : points)
        Plot(px, py);
}

// Each pixel once, so that XOR undoes it: the four corner arcs sampled finely enough to touch
// every pixel, the straight edges between them.
void MemoryCanvas::RoundRect(std::int16_t left, std::int16_t top, std::int16_t right,
                             std::int16_t bottom, std::int16_t cornerWidth,
                             std::int16_t cornerHeight) {
    const int x1 = right - 1;
    const int y1 = bottom - 1;
    if (x1 < left || y1 < top)
        return;
    const double rx = std::min(std::max(cornerWidth, std::int16_t{0}) / 2.0, (x1 - left) / 2.0);
    const double ry = std::min(std::max(cornerHeight, std::int16_t{0}) / 2.0, (y1 - top) / 2.0);
    std::vector<std::pair<int, int>> points;
    const int steps = static_cast<int>(4 * (rx + ry)) + 1;
    const double corners[4][2] = {
        {left + rx, top + ry}, {x1 - rx, top + ry}, {x1 - rx, y1 - ry}, {left + rx, y1 - ry}};
    const int signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= steps; ++i) {
            const double t = 1.5707963267948966 * i / steps;
            points.emplace_back(
                static_cast<int>(std::lround(corners[c][0] + signs[c][0] * rx * std::cos(t))),
                static_cast<int>(std::lround(corners[c][1] + signs[c][1] * ry * std::sin(t))));
        }
    for (int x = static_cast<int>(std::lround(left + rx)); x <= std::lround(x1 - rx); ++x) {
        points.emplace_back(x, top);
        points.emplace_back(x, y1);
    }
    for (int y = static_cast<int>(std::lround(top + ry)); y <= std::lround(y1 - ry); ++y) {
        points.emplace_back(left, y);
        points.emplace_back(x1, y);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (const auto& [px, py] : points)
        Plot(px, py);
}

std::uint32_t MemoryCanvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0xFFFFFFFF;
    return pixels[static_cast<std::size_t>(y) * width + x];
}

int MemoryCanvas::CountOtherThan(std::uint32_t colour) const {
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(),
                                          [colour](std::uint32_t p) { return p != colour; }));
}

void MemoryCanvas::FillRect(std::int16_t left, std::int16_t top, std::int16_t right,
                            std::int16_t bottom) {
    const int x0 = std::max<int>(left, 0);
    const int y0 = std::max<int>(top, 0);
    const int x1 = std::min<int>(right, width);
    const int y1 = std::min<int>(bottom, height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Plot(x, y);
}

void MemoryCanvas::DrawText(std::int16_t left, std::int16_t top, std::int16_t right,
                            std::int16_t bottom, const char* text, TextAlign align) {
    if (text != nullptr)
        texts.push_back({left, top, right, bottom, text, align});
}

void MemoryCanvas::SetClipRect(std::int16_t left, std::int16_t top, std::int16_t right,
                               std::int16_t bottom) {
    clipped = true;
    clipLeft = left;
    clipTop = top;
    clipRight = right;
    clipBottom = bottom;
}

void MemoryCanvas::ClearClipRect() {
    clipped = false;
}
