#pragma once
// A named motion path of the scene: a key spline of points in space that items follow, and
// the measures along it.
//
// The points are linked by next; the last point of a closed path carries kClosesSpline and
// links back to the first. Channel sets name the path they follow and are bound to it by
// name when they are read. An item's "Ease" channel says how far along the path it is, in
// percent of the path's arc length; without "Ease" keys it travels evenly over the scene.
//
// Arc length is measured as the spans are drawn: each span is the Hermite cubic from its end
// point N back to its start point P (N's out tangent at N, P's in tangent at P), walked in 30
// equal parameter steps, its length the sum of the chords.

#include "base/Memory.h"
#include "base/String.h"
#include "base/Vector3.h"

#include <cstdint>

struct ChannelSet;
struct ControlPoint;

struct Path : PoolRecord {
    // Frees the points, which come from the scene pool.
    ~Path();

    Path* next = nullptr;
    ControlPoint* firstKey = nullptr;
    String name;
};

inline constexpr std::uint16_t kDuplicatePathName = 206;

// The arc length of the span from the point to its next point; 0 without a next point.
float SegmentLength(const ControlPoint* point);
// The arc length of the whole path from the point, a closing span included; 1.0 for a point
// without a next point.
float PathLength(const ControlPoint* first);
// The position, and the span's derivative there (which points from the span's end back to
// its start), at the distance along the path. Past the end: the point where the walk stopped
// and its out tangent. A single point: its position, the direction left alone. The length of
// the path up to where the search stopped.
float PathPointAtDistance(const ControlPoint* first, float distance, Vector3& position,
                          Vector3& direction);

// How far along its path an item is at the frame, as a fraction: "Ease" x 0.01 when channel 0
// has keys, else (frame - 1) / (length - 1) capped at 1. A scene of one frame gives 0 up to
// frame 1 and 1 after.
float EaseFraction(const ChannelSet* set, float frame, float length);
// Where the set's item stands at the frame and the path's direction there. A set that is not
// present gives 0 with the outputs left alone; no path, or a path of one point, gives -1
// with the origin (or the point) and the direction (0, 0, -1). Otherwise the distance along
// the path.
float PathPositionAtFrame(Vector3& position, Vector3& direction, float frame, float length,
                          const ChannelSet* set);

// Names the path "path" and the smallest number from 0 that no other path of the list has
// (exact comparison). False, with the name as it was, when out of memory.
bool MakeUniquePathName(Path* paths, Path* path);
// Gives the path the name, "0" appended until no other path of the list has it; *renamed
// tells whether it was. False, with the name as it was, when out of memory.
bool GiveUniquePathName(Path* paths, Path* path, const String& name, bool* renamed);
// Gives the path the name; a name another path has gets "0" appended until it is unique, and
// the user is told (message 206).
bool RenamePath(Path* paths, Path* path, const String& name);
// Unlinks the path from the list and frees it with its points.
void RemovePath(Path** paths, Path* path);
// Frees every path of the list.
void FreePaths(Path** paths);
