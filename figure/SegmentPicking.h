#pragma once
// Picking a segment of a figure with the mouse: the segment whose joint lies nearest to the
// mouse on the screen, measured as the sum of the horizontal and vertical distances.

#include "base/Matrix4x3.h"
#include "base/Vector3.h"

class Segment;
struct FigureEditState;

// What a pick starts with: nothing found yet.
inline constexpr float kNoPickDistance = 1.0e8f;

// Examines the first segment, everything below it and its later siblings, each joint placed
// by the parent transform (the view matrix at the top, which the mouse point is compared in,
// at depth 0). A perspective view (focal length not 0) compares a joint where it projects.
// A nearer joint than `best` becomes the state's selected segment with its parent; a joint
// at the same distance as one examined before it does not, so children win against their
// parents and earlier siblings against later ones. Hidden segments are passed over, their
// children are not.
void PickNearestSegment(FigureEditState& state, float focalLength, Segment* first,
                        const Matrix4x3& parentTransform, float mouseX, float mouseY, float& best,
                        Segment* parent, const Vector3& parentScale);
