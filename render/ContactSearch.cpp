#include "render/ContactSearch.h"

#include "base/Memory.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "geometry/Patch.h"
#include "geometry/Segment.h"
#include "render/RenderTree.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kFirstContacts = 64;

// Doubles the room of an array of the main pool, keeping what it holds; false when the pool
// has no room.
template <class T>
bool Grow(T*& items, std::size_t count, std::size_t& capacity, std::size_t first) {
    const std::size_t wanted = capacity == 0 ? first : capacity * 2;
    auto* grown = static_cast<T*>(PoolAlloc(wanted * sizeof(T)));
    if (grown == nullptr)
        return false;
    if (count != 0)
        std::memcpy(grown, items, count * sizeof(T));
    PoolFree(items);
    items = grown;
    capacity = wanted;
    return true;
}

bool Push(ContactQuery::Stack& stack, RenderObject* object, Segment* segment) {
    if (stack.count == stack.capacity &&
        !Grow(stack.entries, stack.count, stack.capacity, kContactStackEntries))
        return false;
    stack.entries[stack.count++] = {object, segment};
    return true;
}

const Vector3& Corner(const Patch& patch, int k) {
    if ((patch.flags & kCornerIsPoint[k]) != 0)
        return *patch.corners[k]->position;
    return *reinterpret_cast<const Vector3*>(patch.corners[k]);
}

// The weights of b and c of the point in the triangle abc; false for a triangle without
// area.
bool Barycentric(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c, double& u,
                 double& v) {
    const Vector3 e1 = VectorDifference(b, a);
    const Vector3 e2 = VectorDifference(c, a);
    const Vector3 w = VectorDifference(p, a);
    const double d11 = DotProduct(e1, e1);
    const double d12 = DotProduct(e1, e2);
    const double d22 = DotProduct(e2, e2);
    const double w1 = DotProduct(w, e1);
    const double w2 = DotProduct(w, e2);
    const double det = d11 * d22 - d12 * d12;
    if (det == 0.0)
        return false;
    u = (d22 * w1 - d12 * w2) / det;
    v = (d11 * w2 - d12 * w1) / det;
    return true;
}

// Inside the quadrilateral: the triangle (1, 2, 0) without its edge on the diagonal, or the
// triangle (3, 0, 2) with it, so that a point on the diagonal counts once.
bool InsideQuad(const PatchQuad& quad, const Vector3& p) {
    const Vector3* c = quad.corners;
    double u = 0.0;
    double v = 0.0;
    if (Barycentric(p, c[1], c[2], c[0], u, v) && u >= 0.0 && v >= 0.0 && u + v < 1.0)
        return true;
    return Barycentric(p, c[3], c[0], c[2], u, v) && u >= 0.0 && v >= 0.0 && u + v <= 1.0;
}

int Side(double s) {
    return s > 0.0 ? 1 : s < 0.0 ? -1 : 0;
}

// The other quadrilateral's lines from its first corner across the plane's.
void CrossPlane(ContactQuery& query, const PatchQuad& plane, const PatchQuad& other) {
    const Vector3& n = plane.normal;
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f)
        return;
    const Vector3& origin = other.corners[0];
    const double s0 = DotProduct(n, VectorDifference(origin, plane.corners[0]));
    const int side0 = Side(s0);
    if (side0 == 0)
        return;
    for (int k = 1; k < 4; ++k) {
        const Vector3& corner = other.corners[k];
        if (Side(DotProduct(n, VectorDifference(corner, plane.corners[0]))) != -side0)
            continue;
        Vector3 direction = VectorDifference(corner, origin);
        direction.Normalize();
        const double along = DotProduct(n, direction);
        if (along == 0.0)
            continue;
        const double t = -s0 / along;
        Vector3 step;
        ScaleVector(step, direction, t);
        Vector3 hit;
        AddVectors(hit, origin, step);
        if (InsideQuad(plane, hit))
            query.AddContact(hit, n);
    }
}

} // namespace

ContactQuery::~ContactQuery() {
    PoolFree(stackA.entries);
    PoolFree(stackB.entries);
    PoolFree(contacts);
    PoolFree(quads);
}

void ContactQuery::PushOverlappingChildren(const RenderGroup& group) {
    for (RenderGroup* child = group.FirstGroupChild(); child != nullptr; child = child->nextSibling)
        if (Overlaps(child->boxMin, child->boxMax) && !Push(stackA, child, segment))
            failed = true;
}

void ContactQuery::PushLeaf(PatchLeaf* leaf) {
    if (!Push(stackB, leaf, segment))
        failed = true;
}

