#include "choreography/FigurePlacement.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/Spine.h"
#include "base/MessagePump.h"
#include "base/ViewState.h"
#include "choreography/ActionEntry.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionAngles.h"
#include "choreography/Dynamics.h"
#include "choreography/Path.h"
#include "figure/Figure.h"
#include "figure/FigureFile.h"
#include "figure/Posing.h"
#include "geometry/ControlPoint.h"
#include "geometry/PatchFinder.h"
#include "geometry/PatchOutput.h"
#include "geometry/QtmExport.h"
#include "geometry/Segment.h"
#include "geometry/SegmentDrawing.h"
#include "geometry/SplineDrawing.h"
#include "render/RenderSettings.h"

#include <algorithm>

namespace {

constexpr float kPercent = 0.01f;
constexpr int kRollChannel = 5;
constexpr int kTiltChannel = 6;
constexpr int kSwivelChannel = 7;
constexpr int kXScaleChannel = 1;
constexpr int kAllScaleChannel = 4;
constexpr std::uint8_t kDrawModeBits = 0x7f;

bool sceneRendering = false;

bool IsPresent(const ChannelSet* set) {
    return set != nullptr && set->type == kChannelSetPresent;
}

void SetTranslation(Matrix4x3& m, const Vector3& t) {
    m.m[9] = t.x;
    m.m[10] = t.y;
    m.m[11] = t.z;
}

// The local turn of a figure set: (Swivel, Tilt, Roll).
Matrix4x3 FigureRotation(const ChannelSet* set, float frame) {
    const Vector3 angles{ChannelValueAt(set, kSwivelChannel, frame),
                         ChannelValueAt(set, kTiltChannel, frame),
                         ChannelValueAt(set, kRollChannel, frame)};
    Matrix4x3 rotation;
    MatrixFromEuler(rotation, ZeroVector, angles);
    return rotation;
}

// The X, Y and Z scales, or "All Scale" for all three when it has keys.
Vector3 FigureScale(const ChannelSet* set, float frame) {
    bool allKeyed = false;
    const float all = ChannelValueAndKeyed(set, kAllScaleChannel, frame, &allKeyed) * kPercent;
    if (allKeyed)
        return {all, all, all};
    return {ChannelValueAt(set, kXScaleChannel, frame) * kPercent,
            ChannelValueAt(set, kXScaleChannel + 1, frame) * kPercent,
            ChannelValueAt(set, kXScaleChannel + 2, frame) * kPercent};
}

// The frame of the last key of the channel.
bool LastKeyFrame(const ChannelSet* set, int index, float* frame) {
    if (set->channels == nullptr || index >= set->channelCount)
        return false;
    const ControlPoint* key = set->channels[index].firstKey;
    if (key == nullptr)
        return false;
    while (key->next != nullptr)
        key = key->next;
    *frame = key->position->x + 1.0f;
    return true;
}

// The turn that faces the direction: the tilt, then the pan turned round.
Matrix4x3 FacingMatrix(const Vector3& facing) {
    Vector3 angles;
    DirectionToAngles(facing, angles);
    Matrix4x3 tilt;
    Matrix4x3 pan;
    MatrixFromEuler(tilt, ZeroVector, Vector3{angles.x, 0.0f, 0.0f});
    MatrixFromEuler(pan, ZeroVector, Vector3{0.0f, 0.0f, 180.0f - angles.z});
    Matrix4x3 out;
    MultiplyAffine34(pan, tilt, out);
    return out;
}

Vector3 Unit(Vector3 v) {
    v.Normalize();
    return v;
}

// A segment that has never been posed has no scale to draw with.
bool HasStoredPose(const Segment* s) {
    return s->pose.scale.x != 0.0f || s->pose.scale.y != 0.0f || s->pose.scale.z != 0.0f;
}

float ActionFrameOf(const ActionEntry* entry, float frame) {
    return entry != nullptr ? entry->localTime : frame;
}

// The segment under its parent from the pose the last evaluation stored: its working
// rotation, translation and scale.
void BeginStoredPose(Segment* s, const PoseParent& parent, float spineFrame,
                     SegmentPlacement& out) {
    const ChannelSet* set = SkeletalSetOf(s);
    if (set != nullptr && set->kind != kChannelKindSkeletal)
        MatrixFromEuler(out.rotation, ZeroVector, s->pose.rotation);
    else
        MatrixFromEuler2(out.rotation, ZeroVector, s->pose.rotation);
    Vector3 translation;
    ScaleVector(translation, s->pose.translation, ReferenceSizeFactor(s));
    Vector3 scale{s->scale.x * s->pose.scale.x * parent.scale.x,
                  s->scale.y * s->pose.scale.y * parent.scale.y,
                  s->scale.z * s->pose.scale.z * parent.scale.z};
    if (s->spineChain != nullptr)
        ApplySpine(s->spineChain, spineFrame);
    PlaceChildSegment(parent.segment, s, parent.scale, parent.matrix, scale, out.placed,
                      translation, true);
    out.position = translation;
    out.scale = scale;
}

// The display copy of the segment from its model, placed in the scene by the matrix.
void PlaceDisplayPoints(Segment* s, const Matrix4x3& matrix) {
    if (s->baseSplines != nullptr && *s->baseSplines != nullptr && s->displaySplines != nullptr)
        RefreshDisplayCopy(*s->baseSplines, s->displaySplines);
    for (Spline* spline = s->displaySplines; spline != nullptr; spline = spline->next)
        for (ControlPoint* p = spline->first; p != nullptr; p = p->NextInWalk())
            TransformControlPoint(matrix, p);
}

std::int16_t HandOver(Segment* s, const Matrix4x3& drawMatrix, bool first,
                      const ChoreographyRecord& record, const PlacementContext& context) {
    if ((record.RenderFlags & kRenderExporting) != 0) {
        if ((record.RenderFlags & kRenderExportQtm) != 0)
            QtmWriteSegment(first, drawMatrix, s);
        return 0;
    }
    if (context.pointByPoint) {
        PlaceDisplayPoints(s, drawMatrix);
        return 0;
    }
    if (context.target == nullptr)
        return 0;
    return context.target->PlaceSegment(drawMatrix, context.boundBox ? kDrawBox : 0, s,
                                        context.figureDisplayMode);
}

// Every segment of the tree from the first, children and the sub-figures segments stand for.
template <class Visit> bool ForEachSegmentBelow(Segment* first, Visit& visit) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        if (!visit(s))
            return false;
        if (!ForEachSegmentBelow(s->firstChild, visit) ||
            !ForEachSegmentBelow(s->subFigureRoot, visit))
            return false;
    }
    return true;
}

