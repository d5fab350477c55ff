#include "base/ViewNavigation.h"

#include "base/Matrix4x3.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Truncation toward zero, held at the ends of the field rather than wrapped.
std::int32_t TruncateToInt32(float value) {
    if (!(value > -2147483648.0f)) {
        return INT32_MIN;
    }
    if (!(value < 2147483648.0f)) {
        return INT32_MAX;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

float ClampZoom(float zoom) {
    return zoom >= kMinZoom ? zoom : kMinZoom;
}

// ---- zoom ---------------------------------------------------------------------------

void EnsureBirdsEyeFocalLength(ViewState& view) {
    if ((ViewDisplayFlags & kPerspectiveBirdsEye) == 0 || view.viewNumber != kViewBirdsEye ||
        view.focalLength != 0.0f) {
        return;
    }
    if (view.eyeDistance == 0.0f) {
        view.eyeDistance = kDefaultEyeDistance;
    }
    view.focalLength = view.eyeDistance * 0.5f;
}

void BeginZoom(NavigationDrag& drag, const ViewState& view, const float* templateScale,
               std::int16_t x, std::int16_t y) {
    drag.savedZoom = view.zoom;
    if (templateScale != nullptr) {
        drag.savedTemplateScale = *templateScale;
    }
    drag.savedFocalLength = view.focalLength;
    drag.savedEyeDistance = view.eyeDistance;
    drag.startX1 = x;
    drag.startY = y;
    drag.currentX = x;
    drag.currentY = y;
}

void ZoomFocalLength(NavigationDrag& drag, ViewState& view, std::int16_t x) {
    view.focalLength = static_cast<float>(x - drag.startX1) + drag.savedFocalLength;
    if (view.focalLength <= kMinFocalLength) {
        view.focalLength = kMinFocalLength;
        drag.savedFocalLength = kMinFocalLength;
    }
    view.eyeDistance = view.focalLength - drag.savedFocalLength + drag.savedEyeDistance;
    view.viewMatrix.m[11] = view.eyeDistance;
}

void ZoomTemplateScale(NavigationDrag& drag, float& scale, std::int16_t x) {
    scale = static_cast<float>(x - drag.startX1) * kTemplateScalePerPixel + drag.savedTemplateScale;
    if (scale < kMinTemplateScale) {
        scale = kMinTemplateScale;
        drag.savedTemplateScale = kMinTemplateScale;
        drag.startX1 = x;
    }
}

void ZoomByDrag(const NavigationDrag& drag, ViewState& view, std::int16_t x, float* templateScale) {
    const int left = view.renderLeft;
    if (drag.startX1 == left) {
        return;
    }
    const float ratio = static_cast<float>(x - left) / static_cast<float>(drag.startX1 - left);
    view.zoom = ClampZoom(drag.savedZoom * ratio * ratio);
    if (view.viewNumber == kViewCamera && templateScale != nullptr) {
        *templateScale = view.zoom;
    }
}

void ZoomToBox(NavigationDrag& drag, ViewState& view, float centreShift) {
    if (drag.currentX < drag.startX1) {
        std::swap(drag.currentX, drag.startX1);
    }
    if (drag.currentY < drag.startY) {
        std::swap(drag.currentY, drag.startY);
    }
    const int dx = drag.currentX - drag.startX1;
    const int dy = drag.currentY - drag.startY;
    const float middleX = static_cast<float>(drag.startX1 + drag.currentX) / 2.0f;
    const float middleY = static_cast<float>(drag.startY + drag.currentY) / 2.0f;
    view.panX += (static_cast<float>(view.centreX) - middleX + centreShift) / view.zoom;
    view.panY += (middleY - static_cast<float>(view.centreY) - centreShift) / view.zoom;
    if (dx == 0 && dy == 0) {
        return;
    }
    const int right = view.renderRight;
    const int bottom = view.renderBottom;
    // dx / dy against right / bottom, multiplied out so that a flat box needs no division.
    const bool heightLimits =
        dy != 0 && static_cast<long long>(dx) * bottom <= static_cast<long long>(right) * dy;
    if (heightLimits) {
        view.zoom = ClampZoom(view.zoom / static_cast<float>(dy) * static_cast<float>(bottom));
    } else {
        view.zoom = ClampZoom(view.zoom / static_cast<float>(dx) * static_cast<float>(right));
    }
}

// ---- turn ---------------------------------------------------------------------------

void BeginTurn(NavigationDrag& drag, const ViewState& view, std::int16_t x, std::int16_t y) {
    drag.startX1 = x;
    drag.startX2 = x;
    drag.startY = y;
    drag.savedAngles = view.angles;
}

void TurnTo(NavigationDrag& drag, ViewState& view, std::int16_t x, std::int16_t y, bool tilting) {
    view.angles.x = static_cast<float>(y - drag.startY) + drag.savedAngles.x;
    // Each angle continues from where the other modifier state left it.
    if (!tilting) {
        view.angles.z = static_cast<float>(x - drag.startX2) + drag.savedAngles.z;
        drag.savedAngles.y = view.angles.y;
        drag.startX1 = x;
    } else {
        view.angles.y = static_cast<float>(x - drag.startX1) + drag.savedAngles.y;
        drag.savedAngles.z = view.angles.z;
        drag.startX2 = x;
    }
    Vector3 pivot{-view.panX, -view.panY, drag.pivotDepth};
    TranslateRotatePoint(view.inverseViewMatrix, pivot);
    MatrixFromEuler(view.viewMatrix, Origin, view.angles);
    TransposeRotation(view.viewMatrix, view.inverseViewMatrix);
    TransformPoint(view.viewMatrix, pivot);
    view.panX = -pivot.x;
    view.panY = -pivot.y;
    drag.pivotDepth = pivot.z;
    if (view.focalLength != 0.0f) {
        view.viewMatrix.m[11] = view.eyeDistance;
    }
}

void EndTurn(ViewState& view) {
    view.birdsEyeAngles = view.angles;
    TransposeRotation(view.viewMatrix, view.inverseViewMatrix);
}

// ---- pan ----------------------------------------------------------------------------

void BeginPan(NavigationDrag& drag, const ViewState& view, const TemplatePlacement& picture,
              std::int16_t x, std::int16_t y) {
    drag.startX1 = x;
    drag.startY = y;
    drag.savedPanX = std::trunc(view.panX);
    drag.savedPanY = std::trunc(view.panY);
    if (picture.offsetX != nullptr && picture.offsetY != nullptr) {
        drag.savedOffsetX = *picture.offsetX;
        drag.savedOffsetY = *picture.offsetY;
    }
}

void PanTo(const NavigationDrag& drag, ViewState& view, std::int16_t x, std::int16_t y) {
    view.panX = static_cast<float>(x - drag.startX1) / view.zoom + drag.savedPanX;
    view.panY = static_cast<float>(drag.startY - y) / view.zoom + drag.savedPanY;
}

void MoveTemplateTo(const NavigationDrag& drag, float zoom, const TemplatePlacement& picture,
                    std::int16_t x, std::int16_t y) {
    if (picture.offsetX == nullptr || picture.offsetY == nullptr) {
        return;
    }
    *picture.offsetX = TruncateToInt32(static_cast<float>(drag.startX1 - x) / zoom +
                                       static_cast<float>(drag.savedOffsetX));
    *picture.offsetY = TruncateToInt32(static_cast<float>(y - drag.startY) / zoom +
                                       static_cast<float>(drag.savedOffsetY));
}

// ---- the rubber band ----------------------------------------------------------------

void TakeRubberBand(ViewState& view, std::int16_t anchorX, std::int16_t anchorY,
                    std::int16_t cornerX, std::int16_t cornerY) {
    if (anchorX < cornerX) {
        view.renderLeft = anchorX;
        view.renderRight = std::min(view.renderRight, cornerX);
    } else {
        view.renderLeft = std::max(view.renderLeft, cornerX);
        view.renderRight = anchorX;
    }
    if (anchorY < cornerY) {
        view.renderTop = anchorY;
        view.renderBottom = std::min(view.renderBottom, cornerY);
    } else {
        view.renderTop = std::max(view.renderTop, cornerY);
        view.renderBottom = anchorY;
    }
}

void ResetRenderRect(ViewState& view) {
    view.renderLeft = 0;
    view.renderTop = 0;
    view.renderRight = static_cast<std::int16_t>(view.clientWidth - 1);
    view.renderBottom = static_cast<std::int16_t>(view.clientHeight - 1);
}
