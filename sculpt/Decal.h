#pragma once
// Decals: images stuck onto a segment's patches, each with the patch maps that gluing made.

#include "base/Memory.h"
#include "base/Vector3.h"
#include "material/BitPlanes.h"

#include <cstdint>

class Segment;
struct ImageRecord;
struct SculptEditState;

// Where a glued decal lies on one patch: the patch's corners c0..c3 (points 0-3) and the
// first (4-7) and second (8-11) tangents of its four edges, in decal image pixels.
struct DecalPatchMap : PoolRecord {
    Vector3* points[12] = {}; // into one block of twelve vectors, owned by the map
    std::int32_t key[4] = {}; // the corner ids of the patch the map belongs to
    DecalPatchMap* next = nullptr;
};

inline constexpr std::uint8_t kDecalSeeThrough = 1;
inline constexpr float kDecalNotSized = -2.0f;

struct Decal : PoolRecord {
    std::uint8_t type = 0; // 0 Normal ... 17 Cookie-Cut; its name is string 330 + type
    Decal* next = nullptr;
    DecalPatchMap* maps = nullptr;
    float value = 0.0f;
    ImageRecord* image = nullptr; // in the image cache, not owned
    ImageRecord* interfaceImage = nullptr;
    std::int16_t wait = 0;
    std::int16_t start = 0;
    std::int16_t end = 0;
    std::int16_t step = 0;
    std::int16_t hold = 0;
    std::int16_t playMode = 0;
    std::uint8_t imageForInterface = 0; // 0 none, 1 sequence, 2 its own image
    std::uint8_t glueFlags = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    float scale = kDecalNotSized;
    float scaleY = 0.0f;
};

// A new decal: every field zero but `scale`, which says it is not sized yet. Null without
// memory.
Decal* AllocDecal();
// The record alone; its maps are the caller's.
void FreeDecal(Decal* decal);
// The decal with every map it holds.
void FreeDecalAndMaps(Decal* decal);

// A map with its block of twelve zero vectors; null when either cannot be had.
DecalPatchMap* AllocDecalPatchMap();
void FreeDecalPatchMap(DecalPatchMap* map);
// Every decal with its maps; the head becomes null.
void FreeDecalList(Decal** list);

// The current decal's mask at its size on the screen, one plane, 1 where the decal is
// opaque. The window code makes it from the overlay; it no longer fits, and is freed, once
// the size or the decal changes.
extern BitPlanes DecalMask;
bool DecalMaskExists();
void FreeDecalMask();

// The decal `index` steps from the head of the segment's list becomes the current decal
// (none past the end), and the mask goes.
void SelectDecalByIndex(const Segment& segment, SculptEditState& state, int index);
// The current decal's place in the list; 0 for the head, and when there is none.
std::uint16_t CurrentDecalIndex(const Segment& segment, const SculptEditState& state);
