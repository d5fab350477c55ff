/*
 * Renders one ray-traced frame of a scene, from the pass state to the traced image.
 * RenderFrameWithoutWindow shows the order the steps need: BeginTracedPass remembers the lights
 * and fills the record's pass fields, the particles are brought to the frame, PoseSceneForRender
 * places the figures and makes the render tree, PrepareTracedScene works out the camera,
 * TraceSceneFrame traces, and EndTracedPass puts the lights back. Particle steps pose the scene at
 * frames of their own, so they have to come before the frame's own posing. The steps share the
 * scene record, the one render tree and globals such as CurrentFrame, DefaultLight and
 * ChoreographyChanged.
 */
#include "choreography/RenderFrame.h"

#include "action/ChannelSet.h"
#include "base/Matrix4x3.h"
#include "choreography/DirectionView.h"
#include "choreography/FigurePlacement.h"
#include "choreography/Light.h"
#include "choreography/ScenePose.h"
#include "figure/Figure.h"
#include "geometry/PatchFinder.h"
#include "geometry/Segment.h"
#include "geometry/SegmentWalk.h"
#include "geometry/SegmentDrawing.h"
#include "geometry/ViewCanvas.h"
#include "material/MaterialLayer.h"
#include "material/MaterialRegistry.h"
#include "material/ParticleEmitter.h"
#include "material/ParticleMaterial.h"
#include "render/ParticleEmitterList.h"
#include "render/RayTraceFrame.h"
#include "render/RenderSettings.h"
#include "render/RenderTree.h"
#include "render/Shading.h"
#include "render/RenderView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <thread>

namespace {

constexpr int kCameraRed = 6;
constexpr int kCameraGreen = 7;
constexpr int kCameraBlue = 8;
constexpr int kCameraFog = 9;
constexpr int kCameraAmbiance = 10;
constexpr int kCameraStereo = 11;
// Brings the camera's colour channels to the background's scale: a channel value of 255 becomes 1.
constexpr float kColourScale = 1.0f / 255.0f;
constexpr float kFocalPerClientPixel = 0.0015625f;
constexpr std::int16_t kRenderAreaMode = 19;
constexpr std::int16_t kPreviewAreaMode = 20;

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The cast does not clamp, so the
// value must already fit 16 bits; WholeFrame tests its bounds first for that reason.
std::int16_t RoundShort(float value) {
    return static_cast<std::int16_t>(std::lround(value));
}

// A figure bent along its path gets new patches at every frame, which a tree built for an
// earlier frame would still point at.
bool AnyFigureRemakesPatches(const Figure* first) {
    // One bent figure at any depth is enough, since the callers then build the whole tree again.
    for (const Figure* f = first; f != nullptr; f = f->nextFigure)
        if (DrawsBentCopy(*f) || AnyFigureRemakesPatches(f->firstSubFigure))
            return true;
    return false;
}

// The whole frame of a 16-bit frame count; a frame that is no number is 0.
std::int16_t WholeFrame(float frame) {
    // Written as a negated comparison so that a NaN, which fails every ordering test, lands here
    // too; only a NaN differs from itself.
    if (!(frame > -32768.0f))
        return frame != frame ? 0 : std::numeric_limits<std::int16_t>::min();
    // What passes both tests still fits after rounding: 32766.5 becomes 32767, the largest value
    // the type holds.
    if (frame >= 32767.0f)
        return std::numeric_limits<std::int16_t>::max();
    return RoundShort(frame);
}

// The segment's particle materials that wait for patches emit from its own: the first segment
// met wearing one keeps it. A segment whose patches cannot be built gives none. Patches there
// are stay: the render tree may be built over them, and an emission takes them afresh.
void SetUpEmittersOf(void*, Segment* segment, int, void*) {
    for (MaterialLayer* layer = segment->layers; layer != nullptr; layer = layer->next) {
        if (layer->material == nullptr || layer->material->Kind() != kParticleMaterialKind)
            continue;
        auto* particles = static_cast<ParticleMaterial*>(layer->material);
        // This test makes the first wearer win: a later segment with the same material finds the
        // patches assigned and leaves them alone.
        if (particles->patchesAssigned)
            continue;
        // Leaves the segment altogether, not just this layer: its other layers would need the same
        // patches.
        if (segment->patches == nullptr && !BuildPatches(segment))
            return;
        particles->SetEmitterPatches(segment);
        layer->scale = 1.0f;
    }
}

// The scene is rendered for the scope's lifetime, as it was before afterwards.
class RenderingScope {
public:
    // Puts back the former state, not plain false, because scopes nest: the particle steps of
    // RenderFrameWithoutWindow open one while the frame itself is already marked as rendering.
    RenderingScope() : was(IsSceneRendering()) { SetSceneRendering(true); }
    ~RenderingScope() { SetSceneRendering(was); }
    RenderingScope(const RenderingScope&) = delete;
    RenderingScope& operator=(const RenderingScope&) = delete;

private:
    bool was;
};

} // namespace

