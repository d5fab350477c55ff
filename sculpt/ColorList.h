#pragma once
// Colour lists (.col, tag COLO): the colour groups of a segment, each a named colour or a
// material file, with the keys of the patches that wear it.

#include "base/Memory.h"
#include "base/String.h"

#include <cstdint>
#include <cstdio>

class Segment;
struct EditContext;
struct Patch;
struct SculptEditState;

struct ColorGroup : PoolRecord {
    ColorGroup() = default;
    ~ColorGroup();
    ColorGroup(const ColorGroup&) = delete;
    ColorGroup& operator=(const ColorGroup&) = delete;

    // A group with a negative red applies its material file; any other is a colour.
    bool IsMaterialGroup() const { return color[0] < 0.0f; }

    ColorGroup* next = nullptr;
    String materialFile;
    String name;
    float color[3] = {}; // red, green, blue
    std::int16_t keyCount = 0;
    std::int32_t (*keys)[4] = nullptr; // the corner ids of each patch, from the main pool
};

inline constexpr std::int16_t kColorListVersion = 4;

void FreeColorList(ColorGroup** list);
// Appends the groups of the stream to the list; false, with the list as it was, when the
// stream is damaged.
bool ReadColorList(std::FILE* stream, ColorGroup** list);
// A colour group without a name is named "untitled" first. False, with nothing written,
// when a count would not fit its field (the user is told).
bool WriteColorList(std::FILE* stream, ColorGroup* first);

// ---- the colour tool ----------------------------------------------------------------

// The group `index` steps from the head of the segment's list becomes the current colour
// group; none past the end.
void SelectColorGroupByIndex(const Segment& segment, SculptEditState& state, int index);
// The current group's place in the list; 0 for the head, and when there is none.
std::uint16_t CurrentColorGroupIndex(const Segment& segment, const SculptEditState& state);

// The selected patches wear the current colour group, and no other group. The selection
// is emptied in every case. False when memory ran out: the group then keeps the keys it
// had (or every other group keeps its own), and nothing but the selection changed.
bool ApplyColorToSelection(EditContext& context);
// The selected patches leave every colour group; the selection is emptied. False when
// memory ran out, with the groups as they were.
bool RemoveColorFromSelection(EditContext& context);
// The keys of the selected patches that the group does not hold yet, appended to its keys
// in patch order. False, with the group unchanged, when the patches cannot be found, the
// user stops the search, memory runs out, or the group would hold more keys than its count
// can say.
bool CollectSelectedPatchKeys(Segment& segment, ColorGroup& group);
// Every corner that is a control point is selected.
bool PatchIsSelected(const Patch& patch);
// Every key of the other groups that names a patch of the group's keys goes. False when a
// group's smaller array cannot be had: that group keeps all its keys.
bool RemoveKeysFromOtherGroups(ColorGroup* list, const ColorGroup& group);
