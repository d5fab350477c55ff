/*
 * Turns mouse positions, typed angles and arrow keys into changes of a segment's rest pose, and
 * moves a figure's selection through its segment tree. A drag begins by capturing start values in
 * a record; translate and scale steps compute from those and the current mouse position, so errors
 * do not build up from step to step. Rotate steps also rewrite their record, so the same one must
 * serve the whole drag. New COG angles take effect through the base matrix, which has to be
 * rebuilt while the old one is still at hand for correcting the children. Stepping through the
 * tree sets the selection and its parent together.
 */
#include "figure/CharacterTools.h"

#include "base/Angles.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/Posing.h"
#include "geometry/Segment.h"
#include "geometry/ViewProjection.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesPerPixel = 0.5f;
constexpr float kScalePerPixel = 0.01f;

Vector3 Transformed(const Matrix4x3& m, Vector3 p) {
    return TransformPoint(m, p);
}

// Drops the translation in elements 9 to 11, so the result turns offsets and directions without
// shifting them.
Matrix4x3 RotationOnly(const Matrix4x3& m) {
    Matrix4x3 r = m;
    r.m[9] = r.m[10] = r.m[11] = 0.0f;
    return r;
}

// Raised to the minimum first, then lowered to the maximum.
float Limited(float value, float min, float max) {
    // Should min exceed max, max wins: 7 with min 10 and max 5 becomes 10, then 5.
    return std::min(std::max(value, min), max);
}

// Both operands promote to int, so the difference cannot overflow 16 bits. From 100 to 140 with a
// start of 15 gives 40 * 0.5 + 15 = 35 degrees.
float Turned(std::int16_t from, std::int16_t to, float start) {
    return static_cast<float>(to - from) * kDegreesPerPixel + start;
}

} // namespace

// ---- translate ----------------------------------------------------------------------

TranslateDrag BeginTranslate(const ViewState& view, const FigureEditState& state,
                             const Segment& segment, std::int16_t mouseX, std::int16_t mouseY) {
    TranslateDrag drag;
    drag.start = segment.position;
    Matrix4x3 m;
    MultiplyAffine34(view.viewMatrix, state.parentMatrix, m);
    // The depth of the parent's origin in the view is fixed for the whole drag. The start point
    // and later mouse points must use the same depth, or the segment would jump at the first step.
    drag.depth = m.m[11];
    TransposeRotation(m, drag.inverseRotation);
    ScreenToWorld(view, mouseX, mouseY, drag.depth, drag.x0, drag.y0);
    return drag;
}

Vector3 TranslateOffset(const TranslateDrag& drag, const ViewState& view,
                        const Vector3& parentScale, std::int16_t mouseX, std::int16_t mouseY,
                        DragKeys keys, std::uint32_t flags) {
    float x = 0.0f;
    float y = 0.0f;
    ScreenToWorld(view, mouseX, mouseY, drag.depth, x, y);
    const float sx = parentScale.x;
    const float sy = parentScale.y;
    // A parent squashed flat along an axis leaves nothing to move along it.
    Vector3 d{sx != 0.0f ? (x - drag.x0) / sx : 0.0f, sy != 0.0f ? (y - drag.y0) / sy : 0.0f,
              0.0f};
    // For a view offset of (3, 2), Ctrl alone gives (3, 0, 2), and Ctrl with the alternative
    // leaves (3, 2, 0).
    if (!keys.ctrl)
        d = Transformed(drag.inverseRotation, d);
    else if (!keys.rightOrShift)
        d = Vector3{d.x, 0.0f, d.y};
    // The mask comes after the turn, so the bits select the parent's axes, not the screen's.
    if ((flags & kTranslateX) == 0)
        d.x = 0.0f;
    if ((flags & kTranslateY) == 0)
        d.y = 0.0f;
    if ((flags & kTranslateZ) == 0)
        d.z = 0.0f;
    return d;
}

void TranslateTo(const TranslateDrag& drag, const ViewState& view, const FigureEditState& state,
                 Segment& segment, std::int16_t mouseX, std::int16_t mouseY, DragKeys keys,
                 std::uint32_t flags) {
    const Vector3 d = TranslateOffset(drag, view, state.parentScale, mouseX, mouseY, keys, flags);
    // d is the whole distance since the button-down, so it is added to the start; adding it to the
    // current position would count earlier steps again.
    AddVectors(segment.position, drag.start, d);
}

