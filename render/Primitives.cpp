#include "render/Primitives.h"

#include "geometry/Segment.h"
#include "render/RenderTree.h"

#include <cmath>

namespace {

struct Double3 {
    double x;
    double y;
    double z;
};

// The 3 x 3 part of the matrix applied to v, or its transpose.
Double3 Turn(const Matrix4x3& m, const Double3& v) {
    const float* r = m.m;
    return {r[0] * v.x + r[1] * v.y + r[2] * v.z, r[3] * v.x + r[4] * v.y + r[5] * v.z,
            r[6] * v.x + r[7] * v.y + r[8] * v.z};
}

Double3 TurnBack(const Matrix4x3& m, const Double3& v) {
    const float* r = m.m;
    return {r[0] * v.x + r[3] * v.y + r[6] * v.z, r[1] * v.x + r[4] * v.y + r[7] * v.z,
            r[2] * v.x + r[5] * v.y + r[8] * v.z};
}

Double3 From(const Vector3& v) {
    return {v.x, v.y, v.z};
}

Double3 Minus(const Vector3& a, const Vector3& b) {
    return {static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y,
            static_cast<double>(a.z) - b.z};
}

// The length of the matrix's column `column` times w: a model width, placed.
float PlacedLength(const Matrix4x3& m, int column, float w) {
    const double x = static_cast<double>(m.m[column]) * w;
    const double y = static_cast<double>(m.m[3 + column]) * w;
    const double z = static_cast<double>(m.m[6 + column]) * w;
    return static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

Vector3 Translation(const Matrix4x3& m) {
    return {m.m[9], m.m[10], m.m[11]};
}

void AddRootHit(TraceContext& context, RenderObject* object, const Vector3& origin,
                const Vector3& direction, double t) {
    RayHit hit;
    hit.distance = static_cast<float>(t);
    hit.point = {static_cast<float>(origin.x + t * direction.x),
                 static_cast<float>(origin.y + t * direction.y),
                 static_cast<float>(origin.z + t * direction.z)};
    hit.object = object;
    hit.owner = object;
    AddHit(context, hit);
}

bool WithinBounds(const Segment& segment, const Double3& p) {
    const Vector3& lo = segment.boundsMin;
    const Vector3& hi = segment.boundsMax;
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

} // namespace

void AnalyticPrimitive::CopySurface(const Segment* from) {
    layers = from->layers;
    surfaceMatrix = from->posedMatrix;
    renderFlags = from->renderFlags;
    booleanFlags = from->flags2;
    displayMode = from->displayMode;
    segment = from;
}

void SpherePrimitive::Intersect(TraceContext& context, const Vector3& origin,
                                const Vector3& direction) {
    const Double3 l = Minus(centre, origin);
    const Double3 dir = From(direction);
    const double b = dir.x * l.x + dir.y * l.y + dir.z * l.z;
    const double disc = radiusSquared - (l.x * l.x + l.y * l.y + l.z * l.z) + b * b;
    if (disc < 0.0)
        return;
    const double s = std::sqrt(disc);
    double t = b - s;
    if (!(t > kSphereMinimumRoot)) {
        t = b + s;
        if (!(t > kSphereMinimumRoot))
            return;
    }
    AddRootHit(context, this, origin, direction, t);
}

void SpherePrimitive::SurfaceNormal(const RayHit& hit, Vector3& normal) {
    SubtractVectors(normal, hit.point, centre);
    normal.Normalize();
}

void SpherePrimitive::CollectInBox(ContactQuery&) {}

void SpherePrimitive::Setup(const Matrix4x3& matrix, const Segment* from) {
    centre = Translation(matrix);
    const float radius = PlacedLength(matrix, 1, (from->boundsMax.y - from->boundsMin.y) * 0.5f);
    boxMin = {centre.x - radius, centre.y - radius, centre.z - radius};
    boxMax = {centre.x + radius, centre.y + radius, centre.z + radius};
    radiusSquared = radius * radius;
    CopySurface(from);
}

void QuadricPrimitive::Intersect(TraceContext& context, const Vector3& origin,
                                 const Vector3& direction) {
    if (segment == nullptr)
        return;
    // Both into the model's frame by the surface matrix: the placement's turn undone.
    const Double3 dl = Turn(surfaceMatrix, From(direction));
    const Double3 ol = Turn(surfaceMatrix, Minus(origin, centre));
    double qa;
    double qb;
    double qc;
    if (e == 0.0f) {
        qa = a * dl.x * dl.x + b * dl.y * dl.y + c * dl.z * dl.z;
        qb = 2.0 * (a * dl.x * ol.x + b * dl.y * ol.y + c * dl.z * ol.z);
        qc = a * ol.x * ol.x + b * ol.y * ol.y + c * ol.z * ol.z - d;
    } else {
        // The linear term enters once, not doubled as the square terms' cross products are.
        qa = a * dl.x * dl.x + c * dl.z * dl.z;
        qb = 2.0 * (a * dl.x * ol.x + c * dl.z * ol.z) - e * dl.y;
        qc = a * ol.x * ol.x + c * ol.z * ol.z - e * ol.y - d;
    }
    double roots[2];
    if (qa == 0.0) {
        // The ray runs along the surface's open direction: one root, or none.
        if (qb == 0.0)
            return;
        roots[0] = roots[1] = -qc / qb;
    } else {
        const double disc = qb * qb - 4.0 * qa * qc;
        if (disc < 0.0)
            return;
        const double s = std::sqrt(disc);
        roots[0] = (s - qb) / (2.0 * qa);
        roots[1] = -(s + qb) / (2.0 * qa);
    }
    for (double& t : roots) {
        const Double3 p{ol.x + t * dl.x, ol.y + t * dl.y, ol.z + t * dl.z};
        if (!WithinBounds(*segment, p))
            t = -1.0;
    }
    const double t1 = roots[0];
    const double t2 = roots[1];
    if (!(t1 > kQuadricMinimumRoot) && !(t2 > kQuadricMinimumRoot))
        return;
    double t;
    if (t2 <= t1)
        t = t2 > kQuadricMinimumRoot ? t2 : t1;
    else
        t = t1 > kQuadricMinimumRoot ? t1 : t2;
    AddRootHit(context, this, origin, direction, t);
}

void QuadricPrimitive::SurfaceNormal(const RayHit& hit, Vector3& normal) {
    const Double3 q = Turn(surfaceMatrix, Minus(hit.point, centre));
    // Half the gradient; the linear term of the parabolas tilts it along y.
    const Double3 g{a * q.x, b * q.y - 0.5 * e, c * q.z};
    const Double3 n = TurnBack(surfaceMatrix, g);
    normal = {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
    normal.Normalize();
}

void QuadricPrimitive::CollectInBox(ContactQuery&) {}
void QuadricPrimitive::ComputeBounds() {}

void QuadricPrimitive::Setup(const Matrix4x3& placement, const Segment* from,
                             std::int16_t quadricType) {
    type = quadricType;
    centre = Translation(placement);
    orientation = placement;
    orientation.m[9] = orientation.m[10] = orientation.m[11] = 0.0f;
    const float widthX = from->boundsMax.x - from->boundsMin.x;
    const float lx = PlacedLength(placement, 0, widthX);
    const float ly = PlacedLength(placement, 1, from->boundsMax.y - from->boundsMin.y);
    const float lz = PlacedLength(placement, 2, from->boundsMax.z - from->boundsMin.z);
    boxMin = {centre.x - lx, centre.y - ly, centre.z - lz};
    boxMax = {centre.x + lx, centre.y + ly, centre.z + lz};
    a = lx;
    b = 0.0f;
    c = lz;
    d = 0.0f;
    e = 0.0f;
    switch (quadricType) {
    case kQuadricCone:
    case kQuadricHyperbola:
        b = -ly;
        break;
    case kQuadricParabola:
        e = 1.0f;
        break;
    case kQuadricParabola2:
        c = -lz;
        e = 1.0f;
        break;
    case kQuadricHyperbola2:
        a = -lx;
        b = -ly;
        break;
    case kQuadricEllipse:
        b = ly;
        break;
    default: // the cylinder
        break;
    }
    // The cylinder and the ellipse would shrink to a line and a point without a constant:
    // they reach half the model's width across x.
    if (quadricType == kQuadricCylinder || quadricType == kQuadricEllipse) {
        const float half = widthX * 0.5f;
        d = a * half * half;
    }
    CopySurface(from);
}
