/*
 * Draws one direction view back to front: grid, camera cone, paths, posed figures and particles,
 * then the markers, light cones, fog circle and safe frames on top. DrawDirectionScene runs that
 * order and carries a completeness flag; once a stage is aborted or fails, the heavier stages
 * after it are skipped, while the markers and cones are still drawn. Markers are projected through
 * the global CurrentMatrix, so the view matrix has to be current before they are drawn, whereas
 * the cones and circles bring their points into view space themselves. Drawing that changes the
 * canvas pen puts the earlier one back. Path points and spans use exclusive-or, which lets the
 * path edits repeat a drawing to take it away.
 */
#include "choreography/SceneDrawing.h"

#include "action/ChannelSet.h"
#include "base/Angles.h"
#include "base/Matrix4x3.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/DirectionView.h"
#include "choreography/FigurePlacement.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/RenderFrame.h"
#include "choreography/ScenePose.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "geometry/SegmentDrawing.h"
#include "geometry/SplineDrawing.h"
#include "geometry/ViewCanvas.h"
#include "geometry/ViewProjection.h"
#include "material/MaterialRegistry.h"
#include "render/ParticleEmitterList.h"
#include "render/RenderSettings.h"
#include "render/RenderTree.h"

#include <cmath>

namespace {

// Channel numbers in the camera's set. Red, green and blue follow one another, so BackgroundColour
// reads 6, 7 and 8, just below the fog channel.
constexpr int kCameraRoll = 3;
constexpr int kCameraPan = 4;
constexpr int kCameraTilt = 5;
constexpr int kCameraRed = 6;
constexpr int kCameraFog = 9;
constexpr int kCameraAmbiance = 10;
constexpr int kCameraStereo = 11;
// Channel numbers in a light's set. Red, green and blue are 1, 2 and 3; channel 4 holds one value
// for all three and wins over them when it is keyed.
constexpr int kLightRed = 1;
constexpr int kLightAllColours = 4;
constexpr int kLightWidth = 5;
constexpr int kLightDistance = 6;
constexpr int kLightType = 7;
constexpr int kLightFocal = 8;
constexpr float kDegrees = 57.29578f;
constexpr float kSmallestGridStep = 5.0f;
constexpr float kGridReach = 25.0f;
constexpr float kBeamWidth = 50.0f;
constexpr float kConeSpread = 352.0f;
constexpr float kConeHalfWidth = 320.0f;
// A multiple and not a length: the edges of the camera's view run to 200 times the offset of the
// frame's corners, so a target 100 units away gives edges reaching 20000 units deep.
constexpr float kFrustumReach = 200.0f;
constexpr int kCirclePieces = 48;
// One 48th of a full turn in radians: 48 x 0.13089958 is about 6.28318, so the last piece ends
// where the first began. It has to change together with kCirclePieces.
constexpr float kCirclePiece = 0.13089958f;

// An outline in pixels around a projected point, so a marker keeps its size at any zoom. Only the
// first count entries are used, and each shape repeats its first point at the end to close itself.
struct MarkerShape {
    int count;
    std::int16_t points[9][2];
};

constexpr MarkerShape kCameraShape{5, {{-6, 6}, {6, 6}, {6, -6}, {-6, -6}, {-6, 6}}};
constexpr MarkerShape kTargetShape{5, {{3, 0}, {0, 6}, {-3, 0}, {0, -6}, {3, 0}}};
constexpr MarkerShape kLightShape{
    9, {{0, 6}, {1, 1}, {6, 0}, {1, -1}, {0, -6}, {-1, -1}, {-6, 0}, {-1, 1}, {0, 6}}};
constexpr MarkerShape kAimShape{7, {{0, 0}, {6, 2}, {6, -2}, {0, 0}, {-6, -2}, {-6, 2}, {0, 0}}};

float Distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A scene point through CurrentMatrix onto the screen; false when a perspective view has it
// behind the near plane or it falls outside the client area.
bool MarkerPixel(const ViewState& view, Vector3 point, std::int32_t* x, std::int32_t* y) {
    // The point is a copy and is transformed in place, so the depth test and the projection below
    // both work on view coordinates.
    TransformPoint(CurrentMatrix, point);
    if (view.focalLength != 0.0f && !(point.z > kNearPlane))
        return false;
    ProjectMarkerPoint(view, point, *x, *y);
    return *x >= 0 && *y >= 0 && *x < view.clientWidth && *y < view.clientHeight;
}

// Only the centre is tested against the client area: a marker whose centre is just inside the edge
// is drawn whole, and one whose centre is just outside is not drawn at all.
void DrawMarker(const ViewState& view, ViewCanvas& canvas, const Vector3& point,
                const MarkerShape& shape, std::uint32_t colour) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!MarkerPixel(view, point, &x, &y))
        return;
    const std::uint32_t pen = canvas.PenColor();
    canvas.SelectPenColor(colour);
    canvas.MoveTo(static_cast<std::int16_t>(x + shape.points[0][0]),
                  static_cast<std::int16_t>(y + shape.points[0][1]));
    for (int i = 1; i < shape.count; ++i)
        canvas.LineTo(static_cast<std::int16_t>(x + shape.points[i][0]),
                      static_cast<std::int16_t>(y + shape.points[i][1]));
    canvas.SelectPenColor(pen);
}

