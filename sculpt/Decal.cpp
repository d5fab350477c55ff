/*
 * Creates and frees decals with their linked patch maps, and handles the current decal and the one
 * mask shared by the program. Freeing a list goes down through its decals to their maps. Selecting
 * a decal discards the mask.
 */
#include "sculpt/Decal.h"

#include "base/RecordList.h"
#include "geometry/Segment.h"
#include "sculpt/EditState.h"

#include <new>

BitPlanes DecalMask;

Decal* AllocDecal() {
    return new Decal;
}

void FreeDecal(Decal* decal) {
    // Frees the record alone; maps still linked to it would be lost, so FreeDecalAndMaps releases
    // them first.
    delete decal;
}

void FreeDecalAndMaps(Decal* decal) {
    for (DecalPatchMap* m = decal->maps; m != nullptr;) {
        DecalPatchMap* after = m->next;
        FreeDecalPatchMap(m);
        m = after;
    }
    FreeDecal(decal);
}

DecalPatchMap* AllocDecalPatchMap() {
    auto* map = new DecalPatchMap;
    if (map == nullptr)
        return nullptr;
    void* block = PoolAllocMaterial(12 * sizeof(Vector3));
    if (block == nullptr) {
        delete map;
        return nullptr;
    }
    auto* v = static_cast<Vector3*>(block);
    // The twelve points share one block, and points[0] holds its address. FreeDecalPatchMap frees
    // the block through it, so that pointer must not be redirected.
    for (int i = 0; i < 12; ++i)
        map->points[i] = new (&v[i]) Vector3{};
    return map;
}

void FreeDecalPatchMap(DecalPatchMap* map) {
    PoolFreeMaterial(map->points[0]);
    delete map;
}

void FreeDecalList(Decal** list) {
    for (Decal* d = *list; d != nullptr;) {
        Decal* next = d->next;
        FreeDecalAndMaps(d);
        d = next;
    }
    *list = nullptr;
}

bool DecalMaskExists() {
    return DecalMask.planes[0] != nullptr;
}

void FreeDecalMask() {
    FreeBitPlanes(&DecalMask);
}

void SelectDecalByIndex(const Segment& segment, SculptEditState& state, int index) {
    state.currentDecal = RecordAt(segment.decals, index);
    FreeDecalMask();
}

std::uint16_t CurrentDecalIndex(const Segment& segment, const SculptEditState& state) {
    const int index = RecordIndex<Decal>(segment.decals, state.currentDecal);
    return static_cast<std::uint16_t>(index > 0 ? index : 0);
}
