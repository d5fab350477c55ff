#include "figure/Posing.h"

#include "action/ChannelSet.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "base/Angles.h"
#include "base/ViewState.h"
#include "choreography/ActionEntry.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "geometry/Skin.h"
#include "geometry/Tangents.h"
#include "geometry/ViewCanvas.h"
#include "geometry/ViewProjection.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/SplineList.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPercent = 0.01f;
// What 1 / s becomes for a zero scale component.
constexpr float kInverseOfZeroScale = 1.0e8f;
// A skin pair's chain has at most two links before the one of point a, and at most three
// after it.
constexpr int kMaxSkinLinks = 6;
constexpr int kPointMarkerArm = 2;
constexpr float kFrameAxisPixels = 10.0f;
constexpr float kBoneAxisPixels = 40.0f;
constexpr std::uint32_t kMarkerBlack = 0;

Vector3 Times(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

float Inverse(float s) {
    return s == 0.0f ? kInverseOfZeroScale : 1.0f / s;
}

void SetTranslation(Matrix4x3& m, const Vector3& t) {
    m.m[9] = t.x;
    m.m[10] = t.y;
    m.m[11] = t.z;
}

Vector3 Translation(const Matrix4x3& m) {
    return {m.m[9], m.m[10], m.m[11]};
}

Vector3 Transformed(const Matrix4x3& m, Vector3 p) {
    return TransformPoint(m, p);
}

bool InChain(const SpinePoint* chain, const SpinePoint* point) {
    for (const SpinePoint* p = chain; p != nullptr; p = p->next)
        if (p == point)
            return true;
    return false;
}

// The spine point of the parent that the segment rides on: the one nearest to where it sits
// at rest, found the first time and kept while it belongs to the parent's spine.
SpinePoint* RidingSpinePoint(Segment* parent, Segment* segment, const Vector3& restPlace) {
    if (segment->spinePoint == nullptr || !InChain(parent->spineChain, segment->spinePoint))
        segment->spinePoint =
            NearestSpinePoint(restPlace.x, restPlace.y, restPlace.z, parent->spineChain);
    return segment->spinePoint;
}

// The frames the channels and muscles, and the spine, are evaluated at: the given one, else
// the one the segment's bound action or spine last played at.
float ChannelFrame(const Segment* s, float frame) {
    if (frame != 0.0f)
        return frame;
    const ActionEntry* entry = s->skeletalEntry;
    return entry != nullptr && entry->referenceSize != 0.0f ? entry->localTime : 0.0f;
}

float SpineFrame(const Segment* s, float frame) {
    if (frame != 0.0f)
        return frame;
    return s->spineEntry != nullptr ? s->spineEntry->localTime : 0.0f;
}

// The display copy of a posed model: the base splines again when motion deformed it or may
// deform it now, then the muscles (frame 0: each action at its own local time) and the
// spine, whose chain was evaluated when the segment was placed.
void DeformPosedModel(Segment* s, float frame) {
    const bool deformed = (s->flags2 & (kMusclesApplied | kSpineApplied)) != 0;
    if ((deformed || s->muscles != nullptr || s->spineChain != nullptr) &&
        s->baseSplines != nullptr) {
        SyncDisplaySplines(*s->baseSplines, s->displaySplines);
        s->flags2 &= static_cast<std::uint8_t>(~(kMusclesApplied | kSpineApplied));
    }
    if (s->muscles != nullptr) {
        ApplyMuscles(s, frame);
        s->flags2 |= kMusclesApplied;
    }
    ApplySpineToPoints(s);
}

// ---- skins ------------------------------------------------------------------------

// The transforms of one seam: B and D place the parent's and the segment's points, A and E
// turn tangents back into the parent's and the segment's models.
struct SeamTransforms {
    Matrix4x3 parentPlace;
    Matrix4x3 childPlace;
    Matrix4x3 parentInverse;
    Matrix4x3 childInverse;
    Vector3 childPosition;
};

void ApplyToTangents(const Matrix4x3& m, const ControlPoint* from, ControlPoint* to) {
    *to->inTangent = Transformed(m, *from->inTangent);
    *to->outTangent = Transformed(m, *from->outTangent);
}

// Moves the seam of one pair: its links are, in order, up to two links on the parent's side
// before the one of point a, up to two on the segment's side, and last the link of b, which
// generates nothing.
void PoseSkinPair(const SkinPair* pair, const Segment* parent, const SeamTransforms& t) {
    SkinLink* links[kMaxSkinLinks];
    int count = 0;
    for (SkinLink* l = pair->links; l != nullptr; l = l->next) {
        if (count == kMaxSkinLinks)
            return;
        links[count++] = l;
    }
    if (count < 4 || parent == nullptr)
        return;
    ControlPoint* b = links[count - 1]->source;
    ControlPoint* a = FindControlPoint(parent->displaySplines, pair->idA);
    if (b == nullptr || links[count - 1]->point != nullptr || a == nullptr)
        return;
    int atA = -1;
    for (int i = 0; i < count - 1; ++i)
        if (links[i]->source == a)
            atA = i;
    if (atA < 1)
        return;
    for (int i = 0; i < count - 1; ++i) {
        ControlPoint* made = links[i]->point;
        const ControlPoint* source = links[i]->source;
        if (made == nullptr || source == nullptr)
            return;
        *made->position = *source->position;
        CopyBias(made, source);
        TransformPoint(i <= atA ? t.parentPlace : t.childPlace, *made->position);
    }
    // The points at both ends of the seam take the tangents of the spline that bridges it.
    for (int i = atA - 1; i < count - 1; ++i) {
        ControlPoint* made = links[i]->point;
        ComputeTangents(made);
        ApplyToTangents(i <= atA ? t.parentInverse : t.childInverse, made, links[i]->source);
    }
    Vector3 onA = *links[atA]->point->position;
    SubtractVectors(onA, onA, t.childPosition);
    TransformPoint(t.childInverse, onA);
    for (ControlPoint* m = StackTop(b); m != nullptr; m = m->attachedBelow)
        *m->position = onA;
    for (ControlPoint* m = StackTop(b); m != nullptr; m = m->attachedBelow)
        if (m != b)
            ComputeTangents(m);
}

void PoseSkins(Segment* segment, const PoseParent& parent, const SegmentPlacement& placement) {
    if (segment->skins == nullptr)
        return;
    SeamTransforms t;
    t.parentPlace = parent.change;
    ScaleMatrix(parent.scale, t.parentPlace);
    t.childPlace = placement.change;
    ScaleMatrix(placement.scale, t.childPlace);
    t.parentInverse = InverseRotationAndScale(parent.change, parent.scale);
    t.childInverse = InverseRotationAndScale(placement.change, placement.scale);
    t.childPosition = placement.position;
    for (const SkinPair* pair = segment->skins; pair != nullptr; pair = pair->next)
        if (pair->links != nullptr)
            PoseSkinPair(pair, parent.segment, t);
    segment->flags2 |= kSkinPosed;
}

// ---- walks ------------------------------------------------------------------------

// Records where posing left the selected segment's parent.
class SelectionPoseRecorder final : public PoseVisitor {
public:
    explicit SelectionPoseRecorder(FigureEditState* state) : state(state) {}

    bool Enter(Segment* segment, const PoseParent& parent, SegmentPlacement& placement) override {
        if (segment != state->selected)
            return true;
        state->parent = parent.segment;
        state->parentMatrix = parent.matrix;
        state->parentChangeMatrix = parent.change;
        state->parentScale = parent.scale;
        state->parentScaleCopy = parent.scale;
        state->selectedPosition = placement.position;
        return true;
    }

private:
    FigureEditState* state;
};

std::int16_t Pixel(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, INT16_MIN, INT16_MAX));
}

