/*
 * Draws the handles and bones of an inverse-kinematics skeleton over a view, finds the handle or
 * control point nearest the mouse, and switches anchors and locks. Showing records where things
 * were drawn, and hiding paints the same shapes black at the recorded places. A hide therefore has
 * to come before the view, the handle flags or a segment's visibility change, or traces remain.
 * Links are joined into chains through their parent segments, and a locked handle divides a chain
 * into parts with roots of their own.
 */
#include "action/Skeleton.h"

#include "base/Matrix4x3.h"
#include "figure/InverseKinematics.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "geometry/SplineDrawing.h"
#include "geometry/ViewCanvas.h"
#include "geometry/ViewProjection.h"

#include <cmath>
#include <cstdint>

namespace {

// Compared with squared pixel distances, so it equals 10000 pixels: anything that far from the
// mouse or farther is not picked.
constexpr float kNoDistance = 1.0e8f;
constexpr int kInsideMargin = 3;
constexpr std::uint32_t kBlack = 0;

// A missing segment counts as hidden, which lets callers test a link or handle without a null
// check of their own.
bool Hidden(const Segment* segment) {
    return segment == nullptr || (segment->displayMode & kDisplayHidden) != 0;
}

// The pixel of a point and its depth in view space; false behind the eye.
bool Project(const ViewState& view, const Vector3& point, std::int32_t& x, std::int32_t& y,
             float& depth) {
    // Works on a copy because the transform changes its argument. The depth is set even when the
    // result is false.
    Vector3 v = point;
    TransformPoint(view.viewMatrix, v);
    depth = v.z;
    return ProjectPoint(view, v, x, y);
}

// Tests the handle's centre: with render edges 0 and 99, x may run from 3 to 96. A handle nearer
// the edge is left out whole, not clipped.
bool WellInside(const ViewState& view, std::int32_t x, std::int32_t y) {
    return x >= view.renderLeft + kInsideMargin && x <= view.renderRight - kInsideMargin &&
           y >= view.renderTop + kInsideMargin && y <= view.renderBottom - kInsideMargin;
}

std::int16_t Pixel(std::int32_t v) {
    return static_cast<std::int16_t>(v);
}

void FillDisc(ViewCanvas& canvas, std::int32_t x, std::int32_t y, int radius) {
    for (int dy = -radius; dy <= radius; ++dy) {
        // Half the width of the disc's row. For radius 3 and dy 2 it is the root of 5, rounded to
        // 2, so the line runs from x - 2 to x + 3. The extra pixel keeps the top and bottom rows,
        // where half is 0, from having no length.
        const int half = static_cast<int>(std::lround(std::sqrt(radius * radius - dy * dy)));
        canvas.MoveTo(Pixel(x - half), Pixel(y + dy));
        canvas.LineTo(Pixel(x + half + 1), Pixel(y + dy));
    }
}

// The handle's shape at the pixel: in its colours, or black.
void DrawHandleAt(ViewCanvas& canvas, std::int32_t x, std::int32_t y, std::uint16_t flags,
                  bool erase) {
    // Erasing takes the same branches as drawing with black in place of the colour, so the
    // handle's flags must still be those it was drawn with.
    auto pen = [&](std::uint32_t colour) { canvas.SelectPenColor(erase ? kBlack : colour); };
    if ((flags & kHandleUnpickable) != 0) {
        pen(kHandleWhite);
        canvas.DrawCircle(Pixel(x), Pixel(y), kHandleRadius);
    } else {
        // Current wins over locked: a locked handle being dragged is green, not red.
        if ((flags & (kHandleCurrent | kHandleKeptCurrent)) != 0)
            pen(kHandleGreen);
        else if ((flags & kHandleLocked) != 0)
            pen(kHandleRed);
        else
            pen(kHandleWhite);
        FillDisc(canvas, x, y, kHandleRadius);
    }
    if ((flags & kHandleAnchored) != 0) {
        pen(kHandleGreen);
        canvas.DrawCircle(Pixel(x), Pixel(y), kHandleRadius + 1);
    }
}

void ShowHandle(IkHandle* handle, const ViewState& view, ViewCanvas& canvas) {
    // Recorded even when the handle falls outside the view, so that HideHandle tests the same
    // point and skips it too.
    handle->drawn = handle->position;
    std::int32_t x = 0;
    std::int32_t y = 0;
    float depth = 0.0f;
    if (Project(view, handle->position, x, y, depth) && WellInside(view, x, y))
        DrawHandleAt(canvas, x, y, handle->flags, false);
}

void HideHandle(const IkHandle* handle, const ViewState& view, ViewCanvas& canvas) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    float depth = 0.0f;
    if (Project(view, handle->drawn, x, y, depth) && WellInside(view, x, y))
        DrawHandleAt(canvas, x, y, handle->flags, true);
}

