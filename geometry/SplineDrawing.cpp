#include "geometry/SplineDrawing.h"

#include "action/Selection.h"
#include "base/Matrix4x3.h"
#include "geometry/ControlPoint.h"
#include "geometry/SpanCurve.h"
#include "geometry/Tangents.h"
#include "geometry/ViewCanvas.h"
#include "geometry/ViewProjection.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kNoPickSquared = 1e8f;

std::int16_t Narrow(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, INT16_MIN, INT16_MAX));
}

Vector3 Transformed(const Matrix4x3& m, const Vector3& p) {
    Vector3 q = p;
    return TransformPoint(m, q);
}

Vector3 Rotated(const Matrix4x3& m, const Vector3& v) {
    Matrix4x3 rotation = m;
    rotation.m[9] = rotation.m[10] = rotation.m[11] = 0.0f;
    return Transformed(rotation, v);
}

bool IsHidden(const ControlPoint* p) {
    return (p->flags & kHidden) != 0;
}

bool IsSelected(const ControlPoint* p) {
    return (p->flags & kSelected) != 0;
}

void DrawSpanIfAny(const ViewState& view, ViewCanvas& canvas, const ControlPoint* p) {
    if (p != nullptr && p->next != nullptr)
        DrawSplineSegment(view, canvas, p);
}

const ControlPoint* Top(const ControlPoint* p) {
    while (p->attachedTo != nullptr)
        p = p->attachedTo;
    return p;
}

bool SelectedAbove(const ControlPoint* p) {
    for (const ControlPoint* above = p->attachedTo; above != nullptr; above = above->attachedTo)
        if (IsSelected(above))
            return true;
    return false;
}

// The spans next to one stack member that the selection shows moving.
void DrawSpansAroundMember(const ViewState& view, ViewCanvas& canvas, const ControlPoint* m,
                           bool withHooks) {
    const ControlPoint* next = m->next;
    if (next != nullptr && !IsHidden(m) && !IsHidden(next))
        DrawSplineSegment(view, canvas, m);
    if (next != nullptr && next->next != nullptr && !IsHidden(next) && !IsSelected(next) &&
        !IsHidden(next->next))
        DrawSplineSegment(view, canvas, next);
    const ControlPoint* prev = m->prev;
    if (prev == nullptr || IsSelected(prev) || IsHidden(prev) || IsHidden(m))
        return;
    DrawSplineSegment(view, canvas, prev);
    const ControlPoint* hook = prev->attachedBelow;
    if (withHooks && hook != nullptr && hook->IsHook()) {
        if (hook->next != nullptr)
            DrawSplineSegment(view, canvas, hook);
        else if (hook->prev != nullptr)
            DrawSplineSegment(view, canvas, hook->prev);
    }
    const ControlPoint* before = prev->prev;
    if (before != nullptr && !IsSelected(before) && !IsHidden(before))
        DrawSplineSegment(view, canvas, before);
}

void DrawSpansAroundEntries(const ViewState& view, ViewCanvas& canvas, const SelectionEntry* list,
                            bool selectionTests) {
    for (const SelectionEntry* entry = list; entry != nullptr; entry = entry->next) {
        const ControlPoint* point =
            entry->displayCopy != nullptr ? entry->displayCopy : entry->point;
        if (selectionTests && SelectedAbove(point))
            continue;
        const ControlPoint* top = Top(point);
        DrawControlPointMarker(view, canvas, *top->position, kMarkerXorGreen);
        for (const ControlPoint* m = top; m != nullptr; m = m->attachedBelow)
            DrawSpansAroundMember(view, canvas, m, selectionTests);
    }
}

bool InStackOf(const ControlPoint* p, const ControlPoint* excluded) {
    return excluded != nullptr && Top(p) == Top(excluded);
}

} // namespace

