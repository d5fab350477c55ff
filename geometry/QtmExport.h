#pragma once
// The .qtm writer: a scene dumped frame by frame. Each frame gives every segment's
// transform; the first frame also gives each segment's surface as tables of shared points
// and normals, with a 3 x 3 grid of indices per patch.
//
// One file is open at a time, with its frame counter and the grids of the segment being
// written. Like the other writers it takes its target's place only when it is closed.

#include "base/Matrix4x3.h"
#include "base/String.h"
#include "base/Vector3.h"
#include "geometry/PointWeld.h"

#include <cstdint>

struct BicubicPatch;
struct Patch;
class Segment;

// The points of one patch's 3 x 3 grid, row by row from P0, with their normals and, once
// welded, the indices into the two tables.
struct QtmPatchGridRecord {
    Vector3 points[9];
    std::int32_t pointIndices[9];
    Vector3 normals[9];
    std::int32_t normalIndices[9];
    QtmPatchGridRecord* next;
};

// Both reset the frame counter; true when the file is open.
bool QtmOpen(const String& base);
bool QtmOpenFrame(const String& base, std::int16_t frame);
void QtmResetFrameCounter();
// Close the file opened by QtmOpen and by QtmOpenFrame; false when it could not be written.
bool QtmCloseRenderFile();
bool QtmClose();
// Drops the open file; the target stays as it was.
void QtmAbandon();

void QtmWriteFrame();
// The segment's lines; on the first frame also its tables. False only when the patches
// cannot be built then.
bool QtmWriteSegment(bool isChild, const Matrix4x3& matrix, Segment* segment);

void QtmConvertPatch(const Patch& patch);
void QtmPatchGrid(const BicubicPatch& patch, const Vector3& n0, const Vector3& n1,
                  const Vector3& n2, const Vector3& n3);
// One of the two shared tables while it is welded.
struct QtmPointTable {
    std::int32_t count = 0;
    Vector3* list = nullptr; // room for every point of the grids
    PointWeld weld;
};

// The index of the first entry within 0.0001 of the point in every axis, the point appended
// when there is none.
std::int32_t QtmAddUniquePoint(QtmPointTable& table, const Vector3& point);
void QtmWriteTables();