void DrawBone(const ViewState& view, ViewCanvas& canvas, Vector3 a, Vector3 b,
              std::uint32_t colour) {
    canvas.SelectPenColor(colour);
    DrawClippedLine3D(view, canvas, TransformPoint(view.viewMatrix, a),
                      TransformPoint(view.viewMatrix, b));
}

void DrawGuide(IkWork& work, const ViewState& view, ViewCanvas& canvas, int mode) {
    if (mode == kSkeletonHide) {
        // Erases from the stored ends, since the handle and the target may have moved since the
        // line was drawn.
        if (work.guideShown)
            DrawBone(view, canvas, work.guideFrom, work.guideTo, kBlack);
        work.guideShown = false;
        return;
    }
    if (work.pulledHandle == nullptr)
        return;
    work.guideFrom = work.pulledHandle->position;
    work.guideTo = work.target.position;
    work.guideShown = true;
    DrawBone(view, canvas, work.guideFrom, work.guideTo, kHandleGreen);
}

void DrawLink(IkLink* link, const ViewState& view, ViewCanvas& canvas, int mode) {
    if (link->start == nullptr || link->end == nullptr || Hidden(link->segment))
        return;
    if (mode == kSkeletonShow) {
        // The bone goes first so that the handles lie over its ends.
        DrawBone(view, canvas, link->start->position, link->end->position, kHandleWhite);
        ShowHandle(link->start, view, canvas);
        ShowHandle(link->end, view, canvas);
    } else {
        DrawBone(view, canvas, link->start->drawn, link->end->drawn, kBlack);
        HideHandle(link->start, view, canvas);
        HideHandle(link->end, view, canvas);
    }
}

// Hands a chain to a new root: every tip handle from the link up, until a locked one.
void HandDown(IkLink* from, Segment* root) {
    // The guard ends the walk should the parent links ever form a loop.
    int guard = 0;
    for (IkLink* l = from; l != nullptr && l->end != nullptr && guard < 4096;
         l = ParentLinkOf(l), ++guard) {
        // A locked handle keeps its segment, and so do the handles above it, which belong to
        // another part of the chain.
        if ((l->end->flags & kHandleLocked) != 0)
            return;
        l->end->segment = root;
    }
}

} // namespace

// Null at the top of a chain, and also when the parent segment has no link.
IkLink* ParentLinkOf(const IkLink* link) {
    if (link == nullptr || link->parentSegment == nullptr)
        return nullptr;
    return link->parentSegment->ikLink;
}

Segment* HandleBone(const IkHandle* handle) {
    return handle != nullptr && handle->link != nullptr ? handle->link->segment : nullptr;
}

IkHandle* TipHandle(const Segment* segment) {
    return segment != nullptr && segment->ikLink != nullptr ? segment->ikLink->end : nullptr;
}

IkHandle* PickNearestHandle(const IkWork& work, const ViewState& view, std::int16_t mouseX,
                            std::int16_t mouseY) {
    IkHandle* nearest = nullptr;
    float best = kNoDistance;
    float bestDepth = 0.0f;
    for (IkHandle* h = work.handles; h != nullptr; h = h->next) {
        if ((h->flags & kHandleUnpickable) != 0 || Hidden(HandleBone(h)))
            continue;
        std::int32_t x = 0;
        std::int32_t y = 0;
        float depth = 0.0f;
        if (!Project(view, h->position, x, y, depth))
            continue;
        const float dx = static_cast<float>(x - mouseX);
        const float dy = static_cast<float>(y - mouseY);
        const float distance = dx * dx + dy * dy;
        // At equal distance the smaller depth wins. The null test matters for the first candidate,
        // when bestDepth does not yet belong to a handle.
        if (distance < best || (distance == best && nearest != nullptr && depth < bestDepth)) {
            nearest = h;
            best = distance;
            bestDepth = depth;
        }
    }
    return nearest;
}

bool PickNearestPoint(const ViewState& view, const Segment& segment, float mouseX, float mouseY,
                      ControlPoint** base, ControlPoint** display) {
    *base = nullptr;
    *display = nullptr;
    if (segment.baseSplines == nullptr)
        return false;
    float best = kNoDistance;
    float bestDepth = 0.0f;
    const Spline* b = *segment.baseSplines;
    const Spline* d = segment.displaySplines;
    // The two lists are walked in step: the hidden flag is read from the base point, the position
    // from its display copy, and the pair is returned together. The walk ends with the shorter
    // list.
    for (; b != nullptr && d != nullptr; b = b->next, d = d->next) {
        ControlPoint* bp = b->first;
        ControlPoint* dp = d->first;
        for (; bp != nullptr && dp != nullptr; bp = bp->NextInWalk(), dp = dp->NextInWalk()) {
            if ((bp->flags & kHidden) != 0)
                continue;
            Vector3 p = *dp->position;
            float x = 0.0f;
            float y = 0.0f;
            // A focal length of 0 means a parallel view, where depth does not affect the pixel:
            // p.x 5 with panX 10 and zoom 2 gives x = 30.
            if (view.focalLength == 0.0f) {
                TransformPoint(view.viewMatrix, p);
                x = (view.panX + p.x) * view.zoom;
                y = (view.panY + p.y) * view.verticalScale * view.zoom;
            } else {
                SubtractVectors(p, p, view.targetPoint);
                TransformPoint(view.viewMatrix, p);
                p.z += view.eyeDistance;
                // Drops points too close to the eye or behind it before the perspective divide.
                if (p.z < kNearPlane)
                    continue;
                // Depth over focal length: at depth 200 and focal length 100, k is 2 and p.x 50
                // shrinks to 25 before pan and zoom.
                const float k = p.z / view.focalLength;
                x = (p.x / k + view.panX) * view.zoom;
                y = (p.y / k + view.panY) * view.verticalScale * view.zoom;
            }
            const float dx = x - mouseX;
            const float dy = y - mouseY;
            const float distance = dx * dx + dy * dy;
            if (distance < best || (distance == best && *base != nullptr && p.z < bestDepth)) {
                best = distance;
                bestDepth = p.z;
                *base = bp;
                *display = dp;
            }
        }
    }
    return *base != nullptr;
}

