/*
 * Turns mouse drags and edit commands on a spine point into keys in that point's channel set, and
 * builds or clears the spine those points belong to. A drag starts with a Begin call that stores
 * the mouse and the pose in a SpineDrag; the later calls work from those stored starts rather than
 * from the last step. The drags write through SetSpineKey, which has SpineSetForKeying find, bind
 * or create the set before the key goes in. Operations over the whole spine walk the chain with
 * ForEachSpineSet, which skips points that have no present set.
 */
#include "action/SpineEdit.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/KeyOperations.h"
#include "action/Spine.h"
#include "base/Memory.h"
#include "base/UserInteraction.h"
#include "base/ViewState.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "geometry/ViewProjection.h"
#include "sculpt/EditContext.h"
#include "sculpt/EditState.h"
#include "sculpt/ModelView.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/SplineList.h"

#include <algorithm>

namespace {

// The scale channels hold percent while the pose holds factors, so a factor of 1.25 is keyed as
// 125.
constexpr float kPercent = 100.0f;
constexpr float kScalePerPixel = 0.01f;
constexpr float kRotatePerPixel = 0.5f;
// Indexed by axis, 0 to 2, in the same order as the channels that follow kSpineTranslateChannel.
constexpr std::uint32_t kMoveLimits[3] = {kMoveX, kMoveY, kMoveZ};

// The first angle is keyed into "Z Rotate", the second into "Y Rotate", the third into
// "X Rotate".
constexpr int kFirstAngleChannel = kSpineRotateChannel + 2;
// With kSpineRotateChannel at 6 the three constants come to 8, 7 and 6, the reverse of the x, y, z
// order in which the pose holds the same angles.
constexpr int kSecondAngleChannel = kSpineRotateChannel + 1;
constexpr int kThirdAngleChannel = kSpineRotateChannel;

// A null set and a set of another type both count as absent: the walk skips them and keying
// replaces them.
bool PresentSet(const ChannelSet* set) {
    return set != nullptr && set->type == kChannelSetPresent;
}

template <class Visit> void ForEachSpineSet(const Segment* segment, Visit visit) {
    for (const SpinePoint* p = segment->spineChain; p != nullptr; p = p->next)
        if (p->slot != nullptr && PresentSet(*p->slot))
            visit(*p->slot);
}

float AxisOf(const Vector3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

float& Axis(Vector3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

bool RightCtrlOrShift(std::uint32_t keys) {
    return (keys & (kKeyRightButton | kKeyCtrl | kKeyShift)) != 0;
}

} // namespace

// ---- keying ---------------------------------------------------------------------------

ChannelSet* SpineSetForKeying(SpinePoint* point, Segment* segment, ActionEntry* entry) {
    if (point == nullptr || segment == nullptr || entry == nullptr)
        return nullptr;
    // Binding works on the whole segment, so it can succeed and still leave this point without a
    // slot; that is why the slot is tested a second time.
    if (point->slot == nullptr && (!BindSegmentSpine(segment, entry) || point->slot == nullptr))
        return nullptr;
    if (!PresentSet(*point->slot)) {
        ChannelSet* set = CreateChannelSetFromString(segment->fileName.FileNamePart(),
                                                     kSpineChannelCount, kChannelKindSpine,
                                                     SpineDefaults);
        if (set == nullptr)
            return nullptr;
        // The old content is freed only once the new set exists, so a failed creation leaves the
        // slot as it was.
        FreeChannelSet(point->slot, PoolFreeAction);
        *point->slot = set;
    }
    // Done for a set that was already there too, so the record follows the spine spline's present
    // first point.
    if (segment->spineSpline != nullptr && segment->spineSpline->first != nullptr)
        SetSpineRecordPointId(segment->fileName, segment->spineSpline->first->id, entry);
    return *point->slot;
}

bool SetSpineKey(int channel, SpinePoint* point, float frame, float value, Segment* segment,
                 ActionEntry* entry) {
    ChannelSet* set = SpineSetForKeying(point, segment, entry);
    return set != nullptr && SetChannelKey(set, channel, frame, value);
}

// The chain is built from the base splines, but the links that follow it are set on the display
// splines' points, so both lists have to be current when this is called.
SpineMaking MakeSelectedSplineSpine(Segment& segment, SculptEditState& state, float frame) {
    UserInteraction& user = GetUserInteraction();
    if (state.currentPoint == nullptr || segment.baseSplines == nullptr) {
        user.MessageById(kEditCaption, kMsgNoPointSelected, kBoxInformation);
        return SpineMaking::kNoPoint;
    }
    if (segment.spineChain != nullptr) {
        if (user.MessageById(kEditCaption, kAskRemoveExistingSpine, kBoxYesNo) != kAnswerYes)
            return SpineMaking::kKept;
        DetachSegmentSpine(&segment);
    }
    // Links to the former chain are cleared before the new one is built, so the failure path below
    // leaves no display point following an old spine point.
    UnbindSpinePoints(segment.displaySplines);
    Spline* spine = FindSplineOfPoint(*segment.baseSplines, state.currentPoint);
    if (spine == nullptr || !BuildSpineChain(spine->first, &segment.spineChain)) {
        // The former spine is already detached here; a failure leaves the segment with no spine
        // spline and does not bring the old one back.
        segment.spineSpline = nullptr;
        user.MessageById(kEditCaption, kMsgTroubleCreatingSpine, kBoxInformation);
        return SpineMaking::kFailed;
    }
    segment.spineSpline = spine;
    AttachPointsToSpine(*segment.baseSplines, segment.displaySplines, segment.spineChain);
    ApplySpine(segment.spineChain, frame);
    return SpineMaking::kMade;
}

SpinePoint* SpineLinkOf(const ControlPoint* displayPoint) {
    return displayPoint != nullptr ? displayPoint->spineLink : nullptr;
}

// ---- key operations -----------------------------------------------------------------

std::int16_t NextSpineKeyFrame(const Segment* segment, std::int16_t frame) {
    // The walk is handed over as a callable, so the search compares the keys of all the points'
    // sets and not of one set alone.
    return NextKeyFrameOfSets([segment](auto visit) { ForEachSpineSet(segment, visit); }, frame);
}

std::int16_t PrevSpineKeyFrame(const Segment* segment, std::int16_t frame) {
    return PrevKeyFrameOfSets([segment](auto visit) { ForEachSpineSet(segment, visit); }, frame);
}

void DeleteSpineKeysAtFrame(Segment* segment, std::int16_t frame) {
    ForEachSpineSet(segment,
                    [&](ChannelSet* set) { DeleteKeysAtFrame(set, frame, PoolFreeAction); });
}

void ShiftSpineKeys(Segment* segment, std::int16_t frame, std::int16_t count) {
    ForEachSpineSet(segment, [&](ChannelSet* set) { ShiftKeys(set, frame, count); });
}

void UnbindSpinePoints(Spline* list) {
    for (Spline* s = list; s != nullptr; s = s->next)
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
            p->spineLink = nullptr;
}

// The display points' links lead into the chain, so they are cleared right after it is freed and
// nothing may follow a link in between. With a null entry only the segment changes.
void ClearSegmentSpine(Segment* segment, ActionEntry* entry) {
    FreeSegmentSpine(segment);
    UnbindSpinePoints(segment->displaySplines);
    if (entry != nullptr)
        SetSpineRecordPointId(segment->fileName, kNoSpineId, entry);
}

// ---- the drags ------------------------------------------------------------------------

void BeginSpineTranslate(const ViewState& view, SpineDrag& drag, const ControlPoint& displayPoint,
                         const Segment& segment, const SpinePoint& point, std::int16_t mx,
                         std::int16_t my) {
    // The grabbed point's depth is kept for the whole drag, so one mouse position gives the same
    // world position at the start and in SpineTranslateDelta.
    drag.depth = ViewDepth(view, *displayPoint.position);
    ScreenToWorld(view, mx, my, drag.depth, drag.startX, drag.startY);
    drag.start = point.pose.translation;
    // Keys are in the frame of the spine point before, which its matrix turns.
    drag.frame = IdentityMatrix;
    // The point before is found by walking the chain. The first point has none, and its frame
    // stays the identity.
    for (const SpinePoint* p = segment.spineChain; p != nullptr && p->next != nullptr; p = p->next)
        if (p->next == &point) {
            Matrix4x3 turn = p->matrix;
            // Elements 9 to 11 are the translation. Without them the matrix is a pure turn, whose
            // transpose is its inverse, and so takes a world movement into the earlier point's
            // frame.
            turn.m[9] = turn.m[10] = turn.m[11] = 0.0f;
            TransposeRotation(turn, drag.frame);
            break;
        }
}

bool SpineTranslateDelta(const ViewState& view, const SpineDrag& drag, std::int16_t mx,
                         std::int16_t my, std::uint32_t keys, Vector3* delta) {
    float x = 0.0f;
    float y = 0.0f;
    ScreenToWorld(view, mx, my, drag.depth, x, y);
    const float dx = x - drag.startX;
    const float dy = y - drag.startY;
    // An unmoved mouse yields no delta, so a plain click need not make a key.
    if (dx == 0.0f && dy == 0.0f)
        return false;
    Vector3 d{dx, dy, 0.0f};
    // Ctrl alone sends the vertical travel into z: a travel of (2, 3) becomes (2, 0, 3), with no
    // view turn. In the other cases the travel lies in the view plane and is turned into the world
    // by the inverse view matrix.
    if ((keys & kKeyCtrl) != 0 && (keys & (kKeyRightButton | kKeyShift)) == 0) {
        d = {dx, 0.0f, dy};
    } else {
        Matrix4x3 turn = view.inverseViewMatrix;
        turn.m[9] = turn.m[10] = turn.m[11] = 0.0f;
        TransformPoint(turn, d);
    }
    TransformPoint(drag.frame, d);
    *delta = d;
    return true;
}

// The delta is the whole travel since the start, so repeated calls at a frame replace the value
// instead of adding to it. If a key fails, the axes keyed before it keep their new keys.
bool KeySpineTranslation(const SpineDrag& drag, const Vector3& delta, SpinePoint* point,
                         float frame, Segment* segment, ActionEntry* entry) {
    for (int axis = 0; axis < 3; ++axis) {
        if ((SculptFlags & kMoveLimits[axis]) == 0)
            continue;
        if (!SetSpineKey(kSpineTranslateChannel + axis, point, frame,
                         AxisOf(drag.start, axis) + AxisOf(delta, axis), segment, entry))
            return false;
    }
    return true;
}

void BeginSpineScale(SpineDrag& drag, const SpinePoint& point, std::int16_t mx, std::int16_t my) {
    drag.mouseX = mx;
    drag.mouseY = my;
    drag.startScale = point.pose.scale;
}

// Only horizontal travel counts. From a start of 1.0, 25 pixels to the right give 1.25: the
// channel gets 125 and *shown gets 1.25.
bool KeySpineScaleStep(const SpineDrag& drag, std::int16_t mx, SpinePoint* point, float frame,
                       Segment* segment, ActionEntry* entry, Vector3* shown) {
    const float d = static_cast<float>(mx - drag.mouseX) * kScalePerPixel;
    constexpr struct {
        std::uint32_t limit;
        int axis;
    } kOrder[] = {{kScaleX, 0}, {kScaleZ, 2}, {kScaleY, 1}};
    for (const auto& step : kOrder) {
        if ((SculptFlags & step.limit) == 0)
            continue;
        const float value = AxisOf(drag.startScale, step.axis) + d;
        if (!SetSpineKey(kSpineScaleChannel + step.axis, point, frame, value * kPercent, segment,
                         entry))
            return false;
        Axis(*shown, step.axis) = value;
    }
    return true;
}

// Both horizontal angles start from the same mouse column with their own base, so whichever is
// used first goes on from the pose without a jump.
void BeginSpineRotate(SpineDrag& drag, const SpinePoint& point, std::int16_t mx, std::int16_t my) {
    drag.mouseX = drag.secondX = drag.thirdX = mx;
    drag.mouseY = my;
    drag.startRotation = point.pose.rotation;
    drag.secondBase = point.pose.rotation.y;
    drag.thirdBase = point.pose.rotation.z;
}

bool KeySpineRotateStep(SpineDrag& drag, std::int16_t mx, std::int16_t my, std::uint32_t keys,
                        SpinePoint* point, float frame, Segment* segment, ActionEntry* entry,
                        Vector3* shown) {
    // The vertical angle is never re-based. With a start of 10 degrees, a mouse 20 rows past
    // drag.mouseY gives 20 * 0.5 + 10 = 20.
    if ((SculptFlags & kRotateX) != 0) {
        const float v =
            static_cast<float>(my - drag.mouseY) * kRotatePerPixel + drag.startRotation.x;
        if (!SetSpineKey(kFirstAngleChannel, point, frame, v, segment, entry))
            return false;
        shown->x = v;
    }
    const bool yAllowed = (SculptFlags & kRotateY) != 0;
    const bool zAllowed = (SculptFlags & kRotateZ) != 0;
    if (yAllowed && (RightCtrlOrShift(keys) || !zAllowed)) {
        const float v = static_cast<float>(mx - drag.thirdX) * kRotatePerPixel + drag.thirdBase;
        if (!SetSpineKey(kThirdAngleChannel, point, frame, v, segment, entry))
            return false;
        shown->z = v;
        // While the third angle takes the travel, the second one's origin follows the mouse. After
        // a move from column 100 to 140 secondX is 140, so a switch there adds nothing at first;
        // the other branch does the same in reverse.
        drag.secondBase = point->pose.rotation.y;
        drag.secondX = mx;
    } else if (zAllowed) {
        const float v = static_cast<float>(mx - drag.secondX) * kRotatePerPixel + drag.secondBase;
        if (!SetSpineKey(kSecondAngleChannel, point, frame, v, segment, entry))
            return false;
        shown->y = v;
        drag.thirdBase = point->pose.rotation.z;
        drag.thirdX = mx;
    }
    return true;
}
