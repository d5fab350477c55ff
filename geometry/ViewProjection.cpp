#include "geometry/ViewProjection.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSmallestScale = 1e-8f;

std::int32_t Offset(std::int16_t centre, double value) {
    return SaturatingTrunc(static_cast<double>(centre) + SaturatingTrunc(value));
}

void Project(const ViewState& view, const Vector3& p, float s, std::int32_t& sx, std::int32_t& sy) {
    if (view.focalLength == 0.0f) {
        sx = Offset(view.centreX, (p.x + view.panX) * view.zoom);
        sy = Offset(view.centreY,
                    -static_cast<double>((p.y + view.panY) * view.verticalScale * view.zoom));
        return;
    }
    sx = Offset(view.centreX, (p.x / s + view.panX) * view.zoom);
    sy = Offset(view.centreY,
                -static_cast<double>((p.y / s + view.panY) * view.zoom * view.verticalScale));
}

// A clipped end on the rectangle's edge: the arithmetic may land a hair short of the whole
// number it stands for, which truncation would turn into the pixel before the edge.
std::int32_t ClippedCoordinate(std::int32_t from, std::int32_t delta, double u) {
    const double value = from + delta * u;
    const double nearest = std::round(value);
    if (std::fabs(value - nearest) < 1e-6)
        return SaturatingTrunc(nearest);
    return SaturatingTrunc(value);
}

} // namespace

std::int32_t SaturatingTrunc(double value) {
    if (std::isnan(value))
        return 0;
    const double limit = kScreenLimit;
    return static_cast<std::int32_t>(std::trunc(std::clamp(value, -limit, limit)));
}

bool ProjectPoint(const ViewState& view, const Vector3& p, std::int32_t& sx, std::int32_t& sy) {
    if (view.focalLength != 0.0f && p.z < kNearPlane)
        return false;
    Project(view, p, view.focalLength != 0.0f ? p.z / view.focalLength : 1.0f, sx, sy);
    return true;
}

void ProjectMarkerPoint(const ViewState& view, const Vector3& p, std::int32_t& sx,
                        std::int32_t& sy) {
    float s = 1.0f;
    if (view.focalLength != 0.0f) {
        s = p.z / view.focalLength;
        if (!(s > 0.0f))
            s = kSmallestScale;
    }
    Project(view, p, s, sx, sy);
}

void ScreenToWorld(const ViewState& view, std::int16_t mx, std::int16_t my, float depth, float& x,
                   float& y) {
    const float dx = static_cast<float>(mx - view.centreX);
    const float dy = static_cast<float>(view.centreY - my);
    if (view.focalLength != 0.0f && depth > kNearPlane) {
        const float s = depth / view.focalLength;
        x = (dx / view.zoom) * s - view.panX;
        y = s * (dy / (view.verticalScale * view.zoom)) - view.panY;
        return;
    }
    x = dx / view.zoom - view.panX;
    y = dy / (view.verticalScale * view.zoom) - view.panY;
}

void ClipToNearPlane(Vector3& a, const Vector3& b) {
    const float u = (b.z - kNearPlane) / (b.z - a.z);
    a.x = b.x + (a.x - b.x) * u;
    a.y = b.y + (a.y - b.y) * u;
    a.z = kNearPlane;
}

bool ClipTest(double p, double q, double& u0, double& u1) {
    if (p < 0.0) {
        const double v = q / p;
        if (v > u1)
            return false;
        u0 = std::max(u0, v);
    } else if (p > 0.0) {
        const double v = q / p;
        if (v < u0)
            return false;
        u1 = std::min(u1, v);
    } else if (q < 0.0) {
        return false;
    }
    return true;
}

bool ClipLineToRect(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1,
                    std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom) {
    double u0 = 0.0;
    double u1 = 1.0;
    const std::int32_t dx = x1 - x0;
    const std::int32_t dy = y1 - y0;
    if (!ClipTest(-dx, x0 - left, u0, u1) || !ClipTest(dx, right - x0, u0, u1) ||
        !ClipTest(-dy, y0 - top, u0, u1) || !ClipTest(dy, bottom - y0, u0, u1))
        return false;
    const std::int32_t fromX = x0;
    const std::int32_t fromY = y0;
    if (u1 < 1.0) {
        x1 = ClippedCoordinate(fromX, dx, u1);
        y1 = ClippedCoordinate(fromY, dy, u1);
    }
    if (u0 > 0.0) {
        x0 = ClippedCoordinate(fromX, dx, u0);
        y0 = ClippedCoordinate(fromY, dy, u0);
    }
    return true;
}
