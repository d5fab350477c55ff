#pragma once
// Following a ray into the render tree and shading what it meets: the surface lit by the
// scene's lights with shadows, and the reflected and transmitted rays, each traced one level
// deeper.
//
// Every call fills two colours, blue, green, red: the shaded colour, and an unshadowed colour
// that sums the same light without the shadows' attenuation (the frame driver keeps it for
// its shadow buffer when shadows are on). The see-through factor says how much of the
// background shows through the ray's surfaces.
//
// The scene record is only read; what shading writes lives in the trace context, so several
// threads with their own contexts shade one frame with the same image as one.

#include "base/Vector3.h"

#include <cstdint>

class TraceContext;
struct ChoreographyRecord;
struct LightRecord;
struct RayHit;

// ChoreographyRecord::RenderFlags of a traced frame.
inline constexpr std::uint32_t kTraceShadows = 0x1;
inline constexpr std::uint32_t kTraceReflections = 0x2;

// A ray at this depth is black; no secondary ray starts at the depth before it.
inline constexpr std::int16_t kMaximumTraceDepth = 20;

// Clears what shading keeps in the context: the inside flag, the light loop's work record
// and the decal map's curves.
void ClearShadingState(TraceContext& context);

// The distance of the visible hit, or 1e8 when nothing visible was hit. A primary ray is
// traced at depth 0 with weight 1.0, medium 1.0, see-through 1.0 and distance so far 0.
float TraceRay(const ChoreographyRecord& scene, TraceContext& context, std::int16_t depth,
               float weight, const Vector3& origin, const Vector3& direction, float colour[3],
               float medium, float unshadowed[3], float& seeThrough, float distanceSoFar);

// The colour of the hit seen along the direction; the normal is turned towards the viewer
// and may be bent by the surface.
void ShadeHit(const ChoreographyRecord& scene, TraceContext& context, std::int16_t depth,
              float weight, Vector3& normal, const Vector3& direction, const RayHit& hit,
              float colour[3], float medium, float unshadowed[3], float& seeThrough,
              float distanceSoFar);

// Carries a shadow ray from the hit's point along the unit vector to the light, as far as the
// light, through the transparent occluders; `hit` is then the search's work record. True
// when some light arrives (a channel above 0.005), with the transmission per channel.
bool ShadowTransmission(const ChoreographyRecord& scene, TraceContext& context,
                        const Vector3& toLight, RayHit& hit, float distance, float transmission[3],
                        const LightRecord& light, float filterSize, bool inside);

// The direction refracted at the normal with the ratio of the media, c being |d . n|; false
// on total internal reflection, `out` then being the mirror direction.
bool Refract(float ratio, const Vector3& direction, const Vector3& normal, Vector3& out,
             float cosine);

// What a light gives a point: the vector towards the light, and for a Klieg how far out in
// its cone the point lies (r / R). False where the light does not reach: a Spot outside its
// cylinder, a Klieg behind itself or at or past the edge of its cone.
struct LightReach {
    Vector3 toLight;
    float coneFraction = 0.0f;
};
bool LightAtPoint(const LightRecord& light, const Vector3& point, LightReach& reach);
// Types 0 to 3 cast shadows; 4 to 7 are the same lights without; 8 is a Klieg without.
int LightKind(std::int16_t type);
bool LightCastsShadows(std::int16_t type);
