#pragma once
// The arithmetic of the mouse modes that change how a view looks without changing the
// document: zoom, turn and pan, and the rubber band that picks a render rectangle.
//
// One drag runs at a time, so its state is one value the window code keeps; everything here
// works on that value and the view's numbers, without a window.

#include "base/Vector3.h"
#include "base/ViewState.h"

#include <cstdint>

inline constexpr float kMinZoom = 0.01f;
inline constexpr float kMinTemplateScale = 0.01f;
inline constexpr float kTemplateScalePerPixel = 0.01f;
inline constexpr float kMinFocalLength = 10.0f;
// The zoom box's centre lands this far off the view's centre.
inline constexpr float kZoomBoxCentreShift = 3.0f;

// The zoom at least kMinZoom; a value that is not a number gets the floor too. Every zoom a
// user types or drags goes through it, since the pan divides by the zoom.
float ClampZoom(float zoom);

struct NavigationDrag {
    // The zoom and pan take start x1; the turn rolls from x2 and tilts from x1.
    std::int16_t startX1 = 0;
    std::int16_t startX2 = 0;
    std::int16_t startY = 0;
    std::int16_t currentX = 0;
    std::int16_t currentY = 0;
    float savedZoom = 1.0f;
    float savedPanX = 0.0f;
    float savedPanY = 0.0f;
    float savedFocalLength = 0.0f;
    float savedEyeDistance = 0.0f;
    float savedTemplateScale = 1.0f;
    std::int32_t savedOffsetX = 0;
    std::int32_t savedOffsetY = 0;
    Vector3 savedAngles; // swivel, tilt, roll
    float pivotDepth = 0.0f;
    bool zoomBox = false;
    int savedRop = 0;
    std::uint32_t savedPenColor = 0;
    // Whether each mode's last redraw finished.
    int zoomRedrawn = 1;
    int turnRedrawn = 1;
    int panRedrawn = 1;
};

// The template picture's placement as a drag changes it; null where the view has none.
struct TemplatePlacement {
    float* scale = nullptr;
    std::int32_t* offsetX = nullptr;
    std::int32_t* offsetY = nullptr;
};

// ---- zoom ---------------------------------------------------------------------------

// A perspective Bird's Eye view without a focal length gets one from its eye distance.
void EnsureBirdsEyeFocalLength(ViewState& view);
// Remembers the zoom, focal length, eye distance and template scale; the drag starts at the
// mouse.
void BeginZoom(NavigationDrag& drag, const ViewState& view, const float* templateScale,
               std::int16_t x, std::int16_t y);
// Ctrl+Shift: the focal length follows the mouse, no shorter than kMinFocalLength, and the
// eye moves with it.
void ZoomFocalLength(NavigationDrag& drag, ViewState& view, std::int16_t x);
// Ctrl: the template grows by kTemplateScalePerPixel a pixel. At the floor the drag starts
// again from the mouse, so that moving back grows it at once.
void ZoomTemplateScale(NavigationDrag& drag, float& scale, std::int16_t x);
// A plain drag scales the zoom by the square of the distances from the render rectangle's
// left edge. The camera view's template scales with it.
void ZoomByDrag(const NavigationDrag& drag, ViewState& view, std::int16_t x, float* templateScale);
// Centres the view on the box, shifted by the amount, and zooms so that its limiting side
// fills the view. A box without width and height keeps the zoom.
void ZoomToBox(NavigationDrag& drag, ViewState& view, float centreShift = kZoomBoxCentreShift);

// ---- turn ---------------------------------------------------------------------------

// The angles the drag starts from; the window has switched to the Bird's Eye view already.
void BeginTurn(NavigationDrag& drag, const ViewState& view, std::int16_t x, std::int16_t y);
// Vertical motion swivels; horizontal motion rolls, or tilts when `tilting`. The point at
// the pivot depth under the view's centre stays where it shows.
void TurnTo(NavigationDrag& drag, ViewState& view, std::int16_t x, std::int16_t y, bool tilting);
// The turned angles become the Bird's Eye angles.
void EndTurn(ViewState& view);

// ---- pan ----------------------------------------------------------------------------

// The pan is remembered as whole numbers.
void BeginPan(NavigationDrag& drag, const ViewState& view, const TemplatePlacement& picture,
              std::int16_t x, std::int16_t y);
void PanTo(const NavigationDrag& drag, ViewState& view, std::int16_t x, std::int16_t y);
// The template moves under the mouse instead of the view, in whole model units.
void MoveTemplateTo(const NavigationDrag& drag, float zoom, const TemplatePlacement& picture,
                    std::int16_t x, std::int16_t y);

// ---- the rubber band ----------------------------------------------------------------

// The band from the anchor to the corner, ordered, with the corner held inside the current
// render rectangle, becomes the render rectangle.
void TakeRubberBand(ViewState& view, std::int16_t anchorX, std::int16_t anchorY,
                    std::int16_t cornerX, std::int16_t cornerY);
// The whole client area.
void ResetRenderRect(ViewState& view);