bool InRenderRect(const ViewState& view, std::int32_t x, std::int32_t y) {
    return view.renderLeft <= x && x <= view.renderRight && view.renderTop <= y &&
           y <= view.renderBottom;
}

// The pixel of a model point through the view matrix, when it falls in the render rectangle.
bool ProjectInside(const ViewState& view, const Vector3& point, std::int32_t& sx,
                   std::int32_t& sy) {
    return ProjectPoint(view, Transformed(view.viewMatrix, point), sx, sy) &&
           InRenderRect(view, sx, sy);
}

// Column `column` of m's rotation, times the sign, as a unit vector the view has turned.
Vector3 ViewedAxis(const ViewState& view, const Matrix4x3& m, int column, float sign) {
    Vector3 axis{sign * m.m[column], sign * m.m[3 + column], sign * m.m[6 + column]};
    axis.Normalize();
    Matrix4x3 turn = view.viewMatrix;
    SetTranslation(turn, ZeroVector);
    return TransformPoint(turn, axis);
}

void DrawAxis(ViewCanvas& canvas, std::int32_t x, std::int32_t y, const Vector3& axis, float pixels,
              std::uint32_t colour) {
    canvas.SelectPenColor(colour);
    canvas.MoveTo(Pixel(x), Pixel(y));
    canvas.LineTo(Pixel(x + SaturatingTrunc(pixels * axis.x)),
                  Pixel(y - SaturatingTrunc(pixels * axis.y)));
}

} // namespace

