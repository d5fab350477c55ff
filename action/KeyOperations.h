#pragma once
// Editing every channel of a set at one frame: deleting the keys at a frame (Cut, Delete)
// and shifting the keys behind a frame (Insert Frames, Delete Frames), on one set, over a
// branch of a figure's skeletal sets, and over the selected points of a segment's muscles.
//
// Frames are whole numbers here: a key counts for the frame its x truncates to, plus one.
// Only present sets are touched.

#include "action/ChannelSet.h"
#include "geometry/ControlPoint.h"

#include <algorithm>
#include <cstdint>

class Segment;
class SelectionList;
struct ChannelSet;

// In every channel: at frame 1 the first key is emptied when it is the channel's only key
// (its memory given to `free`) and otherwise takes the channel's default; at any other frame
// the first key of that frame is unlinked and freed. A channel without such a key stays.
void DeleteKeysAtFrame(ChannelSet* set, std::int16_t frame, PointDeallocator free);
// The segment and, unless `onlyThis`, its following siblings: each present skeletal set, then
// what hangs below (the sub-figure's root, else the first child) with its siblings.
void DeleteBranchKeysAtFrame(Segment* segment, std::int16_t frame, PointDeallocator free,
                             bool onlyThis);
// In every channel, every key after the frame moves `count` frames; a key that a negative
// count brings to the frame or before it is deleted when a key before it remains. Keys at or
// before the frame never move.
void ShiftKeys(ChannelSet* set, std::int16_t frame, std::int16_t count);
// The branch walk of DeleteBranchKeysAtFrame with ShiftKeys.
void ShiftBranchKeys(Segment* segment, std::int16_t frame, std::int16_t count, bool onlyThis);
// The bias set, and the translate set of a record of both, of every muscle record of the
// segment's first binding whose point is in the selection.
void DeleteMuscleKeysAtFrame(Segment* segment, std::int16_t frame, PointDeallocator free,
                             const SelectionList& selection);

// The nearest key frame after, or before, the whole frame over the sets that visitSets(visit)
// hands to visit: 0 after and kNoKeyFrame before when there is none.
template <class VisitSets>
std::int16_t NextKeyFrameOfSets(VisitSets visitSets, std::int16_t frame) {
    std::int16_t next = kNoKeyFrame;
    visitSets([&](const ChannelSet* set) { next = std::min(next, NextKeyFrame(set, frame)); });
    return next == kNoKeyFrame ? 0 : next;
}
template <class VisitSets>
std::int16_t PrevKeyFrameOfSets(VisitSets visitSets, std::int16_t frame) {
    std::int16_t prev = -1;
    visitSets([&](const ChannelSet* set) { prev = std::max(prev, PrevKeyFrame(set, frame)); });
    return prev < 0 ? kNoKeyFrame : prev;
}
