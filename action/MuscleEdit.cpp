/*
 * Edits a segment's muscle motion by changing the display copies of its control points and then
 * keying the difference from the base points into muscle channels. A click or a typed number sets
 * the current point in the shared edit state, and with the selection it decides which points the
 * edits reach. Drag helpers turn mouse travel into a step, factors, angles or a bias value,
 * starting from what their press-time setup left in MuscleDrag. Moves, scales and rotations write
 * only display positions, so a keying call has to follow before they become part of the motion.
 * Undo values are taken from the display points, so they must be recorded before the edit, and
 * undoing puts them back and keys them again.
 */
#include "action/MuscleEdit.h"

#include "action/ChannelSet.h"
#include "action/KeyOperations.h"
#include "action/Muscles.h"
#include "action/Selection.h"
#include "base/Matrix4x3.h"
#include "base/ViewState.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "geometry/ViewProjection.h"
#include "sculpt/EditContext.h"
#include "sculpt/EditState.h"
#include "sculpt/ModelView.h"
#include "sculpt/PointSelection.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/SplineList.h"
#include "sculpt/Transforms.h"
#include "sculpt/Undo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Indexed by axis number, 0 for x, 1 for y and 2 for z, the same numbering that Axis and AxisOf
// use.
constexpr std::uint32_t kMoveLimits[3] = {kMoveX, kMoveY, kMoveZ};
constexpr std::uint32_t kScaleLimits[3] = {kScaleX, kScaleY, kScaleZ};
constexpr float kPercent = 100.0f;
constexpr float kAngleLimit = 180.0f;
constexpr float kMagnitudePerPixel = 0.01f;
constexpr float kMuscleScalePerPixel = 0.01f;
constexpr float kMuscleRotatePerPixel = 0.2f;
// Compared with squared pixel distances, so a point 10000 pixels or more from the mouse is never
// picked.
constexpr float kNoPick = 1.0e8f;
// Perspective points nearer than this are not picked.
constexpr float kNearestPick = 1.0f;

