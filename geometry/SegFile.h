#pragma once
// Model files (.seg, tag SCUL): the spline network of one segment, and loading a segment's
// model with its side files.
//
// The writer writes version 2. The reader reads version 1 and takes every other version
// for version 2. A damaged or truncated file is read as far as it goes and counts as read.

#include "base/String.h"
#include "base/Vector3.h"

#include <cstdint>

class Segment;
struct Spline;

inline constexpr std::int16_t kSegFileVersion = 2;

// Renumbers the points above the segment's largest id and writes the list; clears the
// segment's model change bit. False when the file cannot be made, or when a count would not
// fit its field (the user is told and the old file stays).
bool WriteSegmentFile(Segment* segment, const String& name, Spline* list);

// idOffset 0 loads: a new cache entry receives the splines, and *splineSlot and *pivotSlot
// are pointed at its fields. Any other offset imports: the new splines are linked at
// **splineSlot (the end of a model's list) and the pivot read into **pivotSlot, and an
// offset above 0 is added to every new id (-1 keeps them). *idOffset ends as the largest
// new id. False only when the file cannot be opened; *complete, when asked for, tells
// whether the file held everything it announced.
bool ReadSegmentFile(const String& name, Spline*** splineSlot, Vector3** pivotSlot, Vector3* boxMin,
                     Vector3* boxMax, std::int32_t* idOffset, bool* complete = nullptr);

// The segment's model, its display copy, its groups, decals and colour groups. False when
// the model cannot be read or copied.
bool LoadSegment(Segment* segment);
