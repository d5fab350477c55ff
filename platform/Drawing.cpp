// Lines, rectangles, ellipses and pixels, with GDI's pixel rules.

#include "platform/GdiObjects.h"
#include "platform/Raster.h"

#include <QPainterPath>

#include <algorithm>

namespace win {

namespace {

using namespace detail;

struct Drawing {
    DcData* dc = nullptr;
    DrawTarget target;

    explicit operator bool() const { return dc != nullptr && target; }
    bool HasPen() const { return dc->pen != nullptr && dc->pen->style != PS_NULL; }
    bool HasBrush() const { return dc->brush != nullptr && !dc->brush->hollow; }
    std::uint32_t PenPixel() const { return PixelOf(*dc, target, dc->pen->colour); }
    std::uint32_t BrushPixel() const { return PixelOf(*dc, target, dc->brush->colour); }
    int PenWidth() const { return dc->pen != nullptr ? dc->pen->width : 1; }
};

Drawing Begin(HDC dc) {
    Drawing drawing;
    drawing.dc = FindDc(dc);
    if (drawing.dc != nullptr)
        drawing.target = TargetOf(*drawing.dc);
    return drawing;
}

QRect Normalized(int left, int top, int right, int bottom) {
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

void Line(const Drawing& d, int x0, int y0, int x1, int y1) {
    if (!d.HasPen())
        return;
    if (d.PenWidth() <= 1) {
        DrawLinePixels(d.target, x0, y0, x1, y1, d.dc->rop2, d.PenPixel());
    } else {
        QPainterPath path(QPointF(x0 + 0.5, y0 + 0.5));
        path.lineTo(x1 + 0.5, y1 + 0.5);
        QRect bounds = QRect(QPoint(std::min(x0, x1), std::min(y0, y1)),
                             QPoint(std::max(x0, x1), std::max(y0, y1)))
                           .adjusted(-d.PenWidth(), -d.PenWidth(), d.PenWidth(), d.PenWidth());
        ApplyCoverage(d.target, StrokeCoverageOf(path, d.PenWidth(), bounds), bounds, d.dc->rop2,
                      d.PenPixel());
    }
    ShowDrawn(d.target, QRect(QPoint(std::min(x0, x1), std::min(y0, y1)),
                              QPoint(std::max(x0, x1), std::max(y0, y1)))
                            .adjusted(-d.PenWidth(), -d.PenWidth(), d.PenWidth(), d.PenWidth()));
}

// A shape whose outline and inside Qt gives as paths: the pen's pixels, then the brush's on
// the pixels the pen left.
void Shape(const Drawing& d, const QRect& box, const QPainterPath& outline,
           const QPainterPath& inside, const QPainterPath& filledWithoutPen) {
    QRect bounds = box.adjusted(-d.PenWidth(), -d.PenWidth(), d.PenWidth(), d.PenWidth());
    if (d.HasPen()) {
        QImage pen = StrokeCoverageOf(outline, d.PenWidth(), bounds);
        if (d.HasBrush())
            ApplyCoverage(d.target, CoverageOf(inside, bounds), bounds, d.dc->rop2, d.BrushPixel(),
                          &pen);
        ApplyCoverage(d.target, pen, bounds, d.dc->rop2, d.PenPixel());
    } else if (d.HasBrush()) {
        ApplyCoverage(d.target, CoverageOf(filledWithoutPen, bounds), bounds, d.dc->rop2,
                      d.BrushPixel());
    }
    ShowDrawn(d.target, bounds);
}

// An ellipse or rounded rectangle: the pen runs through the centres of the box's edge pixels;
// without a pen the inside is a pixel short on the right and bottom, as Rectangle's is.
template <typename AddShape>
BOOL CurvedShape(HDC dc, int left, int top, int right, int bottom, AddShape add) {
    Drawing d = Begin(dc);
    if (d.dc == nullptr)
        return FALSE;
    QRect box = Normalized(left, top, right, bottom);
    if (!d || box.isEmpty())
        return TRUE;
    QPainterPath outline;
    add(outline, QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    QPainterPath filled;
    add(filled, QRectF(box).adjusted(0, 0, -1, -1));
    Shape(d, box, outline, outline, filled);
    return TRUE;
}

COLORREF BrushColourRef(HBRUSH brush, bool* hollow) {
    *hollow = false;
    auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value > 0 && value <= 31)
        return GetSysColor(static_cast<int>(value - 1));
    std::shared_ptr<BrushData> data = As<BrushData>(FindGdiObject(brush), GdiKind::Brush);
    if (data == nullptr || data->hollow) {
        *hollow = true;
        return 0;
    }
    return data->colour;
}

} // namespace

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    DcData* data = FindDc(dc);
    if (data == nullptr)
        return FALSE;
    if (previous != nullptr)
        *previous = data->position;
    data->position = {x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    Drawing d = Begin(dc);
    if (d.dc == nullptr)
        return FALSE;
    POINT from = d.dc->position;
    d.dc->position = {x, y};
    if (d)
        Line(d, from.x, from.y, x, y);
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    Drawing d = Begin(dc);
    if (d.dc == nullptr || points == nullptr || count < 2)
        return FALSE;
    if (d) {
        for (int i = 1; i < count; ++i)
            Line(d, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    }
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    Drawing d = Begin(dc);
    if (d.dc == nullptr)
        return FALSE;
    if (!d)
        return TRUE;
    QRect box = Normalized(left, top, right, bottom);
    if (box.isEmpty())
        return TRUE;
    if (d.HasPen() && d.PenWidth() > 1) {
        QPainterPath outline;
        outline.addRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        QPainterPath inside;
        inside.addRect(QRectF(box).adjusted(1, 1, -1, -1));
        QPainterPath filled;
        filled.addRect(QRectF(box).adjusted(0, 0, -1, -1));
        Shape(d, box, outline, inside, filled);
        return TRUE;
    }
    int rop = d.dc->rop2;
    if (d.HasPen()) {
        std::uint32_t pen = d.PenPixel();
        FillArea(d.target, QRect(box.left(), box.top(), box.width(), 1), rop, pen);
        if (box.height() > 1)
            FillArea(d.target, QRect(box.left(), box.bottom(), box.width(), 1), rop, pen);
        if (box.height() > 2) {
            QRect side(box.left(), box.top() + 1, 1, box.height() - 2);
            FillArea(d.target, side, rop, pen);
            if (box.width() > 1)
                FillArea(d.target, side.translated(box.width() - 1, 0), rop, pen);
        }
        if (d.HasBrush())
            FillArea(d.target, box.adjusted(1, 1, -1, -1), rop, d.BrushPixel());
    } else if (d.HasBrush()) {
        // Without a pen the inside is all there is, a pixel short on the right and bottom.
        FillArea(d.target, box.adjusted(0, 0, -1, -1), rop, d.BrushPixel());
    }
    ShowDrawn(d.target, box);
    return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth,
               int cornerHeight) {
    return CurvedShape(dc, left, top, right, bottom, [=](QPainterPath& path, const QRectF& box) {
        path.addRoundedRect(box, cornerWidth / 2.0, cornerHeight / 2.0);
    });
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return CurvedShape(dc, left, top, right, bottom,
                       [](QPainterPath& path, const QRectF& box) { path.addEllipse(box); });
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    Drawing d = Begin(dc);
    if (d.dc == nullptr || rect == nullptr)
        return 0;
    bool hollow = false;
    COLORREF colour = BrushColourRef(brush, &hollow);
    if (hollow)
        return 0;
    if (!d)
        return 1;
    QRect area(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
    FillArea(d.target, area, R2_COPYPEN, PixelOf(*d.dc, d.target, colour));
    ShowDrawn(d.target, area);
    return 1;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    Drawing d = Begin(dc);
    if (!d)
        return CLR_INVALID;
    std::uint32_t pixel = PixelOf(*d.dc, d.target, colour);
    PlotPixel(d.target, x, y, R2_COPYPEN, pixel);
    ShowDrawn(d.target, QRect(x, y, 1, 1));
    return ColourOfPixel(pixel);
}

COLORREF GetPixel(HDC dc, int x, int y) {
    Drawing d = Begin(dc);
    if (!d || !d.target.image->rect().contains(x, y))
        return CLR_INVALID;
    return ColourOfPixel(d.target.image->pixel(x, y));
}

} // namespace win
