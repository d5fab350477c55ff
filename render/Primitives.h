#pragma once
// The analytic objects that stand in for a primitive model (a sphere or a quadric) in the
// render tree.
//
// A segment keeps its object for its whole life, across renders, so the object lives in
// the main pool: a purge of the render pool, which drops what renders build, leaves it be.
// Each carries copies of its segment's surface, so it is its own hit owner.

#include "base/Matrix4x3.h"
#include "base/Vector3.h"
#include "render/RenderObject.h"

#include <cstdint>

class Segment;
struct MaterialLayer;

// QuadricPrimitive::type.
inline constexpr std::int16_t kQuadricCone = 4;
inline constexpr std::int16_t kQuadricCylinder = 5;
inline constexpr std::int16_t kQuadricParabola = 6;
inline constexpr std::int16_t kQuadricParabola2 = 7;
inline constexpr std::int16_t kQuadricHyperbola = 8;
inline constexpr std::int16_t kQuadricHyperbola2 = 9;
inline constexpr std::int16_t kQuadricEllipse = 10;

// Roots this near the ray's origin, or behind it, are the surface the ray starts from.
inline constexpr float kSphereMinimumRoot = 0.01f;
inline constexpr float kQuadricMinimumRoot = 0.001f;

class AnalyticPrimitive : public RenderGroup {
public:
    // Takes the segment's material layers, surface matrix and flag bytes, and the segment.
    void CopySurface(const Segment* from);

    MaterialLayer* layers = nullptr;
    // Into the model: p_model = R (p + t).
    Matrix4x3 surfaceMatrix;
    std::uint8_t renderFlags = 0;
    std::uint8_t booleanFlags = 0;
    std::uint8_t displayMode = 0;
    const Segment* segment = nullptr;
};

class SpherePrimitive : public AnalyticPrimitive {
public:
    // At most one hit: the nearer root beyond 0.01, else the farther.
    void Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) override;
    void SurfaceNormal(const RayHit& hit, Vector3& normal) override;
    // A primitive has no patches to meet.
    void CollectInBox(ContactQuery& query) override;

    // The sphere at the matrix's translation whose radius is half the model's height,
    // placed by the matrix.
    void Setup(const Matrix4x3& matrix, const Segment* segment);

    Vector3 centre;
    float radiusSquared = 0.0f;
};

// A x² + B y² + C z² - E y - D = 0 in the model's frame, within the model's bounds.
class QuadricPrimitive : public AnalyticPrimitive {
public:
    void Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) override;
    void SurfaceNormal(const RayHit& hit, Vector3& normal) override;
    void CollectInBox(ContactQuery& query) override;
    // The box Setup placed; a quadric has no children to take it from.
    void ComputeBounds() override;

    void Setup(const Matrix4x3& matrix, const Segment* segment, std::int16_t type);

    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    Vector3 centre;
    float d = 0.0f;
    float e = 0.0f;
    Matrix4x3 orientation; // the placement without its translation
    std::int16_t type = 0;
};