// Clamps before rounding, so the conversion to a byte cannot wrap: 300 gives 255, -4 gives 0 and
// 127.5 gives 128.
std::uint8_t ColourByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::fmax(0.0f, std::fmin(value, 255.0f))));
}

// Red goes in the low byte and blue in the third: (255, 128, 0) becomes 0x0080FF.
std::uint32_t Rgb(float red, float green, float blue) {
    return ColourByte(red) | (ColourByte(green) << 8) | (ColourByte(blue) << 16);
}

// A key on the common channel gives a grey of that value, and the separate red, green and blue
// channels are then not read.
std::uint32_t LightColour(const ChannelSet* set, float frame) {
    bool all = false;
    const float value = ChannelValueAndKeyed(set, kLightAllColours, frame, &all);
    if (all)
        return Rgb(value, value, value);
    return Rgb(ChannelValueAt(set, kLightRed, frame), ChannelValueAt(set, kLightRed + 1, frame),
               ChannelValueAt(set, kLightRed + 2, frame));
}

std::uint32_t BackgroundColour(const ChoreographyRecord& record, float frame) {
    return Rgb(ChannelValueAt(record.Camera, kCameraRed, frame),
               ChannelValueAt(record.Camera, kCameraRed + 1, frame),
               ChannelValueAt(record.Camera, kCameraRed + 2, frame));
}

Vector3 InView(const ViewState& view, Vector3 point) {
    return TransformPoint(view.viewMatrix, point);
}

// For directions and offsets, which must not be moved by the view's place. Elements 9 to 11 hold
// the translation and are cleared in a copy, leaving the view's own matrix as it was.
Vector3 TurnedByView(const ViewState& view, Vector3 v) {
    Matrix4x3 rotation = view.viewMatrix;
    rotation.m[9] = rotation.m[10] = rotation.m[11] = 0.0f;
    return TransformPoint(rotation, v);
}

Vector3 Plus(const Vector3& a, const Vector3& b, float s = 1.0f) {
    return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s};
}

