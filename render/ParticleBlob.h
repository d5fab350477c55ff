#pragma once
// The particles of an emitter as the ray tracer sees them: boxes hung into the render tree,
// and the one blobby surface a ray finds among them.
//
// Each particle adds to a point's field (1 - d^2 / r^2)^2 within its radius; the surface lies
// where the field reaches the threshold of the emitter. A search's hit list holds each
// particle's entry into its box and its exit; the surface is marched between them. Every
// step only reads the particles, which change between frames, and writes the search's own
// trace context, so that any number of threads trace one image as one would.

#include "base/Vector3.h"

#include <cstdint>

class Particle;
class ParticleEmitter;
class TraceContext;
struct HitNode;
struct RayHit;

// Gives every particle its box, its position plus and minus its radius, and returns their
// union; the inverted box of an empty chain when there are none. A particle whose position,
// velocity or radius is not a number gets the inverted box, which no ray meets and no union
// widens by.
void EmitterBounds(ParticleEmitter* emitter, Vector3& boxMin, Vector3& boxMax);

// The answer of a search that met particles: true with the nearer of the first blob surface
// its particles' intervals show and the nearest visible surface of anything else (by the
// rules of FindHits), false for neither. A blob hit is owned by its particle's emitter, and
// its normal is left in the context.
bool ResolveBlobHit(TraceContext& context, const Vector3& origin, const Vector3& direction,
                    RayHit& hit);

// The particles that take part in the field along one interval of the ray: those whose boxes
// the ray has not left before the interval starts, in the order of their exits along the
// ray, less those it only enters after the interval ends, whose terms there are zero.
struct BlobInterval {
    const Particle* const* particles = nullptr;
    int count = 0;
    float threshold = 0.0f; // the strength factor of the marching particle's emitter
};

// The field of the interval's particles at p, less the threshold.
float BlobField(const BlobInterval& interval, const Vector3& p);
// Marches the ray from t0 towards t1 for the surface, where the field is within 0.1 of the
// threshold; a hit writes the distance, the point, the particle and its emitter, and the blob
// normal. False when the interval shows no surface, a step no longer moves along the ray, or
// the march takes too many steps.
bool MarchBlob(TraceContext& context, const BlobInterval& interval, Particle* particle,
               const Vector3& origin, const Vector3& direction, float t0, float t1, RayHit& hit);
// The average direction from the interval's particles that hold the point to the point,
// normalised, as the context's blob normal; zero when none holds it.
void BlobNormal(TraceContext& context, const BlobInterval& interval, const Vector3& point);
void ResetBlobNormal(TraceContext& context);
