#pragma once
// Placing figures in the scene: from the path a figure follows and its tracking mode to its
// placement matrix, the segment tree placed and drawn for a frame, and bending a figure along
// its path.
//
// Drawing goes to a scene target, or nowhere: without one the segments are placed and posed
// but nothing is drawn. The direction view's target draws into its canvas; the ray tracer's
// adds the placed segments to its tree.

#include "base/Matrix4x3.h"
#include "base/Vector3.h"

#include <cstdint>

class Figure;
class Segment;
struct ChannelSet;
struct ChoreographyRecord;
struct SegmentDrawContext;

// Figure::trackingMode.
inline constexpr std::uint8_t kTrackNormal = 1;
inline constexpr std::uint8_t kTrackNone = 2;
inline constexpr std::uint8_t kTrackBendAlongPath = 3;
inline constexpr std::uint8_t kTrackTarget = 4;

// Figure::changeBits: the bend along the path is to be computed again.
inline constexpr std::uint8_t kFigureRebend = 32;

// While the render driver renders a frame, the scene is being rendered: posing takes the
// render's branches and segment drawing hands patches to the render instead of drawing
// wireframes.
bool IsSceneRendering();
void SetSceneRendering(bool on);

// Where placed segments go.
class SceneTarget {
public:
    // Draws the segment placed by the matrix (draw mode 2 forces its box) or adds it to what
    // the target builds; 0 or a result code that ends the placement.
    virtual std::int16_t PlaceSegment(const Matrix4x3& matrix, int drawMode, Segment* segment,
                                      std::uint8_t figureDisplayMode) = 0;
    // Draws a bent figure's display copies, already in the scene; false when stopped.
    virtual bool DrawBentSegments(Segment* root, std::uint8_t figureDrawMode) = 0;

protected:
    ~SceneTarget() = default;
};

// A scene target that draws into a view's canvas through the segment drawing.
class CanvasSceneTarget final : public SceneTarget {
public:
    explicit CanvasSceneTarget(SegmentDrawContext& context) : context(context) {}
    std::int16_t PlaceSegment(const Matrix4x3& matrix, int drawMode, Segment* segment,
                              std::uint8_t figureDisplayMode) override;
    bool DrawBentSegments(Segment* root, std::uint8_t figureDrawMode) override;

private:
    SegmentDrawContext& context;
};

// The draw mode of a figure without its hidden bit.
std::uint8_t FigureDrawMode(const Figure& figure);
// A Bend-Along-Path figure whose bent copy is drawn: drawn Vector or Curved, or rendered.
bool DrawsBentCopy(const Figure& figure);

// The placement of a figure from its path, the translation left for the caller: facing the
// figure's target (Track-A-Target, with the fallback set when the figure has none; the
// distance along the path) or along the path at the frame (clamped to the last "Ease" key or
// the scene's length; 1.0, or 0.0 with the identity when no path places it).
float EvaluatePathPlacement(const Figure& figure, const ChannelSet* fallbackTarget,
                            Vector3& position, Vector3& direction, Matrix4x3& matrix, float frame,
                            float length);
// The figure's matrix and scale at the frame under the parent matrix: from dynamics when
// asked and simulated, else from its path, tracking mode and its set's roll, tilt, swivel and
// scales.
void ComputeFigurePlacement(const Matrix4x3& parent, const Figure& figure, float frame,
                            const ChoreographyRecord& record, Matrix4x3& matrix, Vector3& scale,
                            bool useDynamics);

// What placing a segment list carries down the tree.
struct PlacementContext {
    Matrix4x3 parentMatrix = IdentityMatrix;
    // The list is the root of a sub-figure that a segment of the parent stands for.
    bool subFigure = false;
    Vector3 figureScale = UnitScale;
    float frame = 1.0f;
    // Draw mode 2: every segment as its box.
    bool boundBox = false;
    // The skeletal channels are evaluated again at their action frames.
    bool rebuild = false;
    // The figure's display copies are placed in the scene point by point instead of drawn.
    bool pointByPoint = false;
    std::uint8_t figureDisplayMode = 0;
    SceneTarget* target = nullptr;
};

// Places every segment of the list and below for the frame, stores each one's matrix and
// hands it to the target (or to the per-frame export while one runs). 0 or the first result
// code of the target.
std::int16_t PlaceFigureForFrame(Segment* parent, Segment* list, const ChoreographyRecord& record,
                                 const PlacementContext& context);

// Bends every display point of the figure's tree (placed in the scene already) along its
// path, the model's -z axis running forward from where the figure stands at the frame. The
// user's Esc stops it.
void BendFigureAlongPath(Figure* figure, float frame, float length);
// Draws the bent display copies of the tree through the context; false when stopped.
bool DrawBentFigure(Segment* root, SegmentDrawContext& context, std::uint8_t figureDrawMode);