std::int16_t PlaceList(const PoseParent& above, Segment* list, const ChoreographyRecord& record,
                       const PlacementContext& context);

std::int16_t PlaceOne(const PoseParent& given, Segment* s, bool first,
                      const ChoreographyRecord& record, const PlacementContext& context) {
    PoseParent above = given;
    // The root of a sub-figure turns and scales with the sub-figure's own set.
    if (context.subFigure && s->figure != nullptr && s->figure->root == s &&
        IsPresent(s->figure->channels)) {
        const ChannelSet* set = s->figure->channels;
        const Vector3 scale = FigureScale(set, context.frame);
        above.scale = {above.scale.x * scale.x, above.scale.y * scale.y, above.scale.z * scale.z};
        MultiplyAffine34(above.matrix, FigureRotation(set, context.frame), above.matrix);
    }
    SegmentPlacement placement;
    const float channelFrame = ActionFrameOf(s->skeletalEntry, context.frame);
    const float spineFrame = ActionFrameOf(s->spineEntry, context.frame);
    if (context.rebuild || !HasStoredPose(s))
        BeginSegmentPose(s, above, channelFrame, spineFrame, true, placement);
    else
        BeginStoredPose(s, above, spineFrame, placement);
    FinishSegmentPose(s, placement);

    const PoseParent below = ChildParent(s, placement);
    PlacementContext next = context;
    next.subFigure = s->subFigureRoot != nullptr;
    if (const std::int16_t result = PlaceList(below, SegmentBelow(s), record, next); result != 0)
        return result;

    s->posedMatrix = placement.posed;
    Matrix4x3 drawMatrix = placement.posed;
    ScaleMatrix(placement.scale, drawMatrix);
    return HandOver(s, drawMatrix, first, record, context);
}