void BoneAnglesOfDirection(const Vector3& d, float& latitude, float& longitude) {
    longitude = static_cast<float>(SafeAtan2(-d.x, d.z)) * kDegreesPerRadian;
    latitude =
        static_cast<float>(SafeAtan2(std::sqrt(d.z * d.z + d.x * d.x), -d.y)) * kDegreesPerRadian;
}

int EvaluateSegmentChannel(SegmentPose& pose, const ChannelSet* set, Matrix4x3& rotation,
                           float frame) {
    pose.translation = ZeroVector;
    pose.scale = UnitScale;
    if (set == nullptr) {
        MatrixFromEuler2(rotation, pose.translation, pose.rotation);
        return 1;
    }
    if (set->type != kChannelSetPresent)
        return 1;
    pose.translation = {ChannelValueAt(set, 0, frame), ChannelValueAt(set, 1, frame),
                        ChannelValueAt(set, 2, frame)};
    pose.scale = {ChannelValueAt(set, 3, frame) * kPercent,
                  ChannelValueAt(set, 4, frame) * kPercent,
                  ChannelValueAt(set, 5, frame) * kPercent};
    bool keyed[4] = {};
    const float orient[3] = {ChannelValueAndKeyed(set, 6, frame, &keyed[0]),
                             ChannelValueAndKeyed(set, 7, frame, &keyed[1]),
                             ChannelValueAndKeyed(set, 8, frame, &keyed[2])};
    if (set->kind == kChannelKindSkeletal) {
        const float roll = ChannelValueAndKeyed(set, 9, frame, &keyed[3]);
        if (keyed[3])
            pose.rotation.z = roll;
        if (keyed[0] || keyed[1] || keyed[2])
            BoneAnglesOfDirection(Vector3{orient[0], orient[1], orient[2]}, pose.rotation.x,
                                  pose.rotation.y);
        MatrixFromEuler2(rotation, ZeroVector, pose.rotation);
        return 1;
    }
    // Other kinds key the angles themselves: roll, longitude, latitude.
    if (keyed[0])
        pose.rotation.z = orient[0];
    if (keyed[1])
        pose.rotation.y = orient[1];
    if (keyed[2])
        pose.rotation.x = orient[2];
    MatrixFromEuler(rotation, ZeroVector, pose.rotation);
    return 1;
}

float ReferenceSizeFactor(const Segment* segment) {
    const ActionEntry* entry = segment->skeletalEntry;
    if (entry == nullptr || entry->referenceSize == 0.0f)
        return 1.0f;
    const Figure* owner = segment->figure;
    if (owner == nullptr || owner->root == nullptr)
        return 1.0f;
    const Figure* top = owner->topFigure != nullptr ? owner->topFigure : owner;
    if (top->root == nullptr)
        return 1.0f;
    return top->root->scale.y * owner->root->length / entry->referenceSize;
}