// Right and top are the rounded left and bottom plus the rectangle's size; rounded on their own
// they could make the region a pixel wider or narrower than the rectangle. With a rectangle from 0
// to 640, centreX 320, zoom 2 and panX 10, left is -320 - 20 = -340 and right is 300.
ChoreographyRecord::Region RenderRegionOf(const ViewState& view) {
    ChoreographyRecord::Region region;
    region.left = RoundShort(static_cast<float>(view.renderLeft - view.centreX) -
                             view.zoom * view.panX);
    region.right = static_cast<std::int16_t>(region.left + (view.renderRight - view.renderLeft));
    // y runs upwards: the rectangle's bottom row is the region's lowest.
    region.bottom = RoundShort(static_cast<float>(view.centreY - view.renderBottom) -
                               view.zoom * view.panY);
    region.top = static_cast<std::int16_t>(region.bottom + (view.renderBottom - view.renderTop));
    return region;
}

// Remembers the lights before anything is changed, since a window that is not a direction window
// gets another light list below. EndTracedPass must follow with the same saved value.
void BeginTracedPass(ChoreographyRecord& record, const ViewState& view, std::uint16_t options,
                     bool directionWindow, float frame, RenderFrameSaved& saved) {
    saved.tracing = true;
    saved.lights = record.Lights;
    saved.defaultLightDirection = DefaultLight.direction;
    saved.defaultLightNext = DefaultLight.next;
    record.ResetRenderPassFields();
    record.RenderRegion = RenderRegionOf(view);
    // Both bits are cleared first, so that a setting of an earlier pass does not linger when the
    // options no longer ask for it.
    record.RenderFlags &= ~std::uint32_t{kTraceShadows | kTraceReflections};
    if ((options & kRenderShadows) != 0)
        record.RenderFlags |= kTraceShadows;
    if ((options & kRenderReflections) != 0)
        record.RenderFlags |= kTraceReflections;
    // The low setting wins when both bits are set.
    record.AntiAliasKind = (options & kRenderAntiAliasLow) != 0    ? kAntiAliasOversample
                           : (options & kRenderAntiAliasHigh) != 0 ? kAntiAliasAdaptive
                                                                   : kAntiAliasNone;
    // The background holds blue first and red last. The focal distance is left alone here: for a
    // camera view in a direction window PrepareTracedScene sets it later.
    if (view.viewNumber == kViewCamera) {
        record.Background[0] = ChannelValueAt(record.Camera, kCameraBlue, frame) * kColourScale;
        record.Background[1] = ChannelValueAt(record.Camera, kCameraGreen, frame) * kColourScale;
        record.Background[2] = ChannelValueAt(record.Camera, kCameraRed, frame) * kColourScale;
        return;
    }
    // A direction has to be turned only, so the matrix's translation is cleared before it is
    // applied. Cutting DefaultLight's next link keeps any light behind it out of the pass; both
    // changes are undone by EndTracedPass.
    if (!directionWindow) {
        Matrix4x3 turn = view.inverseViewMatrix;
        turn.m[9] = turn.m[10] = turn.m[11] = 0.0f;
        TransformPoint(turn, DefaultLight.direction);
        DefaultLight.next = nullptr;
        record.Lights = &DefaultLight;
        std::fill(std::begin(record.Background), std::end(record.Background), 0.0f);
    }
    // A focal length of 0 marks a view without perspective.
    if (view.focalLength != 0.0f) {
        record.FocalDistance = view.focalLength * view.zoom;
    } else {
        record.FocalDistance = 0.0f;
        record.Projection = kOrthographicProjection;
    }
}

