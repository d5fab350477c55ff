#pragma once
// The DXF writer: every finished sub-patch of the subdivider becomes one 3DFACE entity.
//
// One file is open at a time. It is written beside its target and takes the target's place
// only when it is closed, so an export that fails or is given up leaves no half file.

#include "base/String.h"
#include "base/Vector3.h"

#include <cstddef>
#include <cstdint>

// True when the file is open and its header written.
bool DxfOpen(const String& base, std::int16_t frame);
// One face whose first three vertices are b, c, d and whose fourth is a.
bool DxfWriteFace(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
// Writes the trailer and puts the file in place; false when anything could not be written.
bool DxfClose();
// Drops the open file; the target stays as it was.
void DxfAbandon();

// What was written so far, and taking the faces written after a mark back.
std::size_t DxfMark();
void DxfRewind(std::size_t mark);
