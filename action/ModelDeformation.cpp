/*
 * Decides whether a segment's display copy still fits what is asked and rebuilds it if not.
 * UpdateDeformedModel sets CurrentFrame, binds the channels and weighs the flags;
 * DeformDisplayCopy then starts from the base splines, applies the muscles and after them the
 * spine. A changed frame does not by itself cause a rebuild: that takes one of the flags, a reload
 * or force.
 */
#include "action/ModelDeformation.h"

#include "action/ActionEditState.h"
#include "action/ActionFile.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "base/ViewState.h"
#include "choreography/ActionEntry.h"
#include "figure/Figure.h"
#include "geometry/Segment.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/EditState.h"

namespace {

// The edit state's request to make the display copy again.
constexpr std::uint32_t kRebuildDisplayCopy = DISPLAY_FLATTENED;

} // namespace

void DeformDisplayCopy(Segment& segment, bool muscles, bool spine, float frame) {
    // Starting from the base again keeps one frame's deformation from piling up on another's.
    if (segment.baseSplines != nullptr)
        SyncDisplaySplines(*segment.baseSplines, segment.displaySplines);
    segment.flags2 &= static_cast<std::uint8_t>(~kSpineApplied);
    if (muscles)
        ApplyMuscles(&segment, frame);
    if (spine && segment.spineChain != nullptr) {
        ApplySpine(segment.spineChain, frame);
        ApplySpineToPoints(&segment);
    }
}

bool UpdateDeformedModel(Segment& segment, SculptEditState& editState, ActionEditState& actionState,
                         std::uint16_t displayFlags, bool force) {
    CurrentFrame = actionState.currentFrame;
    // Done ahead of the early return, since a reload makes the copy outdated.
    const bool reloaded = BindActionStateChannels(editState.topFigure, actionState);
    const bool spine = (displayFlags & kModeDeformSpine) != 0;
    const bool spineShown = (segment.flags2 & kSpineApplied) != 0;
    // The spine test works both ways: a bend that is wanted but not shown, or shown but no longer
    // wanted.
    const bool rebuild = force || reloaded || (segment.dirty & kDirtyDisplayStale) != 0 ||
                         (segment.flags2 & kMusclesApplied) == 0 || spine != spineShown ||
                         (editState.editFlags & kRebuildDisplayCopy) != 0;
    if (!rebuild)
        return reloaded;
    segment.dirty &= ~kDirtyDisplayStale;
    editState.editFlags &= ~kRebuildDisplayCopy;
    DeformDisplayCopy(segment, true, spine, CurrentFrame);
    segment.flags2 |= kMusclesApplied;
    UpdateSplines(segment.displaySplines);
    return reloaded;
}