// Puts back only the lights; the region, projection and background stay as the pass set them. The
// tracing flag makes a second call, or one without a begun pass, do nothing.
void EndTracedPass(ChoreographyRecord& record, RenderFrameSaved& saved) {
    if (!saved.tracing)
        return;
    record.Lights = saved.lights;
    DefaultLight.direction = saved.defaultLightDirection;
    DefaultLight.next = saved.defaultLightNext;
    saved.tracing = false;
}

// Runs after BeginTracedPass, whose focal distance it overrides for a camera view in a direction
// window and for a light view in another window. The selected light comes as a parameter because
// in such another window record.Lights holds only DefaultLight by then.
TracedCamera PrepareTracedScene(ChoreographyRecord& record, const ViewState& view,
                                bool directionWindow, std::int16_t toolMode,
                                const LightRecord* selectedLight, float frame) {
    TracedCamera camera;
    if (directionWindow) {
        camera.aspect = toolMode == kRenderAreaMode ? PixelAspect : 1.0f;
        for (LightRecord* light = record.Lights; light != nullptr; light = light->next)
            UpdateLightForFrame(light, frame, record.Length, view.targetPoint);
        camera.position = CameraPositionAtFrame(record, frame);
        if (view.viewNumber == kViewCamera)
            record.FocalDistance = CameraFocalValue(record, frame) * view.zoom;
        record.FogDistance = ChannelValueAt(record.Camera, kCameraFog, frame);
        // The channel is in hundredths: 50 gives an ambiance of 0.5.
        record.GlobalAmbiance = ChannelValueAt(record.Camera, kCameraAmbiance, frame) * 0.01f;
        record.StereoSpacing = ChannelValueAt(record.Camera, kCameraStereo, frame);
        return camera;
    }
    // The focal distance grows with the window's width, so the light's view keeps its angle: at
    // zoom 1 a focal value of 50 gives 50 in a client 640 wide and 100 in one 1280 wide. The lower
    // bound of 1 keeps the distance from reaching zero through the light's value.
    if (view.viewNumber == kViewLight && selectedLight != nullptr) {
        camera.position = selectedLight->position;
        record.FocalDistance = static_cast<float>(view.clientWidth) * view.zoom *
                               std::max(selectedLight->focalValue, 1.0f) * kFocalPerClientPixel;
    }
    return camera;
}

// The tool mode is tested first, so a preview goes into the view even when a movie format is
// chosen.
int TracedOutputMode(std::int16_t toolMode) {
    if (toolMode == kPreviewAreaMode)
        return kRenderIntoView;
    if (OutputFormat == kOutputAvi || OutputFormat == kOutputQt)
        return kRenderToWorkFile;
    return kRenderToNumberedFile;
}

// The library may report 0 when it cannot tell the processor count; one thread is used then.
int RenderThreadCount() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The result is held back until the tree is reset and the emitters are detached, so that both
// happen after a failed trace as well.
std::int16_t TraceSceneFrame(ChoreographyRecord& record, const ViewState& view, float frame,
                             int mode, const TracedCamera& camera,
                             const RenderTemplate* templateImage, int threads) {
    record.FrameNumber = frame;
    AttachParticleEmitters();
    const std::int16_t result =
        RayTraceFrame(record, mode, record.OutputName, view.clientWidth, view.clientHeight,
                      camera.aspect, camera.position, view.viewMatrix, view.zoom, templateImage,
                      threads);
    ResetRenderTree();
    DetachParticleEmitters();
    return result;
}

