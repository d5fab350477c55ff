#pragma once
// Finding the decals glued onto a patch.

#include <cstdint>

struct Decal;
struct DecalPatchMap;

// The first map of the decal list, after `after` (from the start when null), whose corner
// ids hold all four keys in any order; stores it and its decal. False when none is left.
bool FindDecalPatch(Decal* decals, const std::int32_t key[4], Decal** decal, DecalPatchMap** map,
                    const DecalPatchMap* after);