// Two lines of length L from either side of the light's place on the view plane: along the
// axis for a beam, towards points 352 units off the axis at the focal distance for a cone.
void DrawBeam(const ViewState& view, ViewCanvas& canvas, const Vector3& p, const Vector3& t,
              float width, float reach, float focal, bool spreading) {
    float ux = t.x - p.x;
    float uy = t.y - p.y;
    const float length = std::sqrt(ux * ux + uy * uy);
    // The light shines straight along the line of sight, so it has no direction on the view plane
    // and dividing by the length would fail.
    if (length == 0.0f)
        return;
    ux /= length;
    uy /= length;
    const float nx = -uy;
    const float ny = ux;
    for (const float side : {1.0f, -1.0f}) {
        const Vector3 start{p.x + side * width * nx, p.y + side * width * ny, p.z};
        float dx = ux;
        float dy = uy;
        // Each line aims from its own start at a point beside the axis. With an axis of (1, 0), a
        // width of 0 and a focal distance of 300, the lines head for (300, 352) and (300, -352),
        // then are scaled to the given reach.
        if (spreading) {
            dx = p.x + focal * ux + side * kConeSpread * nx - start.x;
            dy = p.y + focal * uy + side * kConeSpread * ny - start.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d == 0.0f)
                continue;
            dx /= d;
            dy /= d;
        }
        // Both ends keep the light's depth, so the outline lies flat in the view whatever the
        // depth of the target.
        DrawClippedLine3D(view, canvas, start,
                          Vector3{start.x + reach * dx, start.y + reach * dy, p.z});
    }
}

// A span belongs to the point it starts from: hiding that point hides the span, a hidden end point
// does not, and the last point has none.
void DrawSpanIfShown(const ViewState& view, ViewCanvas& canvas, const ControlPoint* point) {
    if (point != nullptr && (point->flags & kHidden) == 0 && point->next != nullptr)
        DrawSplineSegment(view, canvas, point);
}

} // namespace

void DrawViewCircle(const ViewState& view, ViewCanvas& canvas, float x, float y, float radius) {
    Vector3 previous{x + radius, y, 0.0f};
    for (int i = 1; i <= kCirclePieces; ++i) {
        const float angle = kCirclePiece * static_cast<float>(i);
        const Vector3 next{x + radius * std::cos(angle), y + radius * std::sin(angle), 0.0f};
        DrawClippedLine3D(view, canvas, previous, next);
        previous = next;
    }
}

bool DrawDirectionGrid(const ViewState& view, ViewCanvas& canvas, bool (*aborted)()) {
    const float spacing = DirectionGridSpacing;
    // Written as a negated comparison so that a step that is not a number also draws nothing.
    // Skipping the grid counts as complete, not as aborted.
    if (!(view.zoom * spacing > kSmallestGridStep))
        return true;
    // The grid reaches 25 steps to each side of the origin: a spacing of 12 runs from -300 to 300,
    // which is 51 lines in each direction.
    const float reach = spacing * kGridReach;
    const float first = std::round(-reach);
    // A spacing below half a unit would never advance.
    if (!(std::round(first + spacing) > first))
        return true;
    // The first pass draws the lines along x, the second those along z, all at height 0.
    for (int pass = 0; pass < 2; ++pass) {
        for (float v = first; v <= reach; v = std::round(v + spacing)) {
            if (pass == 0)
                DrawLine3D(view, canvas, {-reach, 0.0f, v}, {reach, 0.0f, v});
            else
                DrawLine3D(view, canvas, {v, 0.0f, -reach}, {v, 0.0f, reach});
            // Polled after the line is drawn, so an abort leaves the lines so far on the canvas
            // and the caller must treat the picture as unfinished.
            if (aborted != nullptr && aborted())
                return false;
        }
    }
    return true;
}

void DrawPaths(const ViewState& view, ViewCanvas& canvas, const ChoreographyRecord& record) {
    for (const Path* path = record.Paths; path != nullptr; path = path->next) {
        for (const ControlPoint* p = path->firstKey; p != nullptr; p = p->next) {
            if ((p->flags & kHidden) == 0) {
                DrawControlPointMarker(view, canvas, *p->position,
                                       (p->flags & kSelected) != 0 ? kMarkerXorGreen
                                                                   : kMarkerXorRed);
                DrawSpanIfShown(view, canvas, p);
            }
            // The closing point ends the walk even if it has a next one, after its own marker and
            // span are drawn. Without this stop, a list linked back to an earlier point would
            // never end.
            if (p->ClosesSpline())
                break;
        }
    }
}

