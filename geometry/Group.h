#pragma once
// Named groups of control points and group files (.grp, tag GROU).
//
// Members are kept by control point id, so a group survives copying and reloading of the
// splines; an id that no longer exists is simply not found.

#include "base/Memory.h"
#include "base/String.h"
#include "base/Vector3.h"

#include <cstdint>

class Segment;
struct SelectionEntry;

struct Group : PoolRecord {
    Group* next = nullptr;
    String name;
    std::uint16_t memberCount = 0;
    Vector3 pivot;
    std::int32_t* memberIds = nullptr; // memberCount ids from the main pool
};

// Appends a group of the selected points (the points themselves, not their display copies).
bool CreateGroup(const SelectionEntry* selection, const String& name, Group** list,
                 const Vector3& pivot);
void FreeGroupList(Group** list);

// Writes the segment's groups beside its model and clears its group change bit. A segment
// without groups removes the file instead, so that deleted groups do not come back. False
// when the file cannot be written or removed, or a count would not fit (the user is told).
bool WriteGroupFile(Segment* segment);
// Replaces the list with the groups of the model's group file. False when there is none or
// it is damaged; the groups read before the damage stay, a group cut short with the ids
// read.
bool ReadGroupFile(const String& modelName, Group** list);