// The pose is taken at the global CurrentFrame, which the caller must have set.
std::int16_t PoseSceneForRender(ChoreographyRecord& record, SegmentDrawContext& context,
                                bool build) {
    CanvasSceneTarget target(context);
    const std::int16_t posed =
        PoseSceneAtFrame(IdentityMatrix, record.Figures, true, CurrentFrame, record,
                         (ChoreographyChanged & kChoreographyRepose) != 0, &target);
    if (posed != 0)
        return posed;
    // Without ray tracing the posing has already drawn the patches through the target, and no tree
    // is needed.
    if ((context.renderOptions & kRenderRayTrace) == 0)
        return 0;
    // Updating the bounds is enough only while the tree's patches are the ones the figures still
    // have; otherwise the tree is built from the figures again.
    if (build || !HasRenderTree() || AnyFigureRemakesPatches(record.Figures))
        return BuildRenderTree(record.Figures, nullptr);
    UpdateRenderTreeBounds();
    return 0;
}

// The one-pixel canvas and the default view are there only because a drawing context needs them;
// the ray-trace option asks for the figures to be placed, not drawn.
std::int16_t PoseSceneForSimulation(ChoreographyRecord& record, float frame, bool build) {
    RenderingScope rendering;
    MemoryCanvas canvas(1, 1);
    ViewState view;
    SegmentDrawContext context{view, canvas};
    context.busy = true;
    context.renderOptions = kRenderRayTrace;
    context.renderFlags = record.RenderFlags;
    CanvasSceneTarget target(context);
    const std::int16_t posed =
        PoseSceneAtFrame(IdentityMatrix, record.Figures, true, frame, record, true, &target);
    // The display copies stand in the scene now: the next drawing poses them again.
    ChoreographyChanged |= kChoreographyRepose;
    // Tested after the repose flag is set, so the next drawing poses the scene again even when
    // this posing failed.
    if (posed != 0)
        return posed;
    if (build || !HasRenderTree() || AnyFigureRemakesPatches(record.Figures))
        return BuildRenderTree(record.Figures, nullptr);
    UpdateRenderTreeBounds();
    return 0;
}

// Can be repeated at every frame: materials that already have their patches are passed over.
void SetUpParticleEmitters(Figure* figures) {
    if (!ParticleMaterialsLoaded())
        return;
    for (Figure* f = figures; f != nullptr; f = f->nextFigure)
        ForEachSegment(nullptr, f, 0, nullptr, SetUpEmittersOf);
}

// Leaves ParticleFrame and ParticleStepSeconds to the callers, which set them after the restart.
void RestartParticles(ChoreographyRecord& record) {
    record.ParticleTime = 0.0f;
    for (ParticleEmitter* e = FirstParticleEmitter(); e != nullptr; e = e->nextEmitter)
        e->FreeParticles();
}

void UpdateParticlesToFrame(ChoreographyRecord& record, Figure* figures, float frame) {
    SetUpParticleEmitters(figures);
    const std::int16_t whole = WholeFrame(frame);
    // Frames that round alike share their particles: after frame 10.2, frame 10.4 also counts as
    // 10 and nothing is simulated.
    if (record.ParticleFrame == whole)
        return;
    UpdateMaterialsToFrame(frame);
    // Steps cannot be taken back. Going from frame 20 to frame 12 clears the particles, and the 11
    // steps up to frame 12 are then run from time 0.
    if (static_cast<float>(record.ParticleFrame) > frame)
        RestartParticles(record);
    AdvanceParticlesToFrame(record, frame);
    record.ParticleFrame = whole;
}

