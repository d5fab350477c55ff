#pragma once
// Fixed control points: pins of a path's points to frames. Each entry says that the item
// following the path must be at this point at this frame; the pins become "Ease" keys.

#include "base/Memory.h"
#include "base/String.h"

struct ChannelSet;
struct ControlPoint;

struct FixedControlPoint : PoolRecord {
    ControlPoint* point = nullptr;
    float frame = 0.0f;
    FixedControlPoint* next = nullptr;
};

// A new entry (point, frame) at the end of the list; null when out of memory.
FixedControlPoint* AddFixedPoint(FixedControlPoint** list, ControlPoint* point, float frame);
// Frees every entry and clears the list.
void FreeFixedPoints(FixedControlPoint** list);
