#include "render/PatchIntersection.h"

#include "base/Memory.h"
#include "geometry/Patch.h"
#include "geometry/SpanCurve.h"
#include "geometry/Subdivision.h"
#include "render/RenderTree.h"
#include "render/TraceContext.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace {

// Counts the resets of the render pool, so that a step that failed knows whether the memory
// it took is still its own to give back.
std::atomic<std::uint32_t> pieceGeneration{0};

void* AllocPiece(std::size_t n) {
    RenderMemoryLock lock;
    return RenderPoolAlloc(n);
}

void FreePiece(void* p) {
    RenderMemoryLock lock;
    RenderPoolFree(p);
}

// What one subdivision step takes from the render pool: given back unless the step keeps
// it, and unless a purge has meanwhile freed the whole pool.
class PieceStep {
public:
    PieceStep() : generation(pieceGeneration.load()) {}
    ~PieceStep() {
        if (pieceGeneration.load() != generation)
            return;
        for (int i = 0; i < count; ++i)
            FreePiece(blocks[i]);
    }
    PieceStep(const PieceStep&) = delete;
    PieceStep& operator=(const PieceStep&) = delete;

    template <class Piece> Piece* Make() {
        void* p = AllocPiece(sizeof(Piece));
        if (p == nullptr)
            return nullptr;
        return Adopt(::new (p) Piece);
    }
    template <class Piece> Piece* Adopt(Piece* piece) {
        if (piece != nullptr)
            blocks[count++] = piece;
        return piece;
    }
    void Keep() { count = 0; }

private:
    std::uint32_t generation;
    void* blocks[2] = {};
    int count = 0;
};

// (b - a) s + a: the tangents across u and along u blended as the normal takes them.
Vector3 Blend(const Vector3& a, const Vector3& b, double s) {
    Vector3 r;
    SubtractVectors(r, b, a);
    ScaleVector(r, r, s);
    return AddVectors(r, r, a);
}

// The four edges in the order the flatness test takes them: E1 c0 -> c3 and E2 c1 -> c2
// run along v, E3 c0 -> c1 and E4 c3 -> c2 along u.
struct EdgeFields {
    Vector3 BicubicPatch::*a;
    Vector3 BicubicPatch::*ta;
    Vector3 BicubicPatch::*tb;
    Vector3 BicubicPatch::*b;
};
constexpr EdgeFields kEdges[4] = {
    {&BicubicPatch::p0, &BicubicPatch::t3a, &BicubicPatch::t3b, &BicubicPatch::p3},
    {&BicubicPatch::p1, &BicubicPatch::t1a, &BicubicPatch::t1b, &BicubicPatch::p2},
    {&BicubicPatch::p0, &BicubicPatch::t0a, &BicubicPatch::t0b, &BicubicPatch::p1},
    {&BicubicPatch::p3, &BicubicPatch::t2a, &BicubicPatch::t2b, &BicubicPatch::p2},
};

// Each edge's deviation, straightening those that count as straight but are not quite.
void MeasureEdges(BicubicPatch& b, float deviation[4]) {
    for (int k = 0; k < 4; ++k) {
        const EdgeFields& e = kEdges[k];
        deviation[k] = EdgeDeviation(b.*e.a, b.*e.ta, b.*e.tb, b.*e.b);
        if (deviation[k] > kStraightenDeviation && deviation[k] <= kFlatDeviation)
            StraightenEdgeTangents(b.*e.a, b.*e.ta, b.*e.tb, b.*e.b);
    }
}

SubPatchLeaf* MakeHalves(PieceStep& step, const BicubicPatch& b, const BicubicPatch* whole,
                         bool acrossV) {
    auto* first = step.Make<SubPatchLeaf>();
    auto* second = first != nullptr ? step.Make<SubPatchLeaf>() : nullptr;
    if (second == nullptr)
        return nullptr;
    Vector3 unusedNormal1;
    Vector3 unusedNormal2;
    if (acrossV) {
        HalvePatchV(b, first->piece, second->piece, unusedNormal1, unusedNormal2);
    } else {
        HalvePatchU(b, first->piece, second->piece, unusedNormal1, unusedNormal2);
        if (IsThreeSided(b)) {
            // The halving of the scan drawing shrinks the collapsed edge's tangents; here
            // they stay with their corner, and the new edge takes the plain averages.
            first->piece.t3a = b.t3a;
            first->piece.t3b = b.t3b;
            ScaleVector(first->piece.t1a, AddVectors(first->piece.t1a, b.t1a, b.t3a), 0.5);
            ScaleVector(first->piece.t1b, AddVectors(first->piece.t1b, b.t1b, b.t3b), 0.5);
            second->piece.t3a = first->piece.t1a;
            second->piece.t3b = first->piece.t1b;
        }
    }
    for (SubPatchLeaf* half : {first, second}) {
        half->whole = whole;
        BicubicPatchBounds(half->piece, half->boxMin, half->boxMax);
    }
    first->nextSibling = second;
    return first;
}

