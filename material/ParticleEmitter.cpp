#include "material/ParticleEmitter.h"

#include "material/MaterialLayer.h"
#include "material/MaterialRegistry.h"

ParticleEmitter::ParticleEmitter() {
    SurfaceValues defaults;
    InitSurfaceValues(defaults);
    layers = FindOrLoadMaterialNamed("default", &defaults, 1.0f);
}

ParticleEmitter::~ParticleEmitter() {
    FreeParticles();
    FreeLayerList(layers);
}

void ParticleEmitter::Simulate() {
    // Nothing emits particles yet.
}

void ParticleEmitter::Draw(const ViewState&, ViewCanvas&) {
    // Nothing emits particles yet.
}

void ParticleEmitter::FreeParticles() {
    while (Particle* p = firstParticle) {
        firstParticle = p->nextParticle;
        delete p;
    }
    particleCount = 0;
}

void Particle::Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) {
    for (RenderGroup* g = this; g != nullptr; g = g->nextSibling) {
        float entry;
        float exit;
        if (!RayBoxTest(origin, direction, g->boxMin, g->boxMax, entry, exit))
            continue;
        const float distances[2] = {entry, exit};
        for (std::uint8_t side = 0; side < 2; ++side) {
            const float t = distances[side];
            RayHit hit;
            hit.distance = t;
            hit.point = {origin.x + direction.x * t, origin.y + direction.y * t,
                         origin.z + direction.z * t};
            hit.object = g;
            hit.pieceFlag = side;
            AddHit(context, hit);
        }
    }
}
