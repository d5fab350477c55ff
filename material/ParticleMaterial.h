#pragma once
// A particle material (kind 87): ten keyed channels that drive its emitter. Its own
// evaluation is the blend of no children; the renderer skips it in a layer list.

#include "material/MaterialNode.h"

class ParticleEmitter;
class Segment;

struct ParticleMaterial : MaterialNode {
    // Takes the emitter off the render tree's emitter list and destroys it.
    ~ParticleMaterial() override;

    std::uint16_t Kind() const override { return kParticleMaterialKind; }
    std::int16_t ChannelTypeIndex() const override { return 4; }
    // Stores the channels' values in the emitter (quantity, rate, velocity, drag, mass,
    // life, friction, radii and strength).
    void UpdateToFrame(float newFrame) override;
    // The emitter emits from the segment's patches from now on, and the patches count as
    // assigned: a material worn by several segments emits from the first that was given.
    void SetEmitterPatches(Segment* segment);

    ParticleEmitter* emitter = nullptr; // owned
    bool patchesAssigned = false;
};

// A segment that leaves the scene (deleted, cut, its figure freed) takes its patches from
// every emitter that emits from it, and those emitters' materials wait for a segment again.
void ForgetParticleSegment(const Segment* segment);
