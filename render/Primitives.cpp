#include "render/Primitives.h"

#include "geometry/Segment.h"

#include <algorithm>
#include <cmath>

namespace {

Vector3 Placed(const Matrix4x3& m, Vector3 p) {
    return TransformPoint(m, p);
}

Vector3 BoxCentre(const Segment* segment) {
    return {(segment->boundsMin.x + segment->boundsMax.x) * 0.5f,
            (segment->boundsMin.y + segment->boundsMax.y) * 0.5f,
            (segment->boundsMin.z + segment->boundsMax.z) * 0.5f};
}

// The longest axis of the rotation and scale: how far the matrix stretches a unit length.
float LargestScale(const Matrix4x3& m) {
    float largest = 0.0f;
    for (int column = 0; column < 3; ++column) {
        const float x = m.m[column];
        const float y = m.m[3 + column];
        const float z = m.m[6 + column];
        largest = std::max(largest, std::sqrt(x * x + y * y + z * z));
    }
    return largest;
}

void PlacedBox(const Matrix4x3& m, const Segment* segment, Vector3& min, Vector3& max) {
    const Vector3& lo = segment->boundsMin;
    const Vector3& hi = segment->boundsMax;
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p = Placed(m, {(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                                     (corner & 4) ? hi.z : lo.z});
        if (corner == 0) {
            min = max = p;
            continue;
        }
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
}

} // namespace

void SpherePrimitive::Intersect(const Vector3&, const Vector3&) {}
void SpherePrimitive::SurfaceNormal(const RayHit&, Vector3&) {}
void SpherePrimitive::CollectInBox() {}

void SpherePrimitive::Setup(const Matrix4x3& matrix, const Segment* segment) {
    const Vector3& lo = segment->boundsMin;
    const Vector3& hi = segment->boundsMax;
    const float halfExtent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) * 0.5f;
    centre = Placed(matrix, BoxCentre(segment));
    radius = halfExtent * LargestScale(matrix);
    boxMin = {centre.x - radius, centre.y - radius, centre.z - radius};
    boxMax = {centre.x + radius, centre.y + radius, centre.z + radius};
    layers = segment->layers;
    renderFlags = segment->renderFlags;
}

void QuadricPrimitive::Intersect(const Vector3&, const Vector3&) {}
void QuadricPrimitive::SurfaceNormal(const RayHit&, Vector3&) {}
void QuadricPrimitive::CollectInBox() {}
void QuadricPrimitive::ComputeBounds() {}

void QuadricPrimitive::Setup(const Matrix4x3& placement, const Segment* segment,
                             std::int16_t quadricType) {
    matrix = placement;
    type = quadricType;
    centre = Placed(placement, BoxCentre(segment));
    PlacedBox(placement, segment, boxMin, boxMax);
    layers = segment->layers;
    renderFlags = segment->renderFlags;
}
