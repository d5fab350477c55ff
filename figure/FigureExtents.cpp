#include "figure/FigureExtents.h"

#include "action/Selection.h"
#include "figure/Figure.h"
#include "figure/Posing.h"
#include "geometry/Segment.h"

#include <algorithm>

namespace {

class ExtentsVisitor final : public PoseVisitor {
public:
    ExtentsVisitor(const ViewState& view, FigureViewBox& box) : view(view), box(box) {}

    // After the children, as the walk of the figure is defined.
    bool Leave(Segment* segment, const PoseParent&, const SegmentPlacement& placement) override {
        if ((segment->displayMode & kDisplayHidden) == 0) {
            Matrix4x3 placed = placement.posed;
            ScaleMatrix(placement.scale, placed);
            MultiplyAffine34(view.viewMatrix, placed, placed);
            const Vector3& lo = segment->boundsMin;
            const Vector3& hi = segment->boundsMax;
            AddBoxToBounds(placed, lo.x, lo.y, lo.z, hi.x, hi.y, hi.z, box.min, box.max);
        }
        std::int32_t x = 0;
        std::int32_t y = 0;
        if (ProjectToWindow(view, placement.position, &x, &y) && view.renderLeft <= x &&
            x <= view.renderRight && view.renderTop <= y && y <= view.renderBottom) {
            Vector3 depth = placement.position;
            TransformPoint(view.viewMatrix, depth);
            ++box.visibleCount;
            box.depthSum += depth.z;
        }
        return true;
    }

private:
    const ViewState& view;
    FigureViewBox& box;
};

} // namespace

void FigureViewExtents(const ViewState& view, Segment* parent, Segment* first,
                       const Matrix4x3& parentMatrix, const Vector3& parentScale, bool evaluate,
                       float frame, FigureViewBox& box) {
    ExtentsVisitor visitor(view, box);
    WalkPosedTree(first, PoseParent{parent, parentMatrix, parentScale, IdentityMatrix}, frame,
                  evaluate, visitor);
}

bool ZoomToFitFigure(ViewState& view, Figure* figure, bool evaluate, float frame) {
    if (figure == nullptr || figure->root == nullptr)
        return false;
    FigureViewBox box;
    FigureViewExtents(view, nullptr, figure->root, IdentityMatrix, UnitScale, evaluate, frame, box);
    Vector3 lo = box.min;
    Vector3 hi = box.max;
    if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z))
        return false;
    const float eyeDistance = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    if (view.focalLength != 0.0f) {
        const float nearScale = lo.z / view.focalLength;
        const float farScale = hi.z / view.focalLength;
        // A box reaching to the eye or behind it would be turned inside out.
        if (!(nearScale > 0.0f && farScale > 0.0f))
            return false;
        const Vector3 flatLo = lo;
        const Vector3 flatHi = hi;
        lo.x = std::min(flatLo.x / nearScale, flatLo.x / farScale);
        lo.y = std::min(flatLo.y / nearScale, flatLo.y / farScale);
        hi.x = std::max(flatHi.x / nearScale, flatHi.x / farScale);
        hi.y = std::max(flatHi.y / nearScale, flatHi.y / farScale);
    }
    const float width = hi.x - lo.x;
    const float height = hi.y - lo.y;
    if (!(width > 0.0f && height > 0.0f))
        return false;
    const float w = view.renderRight;
    const float h = view.renderBottom;
    if (!(w > 0.0f && h > 0.0f))
        return false;
    view.eyeDistance = eyeDistance;
    view.panX = -(hi.x + lo.x) / 2.0f;
    view.panY = -(hi.y + lo.y) / 2.0f;
    view.zoom = w / h < width / height ? w / width * kFigureFitMargin : h / height * kFigureFitMargin;
    return true;
}

float MeanVisibleSegmentDepth(const ViewState& view, Figure* figure, bool evaluate, float frame) {
    if (figure == nullptr || figure->root == nullptr)
        return 0.0f;
    FigureViewBox box;
    FigureViewExtents(view, nullptr, figure->root, IdentityMatrix, UnitScale, evaluate, frame, box);
    return box.visibleCount > 0 ? box.depthSum / static_cast<float>(box.visibleCount) : 0.0f;
}