// Needs the view matrix current, as the marker is placed through CurrentMatrix. Erasing draws the
// same shape in black, so it must happen before the camera or CurrentFrame moves, or it lands
// elsewhere.
void DrawCameraMarker(const ViewState& view, ViewCanvas& canvas, const ChoreographyRecord& record,
                      bool erase) {
    if (record.Camera == nullptr || record.Camera->type != kChannelSetPresent)
        return;
    DrawMarker(view, canvas, CameraPositionAtFrame(record, CurrentFrame), kCameraShape,
               erase ? kMarkerErase : kMarkerColour);
}

void DrawCameraTargetMarker(const ViewState& view, ViewCanvas& canvas,
                            const ChoreographyRecord& record, bool erase) {
    if (record.CameraTarget == nullptr || record.CameraTarget->type != kChannelSetPresent)
        return;
    DrawMarker(view, canvas, CameraTargetAtFrame(record, CurrentFrame), kTargetShape,
               erase ? kMarkerErase : kMarkerColour);
}

void DrawLightMarker(const ViewState& view, ViewCanvas& canvas, const ChoreographyRecord& record,
                     const LightRecord& light) {
    // A light made by a figure's light model is let through without a channel set of its own; any
    // other light needs one that is present.
    if (!IsModelLight(&light) &&
        (light.channels == nullptr || light.channels->type != kChannelSetPresent))
        return;
    DrawMarker(view, canvas, LightPositionAtFrame(light, CurrentFrame, record.Length), kLightShape,
               kMarkerColour);
}

void DrawLightTargetMarker(const ViewState& view, ViewCanvas& canvas,
                           const ChoreographyRecord& record, const LightRecord& light) {
    Vector3 target;
    if (LightTargetAtFrame(light, CurrentFrame, record.Length, &target))
        DrawMarker(view, canvas, target, kAimShape, kMarkerColour);
}

void DrawFigureTargetMarker(const ViewState& view, ViewCanvas& canvas,
                            const ChoreographyRecord& record, const Figure& figure) {
    // A figure's target is the set chained to the figure's own; nothing is drawn when that gives
    // no position at the frame.
    const ChannelSet* target = figure.channels != nullptr ? figure.channels->chained : nullptr;
    Vector3 position;
    if (SetPositionAtFrame(target, CurrentFrame, record.Length, ZeroVector, &position))
        DrawMarker(view, canvas, position, kAimShape, kMarkerColour);
}

