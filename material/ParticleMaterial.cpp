#include "material/ParticleMaterial.h"

#include "action/ChannelSet.h"
#include "material/MaterialRegistry.h"
#include "material/ParticleEmitter.h"
#include "render/ParticleEmitterList.h"

#include <cmath>
#include <limits>

namespace {

// The quantity channel as a whole count, however far out its keys lie.
std::int16_t ToCount(float value) {
    if (!(value > std::numeric_limits<std::int16_t>::min()))
        return std::numeric_limits<std::int16_t>::min();
    if (value >= std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(value);
}

} // namespace

ParticleMaterial::~ParticleMaterial() {
    if (emitter != nullptr) {
        RemoveParticleEmitter(emitter);
        delete emitter;
    }
}

void ParticleMaterial::UpdateToFrame(float newFrame) {
    if (emitter == nullptr)
        return;
    const auto at = [&](int channel) { return ChannelValueAt(channels, channel, newFrame); };
    ParticleEmitter& e = *emitter;
    e.quantity = ToCount(at(0));
    e.rate = at(1);
    e.velocity = at(2);
    e.drag = at(3) * 0.01f;
    e.mass = at(4);
    e.life = at(5);
    e.frictionFactor = 1.0f - 0.001f * at(6);
    e.minimumRadius = at(7);
    e.maximumRadius = at(8);
    e.strengthFactor = 1.0f - 0.01f * at(9);
}

void ParticleMaterial::SetEmitterPatches(Segment* segment) {
    if (emitter != nullptr) {
        emitter->segment = segment;
        emitter->patches = nullptr;
        emitter->patchCount = 0;
    }
    patchesAssigned = true;
}

void ForgetParticleSegment(const Segment* segment) {
    for (MaterialNode* m = MaterialList; m != nullptr; m = m->next) {
        if (m->Kind() != kParticleMaterialKind)
            continue;
        auto* particles = static_cast<ParticleMaterial*>(m);
        ParticleEmitter* e = particles->emitter;
        if (e == nullptr || e->segment != segment)
            continue;
        e->segment = nullptr;
        e->patches = nullptr;
        e->patchCount = 0;
        particles->patchesAssigned = false;
    }
}