std::int16_t PlaceList(const PoseParent& above, Segment* list, const ChoreographyRecord& record,
                       const PlacementContext& context) {
    for (Segment* s = list; s != nullptr; s = s->nextSibling)
        if (const std::int16_t result = PlaceOne(above, s, s == list, record, context); result != 0)
            return result;
    return 0;
}

} // namespace

bool IsSceneRendering() {
    return sceneRendering;
}

void SetSceneRendering(bool on) {
    sceneRendering = on;
}

std::int16_t CanvasSceneTarget::PlaceSegment(const Matrix4x3& matrix, int drawMode,
                                             Segment* segment, std::uint8_t figureDisplayMode) {
    context.busy = IsSceneRendering();
    context.figureDisplayMode = figureDisplayMode & kDrawModeBits;
    return DrawSegment(context, matrix, drawMode, segment);
}

bool CanvasSceneTarget::DrawBentSegments(Segment* root, std::uint8_t figureDrawMode) {
    return DrawBentFigure(root, context, figureDrawMode);
}

std::uint8_t FigureDrawMode(const Figure& figure) {
    return figure.displayMode & kDrawModeBits;
}

bool DrawsBentCopy(const Figure& figure) {
    if (figure.trackingMode != kTrackBendAlongPath)
        return false;
    const std::uint8_t mode = FigureDrawMode(figure);
    return mode == kDisplayVector || mode == kDisplayCurved || IsSceneRendering();
}

float EvaluatePathPlacement(const Figure& figure, const ChannelSet* fallbackTarget,
                            Vector3& position, Vector3& direction, Matrix4x3& matrix, float frame,
                            float length) {
    const ChannelSet* set = figure.channels;
    Vector3 facing;
    float result = 1.0f;
    if (figure.trackingMode == kTrackTarget) {
        const ChannelSet* target =
            set != nullptr && set->chained != nullptr ? set->chained : fallbackTarget;
        Vector3 targetPosition;
        Vector3 targetDirection;
        PathPositionAtFrame(targetPosition, targetDirection, frame, length, target);
        const float along = PathPositionAtFrame(position, direction, frame, length, set);
        SubtractVectors(facing, position, targetPosition);
        result = along < 0.0f ? 0.0f : along;
    } else {
        float last = 0.0f;
        const float clamped = IsPresent(set) && LastKeyFrame(set, 0, &last)
                                  ? std::min(frame, last)
                                  : std::min(frame, length);
        const float along = PathPositionAtFrame(position, direction, clamped, length, set);
        if (along < 0.0f) {
            matrix = IdentityMatrix;
            return 0.0f;
        }
        facing = direction;
    }
    matrix = FacingMatrix(facing);
    return result;
}

void ComputeFigurePlacement(const Matrix4x3& parent, const Figure& figure, float frame,
                            const ChoreographyRecord& record, Matrix4x3& matrix, Vector3& scale,
                            bool useDynamics) {
    scale = UnitScale;
    if (useDynamics && figure.dynamics != nullptr &&
        DynamicsPlacementAt(*figure.dynamics, frame, matrix))
        return;
    const ChannelSet* set = figure.channels;
    if (!IsPresent(set)) {
        matrix = parent;
        return;
    }
    const float length = record.Length;
    Vector3 position;
    Vector3 direction{0.0f, 0.0f, -1.0f};
    Matrix4x3 path = IdentityMatrix;
    EvaluatePathPlacement(figure, record.CameraTarget, position, direction, path, frame, length);
    const std::uint8_t mode = FigureDrawMode(figure);
    if (figure.trackingMode == kTrackNone) {
        path = IdentityMatrix;
        PathPositionAtFrame(position, direction, frame, length, set);
    } else if (figure.trackingMode == kTrackBendAlongPath &&
               (mode == kDisplayVector || mode == kDisplayCurved || mode == 0 ||
                IsSceneRendering())) {
        // The bend turns the model; its placement only moves it.
        path = IdentityMatrix;
    }
    SetTranslation(path, position);
    const Matrix4x3 rotation = FigureRotation(set, frame);
    if (DrawsBentCopy(figure)) {
        MultiplyAffine34(path, rotation, matrix);
    } else {
        Matrix4x3 placed;
        MultiplyAffine34(parent, path, placed);
        MultiplyAffine34(placed, rotation, matrix);
    }
    scale = FigureScale(set, frame);
}

