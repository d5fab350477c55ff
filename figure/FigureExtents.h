#pragma once
// How much of a view a figure fills: the box of its posed model boxes in view space, the
// fitting of a view to it, and the mean depth of its visible joints, about which the turn
// mode turns the view.

#include "base/Matrix4x3.h"
#include "base/Vector3.h"
#include "base/ViewState.h"

class Figure;
class Segment;

// The fit leaves a tenth of the figure's size free around it.
inline constexpr float kFigureFitMargin = 0.90909094f;
// What the box starts as: nothing is in it yet.
inline constexpr float kNoExtent = 1.0e8f;

struct FigureViewBox {
    Vector3 min{kNoExtent, kNoExtent, kNoExtent};
    Vector3 max{-kNoExtent, -kNoExtent, -kNoExtent};
    // The posed origins that fall in the render rectangle, and the sum of their depths.
    int visibleCount = 0;
    float depthSum = 0.0f;
};

// Poses the chain from `first` under the parent (evaluating the channels at the frame when
// asked, as a skeletal window does) and widens the box by every visible segment's model box,
// scaled and placed by its pose and then by the view matrix. Each segment's posed origin
// that projects into the render rectangle is counted with its view depth.
void FigureViewExtents(const ViewState& view, Segment* parent, Segment* first,
                       const Matrix4x3& parentMatrix, const Vector3& parentScale, bool evaluate,
                       float frame, FigureViewBox& box);

// Centres the view on the figure and zooms it so that the figure fills it with the margin;
// the eye distance becomes the box's largest side. False, with the view as it was, when the
// figure has no root or no visible segment, when the box has no width or no height, or when
// a perspective view would see part of the box at or behind the eye.
bool ZoomToFitFigure(ViewState& view, Figure* figure, bool evaluate, float frame);
// The mean view depth of the posed origins in the render rectangle; 0 when there are none.
float MeanVisibleSegmentDepth(const ViewState& view, Figure* figure, bool evaluate, float frame);
