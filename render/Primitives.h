#pragma once
// The analytic objects that stand in for a primitive model (a sphere or a quadric) in the
// render tree.
//
// A segment keeps its object for its whole life, across renders, so the object lives in
// the main pool: a purge of the render pool, which drops what renders build, leaves it be.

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

class SpherePrimitive : public RenderGroup {
public:
    // The ray test and the collision search are the ray tracer's; until then nothing is hit.
    void Intersect(const Vector3& origin, const Vector3& direction) override;
    void SurfaceNormal(const RayHit& hit, Vector3& normal) override;
    void CollectInBox() override;

    // Places the sphere of the segment's model box for the matrix and takes the segment's
    // materials and render flags.
    void Setup(const Matrix4x3& matrix, const Segment* segment);

    Vector3 centre;
    float radius = 0.0f;
    MaterialLayer* layers = nullptr;
    std::uint8_t renderFlags = 0;
};

class QuadricPrimitive : public RenderGroup {
public:
    void Intersect(const Vector3& origin, const Vector3& direction) override;
    void SurfaceNormal(const RayHit& hit, Vector3& normal) override;
    void CollectInBox() override;
    // The box Setup placed; a quadric has no children to take it from.
    void ComputeBounds() override;

    void Setup(const Matrix4x3& matrix, const Segment* segment, std::int16_t type);

    Matrix4x3 matrix;
    Vector3 centre;
    std::int16_t type = 0;
    MaterialLayer* layers = nullptr;
    std::uint8_t renderFlags = 0;
};
