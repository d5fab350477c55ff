#pragma once
// The patch record: a closed loop of three or four spans found in a segment's splines.
//
// The tangent slots point at the control points' own tangent vectors, so a patch follows
// tangent changes until it is rebuilt. A slot's negation bits say that its stored tangents
// point against the slot's direction.
//
// Edge slots: 0 runs c0 -> c1, 1 c1 -> c2, 2 c3 -> c2, 3 c0 -> c3; the first tangent of a
// slot belongs to its start corner. A three-sided patch has c3 == c0 and slot 3 collapsed.

#include "base/Vector3.h"

#include <cstdint>

struct ColorGroup;
struct ControlPoint;
struct MaterialLayer;
struct RecordChunk;

// Negation bits of edge slot k: 0x03 << 2k.
inline constexpr std::uint16_t kSlotNegated[4] = {0x03, 0x0C, 0x30, 0xC0};
// Corner k holds a ControlPoint.
inline constexpr std::uint16_t kCornerIsPoint[4] = {0x100, 0x200, 0x400, 0x800};
// `material` holds a PatchColor.
inline constexpr std::uint16_t PATCH_COLOR = 0x8000;

struct Patch {
    std::uint16_t flags;
    ControlPoint* corners[4];
    const Vector3* firstTangents[4];
    const Vector3* secondTangents[4];
    // The ids of the corner points, each taken at the top of its stack; identifies the patch
    // for colour groups and decals across rebuilds.
    std::int32_t key[4];
    // The patch's layer list, its PatchColor when PATCH_COLOR is set, or null for the
    // segment's layers.
    void* material;
};

// The colour a colour group gives a patch, blue, green and red as every surface colour.
struct PatchColor {
    float color[3];
};

Patch* PatchAt(RecordChunk* patches, std::size_t i);

// Frees the patch's colour record or layer list and clears the colour bit.
void FreePatchMaterial(Patch& patch);

// A three-sided key (key[2] == key[3]) whose first three ids some key of the group holds.
bool ColourGroupHasTriPatch(const std::int32_t key[4], const ColorGroup& group);
// A four-sided key whose four ids some key of the group holds.
bool ColourGroupHasQuadPatch(const std::int32_t key[4], const ColorGroup& group);
// The first group naming the patch gives it its colour (setting PATCH_COLOR) or a layer on
// its material at the frame; a group with neither goes on to the next. No group, a material
// that is "default" or whose file gives none, or a record that cannot be had leaves the
// material null, so that the patch wears the segment's layers.
void PatchMaterial(const std::int32_t key[4], const ColorGroup* groups, Patch& patch,
                   float frame = 1.0f);
