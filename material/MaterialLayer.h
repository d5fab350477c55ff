#pragma once
// Material layers: the entries of a segment's, a patch's, a decal's or an emitter's list of
// materials, each pointing at a shared material of the material list. A list is evaluated
// in order into one record of surface values, each layer at the point divided by its scale.
//
// Every layer alive is known, so that a material replaced in the list (the material window
// turns a root into another kind of node) hands its layers on to its replacement.

#include "base/Memory.h"

#include <cstddef>
#include <cstdint>

struct MaterialNode;

// Flag value: evaluate at the untransformed point.
inline constexpr std::int16_t kLayerUntransformed = 1;

// The material pool's allocation for layers, turbulence and colour records; zero-filled,
// null when memory runs out.
void* AllocMaterialRecord(std::size_t size);
void FreeMaterialRecord(void* record);

struct MaterialLayer : PoolRecord {
    MaterialLayer() : MaterialLayer(nullptr) {}
    explicit MaterialLayer(MaterialNode* material);
    ~MaterialLayer();
    // A copy would be a second entry under one link: copy the fields into a new layer.
    MaterialLayer(const MaterialLayer&) = delete;
    MaterialLayer& operator=(const MaterialLayer&) = delete;

    MaterialLayer* next = nullptr;
    MaterialNode* material = nullptr; // not owned; null: no material
    float scale = 1.0f;               // the texture scale / 100; the point is divided by it
    std::int16_t flag = 0;

private:
    friend void RepointMaterialLayers(const MaterialNode* from, MaterialNode* to);
    friend int CountLayersOn(const MaterialNode* material);
    MaterialLayer* previousAlive = nullptr;
    MaterialLayer* nextAlive = nullptr;
};

// Frees every layer of the list; the materials stay in the registry.
void FreeLayerList(MaterialLayer* list);
// Every layer on `from` is put on `to`.
void RepointMaterialLayers(const MaterialNode* from, MaterialNode* to);
// How many layers alive are on the material.
int CountLayersOn(const MaterialNode* material);
