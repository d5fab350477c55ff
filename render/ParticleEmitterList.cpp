#include "render/ParticleEmitterList.h"

#include "choreography/Choreography.h"
#include "material/ParticleEmitter.h"
#include "render/RenderTree.h"

namespace {

constinit ParticleEmitter* emitterList = nullptr;
constinit ChoreographyRecord* renderChoreography = nullptr;
constinit std::uint32_t emittersVersion = 0;

} // namespace

void AddParticleEmitter(ParticleEmitter* emitter) {
    ParticleEmitter** link = &emitterList;
    while (*link != nullptr)
        link = &(*link)->nextEmitter;
    emitter->nextEmitter = nullptr;
    emitter->choreography = renderChoreography != nullptr ? renderChoreography : GetChoreography();
    *link = emitter;
    NoteParticleEmittersChanged();
}

ParticleEmitter* FirstParticleEmitter() {
    return emitterList;
}

void RemoveParticleEmitter(ParticleEmitter* emitter) {
    DetachEmitterFromTree(emitter);
    for (ParticleEmitter** link = &emitterList; *link != nullptr; link = &(*link)->nextEmitter) {
        if (*link == emitter) {
            *link = emitter->nextEmitter;
            emitter->nextEmitter = nullptr;
            NoteParticleEmittersChanged();
            return;
        }
    }
}

void SetRenderChoreography(ChoreographyRecord* choreography) {
    renderChoreography = choreography;
}

std::uint32_t ParticleEmittersVersion() {
    return emittersVersion;
}

void NoteParticleEmittersChanged() {
    ++emittersVersion;
}

bool DrawParticleEmitters(const ViewState& view, ViewCanvas& canvas, bool (*aborted)()) {
    const std::uint32_t version = emittersVersion;
    for (ParticleEmitter* e = emitterList; e != nullptr; e = e->nextEmitter)
        if (!e->Draw(view, canvas, aborted) || emittersVersion != version)
            return false;
    return true;
}

void AttachParticleEmitters() {
    // Splitting an emitter's particles pumps messages.
    const std::uint32_t version = emittersVersion;
    for (ParticleEmitter* e = emitterList; e != nullptr && emittersVersion == version;
         e = e->nextEmitter)
        AttachEmitterToTree(e);
}

void DetachParticleEmitters() {
    for (ParticleEmitter* e = emitterList; e != nullptr; e = e->nextEmitter)
        DetachEmitterFromTree(e);
}