void DrawLightCone(const ViewState& view, ViewCanvas& canvas, const ChoreographyRecord& record,
                   const LightRecord& light) {
    if ((DirectionDisplayFlags & kDirectionLightCones) == 0 || view.focalLength != 0.0f)
        return;
    const float frame = CurrentFrame;
    const ChannelSet* set = light.channels;
    const Vector3 position = LightPositionAtFrame(light, frame, record.Length);
    Vector3 target;
    // A light without a target of its own is drawn as aimed at the camera's target.
    if (!LightTargetAtFrame(light, frame, record.Length, &target))
        target = CameraTargetAtFrame(record, frame);
    const int type = static_cast<int>(std::lround(ChannelValueAt(set, kLightType, frame)));
    bool keyed = false;
    float distance = ChannelValueAndKeyed(set, kLightDistance, frame, &keyed);
    // Without a key on the distance channel, the light reaches exactly as far as its target.
    if (!keyed)
        distance = Distance(target, position);
    const std::uint32_t pen = canvas.PenColor();
    canvas.SelectPenColor(LightColour(set, frame));
    const Vector3 p = InView(view, position);
    const Vector3 t = InView(view, target);
    Vector3 reach{target.x - position.x, target.y - position.y, target.z - position.z};
    reach.Normalize();
    const Vector3 g =
        TurnedByView(view, Vector3{reach.x * distance, reach.y * distance, reach.z * distance});
    // The reach as it appears in this view, shortened by the part that runs in depth: a turned
    // vector of (30, 40, 120) is 130 long but gives lines of 50.
    const float onPlane = std::sqrt(g.x * g.x + g.y * g.y);
    bool widthKeyed = false;
    float width = ChannelValueAndKeyed(set, kLightWidth, frame, &widthKeyed);
    // Types four apart share an outline: a line to the target, a circle of the full distance,
    // parallel edges, or spreading edges. Any other value draws nothing.
    switch (type) {
    case 0:
    case 4:
        DrawClippedLine3D(view, canvas, p, t);
        break;
    case 1:
    case 5:
        DrawViewCircle(view, canvas, std::round(p.x), std::round(p.y), std::round(distance));
        break;
    case 2:
    case 6:
        // Only the parallel beam falls back to a width of 50 without a key; the spreading one
        // below takes the channel's value as it is.
        if (!widthKeyed)
            width = kBeamWidth;
        DrawBeam(view, canvas, p, t, width, onPlane, 0.0f, false);
        break;
    case 3:
    case 7:
        DrawBeam(view, canvas, p, t, width, onPlane, ChannelValueAt(set, kLightFocal, frame) * 6.0f,
                 true);
        break;
    default:
        break;
    }
    canvas.SelectPenColor(pen);
}

void DrawFogRange(const ViewState& view, ViewCanvas& canvas, const ChoreographyRecord& record) {
    if ((DirectionDisplayFlags & kDirectionFogCones) == 0 || view.focalLength != 0.0f ||
        record.Camera == nullptr)
        return;
    const float frame = CurrentFrame;
    // Rounded before the test, so a fog distance below half a unit counts as no fog.
    const float fog = std::round(ChannelValueAt(record.Camera, kCameraFog, frame));
    if (fog == 0.0f)
        return;
    const Vector3 camera = InView(view, CameraPositionAtFrame(record, frame));
    const std::uint32_t pen = canvas.PenColor();
    canvas.SelectPenColor(BackgroundColour(record, frame));
    DrawViewCircle(view, canvas, camera.x, camera.y, fog);
    canvas.SelectPenColor(pen);
}