// The flatness test and the split of a leaf's patch: its pieces, published as the leaf's
// children unless another search has published its own first.
bool Subdivide(RenderGroup& leaf, const BicubicPatch& source, const BicubicPatch* whole) {
    BicubicPatch b = source;
    float deviation[4];
    MeasureEdges(b, deviation);
    const float alongV = std::max(deviation[0], deviation[1]);
    const float alongU = std::max(deviation[2], deviation[3]);

    PieceStep step;
    RenderObject* pieces = nullptr;
    if (alongV > kFlatDeviation && alongV >= alongU) {
        // A patch collapsed at c0 = c3 is never halved across v.
        pieces = MakeHalves(step, b, whole, !IsThreeSided(b));
    } else if (alongU > kFlatDeviation) {
        pieces = MakeHalves(step, b, whole, false);
    } else {
        pieces = step.Adopt(
            NewPlanarPatch(b.p0, b.p1, b.p2, b.p3, b.uMin, b.uMax, b.vMin, b.vMax, whole));
    }
    if (pieces == nullptr)
        return false;
    RenderObject* expected = nullptr;
    if (std::atomic_ref<RenderObject*>(leaf.firstChild)
            .compare_exchange_strong(expected, pieces, std::memory_order_acq_rel))
        step.Keep();
    return true;
}

// One triangle: false when the ray runs exactly parallel to it, which ends the piece.
bool IntersectTriangle(TraceContext& context, PlanarPatch& piece, const Vector3& origin,
                       const Vector3& direction, const Vector3& base, const Vector3& second,
                       const Vector3& third, std::uint8_t triangle) {
    const double e1x = static_cast<double>(second.x) - base.x;
    const double e1y = static_cast<double>(second.y) - base.y;
    const double e1z = static_cast<double>(second.z) - base.z;
    const double e2x = static_cast<double>(third.x) - base.x;
    const double e2y = static_cast<double>(third.y) - base.y;
    const double e2z = static_cast<double>(third.z) - base.z;
    const double dx = direction.x;
    const double dy = direction.y;
    const double dz = direction.z;
    // N = e2 x e1
    const double nx = e2y * e1z - e2z * e1y;
    const double ny = e2z * e1x - e2x * e1z;
    const double nz = e2x * e1y - e2y * e1x;
    const double det = dx * nx + dy * ny + dz * nz;
    if (det == 0.0)
        return false;
    const double sx = static_cast<double>(origin.x) - base.x;
    const double sy = static_cast<double>(origin.y) - base.y;
    const double sz = static_cast<double>(origin.z) - base.z;
    // (d x e2) . s and (e1 x d) . s
    const double a =
        ((dy * e2z - dz * e2y) * sx + (dz * e2x - dx * e2z) * sy + (dx * e2y - dy * e2x) * sz) /
        det;
    if (a < 0.0 || a > 1.0)
        return true;
    const double b =
        ((e1y * dz - e1z * dy) * sx + (e1z * dx - e1x * dz) * sy + (e1x * dy - e1y * dx) * sz) /
        det;
    if (b < 0.0 || b > 1.0 || a + b > 1.0)
        return true;
    const double t = -(nx * sx + ny * sy + nz * sz) / det;
    RayHit hit;
    hit.distance = static_cast<float>(t);
    hit.point = {static_cast<float>(origin.x + t * dx), static_cast<float>(origin.y + t * dy),
                 static_cast<float>(origin.z + t * dz)};
    hit.object = &piece;
    hit.u = static_cast<float>(a);
    hit.v = static_cast<float>(b);
    hit.pieceFlag = triangle;
    AddHit(context, hit);
    return true;
}

bool IsZero(const Vector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

} // namespace

void FreeAllPieces() {
    RenderMemoryLock lock;
    RenderPoolFreeAll();
    pieceGeneration.fetch_add(1);
}

void PlanarPatch::Intersect(TraceContext& context, const Vector3& origin,
                            const Vector3& direction) {
    if (!IntersectTriangle(context, *this, origin, direction, c2, c3, c1, 0))
        return;
    IntersectTriangle(context, *this, origin, direction, c0, c1, c3, 1);
}

void PlanarPatch::SurfaceNormal(const RayHit& hit, Vector3& normal) {
    const Vector3* n = cornerNormals;
    if (hit.pieceFlag == 1)
        InterpolateNormal(normal, n[0], n[1], n[3], hit.u, hit.v);
    else
        InterpolateNormal(normal, n[2], c3NormalOfSecondTriangle, n[1], hit.u, hit.v);
}

void PlanarPatch::TakeWhole(const BicubicPatch* patch) {
    whole = patch;
    const BicubicPatch& w = *patch;
    Vector3* n = cornerNormals;
    n[0] = PatchNormalAt(w, uMin, vMin);
    n[1] = PatchNormalAt(w, uMax, vMin);
    n[2] = PatchNormalAt(w, uMax, vMax);
    n[3] = PatchNormalAt(w, uMin, vMax);
    c3NormalOfSecondTriangle = n[3];
    if (IsZero(n[3]))
        CrossProduct(c3NormalOfSecondTriangle, w.t1b, w.t2b);
}

