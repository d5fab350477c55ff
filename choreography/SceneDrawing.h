#pragma once
// Drawing the scene in a direction view: the grid, the camera cone, the paths in XOR, the
// posed figures, the particles brought to the frame, the markers of the camera, its target, the lights, their targets and the
// figures' targets, the light cones, the fog range, and the safe frames of a camera view.
//
// Everything draws on a canvas through the view's numbers, so the window draws on its DC and
// the tests and the benchmark on a memory surface. The caller has filled the background and
// drawn the template picture.

#include "base/Vector3.h"
#include "base/ViewState.h"
#include "choreography/PathEditing.h"

#include <cstdint>
#include <vector>

class Figure;
class ViewCanvas;
struct ChoreographyRecord;
struct ControlPoint;
struct LightRecord;
struct SegmentDrawContext;

inline constexpr std::uint32_t kFigureColour = 0xFFFF00; // cyan
inline constexpr std::uint32_t kConeColour = 0xFF00FF;   // magenta
inline constexpr std::uint32_t kSceneGridColour = 0x808080;
inline constexpr std::uint32_t kMarkerColour = 0x00FF00;
inline constexpr std::uint32_t kMarkerErase = 0x000000;

// One drawing of a direction view.
struct SceneDrawing {
    ViewState& view;
    const CameraFrameBox& frame;
    ViewCanvas& canvas;
    // How the posed figures' segments are drawn, on the same view and canvas.
    SegmentDrawContext& segments;
    ChoreographyRecord& record;
    const LightRecord* selectedLight = nullptr;
    // Polled after each grid line and between particles; null never aborts.
    bool (*aborted)() = nullptr;
    // Shows the busy cursor while the particles are brought to the frame, and takes it away;
    // null shows nothing.
    void (*busy)(bool on) = nullptr;
    // The result code of posing the figures; 0 when they were posed.
    std::int16_t poseResult = 0;
};

// The whole view at DirectionFrame, which becomes CurrentFrame. False when the grid was cut
// short by the user or the figures could not be posed (poseResult says why).
bool DrawDirectionScene(SceneDrawing& drawing);

// With particle materials loaded: the particles brought to CurrentFrame at the render frame
// rate and drawn in the view. False when the abort poll stopped their drawing.
bool DrawSceneParticles(SceneDrawing& drawing);

// The ground grid at DirectionGridSpacing in the canvas's pen: nothing when a step is 5 pixels
// or less, or when the spacing does not advance a whole unit. False when aborted.
bool DrawDirectionGrid(const ViewState& view, ViewCanvas& canvas, bool (*aborted)());
// Every path's visible points and the spans from them, in the canvas's pen and raster
// operation; the view matrix current.
void DrawPaths(const ViewState& view, ViewCanvas& canvas, const ChoreographyRecord& record);
// The markers at CurrentFrame, in green or in black to erase.
void DrawCameraMarker(const ViewState& view, ViewCanvas& canvas, const ChoreographyRecord& record,
                      bool erase);
void DrawCameraTargetMarker(const ViewState& view, ViewCanvas& canvas,
                            const ChoreographyRecord& record, bool erase);
void DrawLightMarker(const ViewState& view, ViewCanvas& canvas, const ChoreographyRecord& record,
                     const LightRecord& light);
void DrawLightTargetMarker(const ViewState& view, ViewCanvas& canvas,
                           const ChoreographyRecord& record, const LightRecord& light);
void DrawFigureTargetMarker(const ViewState& view, ViewCanvas& canvas,
                            const ChoreographyRecord& record, const Figure& figure);
// With the light cones shown, in an orthographic view: the light's reach by its type, in its
// colour.
void DrawLightCone(const ViewState& view, ViewCanvas& canvas, const ChoreographyRecord& record,
                   const LightRecord& light);
// With the fog cones shown, in an orthographic view: the fog distance around the camera in
// the background colour.
void DrawFogRange(const ViewState& view, ViewCanvas& canvas, const ChoreographyRecord& record);
// In any view but the camera's: the camera's frame at its target's distance and the edges of
// its view, in the canvas's pen.
void DrawCameraCone(const ViewState& view, ViewCanvas& canvas, const ChoreographyRecord& record);
// A circle in the view's plane z = 0 as 48 straight pieces.
void DrawViewCircle(const ViewState& view, ViewCanvas& canvas, float x, float y, float radius);

// The path edits' exclusive-or drawing in one view, with the view matrix made current: a
// path point's marker in a style of the spline drawing, and the span from a point to its
// next point (nothing for a hidden point or an end), in the canvas's pen.
void XorPathMarker(const ViewState& view, ViewCanvas& canvas, const ControlPoint* point, int style);
void XorPathSpan(const ViewState& view, ViewCanvas& canvas, const ControlPoint* start);

// The path edits' feedback in views, each drawn on its canvas: the direction windows on their
// own, the tests and the benchmark on memory surfaces.
class ViewsPathFeedback : public PathFeedback {
public:
    void AddView(const ViewState& view, ViewCanvas& canvas);
    void XorMarker(const ControlPoint* point, int style) override;
    void XorSpan(const ControlPoint* start) override;

private:
    struct Shown {
        const ViewState* view;
        ViewCanvas* canvas;
    };
    std::vector<Shown> views;
};
