#pragma once
// The objects the ray tracer can meet.
//
// A RenderObject is only an interface; a RenderGroup adds a box and a chain of children.
// Figures, segments, primitives and the tree's own nodes are all groups.

#include "base/Memory.h"
#include "base/Vector3.h"

#include <cstdint>

struct RayHit;

class RenderObject : public PoolRecord {
public:
    virtual ~RenderObject() = default;

    // Tests the ray against the object and queues candidates or adds hits to the ray
    // tracer's lists.
    virtual void Intersect(const Vector3& origin, const Vector3& direction) = 0;
    // The unit normal at a hit this object produced.
    virtual void SurfaceNormal(const RayHit& hit, Vector3& normal);
    // True when this object's hits carry a patch and patch parameters.
    virtual bool IsPatchSurface();
    // The collision search's step: pushes the children whose boxes overlap its query box.
    virtual void CollectInBox();
    // 20 for a segment, 87 for a particle, 0 for every other class.
    virtual std::int16_t Kind();
};

class RenderGroup : public RenderObject {
public:
    // The union of the child chain's boxes; a group without children keeps its box.
    virtual void ComputeBounds();
    // Forgets what rendering built below the object.
    virtual void DropChildren();
    // Releases the object's memory.
    virtual void Destroy();

    Vector3 boxMin;
    Vector3 boxMax;
    RenderGroup* firstChild = nullptr;
    RenderGroup* nextSibling = nullptr;
    std::uint16_t childCount = 0;
};