// Returns a reference so that callers can clear a locked axis or set a factor in place; any axis
// other than 0 or 1 means z.
float& Axis(Vector3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

float AxisOf(const Vector3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

bool InSide(const SculptEditState& state) {
    return (state.editFlags & SPAN_AFTER) != 0;
}

// The point's value of each bias channel: alpha, gamma and magnitude in, then out.
constexpr float ControlPoint::* kBiasMembers[] = {
    &ControlPoint::alphaIn,  &ControlPoint::gammaIn,  &ControlPoint::magnitudeIn,
    &ControlPoint::alphaOut, &ControlPoint::gammaOut, &ControlPoint::magnitudeOut};
// The table's order must match the channel numbers, the three in values first and the out values
// kOutChannels later: channel 1 is gammaIn and channel 4 is gammaOut.
constexpr int kBiasChannels = 6;

float BiasValue(const ControlPoint& p, int channel) {
    return p.*kBiasMembers[channel];
}

// The remainder folds the out side onto the in side, so channels 2 and 5 are the magnitudes.
bool IsMagnitude(int channel) {
    return channel % kOutChannels == kMagnitudeInChannel;
}

bool PresentSet(const ChannelSet* set) {
    return set != nullptr && set->type == kChannelSetPresent;
}

// A set may hold fewer channels than the number asked for; such a channel counts as having no
// keys.
bool ChannelHasKeys(const ChannelSet* set, int channel) {
    return PresentSet(set) && set->channels != nullptr && channel < set->channelCount &&
           set->channels[channel].firstKey != nullptr;
}

const MuscleRecord* FirstRecords(const Segment* segment) {
    const MuscleBinding* binding = segment->muscles;
    return binding != nullptr && binding->record != nullptr ? binding->record->records : nullptr;
}

const MuscleRecord* RecordOf(const Segment& segment, std::int32_t id) {
    // The early stop relies on the records being sorted by ascending pointId: looking for 5 in 2,
    // 4, 7 ends at 7 without reading on.
    for (const MuscleRecord* r = FirstRecords(&segment); r != nullptr && r->pointId <= id;
         r = r->next)
        if (r->pointId == id)
            return r;
    return nullptr;
}

// The present sets key navigation looks at: the bias set, and a record of both's translate.
template <class Visit> void ForEachMuscleSet(const Segment* segment, Visit visit) {
    // The segment itself must not be null here; a missing binding or record list just means no
    // visits.
    const MuscleBinding* binding = segment->muscles;
    if (binding == nullptr || binding->record == nullptr)
        return;
    for (MuscleRecord* r = binding->record->records; r != nullptr; r = r->next) {
        if (PresentSet(r->bias))
            visit(r->bias);
        if (r->kind == kMuscleBiasAndTranslate && PresentSet(r->translate))
            visit(r->translate);
    }
}

// Each moved point once: `place` maps the point and the pivot, both in view axes while Ctrl
// is held, to the new place of the point's whole display stack.
template <class Place> void TransformSelected(EditContext& context, Place place) {
    const ViewState& view = context.view;
    const bool viewAxes = (context.keys & kKeyCtrl) != 0;
    for (const SelectionEntry* e = context.state.selection.First(); e != nullptr; e = e->next) {
        ControlPoint* shown = e->displayCopy;
        // A point below a selected one is skipped because PlaceStack moves it along with that
        // point. Handled again, it would be transformed twice: with a factor of 2, a distance of 1
        // from the pivot would end up as 4 rather than 2.
        if (shown == nullptr || IsBelowSelectedPoint(shown))
            continue;
        Vector3 p = *shown->position;
        Vector3 q = Pivot(context);
        // Point and pivot have to go into view axes together, since place works on their
        // difference; the result is then brought back because display positions are kept in model
        // axes.
        if (viewAxes) {
            TransformPoint(view.viewMatrix, p);
            TransformPoint(view.viewMatrix, q);
        }
        Vector3 moved = place(p, q);
        if (viewAxes)
            moved = ViewToModel(view, moved);
        PlaceStack(shown, moved);
    }
    // Run once after the loop, so the tangents are worked out from the final places of all the
    // moved points.
    UpdateSelectedTangents(context.state.selection.First());
}

bool RightOrShift(std::uint32_t keys) {
    return (keys & (kKeyRightButton | kKeyShift)) != 0;
}

// The mouse as a model point at the drag's depth; with Ctrl straight onto the model's axes,
// vertical motion along z unless the right button or Shift is held too.
Vector3 MousePoint(const EditContext& context, float depth, std::int16_t mx, std::int16_t my) {
    float x = 0.0f;
    float y = 0.0f;
    ScreenToWorld(context.view, mx, my, depth, x, y);
    // With Ctrl the view's inverse is left out: screen x is used as model x, and screen y becomes
    // model z, or model y when the right button or Shift is held.
    if ((context.keys & kKeyCtrl) != 0)
        return RightOrShift(context.keys) ? Vector3{x, y, depth} : Vector3{x, 0.0f, y};
    return ViewToModel(context.view, {x, y, depth});
}

} // namespace

// ---- the reference point --------------------------------------------------------------

PointTwin MuscleReferencePoint(const SculptEditState& state) {
    // A current point wins even when its display twin is null, so callers must test display
    // separately from base.
    if (state.currentPoint != nullptr)
        return {state.currentPoint, state.currentDisplayPoint};
    if (const SelectionEntry* first = state.selection.First())
        return {first->point, first->displayCopy};
    return {};
}

float MagnitudeRatio(float display, float base) {
    return base != 0.0f ? display / base : 1.0f;
}

float RelativeBias(const ControlPoint& base, const ControlPoint& display, int channel) {
    const float shown = BiasValue(display, channel);
    const float rest = BiasValue(base, channel);
    // With rest alpha 10 shown as 25 the result is 15; with rest magnitude 40 shown as 30 it is
    // 0.75.
    return IsMagnitude(channel) ? MagnitudeRatio(shown, rest) : shown - rest;
}

ShownBias ReferenceBias(const SculptEditState& state) {
    const PointTwin reference = MuscleReferencePoint(state);
    if (reference.base == nullptr)
        return {0.0f, 0.0f, 1.0f, 0};
    // Without a display twin the base point is compared with itself, which gives offsets of 0 and
    // a ratio of 1.
    const ControlPoint& display = reference.display != nullptr ? *reference.display : *reference.base;
    const bool in = InSide(state);
    const int side = in ? 0 : kOutChannels;
    // Point 7 is reported as -7 on the in side and 7 on the out side, the same sign rule that
    // CommitMusclePointNumber reads back.
    return {RelativeBias(*reference.base, display, kAlphaInChannel + side),
            RelativeBias(*reference.base, display, kGammaInChannel + side),
            RelativeBias(*reference.base, display, kMagnitudeInChannel + side),
            in ? -reference.base->id : reference.base->id};
}

int BiasChannelFor(const SculptEditState& state, BiasField field) {
    const PointTwin reference = MuscleReferencePoint(state);
    const bool smooth = reference.base != nullptr && (reference.base->flags & kSmooth) != 0;
    // The cast relies on BiasField's values being the in channel numbers; adding kOutChannels then
    // gives the out side's channel.
    const int channel = static_cast<int>(field);
    return InSide(state) || smooth ? channel : channel + kOutChannels;
}

// ---- keying ---------------------------------------------------------------------------

bool KeySelectedPointOffsets(Segment& segment, const SelectionList& selection, float frame,
                             ActionEntry* entry) {
    for (const SelectionEntry* e = selection.First(); e != nullptr; e = e->next) {
        if (e->displayCopy == nullptr)
            continue;
        Vector3 offset;
        SubtractVectors(offset, *e->displayCopy->position, *e->point->position);
        // The offset is measured on the selected point itself but keyed on the top of its stack.
        // Two selected points of one stack therefore key the same root, the later entry coming
        // last.
        const ControlPoint* root = StackTop(e->point);
        for (int axis = 0; axis < 3; ++axis) {
            if ((SculptFlags & kMoveLimits[axis]) == 0)
                continue;
            if (!SetMuscleTranslateKey(&segment, axis, root, AxisOf(offset, axis), frame, 0.0f,
                                       entry))
                return false;
        }
    }
    return true;
}

// The neutral value stands for an unchanged point in channel units: 100 percent for a magnitude,
// an offset of 0 for alpha and gamma.
float NeutralBias(int channel) {
    return IsMagnitude(channel) ? kPercent : 0.0f;
}

float KeyedBiasValue(BiasField field, float value) {
    // Drags work with a factor while channels hold percent, so a magnitude of 1.25 is keyed as
    // 125; angles pass through unchanged.
    return field == BiasField::kMagnitude ? value * kPercent : value;
}

// The value must already be in channel units, as KeyedBiasValue returns it, because the same
// number goes unconverted to every selected point.
bool KeySelectedBias(Segment& segment, const SelectionList& selection, int channel, float value,
                     float frame, ActionEntry* entry) {
    for (const SelectionEntry* e = selection.First(); e != nullptr; e = e->next)
        if (!SetMuscleBiasKey(&segment, channel, e->point, value, frame, NeutralBias(channel),
                              entry))
            return false;
    return true;
}

bool RekeySelectedBias(Segment& segment, const SelectionList& selection, float frame,
                       ActionEntry* entry) {
    bool keyed = true;
    for (const SelectionEntry* e = selection.First(); keyed && e != nullptr; e = e->next) {
        if (e->displayCopy == nullptr)
            continue;
        for (int channel = 0; keyed && channel < kBiasChannels; ++channel) {
            // The value is worked out per point: a display magnitude of 30 on a rest of 40 gives
            // 0.75 and is keyed as 75.
            float value = RelativeBias(*e->point, *e->displayCopy, channel);
            if (IsMagnitude(channel))
                value *= kPercent;
            // Looked up again for each channel, so that a record added or changed while keying an
            // earlier channel is seen.
            const MuscleRecord* own = RecordOf(segment, e->point->id);
            const bool keyedBefore = own != nullptr && ChannelHasKeys(own->bias, channel);
            // A neutral value needs no key on a channel that has none, but a channel with keys
            // must get it, or its existing keys would go on giving the old bias at this frame.
            if (!keyedBefore && value == NeutralBias(channel))
                continue;
            keyed = SetMuscleBiasKey(&segment, channel, e->point, value, frame,
                                     NeutralBias(channel), entry);
        }
    }
    // Also reached after a failed key, so the tangents are updated whatever the result.
    UpdateSelectedTangents(selection.First());
    return keyed;
}

// ---- key frames -----------------------------------------------------------------------

bool HasMuscleData(const Segment* segment) {
    return segment != nullptr && segment->muscles != nullptr && segment->muscles->record != nullptr;
}

std::int16_t NextMuscleKeyFrame(const Segment* segment, std::int16_t frame) {
    // The search is handed a function that walks the sets instead of a list, so next, previous and
    // shift all cover the same sets through ForEachMuscleSet.
    return NextKeyFrameOfSets([segment](auto visit) { ForEachMuscleSet(segment, visit); }, frame);
}

std::int16_t PrevMuscleKeyFrame(const Segment* segment, std::int16_t frame) {
    return PrevKeyFrameOfSets([segment](auto visit) { ForEachMuscleSet(segment, visit); }, frame);
}

void ShiftMuscleKeys(Segment* segment, std::int16_t frame, std::int16_t count) {
    ForEachMuscleSet(segment, [&](ChannelSet* set) { ShiftKeys(set, frame, count); });
}

void SelectKeyedPoints(const MuscleRecord* records, SelectionList* selection, Spline* base,
                       Spline* display, std::int16_t frame) {
    if (records == nullptr)
        return;
    // Records name their points by id, so both spline lists are indexed once up front instead of
    // being searched for every record.
    const auto bases = IndexPointsById(base);
    const auto shown = IndexPointsById(display);
    for (const MuscleRecord* r = records; r != nullptr; r = r->next) {
        const bool moved = r->kind == kMuscleBiasAndTranslate && PresentSet(r->translate) &&
                           HasKeyAtFrame(r->translate, frame);
        // A key in either set at the frame is enough. Translate keys count only for records of the
        // kind that carries both sets.
        if (!moved && !(PresentSet(r->bias) && HasKeyAtFrame(r->bias, frame)))
            continue;
        const auto b = bases.find(r->pointId);
        const auto d = shown.find(r->pointId);
        // Both twins must exist, and visibility is judged by the display point's flag. The
        // selection is only added to, so points selected earlier stay selected.
        if (b == bases.end() || d == shown.end() || (d->second->flags & kHidden) != 0)
            continue;
        SelectPoint(selection, b->second, d->second);
    }
}

// ---- moving the display copy ------------------------------------------------------------

void ScaleSelectedPoints(EditContext& context, const Vector3& factors) {
    // Each axis scales the distance from the pivot: with the pivot at 10, a point at 14 and a
    // factor of 1.5 the result is 16. A factor of 1 leaves the axis as it is.
    TransformSelected(context, [&factors](const Vector3& p, const Vector3& q) {
        return Vector3{q.x + factors.x * (p.x - q.x), q.y + factors.y * (p.y - q.y),
                       q.z + factors.z * (p.z - q.z)};
    });
}

void RotateSelectedPoints(EditContext& context, const Vector3& angles) {
    Matrix4x3 m;
    // The matrix is built at the origin so that it only turns. The callback applies it to the
    // point's distance from the pivot and then adds the pivot back.
    MatrixFromEuler(m, Origin, angles);
    TransformSelected(context, [&m](const Vector3& p, const Vector3& q) {
        Vector3 d;
        SubtractVectors(d, p, q);
        TransformPoint(m, d);
        Vector3 moved;
        return AddVectors(moved, q, d);
    });
}

bool SaveSelectedDisplayPositions(SculptEditState& state) {
    // The earlier positions are released first, so they are gone even if the allocation below
    // fails.
    FreeSavedPositions(state);
    const std::size_t count = state.selection.Count();
    // Room for at least one vector is requested, so an empty selection does not ask for zero bytes
    // and a null result can be read as failure.
    auto* saved = static_cast<Vector3*>(PoolAlloc((count > 0 ? count : 1) * sizeof(Vector3)));
    if (saved == nullptr)
        return false;
    std::size_t i = 0;
    // An entry without a display copy still fills its slot, with the base position, to keep the
    // array in step with the selection list.
    for (const SelectionEntry* e = state.selection.First(); e != nullptr; e = e->next, ++i)
        saved[i] = e->displayCopy != nullptr ? *e->displayCopy->position : *e->point->position;
    state.savedPositions = saved;
    state.savedPositionCount = count;
    return true;
}

void RestoreSelectedDisplayPositions(SculptEditState& state) {
    // Positions are matched by their place in the list, not by point, so the selection must keep
    // its entries and order between save and restore. Entries beyond the saved count are left
    // alone.
    std::size_t i = 0;
    for (const SelectionEntry* e = state.selection.First();
         e != nullptr && i < state.savedPositionCount; e = e->next, ++i)
        if (e->displayCopy != nullptr)
            *e->displayCopy->position = state.savedPositions[i];
}

Vector3 FirstSelectedOffset(const SculptEditState& state) {
    const SelectionEntry* first = state.selection.First();
    if (first == nullptr || first->displayCopy == nullptr)
        return {};
    Vector3 offset;
    return SubtractVectors(offset, *first->displayCopy->position, *first->point->position);
}

Vector3 ArrowStep(const ViewState& view, int dx, int dy) {
    // Through the inverse of the view's turn, so that the step goes the way the key points on
    // the screen in every view.
    Matrix4x3 turn = view.inverseViewMatrix;
    // Clears the translation in the local copy; otherwise the step, which is a direction, would
    // pick up the view's offset as well.
    turn.m[9] = turn.m[10] = turn.m[11] = 0.0f;
    Vector3 step{static_cast<float>(dx), static_cast<float>(dy), 0.0f};
    TransformPoint(turn, step);
    // The limits are for model axes, so they are applied after the turn: in a view turned a
    // quarter about the vertical, the right arrow points along model z and gives no step while z
    // is locked.
    for (int axis = 0; axis < 3; ++axis)
        if ((SculptFlags & kMoveLimits[axis]) == 0)
            Axis(step, axis) = 0.0f;
    return step;
}

void MoveSelectedDisplayPoints(const SelectionList& selection, const Vector3& step) {
    for (const SelectionEntry* e = selection.First(); e != nullptr; e = e->next)
        if (e->displayCopy != nullptr)
            AddVectors(*e->displayCopy->position, *e->displayCopy->position, step);
    UpdateSelectedTangents(selection.First());
}

// Measured from the base position each time, so calling it again with the same offset changes
// nothing, while MoveSelectedDisplayPoints adds up.
void PlaceSelectedAtOffset(const SelectionList& selection, const Vector3& offset) {
    for (const SelectionEntry* e = selection.First(); e != nullptr; e = e->next)
        if (e->displayCopy != nullptr)
            AddVectors(*e->displayCopy->position, *e->point->position, offset);
    UpdateSelectedTangents(selection.First());
}

// ---- the mouse ------------------------------------------------------------------------

bool PickDisplayPoint(const ViewState& view, Spline* base, Spline* display, float x, float y,
                      PointTwin* picked) {
    *picked = {};
    float best = kNoPick;
    float bestDepth = 0.0f;
    const bool perspective = view.focalLength != 0.0f;
    // Twins are paired by position in the two walks, not by id, so both lists must hold their
    // splines and points in the same order.
    for (; base != nullptr && display != nullptr; base = base->next, display = display->next) {
        ControlPoint* b = base->first;
        ControlPoint* d = display->first;
        for (; b != nullptr && d != nullptr; b = b->NextInWalk(), d = d->NextInWalk()) {
            if ((d->flags & kHidden) != 0)
                continue;
            Vector3 p = *d->position;
            TransformPoint(view.viewMatrix, p);
            float px = p.x;
            float py = p.y;
            if (perspective) {
                if (p.z < kNearestPick)
                    continue;
                // Perspective divides by depth over focal length: at depth 1000 with focal length
                // 500, s is 2 and a view x of 100 becomes 50. Panning is added before the zoom, so
                // it is scaled too.
                const float s = p.z / view.focalLength;
                px /= s;
                py /= s;
            }
            px = (px + view.panX) * view.zoom;
            py = (py + view.panY) * view.zoom * view.verticalScale;
            const float d2 = (px - x) * (px - x) + (py - y) * (py - y);
            // Squared distances are enough for comparing. The test on picked->base keeps the tie
            // rule from using bestDepth before a first point has set it.
            if (d2 < best || (picked->base != nullptr && d2 == best && p.z < bestDepth)) {
                best = d2;
                bestDepth = p.z;
                *picked = {b, d};
            }
        }
    }
    return picked->base != nullptr;
}

MuscleClick MuscleEditClick(EditContext& context, std::int16_t mx, std::int16_t my) {
    Spline* base = *BaseSplines(context);
    if (base == nullptr)
        return MuscleClick::kNothing;
    SculptEditState& state = context.state;
    const bool right = RightOrShift(context.keys);
    // The flag marks a point that a click selected only because nothing else was. It is settled
    // before the new pick, so the emptiness test further down sees the selection as this click
    // leaves it.
    if ((state.editFlags & CURRENT_AUTO_SELECTED) != 0) {
        if (right)
            ComplementPoint(context);
        else
            DropAutoSelection(context);
        state.editFlags &= ~CURRENT_AUTO_SELECTED;
    }
    // Hidden while the state still names the old span; when nothing is picked, the same span is
    // shown again before returning.
    context.feedback.HideCurrentSpan();
    const std::int32_t dx = mx - context.view.centreX;
    // Window y grows downwards, so the subtraction is reversed: with the centre at 300, a click at
    // 100 gives 200 above it.
    const std::int32_t dy = context.view.centreY - my;
    PointTwin picked;
    if (!PickDisplayPoint(context.view, base, *DisplaySplines(context), static_cast<float>(dx),
                          static_cast<float>(dy), &picked)) {
        context.feedback.ShowCurrentSpan();
        return MuscleClick::kNothing;
    }
    state.currentPoint = picked.base;
    state.currentDisplayPoint = picked.display;
    // Needs the new current point in place, and receives editFlags because the side of the point
    // nearer the mouse is kept there.
    PickCurrentSpan(context.view, dx, dy, state.currentPoint, state.currentDisplayPoint,
                    state.editFlags);
    if (state.selection.Empty()) {
        context.feedback.MarkCurrentPoint();
        state.editFlags |= CURRENT_AUTO_SELECTED;
        SelectPoint(&state.selection, state.currentPoint, state.currentDisplayPoint);
    }
    context.feedback.ShowCurrentSpan();
    Vector3 offset;
    SubtractVectors(offset, *state.currentDisplayPoint->position, *state.currentPoint->position);
    context.feedback.ShowPointPosition(&offset);
    context.feedback.ShowCurrentPoint();
    if (!right)
        return MuscleClick::kDrag;
    TogglePointSelection(context);
    return MuscleClick::kToggled;
}

void BeginMuscleMove(EditContext& context, MuscleDrag& drag, std::int16_t mx, std::int16_t my) {
    const ControlPoint* current = context.state.currentDisplayPoint;
    // The depth is fixed for the whole drag, so mouse travel is converted at the distance of the
    // current point; without a display point it is 0.
    drag.moveDepth = current != nullptr ? ViewDepth(context.view, *current->position) : 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    ScreenToWorld(context.view, mx, my, drag.moveDepth, x, y);
    drag.moveLast = ViewToModel(context.view, {x, y, drag.moveDepth});
}

bool MuscleMoveStep(EditContext& context, MuscleDrag& drag, std::int16_t mx, std::int16_t my) {
    const Vector3 point = MousePoint(context, drag.moveDepth, mx, my);
    Vector3 delta;
    SubtractVectors(delta, point, drag.moveLast);
    // Updated before the limits are applied, so travel along a locked axis is used up and does not
    // come back as a jump if the axis is unlocked during the drag.
    drag.moveLast = point;
    for (int axis = 0; axis < 3; ++axis)
        if ((SculptFlags & kMoveLimits[axis]) == 0)
            Axis(delta, axis) = 0.0f;
    if (delta.x == 0.0f && delta.y == 0.0f && delta.z == 0.0f)
        return false;
    const SelectionList& selection = context.state.selection;
    for (const SelectionEntry* e = selection.First(); e != nullptr; e = e->next) {
        ControlPoint* shown = e->displayCopy;
        if (shown == nullptr)
            continue;
        AddVectors(*shown->position, *shown->position, delta);
        // Unselected members of the stack take the moved point's place so that the stack stays
        // together. Selected members are left out because they receive the delta in their own turn
        // of the loop.
        for (ControlPoint* m = StackTop(shown); m != nullptr; m = m->attachedBelow)
            if (m != shown && !IsPointSelected(m))
                *m->position = *shown->position;
    }
    UpdateSelectedTangents(selection.First());
    return true;
}

void BeginMuscleBias(const SculptEditState& state, MuscleDrag& drag, BiasField field,
                     std::int16_t mx) {
    drag.biasField = field;
    drag.biasLastX = mx;
    drag.biasChannel = BiasChannelFor(state, field);
    const PointTwin reference = MuscleReferencePoint(state);
    // The starting value comes from the side that is current, as in ReferenceBias, whereas
    // biasChannel is the in channel for a smooth point even on the out side.
    const int channel = static_cast<int>(field) + (InSide(state) ? 0 : kOutChannels);
    drag.biasStart = reference.base != nullptr && reference.display != nullptr
                         ? RelativeBias(*reference.base, *reference.display, channel)
                         : (field == BiasField::kMagnitude ? 1.0f : 0.0f);
}

float MuscleBiasValue(MuscleDrag& drag, std::int16_t mx) {
    // The value is recomputed from the start on each call instead of being accumulated, so
    // repeated calls at one mouse position agree.
    const float dx = static_cast<float>(mx - drag.biasLastX);
    if (drag.biasField == BiasField::kMagnitude) {
        // From 1.0, 50 pixels right gives 1.5. Pulling 100 pixels left would give 0, so the drag
        // restarts at 0.05, and 10 pixels back to the right then give 0.15. There is no upper
        // limit.
        const float value = drag.biasStart + dx * kMagnitudePerPixel;
        if (value >= kLeastMagnitude)
            return value;
        drag.biasStart = kLeastMagnitude;
        drag.biasLastX = mx;
        return kLeastMagnitude;
    }
    // One pixel is one degree: from 170, 20 pixels right would make 190 and is held at 180, after
    // which 5 pixels left give 175.
    const float value = drag.biasStart + dx;
    if (value >= -kAngleLimit && value <= kAngleLimit)
        return value;
    // Held at the limit from here: moving back changes the value at once.
    drag.biasStart = value < 0.0f ? -kAngleLimit : kAngleLimit;
    drag.biasLastX = mx;
    return drag.biasStart;
}

Vector3 MuscleScaleFactors(const MuscleDrag& drag, std::int16_t mx) {
    // scaleX must hold the mouse x of the press. The factor counts from there, 50 pixels right
    // giving 1.5 and 100 left giving 0, so it has to be applied to the starting positions; on
    // already scaled ones it would compound.
    const float factor = 1.0f + static_cast<float>(mx - drag.scaleX) * kMuscleScalePerPixel;
    Vector3 factors = UnitScale;
    for (int axis = 0; axis < 3; ++axis)
        if ((SculptFlags & kScaleLimits[axis]) != 0)
            Axis(factors, axis) = factor;
    return factors;
}

void BeginMuscleRotate(MuscleDrag& drag, std::int16_t mx, std::int16_t my) {
    drag.angles = Vector3{};
    drag.rebase = Vector3{};
    // Both horizontal origins start at the press, so either axis can be the first to turn;
    // rebase.x stays 0 because the vertical axis is never re-based.
    drag.rotateXZ = drag.rotateXY = mx;
    drag.rotateY = my;
}

Vector3 MuscleRotateAngles(MuscleDrag& drag, std::int16_t mx, std::int16_t my,
                           std::uint32_t keys) {
    // The angles run about X, Z and Y.
    if ((SculptFlags & kRotateX) != 0)
        drag.angles.x = static_cast<float>(my - drag.rotateY) * kMuscleRotatePerPixel + drag.rebase.x;
    const bool zAllowed = (SculptFlags & kRotateZ) != 0;
    const bool yAllowed = (SculptFlags & kRotateY) != 0;
    // Horizontal travel turns one axis at a time. Z takes it when asked for by button or Shift, or
    // when Y is locked; if only Z is locked, Y takes it even with the button held.
    if (zAllowed && (RightOrShift(keys) || !yAllowed)) {
        drag.angles.y = static_cast<float>(mx - drag.rotateXZ) * kMuscleRotatePerPixel + drag.rebase.y;
        // The idle axis is re-based at every step, so switching causes no jump: after 50 pixels
        // about Z its angle is 10 degrees, and when Y takes over, Z stays at 10 and Y goes on from
        // its own last angle.
        drag.rebase.z = drag.angles.z;
        drag.rotateXY = mx;
    } else if (yAllowed) {
        drag.angles.z = static_cast<float>(mx - drag.rotateXY) * kMuscleRotatePerPixel + drag.rebase.z;
        drag.rebase.y = drag.angles.y;
        drag.rotateXZ = mx;
    }
    return drag.angles;
}

// ---- typed values and undo ------------------------------------------------------------------

bool CommitMusclePointNumber(EditContext& context, std::int32_t typed) {
    Spline* base = *BaseSplines(context);
    ControlPoint* point = FindControlPoint(base, std::abs(typed));
    // Returns before anything is touched, so an unknown number leaves the current point, side and
    // selection as they were.
    if (point == nullptr)
        return false;
    SculptEditState& state = context.state;
    context.feedback.HideCurrentSpan();
    state.editFlags = typed < 0 ? state.editFlags | SPAN_AFTER : state.editFlags & ~SPAN_AFTER;
    // The automatically selected point must be taken out while currentPoint still names it. The
    // new point is selected without the flag, so the next click does not treat it as an automatic
    // selection.
    if ((state.editFlags & CURRENT_AUTO_SELECTED) != 0) {
        state.editFlags &= ~CURRENT_AUTO_SELECTED;
        if (state.currentPoint != nullptr)
            DeselectPoint(&state.selection, state.currentPoint);
        context.feedback.UnmarkCurrentPoint();
    }
    // The display twin is looked up by id here, unlike in PickDisplayPoint, which pairs the lists
    // by order.
    ControlPoint* shown = FindControlPoint(*DisplaySplines(context), point->id);
    state.currentPoint = point;
    state.currentDisplayPoint = shown;
    context.feedback.MarkCurrentPoint();
    SelectPoint(&state.selection, point, shown);
    context.feedback.ShowCurrentSpan();
    return true;
}

void RecordMuscleUndo(Segment& segment, SculptEditState& state, std::int16_t kind) {
    // The modelling undo of the segment keeps nothing that a modelling window could replay
    // over the muscle edit.
    RecordUndo(segment, state, kUndoNothing);
    // Set after RecordUndo, so the muscle kind is the one that remains whatever that call stores.
    state.undoKind = kind;
    for (SelectionEntry* e = state.selection.First(); e != nullptr; e = e->next) {
        if (e->displayCopy == nullptr)
            continue;
        // The values live in the selection entries, so an undo can only restore points whose
        // entries are still the ones recorded here.
        if (kind == kMuscleUndoPositions)
            e->savedPosition = *e->displayCopy->position;
        else if (kind == kMuscleUndoBias)
            for (int channel = 0; channel < kBiasChannels; ++channel)
                e->savedBias[channel] = BiasValue(*e->displayCopy, channel);
    }
}

// Any other kind changes nothing and counts as success. The saved values are copied back, not
// swapped, so this does not work as a redo.
bool UndoMuscleEdit(Segment& segment, SculptEditState& state, float frame, ActionEntry* entry) {
    if (state.undoKind == kMuscleUndoPositions) {
        for (const SelectionEntry* e = state.selection.First(); e != nullptr; e = e->next)
            if (e->displayCopy != nullptr)
                *e->displayCopy->position = e->savedPosition;
        // Only axes whose move limit is on at the time of the undo are keyed, although the whole
        // display position has been put back.
        return KeySelectedPointOffsets(segment, state.selection, frame, entry);
    }
    if (state.undoKind == kMuscleUndoBias) {
        for (const SelectionEntry* e = state.selection.First(); e != nullptr; e = e->next)
            if (e->displayCopy != nullptr)
                for (int channel = 0; channel < kBiasChannels; ++channel)
                    (*e->displayCopy).*kBiasMembers[channel] = e->savedBias[channel];
        // All six channels were restored, so each is considered for keying again, not just the one
        // that was edited.
        return RekeySelectedBias(segment, state.selection, frame, entry);
    }
    return true;
}
