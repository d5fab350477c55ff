#pragma once
// Selection lists of control points.
//
// An entry names a point of a segment's base splines and, when there is one, the same point
// in the segment's display copy; both carry kSelected while the entry exists. The saved
// fields keep what a move undo restores.

#include "base/Memory.h"
#include "base/Vector3.h"

#include <cstdint>

struct ControlPoint;

struct SelectionEntry : PoolRecord {
    ControlPoint* point = nullptr;
    ControlPoint* displayCopy = nullptr;
    Vector3 savedPosition;
    float savedBias[6] = {}; // alpha, gamma and magnitude in, then out
    std::uint32_t savedFlags = 0;
    SelectionEntry* next = nullptr;
};

// Appends an entry for the point unless it has one; false, with the list unchanged, when
// no entry can be had.
bool SelectPoint(SelectionEntry** list, ControlPoint* point, ControlPoint* displayCopy);
// Removes the point's entry and clears kSelected on the point and its display copy.
void DeselectPoint(SelectionEntry** list, ControlPoint* point);
void FreeSelectionEntry(SelectionEntry* entry);
bool IsPointSelected(const ControlPoint* point);