// At frame 25 with 1/24 second per frame, last is 24. If 10 steps are done, k runs from 11 to 24,
// the scene is posed at frames 12 to 25, and the time ends at 1 second.
bool AdvanceParticlesToFrame(ChoreographyRecord& record, float frame) {
    const float step = record.SecondsPerFrame;
    if (!(step > 0.0f) || !std::isfinite(step))
        return true;
    // The steps are counted whole: frame f has f - 1 of them, and step k ends at k steps'
    // time with the scene at frame k + 1, so that a frame has the same particles however it
    // is reached. Particles of another frame length, or of a time past the frame's, start
    // again.
    const std::int32_t last = std::max(0, WholeFrame(frame) - 1);
    if (record.ParticleStepSeconds != step ||
        record.ParticleTime > static_cast<float>(last) * step) {
        RestartParticles(record);
        record.ParticleStepSeconds = step;
    }
    // The time is stored as a whole number of steps, but the division may give 9.9999 for 10;
    // rounding keeps a step from being run twice.
    const auto done = static_cast<std::int32_t>(std::lround(record.ParticleTime / step));
    // Without emitters the time only counts; the scene would be posed for nothing.
    if (FirstParticleEmitter() == nullptr) {
        record.ParticleTime = std::max(record.ParticleTime, static_cast<float>(last) * step);
        return true;
    }
    const bool treeBefore = HasRenderTree();
    bool complete = true;
    for (std::int32_t k = done + 1; k <= last && complete; ++k) {
        // Pieces of the last step's pose would not fit this one.
        ResetRenderTree();
        if (PoseSceneForSimulation(record, static_cast<float>(k + 1), false) != 0) {
            complete = false;
            break;
        }
        // Taken from the step number, not added up, so that rounding errors do not grow over many
        // steps.
        record.ParticleTime = static_cast<float>(k) * step;
        // A message served meanwhile may take emitters away: the step ends there.
        const std::uint32_t version = ParticleEmittersVersion();
        for (ParticleEmitter* e = FirstParticleEmitter(); e != nullptr; e = e->nextEmitter) {
            // The seed depends on the step alone, so a step draws the same random numbers whether
            // it is reached from the start or from a later frame.
            e->random.Seed(2 * k);
            e->Simulate();
            // Checked before the loop moves on, since the current emitter, and with it the link to
            // the next one, may be gone.
            if (ParticleEmittersVersion() != version) {
                complete = false;
                break;
            }
        }
    }
    ResetRenderTree();
    // An emission that found stale patches forgot the tree, which the caller goes on with.
    if (treeBefore && !HasRenderTree() && BuildRenderTree(record.Figures, nullptr) != 0)
        complete = false;
    return complete;
}

// There is one way out: a failed posing skips only the tracing, and the clean-up at the end runs
// either way.
std::int16_t RenderFrameWithoutWindow(ViewState& view, ChoreographyRecord& record, float frame,
                                      std::uint16_t options, int mode, int threads,
                                      RenderTarget* target) {
    CurrentFrame = frame;
    SetupDirectionView(view, record, record.Lights);
    RenderFrameSaved saved;
    SetSceneRendering(true);
    BeginTracedPass(record, view, options, true, frame, saved);
    record.SecondsPerFrame = SecondsPerRenderFrame();
    UpdateParticlesToFrame(record, record.Figures, frame);
    SetRenderViewGlobals(target, static_cast<std::int16_t>(view.clientWidth / 2),
                         static_cast<std::int16_t>(view.clientHeight / 2),
                         RoundShort(view.zoom * view.panX), RoundShort(view.zoom * view.panY));

    MemoryCanvas canvas(1, 1);
    SegmentDrawContext context{view, canvas};
    context.busy = true;
    context.renderOptions = options;
    context.renderFlags = record.RenderFlags;
    // Always builds the tree, since the particle steps may have left one made for another frame.
    std::int16_t result = PoseSceneForRender(record, context, true);
    if (result == 0) {
        const TracedCamera camera = PrepareTracedScene(record, view, true, 0, record.Lights, frame);
        result = TraceSceneFrame(record, view, frame, mode, camera, nullptr, threads);
    }
    ForgetRenderTree();
    EndTracedPass(record, saved);
    SetSceneRendering(false);
    // Lets go of the target, so that no later render keeps a pointer to one that belongs to the
    // caller.
    SetRenderViewGlobals(nullptr, 0, 0, 0, 0);
    // The display copies stand in the scene now: the next drawing poses them again.
    ChoreographyChanged |= kChoreographyRepose;
    return result;
}