bool DrawClippedLine3D(const ViewState& view, ViewCanvas& canvas, Vector3 a, Vector3 b) {
    if (view.focalLength != 0.0f) {
        if (a.z < kNearPlane && b.z < kNearPlane)
            return false;
        if (a.z < kNearPlane)
            ClipToNearPlane(a, b);
        else if (b.z < kNearPlane)
            ClipToNearPlane(b, a);
    }
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    if (!ProjectPoint(view, a, x0, y0) || !ProjectPoint(view, b, x1, y1))
        return false;
    if (!ClipLineToRect(x0, y0, x1, y1, view.renderLeft, view.renderRight, view.renderTop,
                        view.renderBottom))
        return false;
    canvas.MoveTo(Narrow(x0), Narrow(y0));
    canvas.LineTo(Narrow(x1), Narrow(y1));
    return true;
}

void DrawLine3D(const ViewState& view, ViewCanvas& canvas, Vector3 a, Vector3 b) {
    TransformPoint(CurrentMatrix, a);
    TransformPoint(CurrentMatrix, b);
    DrawClippedLine3D(view, canvas, a, b);
}

void DrawSplineSegment(const ViewState& view, ViewCanvas& canvas, const ControlPoint* point) {
    const ControlPoint* next = point->next;
    if (next == nullptr)
        return;
    const Vector3 from = Transformed(CurrentMatrix, *next->position);
    const Vector3 to = Transformed(CurrentMatrix, *point->position);
    const Vector3 fromTangent = Rotated(CurrentMatrix, *next->outTangent);
    const Vector3 toTangent = Rotated(CurrentMatrix, *point->inTangent);
    ForwardDifferences state;
    InitForwardDifferences(state, from, to, fromTangent, toTangent, kSpanSteps);
    for (int step = 0; step < kSpanSteps; ++step) {
        const Vector3 start = state.value;
        StepForwardDifferences(state);
        DrawClippedLine3D(view, canvas, start, state.value);
    }
}

void DrawPointMarker(const ViewState& view, ViewCanvas& canvas, const Vector3& position,
                     std::uint32_t colour) {
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    ProjectMarkerPoint(view, Transformed(CurrentMatrix, position), sx, sy);
    const std::int32_t x0 = sx - 1;
    const std::int32_t y0 = sy - 1;
    if (x0 < view.renderLeft || x0 > view.renderRight || y0 < view.renderTop ||
        y0 > view.renderBottom)
        return;
    const std::uint32_t previous = canvas.PenColor();
    canvas.SelectPenColor(colour);
    canvas.OutlineRect(Narrow(x0), Narrow(y0), Narrow(x0 + 3), Narrow(y0 + 3));
    canvas.SelectPenColor(previous);
}

void DrawControlPointMarker(const ViewState& view, ViewCanvas& canvas, const Vector3& position,
                            int style) {
    if (style < kMarkerXorRed || style > kMarkerCopyGreen)
        return;
    const bool usesXor = style == kMarkerXorRed || style == kMarkerXorGreen;
    const std::uint32_t colour = style <= kMarkerCopyRed ? kMarkerRed : kMarkerGreen;
    ScopedRop rop(canvas, usesXor ? kRopXorPen : kRopCopyPen);
    DrawPointMarker(view, canvas, position, colour);
}

void SetPixel3D(const ViewState& view, ViewCanvas& canvas, const Vector3& position,
                std::uint32_t colour) {
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    if (!ProjectPoint(view, Transformed(CurrentMatrix, position), sx, sy))
        return;
    if (view.renderLeft < sx && sx < view.renderRight && view.renderTop < sy &&
        sy < view.renderBottom)
        canvas.SetPixel(Narrow(sx), Narrow(sy), colour);
}

void DrawDot3D(const ViewState& view, ViewCanvas& canvas, const Vector3& position, float size) {
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    if (!ProjectPoint(view, Transformed(CurrentMatrix, position), sx, sy))
        return;
    const float half = size / 2.0f;
    const auto x = static_cast<float>(sx);
    const auto y = static_cast<float>(sy);
    if (view.renderLeft - half < x && x < view.renderRight + half && view.renderTop - half < y &&
        y < view.renderBottom + half)
        canvas.DrawCircle(Narrow(sx), Narrow(sy), Narrow(SaturatingTrunc(size) / 2));
}

