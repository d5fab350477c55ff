#include "sculpt/Decal.h"

#include <new>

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
        for (DecalPatchMap* m = d->maps; m != nullptr;) {
            DecalPatchMap* after = m->next;
            FreeDecalPatchMap(m);
            m = after;
        }
        delete d;
        d = next;
    }
    *list = nullptr;
}
