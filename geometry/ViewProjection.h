#pragma once
// From view space to window pixels and back, and the clipping of lines at the near plane
// and at the render rectangle.
//
// Screen coordinates are wider than a window's 16 bits, so that a point far off the window
// still lies on the right line; every float-to-integer step saturates at kScreenLimit, so
// that no projection overflows and the difference of two coordinates always fits.

#include "base/Vector3.h"
#include "base/ViewState.h"

#include <cstdint>

inline constexpr std::int32_t kScreenLimit = 1 << 29;
// Perspective points nearer than this plane are not drawn.
inline constexpr float kNearPlane = 1.0f;

// Rounds toward zero into [-kScreenLimit, kScreenLimit]; not a number gives 0.
std::int32_t SaturatingTrunc(double value);

// The pixel of a point already taken through CurrentMatrix; false, with the outputs
// untouched, for a perspective point before the near plane.
bool ProjectPoint(const ViewState& view, const Vector3& p, std::int32_t& sx, std::int32_t& sy);
// The same for the markers, which never refuse a point: in perspective a scale that is not
// positive becomes 1e-8.
void ProjectMarkerPoint(const ViewState& view, const Vector3& p, std::int32_t& sx,
                        std::int32_t& sy);

// The model x and y under the window pixel (mx, my); a perspective view places them at the
// depth when it is beyond the near plane.
void ScreenToWorld(const ViewState& view, std::int16_t mx, std::int16_t my, float depth, float& x,
                   float& y);

// Moves a along the line ab onto the plane z = 1; b lies beyond it.
void ClipToNearPlane(Vector3& a, const Vector3& b);
// One edge of the Liang-Barsky clip: narrows [u0, u1]; false when the line lies outside.
bool ClipTest(double p, double q, double& u0, double& u1);
// Cuts the line to the rectangle, right and bottom included; false when none of it is inside.
bool ClipLineToRect(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1,
                    std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom);
