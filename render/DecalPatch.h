#pragma once
// The decals glued onto a patch: finding their maps, and where a point of the patch lies in a
// decal's image.
//
// A patch map is a patch of its own in the decal image's pixel space: its corners and edge
// tangents as gluing stored them, already pointing along the patch's edges. Hermite spans
// run from c0 to c1 and from c3 to c2 in u, and a Hermite cubic in v between them, its end
// tangents blended in u from the tangents of the edges c0 -> c3 and c1 -> c2.

#include "base/Vector3.h"
#include "geometry/SpanCurve.h"
#include "material/ImagePixel.h"

#include <cstdint>

struct Decal;
struct DecalPatchMap;
struct RayHit;

// The map's curves, worked out for each position asked of the map.
struct DecalMapState {
    const DecalPatchMap* map = nullptr; // the map the curves are of, or null
    CubicPolynomial alongU0;            // c0 -> c1
    CubicPolynomial alongU1;            // c3 -> c2
    Vector3 base0, change0;             // v tangent at c0, and its change to c1
    Vector3 base1, change1;             // v tangent at c3, and its change to c2
    bool threeSided = false;            // c0 and c3 coincide
};

// Forgets the map the state was worked out for.
void ClearDecalMapState(DecalMapState& state);
// Works out the map's curves into the state; false (the state cleared) when the map lacks a
// point.
bool PrepareDecalMapState(const DecalPatchMap& map, DecalMapState& state);
// The image point of the patch parameters (u, v) on the prepared map.
Vector3 EvaluateDecalMapPoint(const DecalMapState& state, float u, float v);

// The first map of the decal list, after `after` (from the start when null), whose corner
// ids hold all four keys in any order; stores it and its decal. False when none is left.
bool FindDecalPatch(Decal* decals, const std::int32_t key[4], Decal** decal, DecalPatchMap** map,
                    const DecalPatchMap* after);

// The decal's image timing.
ImageSequenceSettings DecalSequence(const Decal& decal);

// Where the hit lies in the image of the map: the map's points at the corners of the hit's
// triangle, weighted by the hit's u and v; the state is prepared for the map. False when the
// map lacks a point.
bool DecalImagePosition(DecalMapState& state, const DecalPatchMap& map, const RayHit& hit,
                        Vector3& position);

// The decal's colour and weight at the hit; a bump decal bends the normal by the slope of
// its image's blue channel. The filter size counts in image pixels. False when the hit lies
// where the image has no pixel that counts.
bool SampleDecal(DecalMapState& state, Decal& decal, const DecalPatchMap& map, float sample[3],
                 float* weight, const RayHit& hit, Vector3& normal, float filterSize, int frame);