bool SubdividePatch(PatchLeaf& leaf) {
    return Subdivide(leaf, leaf.whole, &leaf.whole);
}

bool SubdivideSubPatch(SubPatchLeaf& leaf) {
    return Subdivide(leaf, leaf.piece, leaf.whole);
}

void PatchBounds(const Patch& patch, Vector3& boxMin, Vector3& boxMax) {
    BicubicPatch b;
    PatchToBicubic(patch, IdentityMatrix, b);
    BicubicPatchBounds(b, boxMin, boxMax);
}

void BicubicPatchBounds(const BicubicPatch& b, Vector3& boxMin, Vector3& boxMax) {
    const auto after = [](const Vector3& p, const Vector3& t) {
        return Vector3{p.x + t.x * kOneThird, p.y + t.y * kOneThird, p.z + t.z * kOneThird};
    };
    const auto before = [](const Vector3& p, const Vector3& t) {
        return Vector3{p.x - t.x * kOneThird, p.y - t.y * kOneThird, p.z - t.z * kOneThird};
    };
    const bool collapsed = IsThreeSided(b);
    const Vector3 points[12] = {
        b.p0,
        b.p1,
        b.p2,
        b.p3,
        after(b.p0, b.t0a),
        before(b.p1, b.t0b),
        after(b.p1, b.t1a),
        before(b.p2, b.t1b),
        after(b.p3, b.t2a),
        before(b.p2, b.t2b),
        collapsed ? b.p0 : after(b.p0, b.t3a),
        collapsed ? b.p3 : before(b.p3, b.t3b),
    };
    boxMin = boxMax = points[0];
    for (const Vector3& p : points) {
        boxMin = {std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z)};
        boxMax = {std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z)};
    }
}

void StraightenFlatEdges(BicubicPatch& record) {
    float unused[4];
    MeasureEdges(record, unused);
}

PlanarPatch* NewPlanarPatch(const Vector3& c0, const Vector3& c1, const Vector3& c2,
                            const Vector3& c3, float uMin, float uMax, float vMin, float vMax,
                            const BicubicPatch* whole) {
    void* p = AllocPiece(sizeof(PlanarPatch));
    if (p == nullptr)
        return nullptr;
    auto* piece = ::new (p) PlanarPatch;
    piece->uMin = uMin;
    piece->uMax = uMax;
    piece->vMin = vMin;
    piece->vMax = vMax;
    piece->c0 = c0;
    piece->c1 = c1;
    piece->c2 = c2;
    piece->c3 = c3;
    piece->TakeWhole(whole);
    return piece;
}

Vector3 PatchNormalAt(const BicubicPatch& w, float u, float v) {
    Vector3 p1;
    Vector3 t1;
    Vector3 p2;
    Vector3 t2;
    SpanPointAndTangent(w.p0, w.p1, w.t0a, w.t0b, p1, t1, u);
    SpanPointAndTangent(w.p3, w.p2, w.t2a, w.t2b, p2, t2, u);
    // The tangents across u, from E1 to E2; a patch collapsed at c0 = c3 has none at u = 0.
    Vector3 c1 = Blend(w.t3a, w.t1a, u);
    Vector3 c2 = Blend(w.t3b, w.t1b, u);
    if (IsThreeSided(w)) {
        const double u2 = static_cast<double>(u) * u;
        ScaleVector(c1, c1, u2);
        ScaleVector(c2, c2, u2);
    }
    CubicPolynomial acrossV;
    HermiteToPolynomial(acrossV, p1, p2, c1, c2);
    const Vector3 dV = CubicDerivative(acrossV, v);
    const Vector3 dU = Blend(t1, t2, v);
    Vector3 normal;
    return CrossProduct(normal, dV, dU);
}

Vector3 CubicDerivative(const CubicPolynomial& cubic, float t) {
    const double s = t;
    const auto slope = [s](float a, float b, float c) {
        return static_cast<float>(3.0 * a * s * s + 2.0 * b * s + c);
    };
    return {slope(cubic.a.x, cubic.b.x, cubic.c.x), slope(cubic.a.y, cubic.b.y, cubic.c.y),
            slope(cubic.a.z, cubic.b.z, cubic.c.z)};
}

void InterpolateNormal(Vector3& out, const Vector3& first, const Vector3& second,
                       const Vector3& third, float a, float b) {
    const double w = 1.0 - a - b;
    out = {static_cast<float>(first.x * w + second.x * a + third.x * b),
           static_cast<float>(first.y * w + second.y * a + third.y * b),
           static_cast<float>(first.z * w + second.z * a + third.z * b)};
    out.Normalize();
}