void DrawCameraCone(const ViewState& view, ViewCanvas& canvas, const ChoreographyRecord& record) {
    if (view.viewNumber == kViewCamera || record.Camera == nullptr)
        return;
    const float frame = CurrentFrame;
    const Vector3 camera = CameraPositionAtFrame(record, frame);
    const Vector3 target = CameraTargetAtFrame(record, frame);
    const float d = Distance(target, camera);
    const float focal = CameraFocalValue(record, frame);
    // Half the frame's width at the target's distance, by similar triangles: a distance of 640 and
    // a focal value of 320 give 640. The half height is this divided by the output aspect, 320 for
    // an aspect of 2.
    const float w = kConeHalfWidth * d / focal;
    const float h = (d / focal) / OutputAspect() * kConeHalfWidth;
    Vector3 v{target.x - camera.x, target.y - camera.y, target.z - camera.z};
    v.Normalize();
    // The turns that swing a frame looking along -z onto the target. A direction of (0, 0, -1)
    // gives 0 for both angles, and (1, 0, 0) gives 90 degrees for the second.
    const auto e = static_cast<float>(SafeAtan2(-v.y, std::sqrt(v.x * v.x + v.z * v.z))) * kDegrees;
    const auto a = static_cast<float>(SafeAtan2(v.x, -v.z)) * kDegrees;
    // Applied in array order: roll, tilt and pan act while the frame still looks along -z, so they
    // stay relative to the aim; the last two then turn the result towards the target. Another
    // order would give a different frame.
    Matrix4x3 turns[4];
    MatrixFromEuler(turns[0], Origin,
                    {0.0f, ChannelValueAt(record.Camera, kCameraRoll, frame), 0.0f});
    MatrixFromEuler(turns[1], Origin,
                    {ChannelValueAt(record.Camera, kCameraTilt, frame), 0.0f,
                     -ChannelValueAt(record.Camera, kCameraPan, frame)});
    MatrixFromEuler(turns[2], Origin, {e, 0.0f, 0.0f});
    MatrixFromEuler(turns[3], Origin, {0.0f, 0.0f, a});
    const Vector3 eye = InView(view, camera);
    // Yields an offset from the camera, not a place: the view's translation is left out here and
    // comes in through eye when the lines are drawn.
    const auto place = [&](Vector3 point) {
        for (const Matrix4x3& turn : turns)
            TransformPoint(turn, point);
        return TurnedByView(view, point);
    };
    const Vector3 corners[4] = {place({-w, -h, -d}), place({w, -h, -d}), place({w, h, -d}),
                                place({-w, h, -d})};
    for (int i = 0; i < 4; ++i)
        DrawClippedLine3D(view, canvas, Plus(eye, corners[i]), Plus(eye, corners[(i + 1) % 4]));
    // A short tick across the middle of the +h edge, from 0.9 to 1.1 of the half height, shows
    // which way up the camera's frame is.
    DrawClippedLine3D(view, canvas, Plus(eye, place({0.0f, 0.9f * h, -d})),
                      Plus(eye, place({0.0f, 1.1f * h, -d})));
    for (const Vector3& corner : corners)
        DrawClippedLine3D(view, canvas, eye, Plus(eye, corner, kFrustumReach));
}

bool DrawSceneParticles(SceneDrawing& drawing) {
    // The simulation searches the posed scene's render tree, which the drawing then forgets;
    // posing for it leaves the figures to be posed again by the next drawing. A drawing served
    // meanwhile, or while the scene is rendered, leaves the tree alone and draws what there is.
    static bool advancing = false;
    // The flag stays set through the busy callbacks and the update, so a drawing started from
    // inside them skips this block instead of advancing the particles a second time.
    if (!advancing && !IsSceneRendering()) {
        advancing = true;
        if (drawing.busy != nullptr)
            drawing.busy(true);
        ChoreographyRecord& record = drawing.record;
        record.SecondsPerFrame = SecondsPerRenderFrame();
        UpdateParticlesToFrame(record, record.Figures, CurrentFrame);
        ForgetRenderTree();
        if (drawing.busy != nullptr)
            drawing.busy(false);
        advancing = false;
    }
    // Posing for the simulation can leave another matrix current, so the view's is set again
    // before the particles are drawn.
    SetCurrentMatrix(drawing.view.viewMatrix);
    return DrawParticleEmitters(drawing.view, drawing.canvas, drawing.aborted);
}