Segment* SegmentBelow(const Segment* segment) {
    return segment->subFigureRoot != nullptr ? segment->subFigureRoot : segment->firstChild;
}

void PlaceChildSegment(Segment* parent, Segment* segment, const Vector3& parentScale,
                       const Matrix4x3& parentMatrix, Vector3& scale, Matrix4x3& placed,
                       Vector3& translation, bool spineFlag) {
    const bool onSpine = spineFlag && parent != nullptr && parent->spineChain != nullptr;
    const Vector3 restPlace =
        onSpine ? Transformed(parent->baseMatrix, segment->position) : ZeroVector;
    const SpinePoint* spine = onSpine ? RidingSpinePoint(parent, segment, restPlace) : nullptr;
    if (spine == nullptr) {
        Vector3 offset;
        AddVectors(offset, translation, segment->position);
        translation = Transformed(parentMatrix, Times(parentScale, offset));
        MultiplyAffine34(parentMatrix, segment->baseMatrix, placed);
        return;
    }
    // The offset from the spine point at rest, carried by the point's bend and scale.
    Matrix4x3 toSpine;
    TransposeRotation(parent->baseMatrix, toSpine);
    MultiplyAffine34(toSpine, spine->matrix, toSpine);
    Vector3 offset;
    SubtractVectors(offset, restPlace, spine->restPosition);
    offset = Times(spine->accumulatedScale, Times(parentScale, Transformed(toSpine, offset)));
    translation = Times(spine->accumulatedScale, Times(parentScale, translation));
    Matrix4x3 onPoint = spine->matrix;
    SetTranslation(onPoint, offset);
    Matrix4x3 carried;
    MultiplyAffine34(parentMatrix, onPoint, carried);
    TransformPoint(carried, translation);
    MultiplyAffine34(carried, segment->baseMatrix, placed);
    scale = Times(scale, spine->accumulatedScale);
}

void BeginSegmentPose(Segment* segment, const PoseParent& parent, float channelFrame,
                      float spineFrame, bool evaluate, SegmentPlacement& out) {
    Vector3 translation;
    Vector3 scale = UnitScale;
    if (evaluate) {
        const ChannelSet* set = segment->skeletalSlot != nullptr ? *segment->skeletalSlot : nullptr;
        segment->pose.rotation = segment->rotation;
        // A holder without a present set poses like a segment without one.
        if (set != nullptr && set->type != kChannelSetPresent)
            MatrixFromEuler2(out.rotation, ZeroVector, segment->rotation);
        EvaluateSegmentChannel(segment->pose, set, out.rotation, channelFrame);
        ScaleVector(translation, segment->pose.translation, ReferenceSizeFactor(segment));
        scale = segment->pose.scale;
    } else {
        MatrixFromEuler2(out.rotation, ZeroVector, segment->rotation);
    }
    scale = Times(Times(segment->scale, scale), parent.scale);
    if (segment->spineChain != nullptr)
        ApplySpine(segment->spineChain, spineFrame);
    PlaceChildSegment(parent.segment, segment, parent.scale, parent.matrix, scale, out.placed,
                      translation, evaluate);
    out.position = translation;
    out.scale = scale;
}

void FinishSegmentPose(const Segment* segment, SegmentPlacement& placement) {
    MultiplyAffine34(placement.placed, placement.rotation, placement.posed);
    SetTranslation(placement.posed, placement.position);
    Matrix4x3 unturn;
    TransposeRotation(segment->baseMatrix, unturn);
    MultiplyAffine34(placement.posed, unturn, placement.change);
}

void PoseSegment(Segment* segment, const PoseParent& parent, float frame, bool evaluate,
                 SegmentPlacement& out) {
    BeginSegmentPose(segment, parent, frame, frame, evaluate, out);
    FinishSegmentPose(segment, out);
}

Matrix4x3 InverseRotationAndScale(const Matrix4x3& m, const Vector3& s) {
    Matrix4x3 out;
    TransposeRotation(m, out);
    const float inverse[3] = {Inverse(s.x), Inverse(s.y), Inverse(s.z)};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out.m[3 * row + column] *= inverse[row];
    return out;
}

