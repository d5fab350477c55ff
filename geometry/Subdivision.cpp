#include "geometry/Subdivision.h"

#include "base/GlobalSettings.h"
#include "base/Memory.h"
#include "geometry/BicubicPatch.h"
#include "geometry/PatchOutput.h"
#include "geometry/SpanCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct StackEntry {
    BicubicPatch patch;
    Vector3 normals[4];
    std::int16_t level;
};

// The sub-patches waiting to be stepped, held in place: one allocation for a whole patch
// instead of two for every split.
class SubdivisionStack {
public:
    SubdivisionStack()
        : entries(static_cast<StackEntry*>(
              PoolAllocGeometry(kSubdivisionStackEntries * sizeof(StackEntry)))) {}
    ~SubdivisionStack() { PoolFreeGeometry(entries); }
    SubdivisionStack(const SubdivisionStack&) = delete;
    SubdivisionStack& operator=(const SubdivisionStack&) = delete;

    bool Allocated() const { return entries != nullptr; }

    // A new entry with a cleared patch, for a sub-patch to be halved into; null, taking
    // nothing, when the stack is full. The levels a run may start at keep a split chain far
    // shorter than the stack.
    StackEntry* Push(const Vector3& n0, const Vector3& n1, const Vector3& n2, const Vector3& n3,
                     std::int16_t level) {
        if (count == kSubdivisionStackEntries)
            return nullptr;
        StackEntry& e = entries[count++];
        e.patch = BicubicPatch{};
        e.normals[0] = n0;
        e.normals[1] = n1;
        e.normals[2] = n2;
        e.normals[3] = n3;
        e.level = level;
        return &e;
    }
    bool Pop(StackEntry& out) {
        if (count == 0)
            return false;
        out = entries[--count];
        return true;
    }

private:
    StackEntry* entries;
    int count = 0;
};

struct SubdivisionContext {
    PatchOutput* view;
    Segment* segment;
    std::uint16_t patchNumber;
    SubdivisionMaterial material;
    const PatchColor* colour;
    std::int32_t key[4];
    float tolerance;
    std::int16_t maximumLevel;
    SubdivisionStack* stack;
};

// Frees the patch it holds when it goes, also when memory runs out under the recovery point.
struct PatchOwner {
    BicubicPatch* patch;
    ~PatchOwner() { FreeBicubicPatch(patch); }
};

bool Emit(const SubdivisionContext& c, const BicubicPatch& b, const Vector3 normals[4]) {
    switch (c.material.target) {
    case SubdivisionTarget::Dxf:
        return c.view->DxfWriteFace(b.p0, b.p1, b.p2, b.p3);
    case SubdivisionTarget::Obj:
        return c.view->ObjAddQuad(b.p0, b.p1, b.p2, b.p3);
    case SubdivisionTarget::Format3dmf:
        return Write3dmfFace(b.p0, b.p1, b.p2, b.p3);
    case SubdivisionTarget::Raster:
        break;
    }
    RasterPatch r{};
    r.corners[0] = b.p0;
    r.corners[1] = b.p1;
    r.corners[2] = b.p2;
    r.corners[3] = b.p3;
    std::copy(normals, normals + 4, r.normals);
    std::copy(c.key, c.key + 4, r.key);
    r.uMin = b.uMin;
    r.uMax = b.uMax;
    r.vMin = b.vMin;
    r.vMax = b.vMax;
    r.patchNumber = c.patchNumber;
    r.segment = c.segment;
    r.layers = c.material.layers;
    r.colour = c.colour;
    return c.view->RasterizePatch(r);
}

bool SplitSubPatch(const SubdivisionContext& c, const BicubicPatch& b, const Vector3 n[4],
                   std::int16_t level, bool alongV) {
    // The halves go in first and second; the corner normals of their new edge come after.
    Vector3 na, nb;
    const auto next = static_cast<std::int16_t>(level + 1);
    StackEntry* first = c.stack->Push(n[0], n[1], n[2], n[3], next);
    if (first == nullptr)
        return false;
    StackEntry* second = c.stack->Push(n[0], n[1], n[2], n[3], next);
    if (second == nullptr)
        return false;
    if (alongV) {
        HalvePatchV(b, first->patch, second->patch, na, nb);
        first->normals[2] = na;
        first->normals[3] = nb;
        second->normals[0] = nb;
        second->normals[1] = na;
    } else {
        HalvePatchU(b, first->patch, second->patch, na, nb);
        first->normals[1] = na;
        first->normals[2] = nb;
        second->normals[0] = na;
        second->normals[3] = nb;
    }
    return true;
}