void DrawSkeleton(IkWork& work, const ViewState& view, ViewCanvas& canvas, int mode) {
    const std::uint32_t pen = canvas.PenColor();
    // The guide is erased before the bones and drawn after them, so it lies on top. The caller's
    // pen colour is put back at the end.
    if (mode == kSkeletonHide)
        DrawGuide(work, view, canvas, mode);
    for (IkLink* l = work.links; l != nullptr; l = l->next)
        DrawLink(l, view, canvas, mode);
    if (mode == kSkeletonShow)
        DrawGuide(work, view, canvas, mode);
    canvas.SelectPenColor(pen);
}

void DrawChain(IkWork& work, const ViewState& view, ViewCanvas& canvas, int mode) {
    const std::uint32_t pen = canvas.PenColor();
    if (mode == kSkeletonHide)
        DrawGuide(work, view, canvas, mode);
    // Walks up from the dragged handle, so hide the chain before ReleaseCurrentHandle forgets that
    // handle.
    ForEachLinkUpChain(work.draggedHandle,
                       [&](IkLink* link) { DrawLink(link, view, canvas, mode); });
    if (mode == kSkeletonShow)
        DrawGuide(work, view, canvas, mode);
    canvas.SelectPenColor(pen);
}

bool ToggleAnchor(const Segment* segment) {
    IkHandle* tip = TipHandle(segment);
    if (tip == nullptr)
        return false;
    tip->flags ^= kHandleAnchored;
    // The handle's segment leads to the link that carries the anchored flag for its chain. The
    // flag is updated after the flip so that it takes the new state in.
    if (tip->segment != nullptr && tip->segment->ikLink != nullptr)
        UpdateChainAnchoredFlag(tip->segment->ikLink);
    return true;
}

// Splits a chain at the segment's tip, or joins it again. With hip, knee and ankle all rooted at
// the ankle, locking the knee roots the hip's handle at the hip; unlocking gives it the ankle
// back. A segment without a parent link cannot be locked.
bool ToggleLock(const Segment* segment) {
    IkHandle* tip = TipHandle(segment);
    IkLink* parent = segment != nullptr ? ParentLinkOf(segment->ikLink) : nullptr;
    if (tip == nullptr || parent == nullptr)
        return false;
    const bool locked = (tip->flags & kHandleLocked) != 0;
    Segment* root = locked ? tip->segment : parent->segment;
    IkLink* driven = tip->segment != nullptr ? tip->segment->ikLink : nullptr;
    // On joining, an anchor in the upper part holds for the whole chain, so its flag is passed
    // down to the driven link.
    if (locked && driven != nullptr && (parent->flags & kLinkChainAnchored) != 0)
        driven->flags |= kLinkChainAnchored;
    HandDown(parent, root);
    tip->flags ^= kHandleLocked;
    // After a split the two parts are worked out afresh, once the roots and the lock flag are in
    // place.
    if (!locked) {
        if (driven != nullptr)
            UpdateChainAnchoredFlag(driven);
        UpdateChainAnchoredFlag(parent);
    }
    return true;
}

void LockAllHandles(IkWork& work, bool lock) {
    for (IkLink* l = work.links; l != nullptr; l = l->next) {
        if (l->end == nullptr || ParentLinkOf(l) == nullptr)
            continue;
        // ToggleLock flips the state, so it is called just where the lock differs from the one
        // wanted. Repeating the call changes nothing.
        if (((l->end->flags & kHandleLocked) != 0) != lock)
            ToggleLock(l->segment);
    }
}

// Redraws nothing: a handle shown in green stays so on screen until the skeleton is drawn again.
void ReleaseCurrentHandle(IkWork& work) {
    if (work.draggedHandle != nullptr)
        work.draggedHandle->flags &=
            static_cast<std::uint16_t>(~(kHandleCurrent | kHandleKeptCurrent));
    work.draggedHandle = nullptr;
}
