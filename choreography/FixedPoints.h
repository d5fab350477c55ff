#pragma once
// Fixed control points: pins of a path's points to frames. Each entry says that the item
// following the path must be at this point at this frame; the pins become the item's "Ease"
// keys.
//
// The camera and its target keep their lists in globals of the scene, each light its own
// and its target's, each top-level figure its own and its figure target's.

#include "base/Memory.h"
#include "base/String.h"

#include <cstdint>

struct ChannelSet;
struct ControlPoint;

struct FixedControlPoint : PoolRecord {
    ControlPoint* point = nullptr;
    float frame = 0.0f;
    FixedControlPoint* next = nullptr;
};

inline constexpr std::uint16_t kFrameAlreadyFixed = 207;

// A new entry (point, frame) at the end of the list; null when out of memory.
FixedControlPoint* AddFixedPoint(FixedControlPoint** list, ControlPoint* point, float frame);
// Frees every entry and clears the list.
void FreeFixedPoints(FixedControlPoint** list);
// Every list of the scene: the camera's, its target's, the lights' and the figures'.
void FreeAllFixedPoints();
// Removes the entries at the frame.
void RemoveFixedPointAtFrame(FixedControlPoint** list, float frame);
// A deleted point: its entries leave every list of the scene.
void ForgetControlPoint(const ControlPoint* point);

// The frames of the point's entries as text, "%g" separated by commas, the entries taken out
// of the list.
void TakeFixedFramesText(FixedControlPoint** list, String* text, ControlPoint* point);
// An entry (point, frame) for each number of the comma-separated text; a frame the list
// already holds is added all the same after message 207. False when out of memory; what was
// added stays.
bool AddFixedFramesFromText(FixedControlPoint** list, const char* text, ControlPoint* point);

// For a set on a path of length L, keys "Ease" at each entry's frame with the percent of the
// path before the entry's point. False when a key cannot be set.
bool FixedPointsToEaseKeys(ChannelSet* set, const FixedControlPoint* list);
// Every list of the scene into its set: the camera's and its target's, each light's own and
// its target's (a "LIGHTTARGET" set is made for pins without one), each top-level figure's
// own (a figure set is made for pins without one) and its figure target's (a "CHARACTER
// TARGET" set chained to the figure set). False when memory runs out; the rest is not
// applied.
bool ApplyFixedControlPoints();
