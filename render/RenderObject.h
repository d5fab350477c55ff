#pragma once
// The objects the ray tracer can meet.
//
// A RenderObject is only an interface; a RenderGroup adds a box and a chain of children.
// Figures, segments, primitives, emitters and the tree's own nodes are all groups; the flat
// pieces of a subdivided patch are plain objects, reached only as the one child of a leaf.

#include "base/Memory.h"
#include "base/Vector3.h"

#include <cstdint>

class ContactQuery;
class RenderObject;
class TraceContext;
struct Patch;

// Along rays this distance stands for no hit and for an infinite distance.
inline constexpr float kNoHit = 1e8f;

inline constexpr std::int16_t kParticleKind = 87;

// One intersection, filled by the object met and copied into the search's hit list.
struct RayHit {
    float distance = 0.0f; // in units of the ray direction
    Vector3 point;
    RenderObject* object = nullptr; // its SurfaceNormal gives the normal
    // The object that carries the surface; null when adding means the search's current
    // segment.
    RenderObject* owner = nullptr;
    const Patch* patch = nullptr; // the patch being searched when the hit was added
    float u = 0.0f;               // a flat piece: the weight of the triangle's second corner
    float v = 0.0f;               // and of its third
    std::uint8_t pieceFlag = 0;   // a flat piece: its triangle; a particle: 0 entry, 1 exit
};

class RenderObject : public PoolRecord {
public:
    virtual ~RenderObject() = default;

    // Tests the ray against the object (and, for most classes, its following siblings) and
    // queues candidates or adds hits in the context's lists.
    virtual void Intersect(TraceContext& context, const Vector3& origin,
                           const Vector3& direction) = 0;
    // The unit normal at a hit this object produced.
    virtual void SurfaceNormal(const RayHit& hit, Vector3& normal);
    // True when this object's hits carry a patch and patch parameters.
    virtual bool IsPatchSurface();
    // The collision search's step: pushes the children whose boxes overlap the query's box.
    virtual void CollectInBox(ContactQuery& query);
    // 20 for a segment, 87 for a particle, 0 for every other class.
    virtual std::int16_t Kind();
};

class RenderGroup : public RenderObject {
public:
    // Queues this object and its next sibling, the two halves of a split, where the ray
    // meets their boxes.
    void Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) override;
    // The union of the child chain's boxes; a group without children keeps its box.
    virtual void ComputeBounds();
    // Forgets what rendering built below the object.
    virtual void DropChildren();
    // Releases the object's memory.
    virtual void Destroy();
    // Pushes every child whose box overlaps the query's box.
    void CollectInBox(ContactQuery& query) override;

    // The first child as a group: every child of a group is one but a flat patch piece.
    RenderGroup* FirstGroupChild() const { return static_cast<RenderGroup*>(firstChild); }

    Vector3 boxMin;
    Vector3 boxMax;
    RenderObject* firstChild = nullptr;
    RenderGroup* nextSibling = nullptr;
    std::uint16_t childCount = 0;
};

// A node of a search's hit list, ascending distance.
struct HitNode {
    HitNode* next;
    std::uint8_t flags; // kHitTaken while the Boolean resolution has looked at it
    RayHit hit;
};
inline constexpr std::uint8_t kHitTaken = 16;

// An object waiting to be opened by a search, with the current segment and patch it was
// queued under. The queue is a heap: nearest entry first, the later queued first among
// equal entries.
struct RenderCandidate {
    float entry;
    std::uint32_t order; // queueing order
    RenderGroup* object;
    const Patch* patch;
    RenderObject* segment;
    // Opening a figure walks its object chain; opening anything else calls the first
    // child's Intersect.
    bool figure;
};