void XorSpansAroundPoint(const ViewState& view, ViewCanvas& canvas, const ControlPoint* point) {
    SetCurrentMatrix(view.viewMatrix);
    ScopedRop rop(canvas, kRopXorPen);
    DrawSpanIfAny(view, canvas, point->prev);
    DrawSpanIfAny(view, canvas, point);
    DrawSpanIfAny(view, canvas, point->next);
}

void UpdateAndXorSpansAroundPoint(const ViewState& view, ViewCanvas& canvas, ControlPoint* point) {
    ComputeTangents(point);
    if (point->prev != nullptr)
        ComputeTangents(point->prev);
    if (point->next != nullptr)
        ComputeTangents(point->next);
    SetCurrentMatrix(view.viewMatrix);
    ScopedRop rop(canvas, kRopXorPen);
    if (point->prev != nullptr)
        DrawSpanIfAny(view, canvas, point->prev->prev);
    DrawSpanIfAny(view, canvas, point->prev);
    DrawSpanIfAny(view, canvas, point);
    DrawSpanIfAny(view, canvas, point->next);
}

void DrawSpansAroundSelection(const ViewState& view, ViewCanvas& canvas,
                              const SelectionEntry* list) {
    DrawSpansAroundEntries(view, canvas, list, true);
}

void DrawSpansAroundPoints(const ViewState& view, ViewCanvas& canvas, const SelectionEntry* list) {
    DrawSpansAroundEntries(view, canvas, list, false);
}

void XorSpansAroundSelection(const ViewState& view, ViewCanvas& canvas,
                             const SelectionEntry* list) {
    SetCurrentMatrix(view.viewMatrix);
    ScopedRop rop(canvas, kRopXorPen);
    DrawSpansAroundSelection(view, canvas, list);
}

void MarkSplinePoints(const ControlPoint* first, bool bySelection, MarkerSink& sink) {
    for (const ControlPoint* p = first; p != nullptr; p = p->NextInWalk()) {
        if (IsHidden(p))
            continue;
        sink.Mark(*p->position, bySelection && !IsSelected(p) ? kMarkerCopyGreen : kMarkerCopyRed);
    }
}

float PickControlPoint(const ViewState& view, Spline* base, Spline* display, float x, float y,
                       ControlPoint** point, ControlPoint** displayPoint,
                       const ControlPoint* excluded) {
    *point = nullptr;
    *displayPoint = nullptr;
    float best = kNoPickSquared;
    float bestZ = 0.0f;
    const bool perspective = view.focalLength != 0.0f;
    Spline* ds = display;
    for (Spline* bs = base; bs != nullptr; bs = bs->next, ds = ds != nullptr ? ds->next : nullptr) {
        ControlPoint* dp = ds != nullptr ? ds->first : nullptr;
        for (ControlPoint* bp = bs->first; bp != nullptr;
             bp = bp->NextInWalk(), dp = dp != nullptr ? dp->NextInWalk() : nullptr) {
            if (IsHidden(bp) || InStackOf(bp, excluded))
                continue;
            const Vector3 p = Transformed(view.viewMatrix, *bp->position);
            float px = p.x;
            float py = p.y;
            if (perspective) {
                if (p.z <= kNearPlane)
                    continue;
                const float s = p.z / view.focalLength;
                px /= s;
                py /= s;
            }
            px = (px + view.panX) * view.zoom;
            py = (py + view.panY) * view.zoom * view.verticalScale;
            const float d2 = (px - x) * (px - x) + (py - y) * (py - y);
            if (d2 < best || (*point != nullptr && d2 == best && p.z < bestZ)) {
                best = d2;
                bestZ = p.z;
                *point = bp;
                *displayPoint = dp;
            }
        }
    }
    return std::sqrt(best);
}