// ---- scale --------------------------------------------------------------------------

ScaleDrag BeginScale(const Segment& segment, std::int16_t mouseX) {
    return ScaleDrag{segment.scale, mouseX};
}

void ScaleTo(const ScaleDrag& drag, Segment& segment, std::int16_t mouseX, std::uint32_t flags) {
    // Enabled axes get the same amount added, not the same factor: 50 pixels to the right turn
    // scales of 1 and 2 into 1.5 and 2.5. A long drag to the left passes through zero into
    // negative scales.
    const float d = static_cast<float>(mouseX - drag.x0) * kScalePerPixel;
    if ((flags & kScaleX) != 0)
        segment.scale.x = drag.start.x + d;
    if ((flags & kScaleY) != 0)
        segment.scale.y = drag.start.y + d;
    if ((flags & kScaleZ) != 0)
        segment.scale.z = drag.start.z + d;
}

// ---- rotate -------------------------------------------------------------------------

RotateDrag BeginRotate(const Vector3& angles, std::int16_t mouseX, std::int16_t mouseY) {
    return RotateDrag{mouseX, mouseX, mouseY, angles};
}

std::uint32_t RotateTo(RotateDrag& drag, Vector3& angles, std::int16_t mouseX,
                       std::int16_t mouseY, DragKeys keys, std::uint32_t flags,
                       const std::uint32_t (&bits)[3], const float* limits) {
    std::uint32_t changed = 0;
    if ((flags & bits[0]) != 0) {
        // Upwards is a positive turn, as screen y grows downwards.
        angles.x = Turned(mouseY, drag.y0, drag.start.x);
        // Only the result is limited, so an overshoot has to be dragged back first. With a start
        // of 0 and a maximum of 30, 80 pixels give 40, held at 30, and the angle falls only once
        // the distance is below 60 pixels.
        if (limits != nullptr)
            angles.x = Limited(angles.x, limits[0], limits[1]);
        changed |= kChangedLatitude;
    }
    const bool longitudeOn = (flags & bits[2]) != 0;
    // A step turns either roll or longitude and moves the other's origin along. Starting at x 100
    // with both at 0, longitude to x 140 gives 20 degrees and sets xRoll0 to 140. With Ctrl
    // pressed, x 150 gives a roll of 5 and sets xLongitude0 to 150. With Ctrl released, x 160
    // continues the longitude at 25.
    if ((flags & bits[1]) != 0 && (keys.ctrl || keys.rightOrShift || !longitudeOn)) {
        angles.z = Turned(drag.xRoll0, mouseX, drag.start.z);
        changed |= kChangedRoll;
        // A later switch to the longitude starts from here, without a jump.
        drag.start.y = angles.y;
        drag.xLongitude0 = mouseX;
    } else if (longitudeOn) {
        angles.y = Turned(drag.xLongitude0, mouseX, drag.start.y);
        if (limits != nullptr)
            angles.y = Limited(angles.y, limits[2], limits[3]);
        changed |= kChangedLongitude;
        drag.start.z = angles.z;
        drag.xRoll0 = mouseX;
    }
    return changed;
}

std::uint32_t RotateSegmentTo(RotateDrag& drag, Segment& segment, std::int16_t mouseX,
                              std::int16_t mouseY, DragKeys keys, std::uint32_t flags) {
    // RotateTo reads these by position: latitude, roll, longitude. The rotation vector differs,
    // with longitude in y and roll in z.
    static constexpr std::uint32_t kBits[3] = {kRotateLatitude, kRotateRoll, kRotateLongitude};
    const float limits[4] = {segment.latitudeMin, segment.latitudeMax, segment.longitudeMin,
                             segment.longitudeMax};
    return RotateTo(drag, segment.rotation, mouseX, mouseY, keys, flags, kBits, limits);
}

