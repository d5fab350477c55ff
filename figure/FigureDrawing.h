#pragma once
// Drawing a figure into a view: each segment placed as posing places it, its model drawn
// through the segment drawing, the joint of the highlighted segment marked with its frame
// and every other joint with a small cross.
//
// The character windows draw and erase whole branches with it: a branch drawn in black on
// the black background is gone, so a tool erases the selected branch, changes it and draws
// it again without painting the window anew.

#include "base/Matrix4x3.h"
#include "base/Vector3.h"
#include "figure/Posing.h"

#include <cstdint>

class Segment;
struct SegmentDrawContext;

// The pen of the highlighted branch.
inline constexpr std::uint32_t kHighlightPen = 0xFF00FF;
// The pen of the axis cross behind a figure.
inline constexpr std::uint32_t kAxisCrossPen = 0xC0C0C0;

// The draw hints: each segment in its own display mode, or as its model box (the quick
// drawing of a drag).
inline constexpr int kHintOwnMode = 1;
inline constexpr int kHintBox = 2;

// What one drawing of a figure or a branch is: where it goes and how it looks.
struct FigureDrawing {
    // The view, the canvas, the abort poll and the render state of the drawing window.
    SegmentDrawContext& segments;
    // The window kind: a skeletal window (6) poses from the evaluated channels, a material
    // window (14) marks no joint.
    std::uint16_t windowKind = 4;
    // The frame the channels are evaluated at.
    float frame = 1.0f;
    int hint = kHintOwnMode;
    // Draw puts the segments in their colours, erase in black.
    MarkerMode colourMode = MarkerMode::kDraw;
    // Drawn in kHighlightPen with its branch, its joint with the joint marker.
    Segment* highlight = nullptr;
};

// Draws the segment (not its later siblings) with everything below it, placed under the
// parent by the parent's transform and accumulated scale. Every segment drawn keeps its
// posed matrix for the renderer. Nonzero, with the drawing left part done, when the segment
// drawing stopped (110 the user aborted).
std::int16_t DrawFigure(FigureDrawing& drawing, Segment* parent, Segment* segment,
                        const Matrix4x3& parentTransform, const Vector3& parentScale);
// The same for the segment and its later siblings.
std::int16_t DrawFigureBranch(FigureDrawing& drawing, Segment* parent, Segment* first,
                              const Matrix4x3& parentTransform, const Vector3& parentScale);

// The two lines through the figure's origin along x and y, in kAxisCrossPen, clipped at the
// near plane; the pen comes back afterwards. The view's matrix is current.
void DrawAxisCross(SegmentDrawContext& context);
