#pragma once
// One rendered frame of a view, without the window: the render state of the scene record a
// frame needs (the region, the pass's projection and anti-aliasing, the lights, the camera,
// the focal value and the background), posing the scene for the render, and the frame traced.
//
// Every render of a window goes through these steps between its begin and end of a frame;
// RenderFrameWithoutWindow runs them all for a view value, which is how the tests and the
// benchmark render a scene. The scene is being rendered (IsSceneRendering) from the begin to
// the end of a frame.

#include "base/Vector3.h"
#include "base/ViewState.h"
#include "choreography/Choreography.h"

#include <cstdint>

class Figure;
struct LightRecord;
class RenderTarget;
struct RenderTemplate;
struct SegmentDrawContext;

// The part of the view a frame covers, about the view's centre with y upwards: the render
// rectangle moved by the zoomed pan.
ChoreographyRecord::Region RenderRegionOf(const ViewState& view);

// What a frame changes of the scene and of DefaultLight and puts back at its end.
struct RenderFrameSaved {
    LightRecord* lights = nullptr;
    Vector3 defaultLightDirection;
    LightRecord* defaultLightNext = nullptr;
    bool tracing = false;
};

// The ray tracer's pass for the settings word at the frame: the pass fields reset, the region,
// shadows and reflections, the anti-aliasing, and the lights remembered. A camera view takes
// the camera's background; any other view is traced without the camera's frame: a window that
// is not a direction window is lit by DefaultLight alone, turned into the view, before black;
// a view with a perspective distance keeps its perspective with the zoomed distance as the
// focal value, one without is traced orthographically.
void BeginTracedPass(ChoreographyRecord& record, const ViewState& view, std::uint16_t options,
                     bool directionWindow, float frame, RenderFrameSaved& saved);
// The lights and DefaultLight's direction as they were.
void EndTracedPass(ChoreographyRecord& record, RenderFrameSaved& saved);

// Where the primary rays start and the pixel aspect of a traced frame.
struct TracedCamera {
    Vector3 position;
    float aspect = 1.0f;
};

// The scene's side of a traced frame at the frame. A direction window: every light for the
// frame (aiming at the view's target point when it has no target of its own), the camera's
// place, a camera view's focal value from the focal length and the zoom, the fog distance; the
// aspect is PixelAspect in the render-area tool mode. Another window in the light view looks
// from the light with the light's focal value; its other views from the origin.
TracedCamera PrepareTracedScene(ChoreographyRecord& record, const ViewState& view,
                                bool directionWindow, std::int16_t toolMode,
                                const LightRecord* selectedLight, float frame);

// The RayTraceFrame mode of a render: into the view in the preview tool mode, the work file
// for movie output, else numbered TGA files.
int TracedOutputMode(std::int16_t toolMode);

// The threads a frame is traced on: the machine's processors.
int RenderThreadCount();

// The frame traced at the frame number given, into the mode's output under the scene's output
// name: the particle emitters hung into the render tree for it and taken out again, what the
// frame added to the tree dropped. The render tree must have been built. RayTraceFrame's code.
std::int16_t TraceSceneFrame(ChoreographyRecord& record, const ViewState& view, float frame,
                             int mode, const TracedCamera& camera,
                             const RenderTemplate* templateImage, int threads);

// Poses the figures at CurrentFrame for the render the context's settings word asks for: the
// z-buffer draws their patches through the context, the ray tracer places their display
// copies in the scene and then builds the render tree (without build only its bounds are
// computed again). Posing is forced while the scene asks to be posed again. 0 or the result
// code of posing or of the build.
std::int16_t PoseSceneForRender(ChoreographyRecord& record, SegmentDrawContext& context,
                                bool build);

// The scene posed at the frame as a traced frame poses it, forced, and the render tree built
// (with build, when there is none, or when a figure makes its patches anew) or its bounds
// computed again: the scene the simulations search. 0 or the result code of posing or of the
// build.
std::int16_t PoseSceneForSimulation(ChoreographyRecord& record, float frame, bool build);

// Every particle material that waits for patches emits from the first segment of the figures
// (depth first, sub-figures included) that wears it, with the patches built.
void SetUpParticleEmitters(Figure* figures);
// The simulated particle time back to 0 and every emitter's particles let go.
void RestartParticles(ChoreographyRecord& record);

// The emitters set up; then, when the particles were last brought to another frame, the
// materials brought to this one; when time ran backwards, the particles start again; they are
// simulated up to the frame, which becomes the particle frame.
void UpdateParticlesToFrame(ChoreographyRecord& record, Figure* figures, float frame);
// Steps the particle emitters until they reach the frame: frame f has f - 1 steps of the
// scene's seconds per frame, step k at k steps' time with the scene posed at frame k + 1 and
// its tree made, every emitter's random numbers seeded with 2k. Particles of another frame
// length, or of a time past the frame's, start again from time 0. Nothing happens unless the
// seconds per frame are a positive number. False when posing or the tree failed, or the
// emitters changed meanwhile; a tree there was before is there afterwards.
bool AdvanceParticlesToFrame(ChoreographyRecord& record, float frame);

// A whole ray-traced frame of the view at the frame without a window: the viewpoint set up,
// the pass begun with the settings word, the scene posed and its tree built, the frame traced
// into the mode's output (and into the target, when one is given, as into the view's window),
// and everything the frame changed put back. The view's client size and render rectangle say
// what is traced. 0 or the first result code.
std::int16_t RenderFrameWithoutWindow(ViewState& view, ChoreographyRecord& record, float frame,
                                      std::uint16_t options, int mode, int threads,
                                      RenderTarget* target = nullptr);
