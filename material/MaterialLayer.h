#pragma once
// Material layers: the entries of a segment's or a patch's list of materials, each pointing
// at a shared material of the material list.
//
// The material registry installs its lookup as the loader; until then no material name
// gives a layer.

#include "base/Memory.h"
#include "base/String.h"

#include <cstdint>

struct MaterialNode;

// Flag value: evaluate at the untransformed point.
inline constexpr std::int16_t kLayerUntransformed = 1;

struct MaterialLayer : PoolRecord {
    MaterialLayer* next = nullptr;
    MaterialNode* material = nullptr; // null: no material
    float scale = 1.0f;               // the texture scale / 100; the point is divided by it
    std::int16_t flag = 0;
};

// Frees every layer of the list; the materials stay in the registry.
void FreeLayerList(MaterialLayer* list);

using MaterialLoader = MaterialLayer* (*)(const String& name);
// Null removes it.
void SetMaterialLoader(MaterialLoader loader);
// A new layer on the material of that name (found in the registry or read from its file);
// null when there is no loader or the layer cannot be had.
MaterialLayer* FindOrLoadMaterial(const String& name);