std::int16_t PlaceFigureForFrame(Segment* parent, Segment* list, const ChoreographyRecord& record,
                                 const PlacementContext& context) {
    PoseParent above;
    above.segment = parent;
    above.matrix = context.parentMatrix;
    above.scale = context.figureScale;
    return PlaceList(above, list, record, context);
}

void BendFigureAlongPath(Figure* figure, float frame, float length) {
    const ChannelSet* set = figure->channels;
    if (!IsPresent(set) || set->path == nullptr || set->path->firstKey == nullptr)
        return;
    ControlPoint* start = set->path->firstKey;
    const ControlPoint* end = start;
    while (end->next != nullptr && !end->ClosesSpline())
        end = end->next;
    const float total = PathLength(start);
    Vector3 origin;
    Vector3 unused;
    float s0 = PathPositionAtFrame(origin, unused, frame, length, set);
    if (s0 < 0.0f)
        s0 = 0.0f;
    const Vector3 endOut = Unit(*end->outTangent);
    const Vector3 startIn = Unit(*start->inTangent);

    auto bend = [&](Segment* s) {
        for (Spline* spline = s->displaySplines; spline != nullptr; spline = spline->next) {
            for (ControlPoint* p = spline->first; p != nullptr; p = p->NextInWalk()) {
                if (PumpMessages())
                    return false;
                Vector3 local;
                SubtractVectors(local, *p->position, origin);
                const float d = s0 - local.z;
                Vector3 onPath;
                Vector3 along;
                if (d >= 0.0f && d < total) {
                    PathPointAtDistance(start, d, onPath, along);
                } else if (d >= total) {
                    onPath = {end->position->x + endOut.x * (total - d),
                              end->position->y + endOut.y * (total - d),
                              end->position->z + endOut.z * (total - d)};
                    along = *end->outTangent;
                } else {
                    onPath = {start->position->x - d * startIn.x,
                              start->position->y - d * startIn.y,
                              start->position->z - d * startIn.z};
                    along = *start->inTangent;
                }
                Matrix4x3 turn = FacingMatrix(along);
                SetTranslation(turn, onPath);
                local.z = 0.0f;
                *p->position = local;
                TransformControlPoint(turn, p);
            }
        }
        s->dirty |= kDirtyPatches;
        return true;
    };
    ForEachSegmentBelow(figure->root, bend);
}

bool DrawBentFigure(Segment* root, SegmentDrawContext& context, std::uint8_t figureDrawMode) {
    SetCurrentMatrix(context.view.viewMatrix);
    const bool zBuffer = IsSceneRendering() && (context.renderOptions & kRenderZBuffer) != 0;
    auto draw = [&](Segment* s) {
        if (zBuffer) {
            if (!BuildPatches(s))
                return false;
            if (context.patches == nullptr)
                return true;
            context.patches->currentMatrix = CurrentMatrix;
            return EmitSegmentPatches(*context.patches, s, context.renderFlags) == 0;
        }
        for (const Spline* spline = s->displaySplines; spline != nullptr; spline = spline->next) {
            const ControlPoint* first = spline->first;
            for (const ControlPoint* q = first != nullptr ? first->next : nullptr; q != nullptr;
                 q = q == first ? nullptr : q->next) {
                if (context.userAborted != nullptr && context.userAborted())
                    return false;
                const ControlPoint* p = q->prev;
                if (p == nullptr || (p->flags & kHidden) != 0 || (q->flags & kHidden) != 0)
                    continue;
                if (figureDrawMode == kDisplayCurved)
                    DrawSplineSegment(context.view, context.canvas, p);
                else
                    DrawLine3D(context.view, context.canvas, *p->position, *q->position);
            }
        }
        return true;
    };
    return ForEachSegmentBelow(root, draw);
}
