#pragma once
// The surface at a ray's hit: the owner's materials in its surface space, the patch's own
// colour or materials, the projection maps and decals, and the bumps of wave sources and
// roughness; and how much light an occluder of a shadow ray lets through.
//
// Evaluation only reads the scene, the materials (brought to the frame before it) and the
// frame's preloaded images; what it writes lives in the trace context.

#include "base/Matrix4x3.h"
#include "base/Vector3.h"
#include "material/SurfaceValues.h"

#include <cstdint>

class RenderObject;
class Segment;
class TraceContext;
struct MaterialLayer;
struct RayHit;

// Flag bit of EvaluateSurface: the transparency lets light straight through instead of
// refracting it.
inline constexpr std::uint16_t kStraightThrough = 0x20;

// What an object that carries a surface gives it: a segment, a primitive (with its segment's
// copies) or a particle emitter.
struct SurfaceOwner {
    MaterialLayer* layers = nullptr;
    const Matrix4x3* matrix = &IdentityMatrix; // into the surface space: R (p + t)
    Segment* segment = nullptr;                // model bounds, projection maps and decals
    bool isSegment = false;                    // Kind 20: its projection maps apply
    std::uint8_t renderFlags = 0;
};
SurfaceOwner OwnerSurface(RenderObject* owner);

// The map and decal types' effect of a sample c with weight w and the map's value v on the
// surface being evaluated; `diffuse` is the factor the colour is finally scaled by.
void ApplyMapSample(std::uint8_t type, const float c[3], float w, float v, SurfaceValues& surface,
                    float& diffuse, std::uint16_t& flags);
// What a map or decal does where it gives no sample: a cookie-cut makes the surface fully
// transparent, straight through; the others leave it.
void ApplyMapMiss(std::uint8_t type, SurfaceValues& surface, std::uint16_t& flags);

// The surface values at the hit, the normal bent by bumps, and the flag kStraightThrough when
// a map or decal asks for it. `filterSize` is the width of a pixel at the hit in scene units.
// Returns 0.
std::int16_t EvaluateSurface(TraceContext& context, SurfaceValues& surface, Vector3& normal,
                             const RayHit& hit, float filterSize, std::uint16_t& flags, int frame);

// The transmission (blue, green, red) of the occluder at the hit, and whether it is a solid,
// whose transparency comes from its material rather than a transparency or cookie-cut map or
// decal. A transparency stored negative gives a negative transmission, which blocks.
void EvaluateShadowSurface(TraceContext& context, const Vector3& normal, const RayHit& hit,
                           float transmission[3], bool& solid, float filterSize, int frame);
