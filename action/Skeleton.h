#pragma once
// The skeleton of a skeletal window: the handles at the ends of a figure's bones and the
// bones between them, drawn over the figure, picked with the mouse, anchored and locked; and
// the nearest control point of a model under the mouse, which the muscle and spine windows
// pick with.
//
// The window's background is black, so hiding draws the same shapes in black where they
// were last shown.

#include "base/ViewState.h"
#include "figure/IkRecords.h"

#include <cstdint>

class Segment;
class ViewCanvas;
struct ControlPoint;

// IkHandle::flags as the skeletal window uses them besides the solver's.
inline constexpr std::uint16_t kHandleCurrent = 0x2;
inline constexpr std::uint16_t kHandleUnpickable = kHandleChainStart;
inline constexpr std::uint16_t kHandleKeptCurrent = 0x10;

// The modes of DrawSkeleton and DrawChain.
inline constexpr int kSkeletonShow = 1;
inline constexpr int kSkeletonHide = 2;

inline constexpr std::uint32_t kHandleWhite = 0xFFFFFF;
inline constexpr std::uint32_t kHandleGreen = 0x00FF00;
inline constexpr std::uint32_t kHandleRed = 0x0000FF;
inline constexpr int kHandleRadius = 3;

// The segment whose bone a handle belongs to; null when it has none.
Segment* HandleBone(const IkHandle* handle);
// The handle at the tip of the segment's bone; null without one.
IkHandle* TipHandle(const Segment* segment);

// Among the pickable handles of bones that are not hidden, the one that projects nearest to
// the mouse (ties to the nearer one in depth); null when none projects.
IkHandle* PickNearestHandle(const IkWork& work, const ViewState& view, std::int16_t mouseX,
                            std::int16_t mouseY);
// For a model window: the point of the segment's display copy (its base twin not hidden)
// that projects nearest to the mouse, given relative to the view centre with y up, ties to
// the nearer one in depth. False when none projects; else the base point and its display
// twin.
bool PickNearestPoint(const ViewState& view, const Segment& segment, float mouseX, float mouseY,
                      ControlPoint** base, ControlPoint** display);

// Show: every handle of a visible bone is drawn where it is now (and remembered there) when
// it falls 3 pixels inside the render rectangle, then every visible bone as a white line.
// Hide: the same shapes in black where they were drawn, and the guide line.
void DrawSkeleton(IkWork& work, const ViewState& view, ViewCanvas& canvas, int mode);
// The same for the chain of the current handle, from its bone up to its chain root or a
// locked handle, and the guide line.
void DrawChain(IkWork& work, const ViewState& view, ViewCanvas& canvas, int mode);

// The link of the bone above; null for the root's and for a parent without one.
IkLink* ParentLinkOf(const IkLink* link);
// The links of a handle's chain: from its bone up the parent links to its chain root, or to
// a bone whose tip handle is locked. Calls visit(link) for each.
template <class Visit> void ForEachLinkUpChain(const IkHandle* handle, Visit visit);

// ---- handle operations --------------------------------------------------------------

// Anchors or frees the tip handle of the segment's bone and brings the chain-anchored flag
// of the chain root's link up to date. False without a tip handle.
bool ToggleAnchor(const Segment* segment);
// Locks or unlocks the tip handle of the segment's bone, handing the chain above it to a new
// chain root. False without a tip handle or a parent bone.
bool ToggleLock(const Segment* segment);
// The same hand-down for every handle of the work, locking or unlocking each.
void LockAllHandles(IkWork& work, bool lock);
// The current handle is no longer current.
void ReleaseCurrentHandle(IkWork& work);

template <class Visit> void ForEachLinkUpChain(const IkHandle* handle, Visit visit) {
    if (handle == nullptr)
        return;
    const Segment* root = handle->segment;
    int guard = 0;
    for (IkLink* link = handle->link; link != nullptr && guard < 4096; ++guard) {
        visit(link);
        if (link->segment == root || link->parentSegment == nullptr)
            return;
        IkLink* parent = ParentLinkOf(link);
        if (parent == nullptr || parent->end == nullptr ||
            (parent->end->flags & kHandleLocked) != 0)
            return;
        link = parent;
    }
}