PoseParent ChildParent(Segment* segment, const SegmentPlacement& placement) {
    return PoseParent{segment, placement.posed, placement.scale, placement.change};
}

bool PoseVisitor::Enter(Segment*, const PoseParent&, SegmentPlacement&) {
    return true;
}

bool PoseVisitor::Leave(Segment*, const PoseParent&, const SegmentPlacement&) {
    return true;
}

bool WalkPosedTree(Segment* first, const PoseParent& parent, float frame, bool evaluate,
                   PoseVisitor& visitor) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        SegmentPlacement placement;
        PoseSegment(s, parent, frame, evaluate, placement);
        if (!visitor.Enter(s, parent, placement))
            return false;
        if (Segment* below = SegmentBelow(s);
            below != nullptr &&
            !WalkPosedTree(below, ChildParent(s, placement), frame, evaluate, visitor))
            return false;
        if (!visitor.Leave(s, parent, placement))
            return false;
    }
    return true;
}

void UpdateFigurePose(Figure* figure, float frame, bool evaluateChannels) {
    if (figure->editState == nullptr)
        return;
    SelectionPoseRecorder recorder(figure->editState);
    WalkPosedTree(figure->root, PoseParent{}, std::trunc(frame), evaluateChannels, recorder);
}

void PoseFigureModels(Segment* parent, const Matrix4x3& parentChange, Segment* first,
                      const Matrix4x3& parentMatrix, const Vector3& parentScale, float frame,
                      bool evaluate) {
    const PoseParent above{parent, parentMatrix, parentScale, parentChange};
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        const float channelFrame = ChannelFrame(s, frame);
        SegmentPlacement placement;
        BeginSegmentPose(s, above, channelFrame, SpineFrame(s, frame), evaluate, placement);
        FinishSegmentPose(s, placement);
        if (s->displaySplines != nullptr) {
            if (evaluate)
                DeformPosedModel(s, frame);
            UpdateSplines(s->displaySplines);
        }
        PoseFigureModels(s, placement.change, SegmentBelow(s), placement.posed, placement.scale,
                         frame, evaluate);
        PoseSkins(s, above, placement);
    }
}

void DrawPointMarker(const ViewState& view, ViewCanvas& canvas, const Vector3& point,
                     MarkerMode mode) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!ProjectInside(view, point, x, y))
        return;
    const std::uint32_t previous = canvas.PenColor();
    canvas.SelectPenColor(mode == MarkerMode::kErase ? kMarkerBlack : kPointMarkerWhite);
    canvas.MoveTo(Pixel(x - kPointMarkerArm), Pixel(y));
    canvas.LineTo(Pixel(x + kPointMarkerArm + 1), Pixel(y));
    canvas.MoveTo(Pixel(x), Pixel(y - kPointMarkerArm));
    canvas.LineTo(Pixel(x), Pixel(y + kPointMarkerArm + 1));
    canvas.SelectPenColor(previous);
}

void DrawJointMarker(const ViewState& view, ViewCanvas& canvas, const Matrix4x3& bone,
                     const Matrix4x3& frame, MarkerMode mode) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!ProjectInside(view, Translation(frame), x, y))
        return;
    const bool black = mode == MarkerMode::kErase;
    const std::uint32_t previous = canvas.PenColor();
    DrawAxis(canvas, x, y, ViewedAxis(view, frame, 1, 1.0f), kFrameAxisPixels,
             black ? kMarkerBlack : kJointMarkerYellow);
    DrawAxis(canvas, x, y, ViewedAxis(view, bone, 1, -1.0f), kBoneAxisPixels,
             black ? kMarkerBlack : kJointMarkerGreen);
    DrawAxis(canvas, x, y, ViewedAxis(view, frame, 2, 1.0f), kFrameAxisPixels,
             black ? kMarkerBlack : kJointMarkerGrey);
    canvas.SelectPenColor(previous);
}
