#pragma once
// The render object of a particle material: it emits particles from the patches of the
// segment that wears the material. This is the emitter as far as its material and the render
// tree need it: its settings from the material's channels, its own layer and its list of
// particles; the simulation and the drawing of particles come with the particles.

#include "base/Matrix4x3.h"
#include "base/Memory.h"
#include "base/Vector3.h"
#include "render/RenderTree.h"

#include <cstdint>

class ParticleEmitter;
class ViewCanvas;
struct ChoreographyRecord;
struct MaterialLayer;
struct ViewState;

// One particle of an emitter; the render tree meets it as a box.
class Particle : public BinNode {
public:
    // Particles live in the particle pool; null when it has no room.
    static void* operator new(std::size_t n) noexcept { return ParticlePoolAlloc(n); }
    static void operator delete(void* p) noexcept { ParticlePoolFree(p); }

    // For this particle and every following one whose box the ray meets: a hit where the
    // ray enters the box (piece flag 0) and one where it leaves it (1).
    void Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) override;
    std::int16_t Kind() override { return kParticleKind; }
    // Particles are freed only with their emitter's list.
    void Destroy() override {}

    Particle* nextParticle = nullptr;
    Vector3 position;
    float radius = 0.0f;
    float radiusSquared = 0.0f;
    ParticleEmitter* emitter = nullptr;
};

class ParticleEmitter : public RenderGroup {
public:
    // Emitters live in the particle pool; null when it has no room.
    static void* operator new(std::size_t n) noexcept { return ParticlePoolAlloc(n); }
    static void operator delete(void* p) noexcept { ParticlePoolFree(p); }

    // Wears a "default" material of the default surface values.
    ParticleEmitter();
    // Frees its own layers and its particles.
    ~ParticleEmitter() override;
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // One step of the particles, of the choreography's seconds per frame, drawing from the
    // random numbers where the scene's simulation set them.
    virtual void Simulate();
    // Draws every particle in the view.
    void Draw(const ViewState& view, ViewCanvas& canvas);
    // Every particle back to the particle pool; the list is empty.
    void FreeParticles();

    MaterialLayer* layers = nullptr;
    Matrix4x3 matrix = IdentityMatrix;
    ParticleEmitter* nextEmitter = nullptr; // the render tree's emitter list
    ChoreographyRecord* choreography = nullptr;
    float velocity = 0.0f;
    Vector3 gravity{0.0f, -32.0f, 0.0f};
    float drag = 0.0f;
    bool bounce = true;
    bool particleCollisions = false;
    Particle* firstParticle = nullptr;
    std::int16_t particleCount = 0;
    std::int16_t quantity = 0;
    float rate = 0.0f; // particles a second
    float life = 0.0f;
    bool streak = true;
    bool fixedTailLength = true;
    float tailLength = 1.0f;
    std::uint32_t colour = 255; // red
    float mass = 0.0f;
    float frictionFactor = 0.0f;
    float minimumRadius = 0.0f;
    float maximumRadius = 0.0f;
    float strengthFactor = 0.0f;
};
