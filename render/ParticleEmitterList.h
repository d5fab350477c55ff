#pragma once
// The render tree's list of particle emitters, in the order their materials were read. The
// emitters belong to their particle materials; the list only links them. Before a ray-traced
// frame they are hung into the render tree, and after it taken off again.

#include <cstdint>

class ParticleEmitter;
class ViewCanvas;
struct ChoreographyRecord;
struct ViewState;

// Appends the emitter and gives it the scene it emits into.
void AddParticleEmitter(ParticleEmitter* emitter);
ParticleEmitter* FirstParticleEmitter();
// Unlinks the emitter, which its material is about to destroy, from the list and from the
// render tree; one not on the list is ignored.
void RemoveParticleEmitter(ParticleEmitter* emitter);

// The scene handed to emitters as they join the list; the open scene until one is set.
void SetRenderChoreography(ChoreographyRecord* choreography);

// Counts every change of the list and every freeing of particles: a loop over the emitters
// that runs something able to change them (a poll, a message pump) stops when it moved, so
// that it never meets an emitter or a particle that went meanwhile.
std::uint32_t ParticleEmittersVersion();
void NoteParticleEmittersChanged();

// Every emitter's particles, in list order, through CurrentMatrix; false when the poll
// stopped the drawing (or the emitters changed meanwhile).
bool DrawParticleEmitters(const ViewState& view, ViewCanvas& canvas, bool (*aborted)() = nullptr);
// Every emitter into the render tree, in list order, and out of it again.
void AttachParticleEmitters();
void DetachParticleEmitters();