bool SubdivideStep(const SubdivisionContext& c, BicubicPatch& b, const Vector3 n[4],
                   std::int16_t level) {
    const bool adaptive = level < 0;
    const float tol = c.tolerance;
    float d0 = 0, d1 = 0, d2 = 0, d3 = 0, maxU = 0, maxV = 0;
    if (adaptive) {
        d3 = EdgeDeviation(b.p0, b.t3a, b.t3b, b.p3);
        d1 = EdgeDeviation(b.p1, b.t1a, b.t1b, b.p2);
        d0 = EdgeDeviation(b.p0, b.t0a, b.t0b, b.p1);
        d2 = EdgeDeviation(b.p3, b.t2a, b.t2b, b.p2);
        maxV = d3 > d1 ? d3 : d1;
        maxU = d2 > d0 ? d2 : d0;
    }
    const bool splitV = (adaptive && tol < maxV && maxU <= maxV && !IsThreeSided(b)) ||
                        (level >= 0 && level < c.maximumLevel && level % 2 == 1);
    if (splitV) {
        if (adaptive) {
            if (d3 <= tol)
                StraightenEdgeTangents(b.p0, b.t3a, b.t3b, b.p3);
            if (d1 <= tol)
                StraightenEdgeTangents(b.p1, b.t1a, b.t1b, b.p2);
        }
        return SplitSubPatch(c, b, n, level, true);
    }
    const bool finished =
        (level >= 0 && level >= c.maximumLevel) || (adaptive && maxU <= tol && maxV <= tol);
    if (finished)
        return Emit(c, b, n);
    if (adaptive) {
        if (d0 <= tol)
            StraightenEdgeTangents(b.p0, b.t0a, b.t0b, b.p1);
        if (d2 <= tol)
            StraightenEdgeTangents(b.p3, b.t2a, b.t2b, b.p2);
    }
    return SplitSubPatch(c, b, n, level, false);
}

bool SubdividePatch(const SubdivisionContext& c, const BicubicPatch& patch, std::int16_t level) {
    Vector3 n[4];
    CornerNormals(patch, n);
    StackEntry* whole = c.stack->Push(n[0], n[1], n[2], n[3], level);
    if (whole == nullptr)
        return false;
    whole->patch = patch;
    StackEntry e;
    while (c.stack->Pop(e)) {
        if (!SubdivideStep(c, e.patch, e.normals, e.level))
            return false;
    }
    return true;
}

// The context is one per run; a paint served while a sub-patch is drawn must not start a
// second run inside the first.
constinit bool running = false;

struct RunningFlag {
    RunningFlag() { running = true; }
    ~RunningFlag() { running = false; }
};

// The levels the settings give: the fixed depths of 1, 4, 16 and 64 sub-patches and the
// adaptive start. Any other would split too deep for the stack, or for ever.
bool IsSubdivisionLevel(std::int16_t level) {
    return level == 0 || level == 2 || level == 4 || level == 6 ||
           level == kVariableSubdivisionLevel;
}

double Length(const Vector3& v) {
    return std::sqrt(DotProduct(v, v));
}

} // namespace

bool SubdividePatches(PatchOutput& view, BicubicPatch* patch, std::uint16_t patchNumber,
                      Segment* segment, SubdivisionMaterial material, const std::int32_t key[4],
                      const PatchColor* colour) {
    PatchOwner owner{patch};
    if (running || !IsSubdivisionLevel(SubdivisionLevel))
        return false;
    RunningFlag flag;
    SubdivisionStack stack;
    if (!stack.Allocated())
        return false;
    SubdivisionContext c{};
    c.view = &view;
    c.segment = segment;
    c.patchNumber = patchNumber;
    c.material = material;
    c.colour = colour;
    std::copy(key, key + 4, c.key);
    c.stack = &stack;
    std::int16_t start = 0;
    if (SubdivisionLevel >= 0) {
        c.maximumLevel = SubdivisionLevel;
    } else {
        // A sub-patch that reaches level 0 after all its adaptive splits is emitted as it is.
        c.maximumLevel = 0;
        c.tolerance = 1.0f / SubdivisionFactor;
        start = SubdivisionLevel;
    }
    return SubdividePatch(c, *owner.patch, start);
}

float EdgeDeviation(const Vector3& a, const Vector3& ta, const Vector3& tb, const Vector3& d) {
    Vector3 chord;
    SubtractVectors(chord, d, a);
    const auto length = static_cast<float>(Length(chord));
    if (length < 2.0f)
        return 0.0f;
    Vector3 dir;
    DivideVector(dir, chord, length);
    auto distance = [&dir](const Vector3& tangent) {
        Vector3 t;
        ScaleVector(t, tangent, kOneThird);
        const auto size = static_cast<float>(Length(t));
        if (size == 0.0f)
            return 0.0f;
        const auto along = static_cast<float>(DotProduct(t, dir));
        const float e = size * size - along * along;
        return e > 0.0f ? std::sqrt(e) : 0.0f;
    };
    const float first = distance(ta);
    const float second = distance(tb);
    return second > first ? second : first;
}

void StraightenEdgeTangents(const Vector3& a, Vector3& ta, Vector3& tb, const Vector3& d) {
    Vector3 chord;
    SubtractVectors(chord, d, a);
    const auto length = static_cast<float>(Length(chord));
    if (length == 0.0f) {
        ta = ZeroVector;
        tb = ZeroVector;
        return;
    }
    Vector3 dir;
    DivideVector(dir, chord, length);
    const double lengthA = Length(ta);
    const double lengthB = Length(tb);
    ScaleVector(ta, dir, lengthA);
    ScaleVector(tb, dir, lengthB);
}
