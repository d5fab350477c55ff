#pragma once
// Pixel loops that apply a raster operation to each pixel once, within a target's clip:
// QPainter cannot promise that for XOR, so shapes are drawn by Qt only as coverage masks.
// Private to the layer.

#include "platform/GdiObjects.h"

#include <QPainterPath>

#include <cstdint>

namespace win::detail {

std::uint32_t ApplyRop2(int rop2, std::uint32_t destination, std::uint32_t pen);

void PlotPixel(const DrawTarget& target, int x, int y, int rop2, std::uint32_t colour);
// Every pixel of the rectangle (right and bottom left out).
void FillArea(const DrawTarget& target, const QRect& area, int rop2, std::uint32_t colour);
// From (x0, y0) up to but not including (x1, y1).
void DrawLinePixels(const DrawTarget& target, int x0, int y0, int x1, int y1, int rop2,
                    std::uint32_t colour);

// The pixels whose centres a path covers, as Qt fills it without antialiasing; a stroked path
// covers what a pen of that width draws along it.
QImage CoverageOf(const QPainterPath& path, const QRect& bounds);
QImage StrokeCoverageOf(const QPainterPath& path, int width, const QRect& bounds);
// Applies the operation to the covered pixels, leaving out those `except` covers.
void ApplyCoverage(const DrawTarget& target, const QImage& coverage, const QRect& bounds, int rop2,
                   std::uint32_t colour, const QImage* except = nullptr);

} // namespace win::detail