bool DrawDirectionScene(SceneDrawing& drawing) {
    ViewState& view = drawing.view;
    ViewCanvas& canvas = drawing.canvas;
    ChoreographyRecord& record = drawing.record;
    drawing.poseResult = 0;
    record.StereoSpacing = ChannelValueAt(record.Camera, kCameraStereo, CurrentFrame);
    record.GlobalAmbiance = ChannelValueAt(record.Camera, kCameraAmbiance, CurrentFrame) * 0.01f;
    // The posing, particles, markers and cones below all read CurrentFrame, so it has to be set
    // before any of them runs.
    CurrentFrame = DirectionFrame;
    SetupDirectionView(view, record, drawing.selectedLight);
    const std::uint32_t pen = canvas.PenColor();
    bool complete = true;
    if ((DirectionDisplayFlags & kDirectionGrid) != 0) {
        canvas.SelectPenColor(kSceneGridColour);
        complete = DrawDirectionGrid(view, canvas, drawing.aborted);
        canvas.SelectPenColor(pen);
    }
    if (complete && (DirectionDisplayFlags & kDirectionCameraCone) != 0) {
        canvas.SelectPenColor(kConeColour);
        DrawCameraCone(view, canvas, record);
        canvas.SelectPenColor(pen);
    }
    if (complete) {
        SetCurrentMatrix(view.viewMatrix);
        // Lives only to the end of this block, so the figures that follow are drawn with the
        // canvas's former raster operation.
        ScopedRop xor_(canvas, kRopXorPen);
        DrawPaths(view, canvas, record);
    }
    if (complete) {
        canvas.SelectPenColor(kFigureColour);
        CanvasSceneTarget target(drawing.segments);
        drawing.poseResult =
            PoseSceneAtFrame(IdentityMatrix, record.Figures, true, CurrentFrame, record,
                             (ChoreographyChanged & kChoreographyRepose) != 0, &target);
        canvas.SelectPenColor(pen);
        // A failed posing leaves the repose flag set, so the next drawing poses the scene afresh;
        // the flag is cleared only on success. The particles are skipped too, as they build on the
        // posed scene.
        if (drawing.poseResult != 0)
            complete = false;
        else
            ChoreographyChanged &= static_cast<std::uint8_t>(~kChoreographyRepose);
    }
    if (complete && ParticleMaterialsLoaded())
        complete = DrawSceneParticles(drawing);
    // Sets the matrix for the markers whatever posing and particles left behind, and also when an
    // aborted grid skipped the earlier call.
    SetCurrentMatrix(view.viewMatrix);
    for (const Figure* f = record.Figures; f != nullptr; f = f->nextFigure)
        DrawFigureTargetMarker(view, canvas, record, *f);
    for (const LightRecord* light = record.Lights; light != nullptr; light = light->next) {
        DrawLightMarker(view, canvas, record, *light);
        DrawLightTargetMarker(view, canvas, record, *light);
        DrawLightCone(view, canvas, record, *light);
    }
    DrawFogRange(view, canvas, record);
    DrawCameraTargetMarker(view, canvas, record, false);
    DrawCameraMarker(view, canvas, record, false);
    // Drawn last, so that nothing in the scene covers the frames.
    if (view.viewNumber == kViewCamera)
        DrawSafeFrames(view, drawing.frame, canvas);
    return complete;
}

// Makes the view's matrix current itself, so it can be called between full drawings and for
// several views in turn; that matrix stays current afterwards.
void XorPathMarker(const ViewState& view, ViewCanvas& canvas, const ControlPoint* point,
                   int style) {
    if (point == nullptr || (point->flags & kHidden) != 0)
        return;
    SetCurrentMatrix(view.viewMatrix);
    DrawControlPointMarker(view, canvas, *point->position, style);
}

// Drawing the same span twice with the same pen restores the pixels. An edit therefore calls this
// before it moves a point, to remove the old curve, and again afterwards to show the new one.
void XorPathSpan(const ViewState& view, ViewCanvas& canvas, const ControlPoint* start) {
    SetCurrentMatrix(view.viewMatrix);
    ScopedRop xor_(canvas, kRopXorPen);
    DrawSpanIfShown(view, canvas, start);
}

// Keeps pointers only, so the view and canvas must outlive this object. A pair added twice would
// have each span drawn twice in exclusive-or and so cancelled out.
void ViewsPathFeedback::AddView(const ViewState& view, ViewCanvas& canvas) {
    views.push_back({&view, &canvas});
}

// Each view is drawn with its own matrix, in the order the views were added; with no views added
// it does nothing.
void ViewsPathFeedback::XorMarker(const ControlPoint* point, int style) {
    for (const Shown& shown : views)
        XorPathMarker(*shown.view, *shown.canvas, point, style);
}

void ViewsPathFeedback::XorSpan(const ControlPoint* start) {
    for (const Shown& shown : views)
        XorPathSpan(*shown.view, *shown.canvas, start);
}
