/*
 * Combines a pen colour with what an image already holds, pixel by pixel. Single pixels,
 * rectangles and lines are written straight into the target's 32-bit rows. A path is first painted
 * by Qt into a mask the size of its bounds, and ApplyCoverage then walks that mask. Each route
 * ends in ApplyRop2, and pixels outside the target's clip rectangles are left alone.
 */
#include "platform/Raster.h"

#include <QPainter>

#include <cstdlib>

namespace win::detail {

namespace {

constexpr std::uint32_t kColourBits = 0x00FFFFFF;
constexpr std::uint32_t kOpaque = 0xFF000000;

bool InClip(const DrawTarget& target, int x, int y) {
    for (const QRect& r : target.clip) {
        if (r.contains(x, y))
            return true;
    }
    return false;
}

bool Covered(const QImage& coverage, int x, int y) {
    return (reinterpret_cast<const std::uint32_t*>(coverage.constScanLine(y))[x] >> 24) != 0;
}

} // namespace

// Works on the 24 colour bits alone: the inversions also set the top byte, so the result is masked
// again and made opaque. XOR with 0xFFFFFF turns 0x0000FF into 0xFFFF00, and a second pass brings
// 0x0000FF back.
std::uint32_t ApplyRop2(int rop2, std::uint32_t destination, std::uint32_t pen) {
    std::uint32_t d = destination & kColourBits;
    std::uint32_t p = pen & kColourBits;
    std::uint32_t r;
    switch (rop2) {
    case R2_BLACK:
        r = 0;
        break;
    case 2:
        r = ~(d | p);
        break;
    case 3:
        r = d & ~p;
        break;
    case 4:
        r = ~p;
        break;
    case 5:
        r = p & ~d;
        break;
    case R2_NOT:
        r = ~d;
        break;
    case R2_XORPEN:
        r = d ^ p;
        break;
    case 8:
        r = ~(d & p);
        break;
    case 9:
        r = d & p;
        break;
    case 10:
        r = ~(d ^ p);
        break;
    case R2_NOP:
        r = d;
        break;
    case 12:
        r = d | ~p;
        break;
    case 14:
        r = p | ~d;
        break;
    case 15:
        r = d | p;
        break;
    case R2_WHITE:
        r = kColourBits;
        break;
    default:
        // A code without a case of its own copies the pen.
        r = p;
        break;
    }
    return kOpaque | (r & kColourBits);
}

void PlotPixel(const DrawTarget& target, int x, int y, int rop2, std::uint32_t colour) {
    if (!target || !InClip(target, x, y))
        return;
    auto* row = reinterpret_cast<std::uint32_t*>(target.image->scanLine(y));
    row[x] = ApplyRop2(rop2, row[x], colour);
}

void FillArea(const DrawTarget& target, const QRect& area, int rop2, std::uint32_t colour) {
    if (!target)
        return;
    // The clip's rectangles must not overlap, or a shared pixel would get the operation twice and
    // XOR would cancel out. An empty intersection has its bottom above its top, so the loops do
    // not run.
    for (const QRect& clip : target.clip) {
        QRect part = area & clip;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(target.image->scanLine(y));
            for (int x = part.left(); x <= part.right(); ++x)
                row[x] = ApplyRop2(rop2, row[x], colour);
        }
    }
}

// Steps by an integer error term: (0, 0) to (3, 1) plots (0, 0), (1, 0) and (2, 1). Equal end
// points plot nothing.
void DrawLinePixels(const DrawTarget& target, int x0, int y0, int x1, int y1, int rop2,
                    std::uint32_t colour) {
    int dx = std::abs(x1 - x0);
    int dy = std::abs(y1 - y0);
    int stepX = x0 < x1 ? 1 : -1;
    int stepY = y0 < y1 ? 1 : -1;
    int error = dx - dy;
    int x = x0;
    int y = y0;
    while (x != x1 || y != y1) {
        PlotPixel(target, x, y, rop2, colour);
        // Both tests use the error from before either step, so one pass can move diagonally.
        int twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x += stepX;
        }
        if (twice < dx) {
            error += dx;
            y += stepY;
        }
    }
}

QImage CoverageOf(const QPainterPath& path, const QRect& bounds) {
    QImage coverage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, which could read as covered.
    coverage.fill(0);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Puts the corner of the bounds at the mask's (0, 0); ApplyCoverage subtracts the same corner.
    painter.translate(-bounds.topLeft());
    painter.fillPath(path, Qt::white);
    return coverage;
}

QImage StrokeCoverageOf(const QPainterPath& path, int width, const QRect& bounds) {
    QImage coverage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    coverage.fill(0);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(-bounds.topLeft());
    QPen pen(Qt::white);
    // Width 0 is Qt's cosmetic pen, which draws one pixel wide.
    pen.setWidth(width <= 1 ? 0 : width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(path);
    return coverage;
}

void ApplyCoverage(const DrawTarget& target, const QImage& coverage, const QRect& bounds, int rop2,
                   std::uint32_t colour, const QImage* except) {
    if (!target)
        return;
    for (const QRect& clip : target.clip) {
        QRect part = bounds & clip;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(target.image->scanLine(y));
            int cy = y - bounds.top();
            for (int x = part.left(); x <= part.right(); ++x) {
                int cx = x - bounds.left();
                // `except` is read at the same mask coordinates, so it must have been made with
                // the same bounds.
                if (!Covered(coverage, cx, cy) || (except != nullptr && Covered(*except, cx, cy)))
                    continue;
                row[x] = ApplyRop2(rop2, row[x], colour);
            }
        }
    }
}

} // namespace win::detail
