/*
 * Gives a patch its own material by matching its corner ids against the colour groups, and frees
 * that material again. PATCH_COLOR ties the two halves together: PatchMaterial sets it once a
 * colour record is stored, and FreePatchMaterial reads it to pick the matching release.
 */
#include "geometry/Patch.h"

#include "base/Memory.h"
#include "material/MaterialLayer.h"
#include "material/MaterialRegistry.h"
#include "sculpt/ColorList.h"

#include <algorithm>
#include <iterator>

namespace {

bool KeyHolds(const std::int32_t (&groupKey)[4], std::int32_t id) {
    return std::find(std::begin(groupKey), std::end(groupKey), id) != std::end(groupKey);
}

// Looks up each id anywhere in a group key, so corner order does not matter: the ids 5, 9, 2 match
// the key {2, 5, 9, 9}, and also the four-sided {2, 5, 7, 9}.
bool GroupHolds(const std::int32_t key[4], const ColorGroup& group, int ids) {
    for (int k = 0; k < group.keyCount; ++k) {
        bool all = true;
        for (int i = 0; i < ids && all; ++i)
            all = KeyHolds(group.keys[k], key[i]);
        if (all)
            return true;
    }
    return false;
}

} // namespace

Patch* PatchAt(RecordChunk* patches, std::size_t i) {
    return static_cast<Patch*>(ChunkArrayAt(patches, i));
}

void FreePatchMaterial(Patch& patch) {
    if ((patch.flags & PATCH_COLOR) != 0)
        FreeMaterialRecord(patch.material);
    else
        FreeLayerList(static_cast<MaterialLayer*>(patch.material));
    patch.material = nullptr;
    // Left set, the bit would have a layer list stored here later freed as a colour record.
    patch.flags &= static_cast<std::uint16_t>(~PATCH_COLOR);
}

bool ColourGroupHasTriPatch(const std::int32_t key[4], const ColorGroup& group) {
    return key[2] == key[3] && GroupHolds(key, group, 3);
}

bool ColourGroupHasQuadPatch(const std::int32_t key[4], const ColorGroup& group) {
    return key[2] != key[3] && GroupHolds(key, group, 4);
}

// Overwrites the pointer without freeing it and never clears PATCH_COLOR, so the patch must arrive
// without a material and with the bit clear, as a zeroed record does.
void PatchMaterial(const std::int32_t key[4], const ColorGroup* groups, Patch& patch, float frame) {
    patch.material = nullptr;
    for (const ColorGroup* g = groups; g != nullptr; g = g->next) {
        if (!ColourGroupHasTriPatch(key, *g) && !ColourGroupHasQuadPatch(key, *g))
            continue;
        // A group without a colour has -1 for its red.
        if (g->color[0] != -1.0f) {
            auto* colour = static_cast<PatchColor*>(AllocMaterialRecord(sizeof(PatchColor)));
            if (colour == nullptr)
                return;
            // Surface colours run blue, green, red; the group's run red, green, blue.
            std::reverse_copy(std::begin(g->color), std::end(g->color), colour->color);
            patch.material = colour;
            patch.flags |= PATCH_COLOR;
            return;
        }
        if (g->materialFile.Length() > 0) {
            // The search ends here even when the result is null; later groups are not tried.
            patch.material = FindOrLoadMaterialFile(g->materialFile, frame);
            return;
        }
    }
}
