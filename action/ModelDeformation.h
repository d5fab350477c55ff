#pragma once
// Showing a segment's model deformed by its motion at a frame: the display copy made again
// from the base splines, moved by the muscles and bent by the spine.
//
// The display copy is a cache of the base model deformed at one frame. The segment's
// display-stale bit and its kMusclesApplied and kSpineApplied bits tell whether it is
// current; the muscle and spine windows rebuild it before a drawing when it is not.

#include <cstdint>

class Segment;
struct ActionEditState;
struct SculptEditState;

// A model window's display flags: the muscles applied when drawing a frame for the renderer,
// and the model bent by its spine.
inline constexpr std::uint16_t kModeDeformMuscles = 0x1;
inline constexpr std::uint16_t kModeDeformSpine = 0x2;

// The display copy made from the base splines again, with the muscles at the frame when
// asked and bent by the spine when asked and the segment has one. kMusclesApplied is left
// to the caller; kSpineApplied tells whether the spine bent it. Tangents are the caller's.
void DeformDisplayCopy(Segment& segment, bool muscles, bool spine, float frame);

// Before a muscle or spine window draws: the current frame becomes the action state's; when
// the top figure of the edit state has another action state's channels loaded, or was asked
// to load them again, they are loaded for this state's action; then the display copy is
// rebuilt (muscles always, the spine by the display flags, tangents after) when forced, when
// it is stale or shows other deformations than the flags ask, or when the edit state asks.
// True when the action channels had to be loaded again.
bool UpdateDeformedModel(Segment& segment, SculptEditState& editState, ActionEditState& actionState,
                         std::uint16_t displayFlags, bool force);
