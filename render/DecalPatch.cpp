#include "render/DecalPatch.h"

#include "sculpt/Decal.h"

#include <algorithm>
#include <iterator>

namespace {

bool HoldsAllKeys(const DecalPatchMap& map, const std::int32_t key[4]) {
    return std::all_of(key, key + 4, [&](std::int32_t id) {
        return std::find(std::begin(map.key), std::end(map.key), id) != std::end(map.key);
    });
}

} // namespace

bool FindDecalPatch(Decal* decals, const std::int32_t key[4], Decal** decal, DecalPatchMap** map,
                    const DecalPatchMap* after) {
    bool passed = after == nullptr;
    for (Decal* d = decals; d != nullptr; d = d->next) {
        for (DecalPatchMap* m = d->maps; m != nullptr; m = m->next) {
            if (!passed) {
                passed = m == after;
                continue;
            }
            if (HoldsAllKeys(*m, key)) {
                *decal = d;
                *map = m;
                return true;
            }
        }
    }
    return false;
}
