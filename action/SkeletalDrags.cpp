/*
 * Turns mouse points and arrow-key steps into keys of the skeletal channels and into moves of
 * inverse kinematics handles. The translate, rotate and scale drags work out values and key them
 * on one segment. A handle drag goes through the shared IkWork: TrackHandle moves the handle or
 * sets the target, and EndHandleDrag puts the handle's flags back. SolveHangingChains solves the
 * anchored chains below a bone one by one. RecordSkeletalUndo has to run before a change, because
 * it reads the channels as they stand and stores angles in the links, from which SkeletalUndo keys
 * them again.
 */
#include "action/SkeletalDrags.h"

#include "action/ActionEditState.h"
#include "action/ChannelSet.h"
#include "action/SkeletalEdit.h"
#include "action/Skeleton.h"
#include "choreography/ActionEntry.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/InverseKinematics.h"
#include "figure/JointLimits.h"
#include "figure/Posing.h"
#include "geometry/Segment.h"
#include "geometry/SplineDrawing.h"
#include "geometry/ViewCanvas.h"
#include "geometry/ViewProjection.h"

#include <cmath>
#include <vector>

namespace {

constexpr float kScalePerPixel = 0.01f;
constexpr float kPercent = 100.0f;
constexpr float kWheelTurn = 2.0f * 3.14159f;
constexpr int kMarkRadius = 2;
constexpr int kTickHalf = 3;
// Bounds the walk down a chain, so that links forming a ring cannot keep it going forever.
constexpr int kChainGuard = 4096;
constexpr std::uint32_t kMarkWhite = 0xFFFFFF;

// Latitude, roll, longitude is not the x, y, z order of the angles, in which longitude is y and
// roll is z.
constexpr std::uint32_t kRotateBits[3] = {kRotateLatitude, kRotateRoll, kRotateLongitude};

Vector3 Plus(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 Minus(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The point of view space back in the world: the view matrix undone.
Vector3 FromView(const ViewState& view, const Vector3& v) {
    // The translation comes off first and the rotation is undone second, the reverse of the view
    // transform. A transposed rotation is its inverse only while its axes are of unit length and
    // at right angles.
    const Matrix4x3& m = view.viewMatrix;
    const Vector3 moved{v.x - m.m[9], v.y - m.m[10], v.z - m.m[11]};
    Matrix4x3 back;
    TransposeRotation(m, back);
    Vector3 p = moved;
    TransformPoint(back, p);
    return p;
}

bool EndsChain(const IkLink* link) {
    // Both bits must be set: a chain-end handle that is not locked lets the walk go on into the
    // next link.
    constexpr std::uint16_t kEnd = kHandleChainEnd | kHandleLocked;
    return (link->flags & kLinkLast) != 0 || link->end == nullptr ||
           (link->end->flags & kEnd) == kEnd;
}

// The links of the chain that starts at the link, in order.
template <class Visit> void ForEachLinkDownChain(IkLink* first, Visit visit) {
    int guard = 0;
    for (IkLink* link = first; link != nullptr && guard < kChainGuard;
         link = link->nextInChain, ++guard) {
        // The visit comes before the test, so the link that ends the chain is visited too.
        visit(link);
        if (EndsChain(link))
            return;
    }
}

bool Hangs(const Segment* s) {
    // The start handle must begin a chain, so an anchored chain is found at its first bone and not
    // again at the bones further down.
    const IkLink* link = s->ikLink;
    return link != nullptr && link->start != nullptr &&
           (link->start->flags & kHandleChainStart) != 0 &&
           (link->flags & kLinkChainAnchored) != 0;
}

// Children first, then a sub-figure's root, depth-first.
void CollectHanging(Segment* first, std::vector<Segment*>& found) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        if (Hangs(s))
            found.push_back(s);
        // The walk goes on below a segment it has found, so nested chains are listed too, after
        // the chain they hang from.
        CollectHanging(s->firstChild, found);
        CollectHanging(s->subFigureRoot, found);
    }
}

std::vector<Segment*> HangingBelow(Segment* segment) {
    std::vector<Segment*> found;
    CollectHanging(segment->firstChild, found);
    CollectHanging(segment->subFigureRoot, found);
    return found;
}

// The handle that ends the chain.
IkHandle* ChainTip(IkLink* first) {
    // Stays null when there is no link, and ends up null when the last link has no end handle.
    IkHandle* tip = nullptr;
    ForEachLinkDownChain(first, [&tip](IkLink* link) { tip = link->end; });
    return tip;
}

bool Holds(const IkWork& work, const IkHandle* handle) {
    // Compares addresses without reading the handle, so a pointer to a handle that is gone can be
    // tested. A null handle is not found.
    for (const IkHandle* h = work.handles; h != nullptr; h = h->next)
        if (h == handle)
            return true;
    return false;
}

// The bone's longitude and latitude as its orient channels give them at the frame, or its
// rest angles when they have no keys.
// The bone's direction as posing takes it: from its orient channels when any of them is
// keyed (not only X Orient, or a bone keyed in Y and Z alone would come back to its rest),
// else its rest angles.
void SaveLinkAngles(IkLink* link, float frame) {
    const Segment* s = link->segment;
    if (s == nullptr)
        return;
    // The rest angles go in first, so they stand both when there is no channel set and when no
    // orient channel is keyed. Index 0 is the longitude, index 1 the latitude.
    link->undoAngles[0] = s->rotation.y;
    link->undoAngles[1] = s->rotation.x;
    const ChannelSet* set = SkeletalSetOf(s);
    if (set == nullptr)
        return;
    bool keyed[3] = {};
    const Vector3 d{ChannelValueAndKeyed(set, 6, frame, &keyed[0]),
                    ChannelValueAndKeyed(set, 7, frame, &keyed[1]),
                    ChannelValueAndKeyed(set, 8, frame, &keyed[2])};
    if (keyed[0] || keyed[1] || keyed[2])
        BoneAnglesOfDirection(d, link->undoAngles[1], link->undoAngles[0]);
}

bool KeyLinkAngles(const IkLink* link, float frame, ActionEntry* entry) {
    Segment* s = link->segment;
    if (s == nullptr)
        return true;
    return KeySegmentDirection(s, link->undoAngles[1], link->undoAngles[0], frame, entry);
}

// Every link of the chains hanging below the segment.
template <class Visit> void ForEachHangingLink(Segment* segment, Visit visit) {
    if (segment == nullptr)
        return;
    for (Segment* hanging : HangingBelow(segment))
        ForEachLinkDownChain(hanging->ikLink, visit);
}

std::int16_t Pixel(std::int32_t v) {
    return static_cast<std::int16_t>(v);
}

bool ProjectMark(const ViewState& view, const Vector3& point, std::int32_t& x, std::int32_t& y) {
    Vector3 v = point;
    TransformPoint(view.viewMatrix, v);
    return ProjectPoint(view, v, x, y);
}

// Keys the translate channels of the enabled axes; false when a key could not be set.
bool KeyTranslationAxes(Segment* segment, const Vector3& to, std::uint32_t flags, float frame,
                        ActionEntry* entry) {
    const float values[3] = {to.x, to.y, to.z};
    for (int axis = 0; axis < 3; ++axis) {
        // The axis bits lie next to each other, so the X bit shifted by 2 is the Z bit. A disabled
        // axis keeps the keys it has.
        if ((flags & (kTranslateX << axis)) == 0)
            continue;
        if (!KeySegmentTranslation(segment, axis, values[axis], frame, entry))
            return false;
    }
    return true;
}

bool IsZero(const Vector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

} // namespace

// ---- handles ------------------------------------------------------------------------

Vector3 MouseAtDepthOf(const ViewState& view, std::int16_t mouseX, std::int16_t mouseY,
                       const Vector3& point) {
    Vector3 v = point;
    TransformPoint(view.viewMatrix, v);
    // Undoes the projection: pixels from the centre over the zoom, times depth over focal length,
    // less the pan. With zoom 2, focal length 500 and depth 1000, a mouse 100 pixels right of the
    // centre gives 100 / 2 * 2 = 100 before panX comes off. With a focal length of 0 the depth
    // does not scale the offset.
    const float k = view.focalLength != 0.0f ? v.z / view.focalLength : 1.0f;
    const float dx = static_cast<float>(mouseX - view.centreX);
    const float dy = static_cast<float>(view.centreY - mouseY);
    const Vector3 atDepth{dx / view.zoom * k - view.panX,
                          dy / (view.verticalScale * view.zoom) * k - view.panY, v.z};
    return FromView(view, atDepth);
}

bool TrackHandle(IkWork& work, HandleDrag& drag, const Vector3& point) {
    IkHandle* handle = work.draggedHandle;
    if (handle == nullptr)
        return false;
    const bool first = !drag.moved;
    // The anchor flag is read and lifted on the first move alone; a later move would find it
    // already cleared and record the handle as free.
    if (first) {
        drag.moved = true;
        drag.startPosition = handle->position;
        drag.firstPoint = point;
        drag.wasAnchored = (handle->flags & kHandleAnchored) != 0;
        handle->flags &= static_cast<std::uint16_t>(~kHandleAnchored);
    }
    const Segment* root = handle->segment;
    const bool anchoredChain = root != nullptr && root->ikLink != nullptr &&
                               (root->ikLink->flags & kLinkChainAnchored) != 0;
    if (!anchoredChain && root != HandleBone(handle)) {
        // The grip offset is kept: a handle at 10 grabbed at 12 goes to 13 when the mouse point
        // reaches 15.
        handle->position = Plus(point, Minus(drag.startPosition, drag.firstPoint));
        handle->flags |= kHandleMoved;
        work.pulledHandle = nullptr;
    } else {
        // The target takes the mouse point itself, without the grip offset, and is put at rest so
        // that no speed carries over from the move before.
        work.target.position = point;
        work.target.velocity = ZeroVector;
        work.pulledHandle = handle;
    }
    return first;
}

void EndHandleDrag(IkWork& work, HandleDrag& drag) {
    // Without a move TrackHandle freed nothing, so there is no anchor to put back. Otherwise
    // draggedHandle must still be the handle the drag began with.
    if (drag.moved) {
        for (IkHandle* h = work.handles; h != nullptr; h = h->next) {
            h->velocity = ZeroVector;
            h->acceleration = ZeroVector;
        }
        work.target.velocity = ZeroVector;
        work.target.acceleration = ZeroVector;
        if (IkHandle* handle = work.draggedHandle) {
            if (drag.wasAnchored)
                handle->flags |= kHandleAnchored;
            handle->flags &= static_cast<std::uint16_t>(~kHandleMoved);
        }
    }
    work.pulledHandle = nullptr;
    work.active = 0;
    // drag.moved stays set, so clearing this keeps a second call from anchoring the handle again.
    drag.wasAnchored = false;
}

bool HasHangingChains(const Segment* segment) {
    return !HangingBelow(const_cast<Segment*>(segment)).empty();
}

void SolveHangingChains(Figure* figure, ActionEditState& state, Segment* segment, bool limits,
                        void (*redraw)(void* context), void* context) {
    if (state.ik == nullptr || segment == nullptr)
        return;
    const std::vector<Segment*> hanging = HangingBelow(segment);
    if (hanging.empty())
        return;
    IkWork& work = *state.ik;
    IkHandle* current = work.draggedHandle;
    IkHandle* pulled = work.pulledHandle;
    ComputeBoneMatrices(figure, &state, kPlaceWhileDragging);
    for (Segment* s : hanging) {
        IkHandle* tip = ChainTip(s->ikLink);
        if (tip == nullptr)
            continue;
        // The solver is given no handle of its own, so each tip stands in as the current one while
        // its chain is solved.
        work.draggedHandle = tip;
        SolveIkIterated(work);
        if (redraw != nullptr)
            redraw(context);
        if (limits)
            EnforceJointLimits(figure, &state);
    }
    work.draggedHandle = current;
    work.pulledHandle = pulled;
}

// ---- the translate, rotate and scale drags ------------------------------------------

SkeletalTranslate BeginSkeletalTranslate(const ViewState& view, const FigureEditState& state,
                                         const Segment& segment, std::int16_t mouseX,
                                         std::int16_t mouseY) {
    SkeletalTranslate translate;
    translate.drag = BeginTranslate(view, state, segment, mouseX, mouseY);
    // Each later move adds its whole offset to this fixed start, so the errors of successive moves
    // do not build up.
    translate.start = segment.pose.translation;
    translate.parentScale = state.parentScale;
    return translate;
}

bool SkeletalTranslateTo(const SkeletalTranslate& drag, const ViewState& view, Segment* segment,
                         std::int16_t mouseX, std::int16_t mouseY, DragKeys keys,
                         std::uint32_t flags, float frame, ActionEntry* entry) {
    Vector3 d = TranslateOffset(drag.drag, view, drag.parentScale, mouseX, mouseY, keys, flags);
    // Evaluated translations are scaled by the reference size on their way into the pose.
    const float factor = ReferenceSizeFactor(segment);
    // Dividing by zero or NaN would key an infinity or a NaN, so with such a factor the offset
    // stays as it is.
    if (factor != 0.0f && std::isfinite(factor))
        d = Vector3{d.x / factor, d.y / factor, d.z / factor};
    return KeyTranslationAxes(segment, Plus(drag.start, d), flags, frame, entry);
}

bool SkeletalRotateTo(RotateDrag& drag, Segment* segment, std::int16_t mouseX,
                      std::int16_t mouseY, DragKeys keys, std::uint32_t flags, float frame,
                      ActionEntry* entry) {
    Vector3 angles = segment->pose.rotation;
    const std::uint32_t changed =
        RotateTo(drag, angles, mouseX, mouseY, keys, flags, kRotateBits, nullptr);
    if ((changed & kChangedRoll) != 0 && !KeySegmentRoll(segment, angles.z, frame, entry))
        return false;
    // Latitude and longitude are stored together as one direction, so both are keyed even when one
    // of them changed.
    if (!KeySegmentDirection(segment, angles.x, angles.y, frame, entry))
        return false;
    // The pose takes the angles only after the keys succeeded, and the next move starts from them.
    segment->pose.rotation = angles;
    return true;
}

bool SkeletalScaleTo(const ScaleDrag& drag, Segment* segment, std::int16_t mouseX,
                     std::uint32_t flags, float frame, ActionEntry* entry) {
    const float d = static_cast<float>(mouseX - drag.x0) * kScalePerPixel;
    const float start[3] = {drag.start.x, drag.start.y, drag.start.z};
    for (int axis = 0; axis < 3; ++axis) {
        if ((flags & (kScaleX << axis)) == 0)
            continue;
        // The offset is added, not multiplied: 30 pixels to the right give 0.3, so factors of 1
        // and 2 are keyed as 130 and 230 and their proportion changes.
        if (!KeySegmentScale(segment, axis, (start[axis] + d) * kPercent, frame, entry))
            return false;
    }
    return true;
}

// ---- the arrow keys -----------------------------------------------------------------

Vector3 PixelStep(const ViewState& view, const Matrix4x3& backRotation, int dx, int dy) {
    const float step = 1.0f / view.zoom;
    Vector3 d{static_cast<float>(dx) * step, static_cast<float>(dy) * step, 0.0f};
    Matrix4x3 back = backRotation;
    // A step is a direction, so the translation is removed; otherwise it would be added to the
    // step.
    back.m[9] = back.m[10] = back.m[11] = 0.0f;
    TransformPoint(back, d);
    return d;
}

bool NudgeSkeletalTranslation(const ViewState& view, const FigureEditState& state,
                              Segment* segment, int dx, int dy, std::uint32_t flags, float frame,
                              ActionEntry* entry) {
    Matrix4x3 m;
    // View and parent are joined first, so that the transposed rotation takes a view step straight
    // into the parent's frame, where the translation is keyed.
    MultiplyAffine34(view.viewMatrix, state.parentMatrix, m);
    Matrix4x3 back;
    TransposeRotation(m, back);
    return KeyTranslationAxes(segment, Plus(segment->pose.translation, PixelStep(view, back, dx, dy)),
                              flags, frame, entry);
}

bool NudgeSkeletalRotation(const ViewState& view, Figure* figure, ActionEditState& state,
                           Segment* segment, int dx, int dy) {
    IkHandle* tip = TipHandle(segment);
    if (tip == nullptr || state.ik == nullptr)
        return false;
    IkWork& work = *state.ik;
    // The tip becomes the current handle before the undo is recorded, because RecordSkeletalUndo
    // finds the chain through draggedHandle.
    work.draggedHandle = tip;
    work.pulledHandle = nullptr;
    work.step = 0.03f;
    tip->position = Plus(tip->position, PixelStep(view, view.inverseViewMatrix, dx, dy));
    tip->flags |= kHandleMoved;
    // The record reads angles from the channels, so the handle's move above does not disturb it,
    // but the solving below has to wait for it.
    RecordSkeletalUndo(figure, state, kUndoIkDrag);
    SolveIk(work);
    figure->changeBits |= kFigureRepose;
    work.active = 1;
    EnforceJointLimits(figure, &state);
    SolveHangingChains(figure, state, tip->segment, true);
    // SolveHangingChains has put the tip back as the current handle, so this solves the segment's
    // own chain again.
    SolveIkIterated(work);
    SetActionModified(figure, state, true);
    work.active = 0;
    tip->flags &= static_cast<std::uint16_t>(~kHandleMoved);
    ReleaseCurrentHandle(work);
    return true;
}

// ---- strides ------------------------------------------------------------------------

Vector3 StrideMark(const ActionEntry& entry, bool end) {
    const float* m = entry.strideMarks + (end ? 3 : 0);
    return {m[0], m[1], m[2]};
}

void PlaceStrideMark(ActionEntry& entry, bool end, const ViewState& view, std::int16_t mouseX,
                     std::int16_t mouseY) {
    const Vector3 p = MouseAtDepthOf(view, mouseX, mouseY, StrideMark(entry, end));
    float* m = entry.strideMarks + (end ? 3 : 0);
    // Marks placed here lie on the world's z axis, so the distance between two of them is their
    // difference in z.
    m[0] = 0.0f;
    m[1] = 0.0f;
    m[2] = p.z;
}

void SetStrideFrame(ActionEntry& entry, bool end, float frame) {
    // The fraction is dropped: frame 12.9 becomes 12.
    entry.strideValues[end ? 1 : 0] = static_cast<std::int16_t>(frame);
}

float StrideLengthOfMarks(const ActionEntry& entry) {
    const int frames = entry.strideValues[1] - entry.strideValues[0];
    if (frames == 0)
        return 0.0f;
    const float distance = Length(Minus(StrideMark(entry, false), StrideMark(entry, true)));
    // Marks 30 apart at frames 5 and 15 cover 3 a frame, so an action of 40 frames goes 120. An
    // end frame before the start frame makes the result negative.
    return distance / static_cast<float>(frames) * static_cast<float>(entry.actionFrames);
}

float WheelLengthOfMarks(const ActionEntry& entry) {
    // The distance is the radius, so marks 10 apart give about 62.8. Their frames play no part.
    return Length(Minus(StrideMark(entry, false), StrideMark(entry, true))) * kWheelTurn;
}

void DrawStrideMarks(const ActionEntry& entry, const ViewState& view, ViewCanvas& canvas,
                     bool hide) {
    const Vector3 start = StrideMark(entry, false);
    const Vector3 end = StrideMark(entry, true);
    if (IsZero(start) && IsZero(end))
        return;
    const std::uint32_t pen = canvas.PenColor();
    // Hiding draws the same shapes in black over the white ones, so it covers them only while the
    // marks and the view are as they were when shown.
    canvas.SelectPenColor(hide ? 0 : kMarkWhite);
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    const bool startShown = ProjectMark(view, start, sx, sy);
    if (startShown)
        canvas.DrawCircle(Pixel(sx), Pixel(sy), kMarkRadius);
    if (!IsZero(end)) {
        Vector3 a = start;
        Vector3 b = end;
        DrawClippedLine3D(view, canvas, TransformPoint(view.viewMatrix, a),
                          TransformPoint(view.viewMatrix, b));
        std::int32_t ex = 0;
        std::int32_t ey = 0;
        if (ProjectMark(view, end, ex, ey))
            canvas.DrawCircle(Pixel(ex), Pixel(ey), kMarkRadius);
        const int frames = entry.strideValues[1] - entry.strideValues[0];
        // The ends have their circles, so ticks stand between them: 4 frames give ticks at 1/4,
        // 1/2 and 3/4 of the line. A difference of 1 or less gives none.
        for (int i = 1; i < frames && frames > 1; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            const Vector3 at{start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t,
                             start.z + (end.z - start.z) * t};
            std::int32_t x = 0;
            std::int32_t y = 0;
            if (!ProjectMark(view, at, x, y))
                continue;
            canvas.MoveTo(Pixel(x), Pixel(y - kTickHalf));
            canvas.LineTo(Pixel(x), Pixel(y + kTickHalf));
        }
    }
    canvas.SelectPenColor(pen);
}

// ---- undo ---------------------------------------------------------------------------

void RecordSkeletalUndo(Figure* figure, ActionEditState& state, int kind) {
    FigureEditState* edit = figure->editState;
    if (edit == nullptr)
        return;
    edit->undoKind = static_cast<std::int16_t>(kind);
    const float frame = state.currentFrame;
    if (kind == kUndoIkDrag && state.ik != nullptr) {
        IkHandle* handle = state.ik->draggedHandle;
        edit->undoHandle = handle;
        // The angles are kept in the links, one pair in each, so a new record overwrites the last
        // and a single step can be undone.
        ForEachLinkUpChain(handle, [frame](IkLink* link) { SaveLinkAngles(link, frame); });
        ForEachHangingLink(handle != nullptr ? handle->segment : nullptr,
                           [frame](IkLink* link) { SaveLinkAngles(link, frame); });
    } else if (kind == kUndoTranslation) {
        Segment* s = edit->selected;
        edit->undoSegment = s;
        if (s == nullptr)
            return;
        const ChannelSet* set = SkeletalSetOf(s);
        edit->undoTranslation = Vector3{ChannelValueAt(set, 0, frame), ChannelValueAt(set, 1, frame),
                                        ChannelValueAt(set, 2, frame)};
        ForEachHangingLink(s, [frame](IkLink* link) { SaveLinkAngles(link, frame); });
    }
}

bool SkeletalUndo(Figure* figure, ActionEditState& state) {
    FigureEditState* edit = figure->editState;
    if (edit == nullptr || edit->undoKind == kUndoNone)
        return true;
    const float frame = state.currentFrame;
    ActionEntry* entry = state.actionEntry;
    bool keyed = true;
    // The key is set before the earlier result is tested, so one failure does not stop the
    // remaining links.
    auto key = [&](IkLink* link) { keyed = KeyLinkAngles(link, frame, entry) && keyed; };
    if (edit->undoKind == kUndoIkDrag) {
        // The records may have been made again since: a handle no longer there is no undo.
        IkHandle* handle = edit->undoHandle;
        if (state.ik == nullptr || !Holds(*state.ik, handle))
            return true;
        ForEachLinkUpChain(handle, key);
        ForEachHangingLink(handle->segment, key);
    } else if (edit->undoKind == kUndoTranslation) {
        Segment* s = edit->undoSegment;
        bool there = false;
        // The segment may have left the tree since the record, so it is looked up from the root
        // before it is used. Having nothing to put back counts as success.
        SegmentTreeContains(figure->root, s, &there);
        if (s == nullptr || !there)
            return true;
        const Vector3& t = edit->undoTranslation;
        const float values[3] = {t.x, t.y, t.z};
        for (int axis = 0; axis < 3 && keyed; ++axis)
            keyed = KeySegmentTranslation(s, axis, values[axis], frame, entry);
        ForEachHangingLink(s, key);
        UpdateBoneOrientation(figure, &state, s);
    }
    // Set even when a key failed, since the keys that did succeed may have changed the pose.
    figure->changeBits |= kFigureRepose;
    return keyed;
}
