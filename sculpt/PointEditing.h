#pragma once
// The structural edits of single points: adding and inserting points, attaching the current
// point to the one under it (closing, joining, stacking or re-hanging a hook), breaking a
// spline and taking a point out of its stack.
//
// Every edit changes the base splines and the display copy alike, and when it cannot be
// completed it changes neither.

#include <cstdint>

struct ControlPoint;
struct EditContext;
struct Vector3;

// Pixels within which attaching finds the other point.
inline constexpr float kAttachDistance = 6.0f;

// Adds a point at the position to both lists and makes it the current, automatically
// selected point. With `onePoint` the point continues the current point's spline (before
// it when the current span is the one before); without it the point starts a new spline in
// the given first-point fields, and a second point, the one the mouse then drags, follows
// it. False, with both lists as they were, when out of memory.
bool AddPointAtPosition(EditContext& context, const Vector3& position, ControlPoint** baseFirst,
                        ControlPoint** displayFirst, bool onePoint);
// A new spline in both lists, started by AddPointAtPosition without a current point; false,
// with both lists as they were, when out of memory.
bool AddPointOnNewSpline(EditContext& context, const Vector3& position);
// The press of an add mode at the mouse (window pixels). The temporary add picks the nearest
// visible point: within kAttachDistance the new point continues its spline, else a new
// spline starts at that point's view depth. The permanent add continues from the current
// point, the span after it. Both place the point in the view's plane, snapped when snapping
// is on, and make it the current, automatically selected point. False when nothing was added
// (out of memory).
bool AddPointAtMouse(EditContext& context, bool permanent, std::int16_t mouseX,
                     std::int16_t mouseY);
// A point on the current span next to the current point, on the span's Bezier handle.
// False without a current point.
bool InsertPointOnSpan(EditContext& context);
// False when there is no current point or no other visible point within kAttachDistance.
bool AttachCurrentPoint(EditContext& context);
// Cuts the current point's spline at the current span.
void BreakSpline(EditContext& context);
// The current point leaves its stack; the members below it keep a stack of their own.
void UnattachCurrentPoint(EditContext& context);
