#pragma once
// The render object of a particle material and its particles.
//
// Every step of the scene's simulation new particles leave random points of the patches of
// the segment that wears the material, along the surface normal; they fall under a fixed
// gravity with drag, bounce off the scene's objects and are drawn as dots in the views. For a
// ray-traced frame the emitter and its particles are hung into the render tree, where each
// particle is a box; the ray tracer finds one blobby surface among them.

#include "base/Matrix4x3.h"
#include "base/Memory.h"
#include "base/Vector3.h"
#include "geometry/Noise.h"
#include "render/RenderTree.h"

#include <cstdint>

class ParticleEmitter;
class Segment;
class TraceContext;
class ViewCanvas;
struct ChoreographyRecord;
struct MaterialLayer;
struct RecordChunk;
struct ViewState;

// Polled between particles while they are drawn; true stops the drawing.
using ParticleDrawAbort = bool (*)();

// One particle of an emitter; the render tree meets it as a box.
class Particle : public BinNode {
public:
    // Particles live in the particle pool; null when it has no room.
    static void* operator new(std::size_t n) noexcept { return ParticlePoolAlloc(n); }
    static void operator delete(void* p) noexcept { ParticlePoolFree(p); }

    // For this particle and every following one whose box the ray meets: a hit where the
    // ray enters the box (piece flag 0) and one where it leaves it (1), each carrying the
    // other's distance in u, owned by the emitter.
    void Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) override;
    // The normal of the blob surface found by the last search of the thread's tracing
    // context; zero outside a trace.
    void SurfaceNormal(const RayHit& hit, Vector3& normal) override;
    std::int16_t Kind() override { return kParticleKind; }
    // Particles are freed only with their emitter's list.
    void Destroy() override {}

    // Position, velocity and radius are all finite numbers: only such a particle takes part
    // in boxes, blobs and drawing.
    bool IsFinite() const;

    Particle* nextParticle = nullptr;
    Vector3 position;
    Vector3 tailPoint;
    Vector3 velocity;
    Vector3 acceleration;
    float speed = 0.0f;     // |velocity| at the last move
    float birthTime = 0.0f; // the scene's particle time when emitted
    float mass = 0.0f;      // the emitter's mass x radius squared
    float radius = 0.0f;
    float radiusSquared = 0.0f;
    std::uint8_t flags = 0; // bit 0 cleared every step
    ParticleEmitter* emitter = nullptr;
};

// What every emitter does beside being a render object.
class ParticleEmitterBase {
public:
    // One step of the scene's seconds per frame.
    virtual void Simulate() = 0;
    // Draws every particle in the view; false when the poll stopped it.
    virtual bool Draw(const ViewState& view, ViewCanvas& canvas, ParticleDrawAbort aborted) = 0;
    // Every particle back to the particle pool.
    virtual void FreeParticles() = 0;

protected:
    ~ParticleEmitterBase() = default;
};

class ParticleEmitter : public RenderGroup, public ParticleEmitterBase {
public:
    // Emitters live in the particle pool; null when it has no room.
    static void* operator new(std::size_t n) noexcept { return ParticlePoolAlloc(n); }
    static void operator delete(void* p) noexcept { ParticlePoolFree(p); }

    // Wears a "default" material of the default surface values; its settings are those of a
    // particle material's channels at their defaults.
    ParticleEmitter();
    // Frees its own layers and its particles.
    ~ParticleEmitter() override;
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // Forces, bounces and moves every particle by the scene's seconds per frame, then emits
    // new ones while fewer than the quantity exist. The random numbers come from `random`,
    // which the scene's simulation seeds before each step. Nothing happens without a scene or
    // with seconds per frame that are not a positive number.
    void Simulate() override;
    // A dot of the particle's size, or a pixel and its streak for a particle of radius 0, in
    // the emitter's colour through CurrentMatrix; the pen is put back afterwards.
    bool Draw(const ViewState& view, ViewCanvas& canvas, ParticleDrawAbort aborted) override;
    void FreeParticles() override;

    // Appends up to n particles at random points of the patches, each patch taking its share
    // of n by area, whole particles only; each starts at rest at its point with the unit
    // normal there as its velocity. The first new one, or null when none was made.
    Particle* EmitParticles(std::int16_t n);

    // The bounce of one particle off the scene's render tree within dt x speed; false when it
    // met nothing there (or memory ran out twice).
    bool BounceOffScene(TraceContext& context, Particle& p, float dt);

    MaterialLayer* layers = nullptr;
    Matrix4x3 matrix = IdentityMatrix;
    ParticleEmitter* nextEmitter = nullptr; // the render tree's emitter list
    ChoreographyRecord* choreography = nullptr;
    // The segment whose patches it emits from, and those patches as the last emission took
    // them: the segment's array is taken afresh at every emission, since editing and posing
    // make it anew.
    Segment* segment = nullptr;
    RecordChunk* patches = nullptr;
    std::int16_t patchCount = 0;
    float velocity = 100.0f;
    Vector3 gravity{0.0f, -32.0f, 0.0f};
    float drag = 0.01f;
    bool bounce = true;
    bool particleCollisions = false;
    Particle* firstParticle = nullptr;
    std::int16_t particleCount = 0;
    std::int16_t quantity = 20;
    float rate = 2.0f; // particles a second
    float life = 1000.0f;
    bool streak = true;
    bool fixedTailLength = true;
    float tailLength = 1.0f;
    std::uint32_t colour = 255; // red
    float mass = 1.0f;
    float frictionFactor = 0.99f;
    float minimumRadius = 10.0f;
    float maximumRadius = 30.0f;
    float strengthFactor = 0.2f;
    RandomSequence random;

private:
    // Step 3 of a step for one particle: its speed, its position and its tail.
    void Move(Particle& p, float dt) const;
    Particle* lastParticle = nullptr;
};