std::uint32_t RotateCogTo(RotateDrag& drag, Segment& segment, std::int16_t mouseX,
                          std::int16_t mouseY, DragKeys keys, std::uint32_t flags) {
    static constexpr std::uint32_t kBits[3] = {kCogLatitude, kCogRoll, kCogLongitude};
    return RotateTo(drag, segment.cogRotation, mouseX, mouseY, keys, flags, kBits, nullptr);
}

namespace {

// Moves at most one limit. With limits of -30 and 45, 60 raises the maximum to 60, while exactly
// 45 moves nothing. Without the widening, the next limited drag step would pull the typed angle
// back.
WidenedLimit Widen(float value, float& min, float& max, WidenedLimit lower, WidenedLimit upper) {
    if (value > max) {
        max = value;
        return upper;
    }
    if (value < min) {
        min = value;
        return lower;
    }
    return WidenedLimit::kNone;
}

} // namespace

WidenedLimit TypeLatitude(Segment& segment, float value) {
    segment.rotation.x = value;
    return Widen(value, segment.latitudeMin, segment.latitudeMax, WidenedLimit::kLatitudeMin,
                 WidenedLimit::kLatitudeMax);
}

WidenedLimit TypeLongitude(Segment& segment, float value) {
    segment.rotation.y = value;
    return Widen(value, segment.longitudeMin, segment.longitudeMax, WidenedLimit::kLongitudeMin,
                 WidenedLimit::kLongitudeMax);
}

// ---- the centre of gravity ----------------------------------------------------------

void CogMarkerFrames(const FigureEditState& state, const Segment& segment, Matrix4x3& bone,
                     Matrix4x3& frame) {
    MultiplyAffine34(state.parentMatrix, segment.baseMatrix, bone);
    // The position must be replaced before the second product, because frame takes its origin from
    // bone.
    bone.m[9] = state.selectedPosition.x;
    bone.m[10] = state.selectedPosition.y;
    bone.m[11] = state.selectedPosition.z;
    Matrix4x3 rotation;
    MatrixFromEuler2(rotation, ZeroVector, segment.rotation);
    MultiplyAffine34(bone, rotation, frame);
}

void RebuildBaseMatrix(Segment& segment) {
    MatrixFromEuler2(segment.baseMatrix, ZeroVector, segment.cogRotation);
}

// oldBase must refer to a copy. The first statement overwrites segment.baseMatrix, and a reference
// to that would make old and new base equal, t the identity, and leave the children uncorrected.
void RederiveChildAngles(Segment& segment, const Matrix4x3& oldBase) {
    RebuildBaseMatrix(segment);
    // A child hangs from its parent's base turned by the parent's own bone rotation: with the
    // new base, T takes the child's old place and direction in that frame to the new ones.
    Matrix4x3 own;
    MatrixFromEuler2(own, ZeroVector, segment.rotation);
    Matrix4x3 back;
    TransposeRotation(segment.baseMatrix, back);
    Matrix4x3 unturn;
    TransposeRotation(own, unturn);
    Matrix4x3 t;
    // Read from right to left, t applies the bone rotation, the old base, the inverse new base and
    // the inverse bone rotation. With no bone rotation, an identity old base and a new base turned
    // by 30 degrees, t turns by -30 and cancels the change. The products below write over an
    // input, so MultiplyAffine34 has to allow that.
    MultiplyAffine34(back, RotationOnly(oldBase), t);
    MultiplyAffine34(t, own, t);
    MultiplyAffine34(unturn, t, t);
    for (Segment* child = segment.firstChild; child != nullptr; child = child->nextSibling) {
        child->position = Transformed(t, child->position);
        // The child's angles are measured in its own base frame.
        Matrix4x3 childBack;
        TransposeRotation(child->baseMatrix, childBack);
        Matrix4x3 b;
        MultiplyAffine34(t, RotationOnly(child->baseMatrix), b);
        MultiplyAffine34(childBack, b, b);
        Matrix4x3 angles;
        MatrixFromEuler2(angles, ZeroVector, child->rotation);
        MultiplyAffine34(b, angles, b);
        // (0, -1, 0) is the bone's direction at zero angles. Its image under b is the direction to
        // keep, in the child's base frame, from which latitude and longitude are read back. The
        // child's joint limits are neither applied nor widened.
        const Vector3 d = Transformed(b, Vector3{0.0f, -1.0f, 0.0f});
        BoneAnglesOfDirection(d, child->rotation.x, child->rotation.y);
    }
}

