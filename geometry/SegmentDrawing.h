#pragma once
// Drawing one segment of a figure into a view: its box, its spans, or while a render runs its
// patches; on the way a light model places its light and a primitive model its analytic
// object.

#include "base/Matrix4x3.h"
#include "base/ViewState.h"

#include <cstdint>

class PatchOutput;
class Segment;
class ViewCanvas;

// DrawSegment results besides the patch output's own.
inline constexpr std::int16_t kDrawOutOfMemory = 107;
inline constexpr std::int16_t kDrawAborted = 110;
inline constexpr std::int16_t kDrawNoPrimitive = 803;

// The draw mode that forces the box.
inline constexpr int kDrawBox = 2;

// What the window drawing the segment tells the core.
struct SegmentDrawContext {
    const ViewState& view;
    ViewCanvas& canvas;
    // A long operation (a render) is running: spans and boxes are not drawn.
    bool busy = false;
    // Polled before every span; null never aborts.
    bool (*userAborted)() = nullptr;
    // A direction window's figure display byte, which wins over the segment's when not 0.
    std::uint8_t figureDisplayMode = 0;
    // The figure follows the camera: its model is placed point by point instead of drawn.
    bool placePointByPoint = false;
    // The render settings word of the running render.
    std::uint16_t renderOptions = 0;
    // The scene's render flags, the patch output's mode.
    std::uint32_t renderFlags = 0;
    // Where a z-buffer render's patches go; none draws nothing.
    PatchOutput* patches = nullptr;
};

// Draws the segment placed by the matrix; draw mode 2 forces the box. 0, 107 when a light
// or the patches cannot be made, 110 when the user aborted, 803 when a primitive cannot be
// had, or the patch output's result.
std::int16_t DrawSegment(SegmentDrawContext& context, const Matrix4x3& matrix, int drawMode,
                         Segment* segment);
