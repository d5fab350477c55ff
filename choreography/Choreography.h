#pragma once
// The one open scene and the state the direction windows share.
//
// The record is also what the renderer reads as its per-frame settings: the render set-up of
// each frame fills the frame, region, focal and camera fields before a frame is drawn or
// traced.

#include "action/Selection.h"
#include "base/String.h"
#include "choreography/FigureList.h"

#include <cstdint>

class Figure;
struct ChannelSet;
struct ControlPoint;
struct FixedControlPoint;
struct LightRecord;
struct Path;

struct ChoreographyRecord {
    // Empty until the scene is saved or opened.
    String FileName;
    // The camera view's rotoscope file, as the scene file names it.
    String CameraTemplateName;
    // Where renders go, stored project-relative.
    String OutputName;
    // The frame being rendered.
    float FrameNumber = 0.0f;
    // The frame range a render of the scene covers, and its step.
    float RenderStart = 1.0f;
    float RenderEnd = 1.0f;
    float RenderStep = 1.0f;
    // The simulated time of the particle emitters; back to 0 when the shown frame goes back.
    float ParticleTime = 0.0f;
    // 1 / the frame rate, set before a frame is drawn or rendered.
    float SecondsPerFrame = 0.0f;
    // The seconds per frame the particles were simulated with.
    float ParticleStepSeconds = 0.0f;
    // In frames.
    std::int16_t Length = 30;
    // The pixel aspect of the frame being traced.
    float FrameAspect = 1.0f;
    std::uint32_t RenderFlags = 0;
    // The render pass: projection, anti-aliasing and the output's bits.
    std::uint8_t Projection = 0;
    std::uint8_t AntiAliasKind = 0;
    std::uint8_t OutputBits = 0;
    // The frame the particles were last simulated to.
    std::int16_t ParticleFrame = 0;
    // The motion paths, in file order.
    Path* Paths = nullptr;
    // "CAMERA" and "TARGET"; owned.
    ChannelSet* Camera = nullptr;
    ChannelSet* CameraTarget = nullptr;
    // The scene's lights, the placeholder light first while it is there.
    LightRecord* Lights = nullptr;
    // The roots of the figure tree.
    Figure* Figures = nullptr;
    // The part of the view being rendered, in pixels about the view's centre with y upwards:
    // columns left to right, rows top down to bottom.
    struct Region {
        std::int16_t left = 0;
        std::int16_t bottom = 0;
        std::int16_t right = 0;
        std::int16_t top = 0;
    } RenderRegion;
    // The depth-of-field value of the render pass, and a value of the pass kept beside it;
    // both go into the developer area of a rendered frame.
    float FocusSetting = 0.0f;
    float RenderReserved = 0.0f;
    // The camera's focal value: from the focal length and the zoom of a camera view, or from
    // the light's focal value in a light view.
    float FocalDistance = 0.0f;
    // The camera's "Fog Distance", "Global Ambiance" x 0.01 and "Stereo Spacing" at the frame.
    float FogDistance = 0.0f;
    float GlobalAmbiance = 0.0f;
    float StereoSpacing = 0.0f;
    // Blue, green, red in 0..1.
    float Background[3] = {};
    NamePair namePair;

    // Before every frame: perspective, no anti-aliasing and the pass's other values 0, for
    // the render set-up to fill from the settings.
    void ResetRenderPassFields();
};

ChoreographyRecord* GetChoreography();
ChannelSet* GetCameraTarget();

// RenderFlags: the eye of a stereo render; neither is mono.
inline constexpr std::uint32_t kRenderRightEye = 0x200;
inline constexpr std::uint32_t kRenderLeftEye = 0x400;
// RenderFlags: a rendered export is running, and it is the .qtm dump.
inline constexpr std::uint32_t kRenderExporting = 0x800;
inline constexpr std::uint32_t kRenderExportQtm = 0x1000;
// Projection of a traced frame.
inline constexpr std::uint8_t kPerspectiveProjection = 1;
inline constexpr std::uint8_t kOrthographicProjection = 2;
// AntiAliasKind of a traced frame.
inline constexpr std::uint8_t kAntiAliasNone = 0;
inline constexpr std::uint8_t kAntiAliasOversample = 1;
inline constexpr std::uint8_t kAntiAliasAdaptive = 2;
// OutputBits: the frames carry an alpha channel.
inline constexpr std::uint8_t kOutputAlpha = 0x1;

// Empties the record's names and background; start-up has it done before anything runs.
void ConstructChoreographyGlobals();
// Frees the names, last made first; run once at exit.
void DestroyChoreographyGlobals();

// ChoreographyChanged bits.
inline constexpr std::uint8_t kChoreographyModified = 0x1;
// The figures are posed again before the next drawing.
inline constexpr std::uint8_t kChoreographyRepose = 0x4;

extern std::uint8_t ChoreographyChanged;
// The frame the direction windows show; every drawing of one copies it into CurrentFrame.
extern float DirectionFrame;
// Bit 0 while windows are rebuilt from a choreography file or a snapshot: activation then
// leaves the panels alone.
extern std::uint8_t RestoringWindows;

// The selection of the scene that every direction window shares; each may be none. After a
// file is read they are the first path, light and figure.
extern Path* SelectedPath;
extern LightRecord* SelectedLight;
extern Figure* SelectedFigure;
extern ControlPoint* CurrentPathPoint;
extern SelectionList PathPointSelection;

// The pins of path points to frames of the camera and its target.
extern FixedControlPoint* CameraFixedPoints;
extern FixedControlPoint* CameraTargetFixedPoints;