bool AlignCogToChild(Segment& segment) {
    const Segment* child = segment.firstChild;
    if (child == nullptr)
        return false;
    const Matrix4x3 oldBase = segment.baseMatrix;
    const Vector3 v = Transformed(RotationOnly(oldBase), child->position);
    // Only x and y are derived, so the COG's roll stays. The next call must follow, as it rebuilds
    // the base matrix from these angles.
    BoneAnglesOfDirection(v, segment.cogRotation.x, segment.cogRotation.y);
    RederiveChildAngles(segment, oldBase);
    return true;
}

// ---- the arrow keys -----------------------------------------------------------------

void NudgeSegment(const ViewState& view, const FigureEditState& state, Segment& segment, int dx,
                  int dy) {
    Matrix4x3 m;
    MultiplyAffine34(view.viewMatrix, state.parentMatrix, m);
    // The position is turned to the view's axes, shifted there and turned back, so the translation
    // is not needed.
    const Matrix4x3 r = RotationOnly(m);
    Vector3 p = Transformed(r, segment.position);
    // At a zoom of 4 a step is 0.25 units; zoom must not be zero.
    const float step = 1.0f / view.zoom;
    p.x += static_cast<float>(dx) * step;
    p.y += static_cast<float>(dy) * step;
    Matrix4x3 back;
    TransposeRotation(r, back);
    segment.position = Transformed(back, p);
}

// ---- tree order ---------------------------------------------------------------------

namespace {

// The walk, one segment at a time with its parent; stops when the visit answers false.
template <class Visit> bool WalkTreeOrder(Segment* first, Segment* parent, Visit& visit) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        // Visiting before descending gives the order: a root with children B and C, where B has a
        // child D, is walked as root, B, D, C. A false answer ends the loops of the outer levels
        // too.
        if (!visit(s, parent) || !WalkTreeOrder(SegmentBelow(s), s, visit))
            return false;
    }
    return true;
}

void Select(FigureEditState& state, Segment* segment, Segment* parent) {
    state.selected = segment;
    state.parent = parent;
}

} // namespace

Segment* NextInTreeOrder(Segment* root, const Segment* segment, Segment** parent) {
    bool passed = false;
    Segment* next = nullptr;
    Segment* nextParent = nullptr;
    auto visit = [&](Segment* s, Segment* above) {
        if (passed) {
            next = s;
            nextParent = above;
            return false;
        }
        // Takes effect at the following visit, which records its segment and ends the walk.
        passed = s == segment;
        return true;
    };
    WalkTreeOrder(root, nullptr, visit);
    if (parent != nullptr)
        *parent = nextParent;
    return next;
}

bool SelectNextInTreeOrder(Figure* figure) {
    FigureEditState* state = figure->editState;
    if (state == nullptr || state->selected == nullptr)
        return false;
    Segment* parent = nullptr;
    // A selection the walk did not meet is treated like the last segment and wraps to the root.
    if (Segment* next = NextInTreeOrder(figure->root, state->selected, &parent))
        Select(*state, next, parent);
    else
        Select(*state, figure->root, nullptr);
    return true;
}

bool SelectPreviousInTreeOrder(Figure* figure) {
    FigureEditState* state = figure->editState;
    if (state == nullptr || state->selected == nullptr)
        return false;
    Segment* previous = nullptr;
    Segment* previousParent = nullptr;
    auto visit = [&](Segment* s, Segment* parent) {
        // In the order root, B, D, C, a selected D stops the walk with previous at B. At a
        // selected root previous is still null, so the walk runs to the end and leaves C. A lone
        // root selects itself again.
        if (s == state->selected && previous != nullptr)
            return false;
        previous = s;
        previousParent = parent;
        return true;
    };
    WalkTreeOrder(figure->root, nullptr, visit);
    // From the root, or from a selection the walk did not meet, to the last segment.
    if (previous != nullptr)
        Select(*state, previous, previousParent);
    return true;
}
