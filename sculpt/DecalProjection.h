#pragma once
// Gluing a decal: every patch that lies under an opaque pixel of the decal's mask gets a map
// of its outline in the decal image's pixels, from the view's parallel projection.
//
// The pick buffer of the last preview says which patch was drawn at each pixel, so gluing
// asks it instead of casting rays; each mask pixel is looked at once and each patch mapped
// once per gluing, however many pixels cover it.

#include "base/Matrix4x3.h"

#include <cstdint>

struct BitPlanes;
struct DecalPatchMap;
struct PickBuffer;
struct RecordChunk;
struct ViewState;

// What one gluing works with: the view and its pick ids, where the next map goes, the
// factors, and a bit per patch number for the patches mapped so far.
struct DecalProjection {
    const ViewState* view = nullptr;
    const PickBuffer* pick = nullptr;
    RecordChunk* patches = nullptr;
    std::uint16_t patchCount = 0;
    DecalPatchMap** link = nullptr;
    // The window position of the decal's top-left pixel.
    float originX = 0.0f;
    float originY = 0.0f;
    // Window pixels to image pixels: 1 / the decal's scale.
    float factor = 1.0f;
    // The view's vertical scale times its zoom, and the zoom times the factor.
    float verticalFactor = 1.0f;
    float tangentFactor = 1.0f;
    std::uint8_t* visited = nullptr;
};

// Appends a map at *link for every patch an opaque mask pixel covers, in the order the rows
// meet them; *link is left at the end of the list. Pixels outside the render rectangle, over
// no patch (id 0) or over an id the patch array does not hold add nothing. False when memory
// runs out; the maps made so far stay.
bool ProjectDecal(const ViewState& view, const PickBuffer& pick, DecalPatchMap** link,
                  float originX, float originY, RecordChunk* patches, const BitPlanes& mask,
                  std::uint16_t patchCount, float factor);
// The map of patch n (1 for the first of the array), unless it was mapped already in this
// gluing; false when its map cannot be had.
bool MapDecalOntoPatch(DecalProjection& projection, const Matrix4x3& viewMatrix, std::uint16_t n);
// True when the patch was mapped already in this gluing; otherwise it is marked.
bool MarkPatchVisited(DecalProjection& projection, std::uint16_t n);