bool ContactQuery::Overlaps(const Vector3& lo, const Vector3& hi) const {
    return hi.x >= boxMin.x && lo.x <= boxMax.x && hi.y >= boxMin.y && lo.y <= boxMax.y &&
           hi.z >= boxMin.z && lo.z <= boxMax.z;
}

bool ContactQuery::AddContact(const Vector3& point, const Vector3& normal) {
    if (contactCount == contactCapacity &&
        !Grow(contacts, contactCount, contactCapacity, kFirstContacts)) {
        failed = true;
        return false;
    }
    contacts[contactCount++] = {segment, point, normal};
    return true;
}

PatchQuad QuadOfPatch(const Patch& patch) {
    PatchQuad quad;
    for (int k = 0; k < 4; ++k)
        quad.corners[k] = Corner(patch, k);
    // Two edges that a three-sided patch has as well.
    const Vector3 first = VectorDifference(quad.corners[1], quad.corners[0]);
    const Vector3 second = VectorDifference(quad.corners[2], quad.corners[1]);
    CrossProduct(quad.normal, first, second);
    quad.normal.Normalize();
    return quad;
}

void PatchContactTest(ContactQuery& query, const PatchQuad& a, const PatchQuad& b) {
    ++query.patchTests;
    CrossPlane(query, a, b);
    CrossPlane(query, b, a);
}

void PatchContactTest(ContactQuery& query, const Patch& a, const Patch& b) {
    PatchContactTest(query, QuadOfPatch(a), QuadOfPatch(b));
}

void FindContacts(ContactQuery& query, RenderGroup* root, Segment* querySegment,
                  const RenderObject* excluded) {
    query.contactCount = 0;
    query.stackA.count = 0;
    query.stackB.count = 0;
    query.failed = false;
    const RenderGroup& queryGroup = *querySegment;
    if (root == nullptr || querySegment->patchCount == 0 || queryGroup.firstChild == nullptr)
        return;
    if (query.stackA.capacity == 0 &&
        !Grow(query.stackA.entries, 0, query.stackA.capacity, kContactStackEntries))
        return;
    if (query.stackB.capacity == 0 &&
        !Grow(query.stackB.entries, 0, query.stackB.capacity, kContactStackEntries))
        return;
    query.boxMin = queryGroup.boxMin;
    query.boxMax = queryGroup.boxMax;
    query.excluded = excluded;
    query.segment = nullptr;

    Push(query.stackA, root, nullptr);
    while (query.stackA.count != 0 && !query.failed) {
        const ContactQuery::Entry entry = query.stackA.entries[--query.stackA.count];
        query.segment = entry.segment;
        entry.object->CollectInBox(query);
    }
    if (query.failed) {
        query.stackB.count = 0;
        return;
    }

    // The query's own patches once, for every leaf found.
    const std::size_t patches = querySegment->patchCount;
    if (patches > query.quadCapacity) {
        PoolFree(query.quads);
        query.quadCapacity = 0;
        query.quads = static_cast<PatchQuad*>(PoolAlloc(patches * sizeof(PatchQuad)));
        if (query.quads == nullptr) {
            query.stackB.count = 0;
            return;
        }
        query.quadCapacity = patches;
    }
    ChunkArrayCursor cursor(&querySegment->patches);
    for (std::size_t i = 0; i < patches; ++i)
        query.quads[i] = QuadOfPatch(*static_cast<Patch*>(cursor.At(i)));
    for (std::size_t n = 0; n < query.stackB.count && !query.failed; ++n) {
        const ContactQuery::Entry& entry = query.stackB.entries[n];
        query.segment = entry.segment;
        const PatchQuad other = QuadOfPatch(*static_cast<PatchLeaf*>(entry.object)->patch);
        for (std::size_t i = 0; i < patches; ++i)
            PatchContactTest(query, query.quads[i], other);
    }
    query.stackB.count = 0;
    if (query.failed)
        query.contactCount = 0;
}

void CollectFigureInBox(ContactQuery& query, Figure& figure) {
    if (&figure == query.excluded || (figure.displayMode & kDisplayHidden) != 0)
        return;
    query.PushOverlappingChildren(figure);
}

void CollectSegmentInBox(ContactQuery& query, Segment& segment) {
    if (&segment == query.excluded || (segment.displayMode & kDisplayHidden) != 0)
        return;
    query.segment = &segment;
    query.PushOverlappingChildren(segment);
}

// ---- the tree's own nodes -------------------------------------------------------------

void RenderGroup::CollectInBox(ContactQuery& query) {
    query.PushOverlappingChildren(*this);
}

void PatchLeaf::CollectInBox(ContactQuery& query) {
    query.PushLeaf(this);
}

void SubPatchLeaf::CollectInBox(ContactQuery&) {}
