#include "figure/FigureDrawing.h"

#include "geometry/Segment.h"
#include "geometry/SegmentDrawing.h"
#include "geometry/SplineDrawing.h"
#include "geometry/ViewCanvas.h"

namespace {

constexpr std::uint16_t kSkeletalKind = 6;
constexpr std::uint16_t kMaterialKind = 14;
constexpr std::uint32_t kBlack = 0;
constexpr float kAxisReach = 32000.0f;

// What the renderer undoes a segment's placement with: the inverse rotation and scale, and
// the negated position.
void StorePosedMatrix(Segment* segment, const SegmentPlacement& placement) {
    Matrix4x3 inverse = InverseRotationAndScale(placement.posed, placement.scale);
    inverse.m[9] = -placement.position.x;
    inverse.m[10] = -placement.position.y;
    inverse.m[11] = -placement.position.z;
    segment->posedMatrix = inverse;
}

void DrawMarker(FigureDrawing& d, Segment* segment, const SegmentPlacement& placement) {
    const ViewState& view = d.segments.view;
    ViewCanvas& canvas = d.segments.canvas;
    if (segment == d.highlight && d.windowKind != kMaterialKind)
        DrawJointMarker(view, canvas, placement.placed, placement.posed, d.colourMode);
    else
        DrawPointMarker(view, canvas, placement.position, d.colourMode);
}

// One segment and what lies below it; the pen is the caller's again afterwards.
std::int16_t DrawOne(FigureDrawing& d, Segment* parent, Segment* segment,
                     const Matrix4x3& parentTransform, const Vector3& parentScale) {
    ViewCanvas& canvas = d.segments.canvas;
    const std::uint32_t pen = canvas.PenColor();
    if (d.colourMode == MarkerMode::kErase)
        canvas.SelectPenColor(kBlack);
    else if (segment == d.highlight)
        canvas.SelectPenColor(kHighlightPen);

    const bool evaluate = d.windowKind == kSkeletalKind;
    SegmentPlacement placement;
    const PoseParent above{parent, parentTransform, parentScale, IdentityMatrix};
    BeginSegmentPose(segment, above, d.frame, d.frame, evaluate, placement);
    FinishSegmentPose(segment, placement);

    std::int16_t stopped = 0;
    if (Segment* below = SegmentBelow(segment); below != nullptr)
        stopped = DrawFigureBranch(d, segment, below, placement.posed, placement.scale);
    StorePosedMatrix(segment, placement);
    if (stopped == 0 && (segment->displayMode & kDisplayHidden) == 0) {
        Matrix4x3 model = placement.posed;
        ScaleMatrix(placement.scale, model);
        stopped = ::DrawSegment(d.segments, model, d.hint, segment);
        if (!d.segments.busy)
            DrawMarker(d, segment, placement);
    }
    canvas.SelectPenColor(pen);
    // A click or key during a long drawing is taken here; the segment drawing's own poll
    // decides whether it stops.
    if (d.segments.userAborted != nullptr)
        d.segments.userAborted();
    return stopped;
}

} // namespace

std::int16_t DrawFigure(FigureDrawing& drawing, Segment* parent, Segment* segment,
                        const Matrix4x3& parentTransform, const Vector3& parentScale) {
    if (segment == nullptr)
        return 0;
    return DrawOne(drawing, parent, segment, parentTransform, parentScale);
}

std::int16_t DrawFigureBranch(FigureDrawing& drawing, Segment* parent, Segment* first,
                              const Matrix4x3& parentTransform, const Vector3& parentScale) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        if (const std::int16_t stopped = DrawOne(drawing, parent, s, parentTransform, parentScale);
            stopped != 0)
            return stopped;
    }
    return 0;
}

void DrawAxisCross(SegmentDrawContext& context) {
    ViewCanvas& canvas = context.canvas;
    const std::uint32_t pen = canvas.PenColor();
    canvas.SelectPenColor(kAxisCrossPen);
    const Matrix4x3& m = context.view.viewMatrix;
    const Vector3 ends[2][2] = {{{-kAxisReach, 0, 0}, {kAxisReach, 0, 0}},
                                {{0, -kAxisReach, 0}, {0, kAxisReach, 0}}};
    for (const auto& line : ends) {
        Vector3 a = line[0];
        Vector3 b = line[1];
        DrawClippedLine3D(context.view, canvas, TransformPoint(m, a), TransformPoint(m, b));
    }
    canvas.SelectPenColor(pen);
}
