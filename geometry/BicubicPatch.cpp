#include "geometry/BicubicPatch.h"

#include "base/Memory.h"
#include "geometry/ControlPoint.h"
#include "geometry/Patch.h"
#include "geometry/SpanCurve.h"

namespace {

Vector3 Average(const Vector3& a, const Vector3& b) {
    return ScaledVector(VectorSum(a, b), 0.5);
}
Vector3 UnitCross(const Vector3& a, const Vector3& b) {
    Vector3 r;
    CrossProduct(r, a, b);
    r.Normalize();
    return r;
}
Vector3 Negated(const Vector3& v) {
    Vector3 r;
    return NegateVector(r, v);
}

Vector3 TurnVector(const Matrix4x3& rotation, Vector3 v) {
    return TransformPoint(rotation, v);
}

// Gives each half its half of the split edge whose fields are named.
void TakeHalves(const SpanHalves& h, BicubicPatch& first, BicubicPatch& second,
                Vector3 BicubicPatch::*start, Vector3 BicubicPatch::*ta, Vector3 BicubicPatch::*tb,
                Vector3 BicubicPatch::*end) {
    first.*start = h.a1;
    first.*ta = h.ta1;
    first.*tb = h.tb1;
    first.*end = h.d1;
    second.*start = h.a2;
    second.*ta = h.ta2;
    second.*tb = h.tb2;
    second.*end = h.d2;
}

} // namespace

BicubicPatch* AllocBicubicPatch() {
    return static_cast<BicubicPatch*>(PoolAllocGeometry(sizeof(BicubicPatch)));
}

void FreeBicubicPatch(BicubicPatch* patch) {
    PoolFreeGeometry(patch);
}

bool IsThreeSided(const BicubicPatch& b) {
    return VectorsEqual(b.p3, b.p0);
}

void PatchToBicubic(const Patch& patch, const Matrix4x3& transform, BicubicPatch& out) {
    Vector3* corners[4] = {&out.p0, &out.p1, &out.p2, &out.p3};
    for (int k = 0; k < 4; ++k) {
        if ((patch.flags & kCornerIsPoint[k]) != 0)
            *corners[k] = *patch.corners[k]->position;
        else
            *corners[k] = *reinterpret_cast<const Vector3*>(patch.corners[k]);
        TransformPoint(transform, *corners[k]);
    }
    Matrix4x3 rotation = transform;
    rotation.m[9] = rotation.m[10] = rotation.m[11] = 0.0f;
    Vector3* firsts[4] = {&out.t0a, &out.t1a, &out.t2a, &out.t3a};
    Vector3* seconds[4] = {&out.t0b, &out.t1b, &out.t2b, &out.t3b};
    for (int k = 0; k < 4; ++k) {
        Vector3 a = *patch.firstTangents[k];
        Vector3 b = *patch.secondTangents[k];
        if ((patch.flags & kSlotNegated[k]) != 0) {
            a = Negated(a);
            b = Negated(b);
        }
        *firsts[k] = TurnVector(rotation, a);
        *seconds[k] = TurnVector(rotation, b);
    }
    out.uMin = 0.0f;
    out.uMax = 1.0f;
    out.vMin = 0.0f;
    out.vMax = 1.0f;
}

void CornerNormals(const BicubicPatch& b, Vector3 normals[4]) {
    const bool three = IsThreeSided(b);
    normals[0] = UnitCross(b.t0a, three ? b.t2a : b.t3a);
    normals[1] = UnitCross(b.t0b, b.t1a);
    normals[2] = UnitCross(b.t2b, b.t1b);
    normals[3] = three ? normals[0] : UnitCross(b.t2a, b.t3b);
}

SpanHalves SplitSpanAtMiddle(Vector3 a, Vector3 ta, Vector3 tb, Vector3 d) {
    const Vector3 b1 = VectorSum(a, ScaledVector(ta, kOneThird));
    const Vector3 b2 = VectorDifference(d, ScaledVector(tb, kOneThird));
    const Vector3 q1 = Average(a, b1);
    const Vector3 r2 = Average(b2, d);
    const Vector3 m = ScaledVector(VectorSum(b1, b2), 0.25);
    const Vector3 q2 = VectorSum(ScaledVector(q1, 0.5), m);
    const Vector3 r1 = VectorSum(ScaledVector(r2, 0.5), m);
    const Vector3 s = Average(q2, r1);
    SpanHalves h;
    h.a1 = a;
    h.ta1 = ScaledVector(VectorDifference(q1, a), 3.0);
    h.tb1 = ScaledVector(VectorDifference(s, q2), 3.0);
    h.d1 = s;
    h.a2 = s;
    h.ta2 = ScaledVector(VectorDifference(r1, s), 3.0);
    h.tb2 = ScaledVector(VectorDifference(d, r2), 3.0);
    h.d2 = d;
    return h;
}

void HalvePatchV(const BicubicPatch& src, BicubicPatch& first, BicubicPatch& second,
                 Vector3& normalAtMidE1, Vector3& normalAtMidE3) {
    if (IsThreeSided(src)) {
        first.p0 = first.p3 = second.p0 = second.p3 = src.p0;
        first.t3a = ScaledVector(src.t3a, 0.5);
        first.t3b = second.t3a = ScaledVector(VectorSum(src.t3a, src.t3b), 0.25);
        second.t3b = ScaledVector(src.t3b, 0.5);
    } else {
        TakeHalves(SplitSpanAtMiddle(src.p0, src.t3a, src.t3b, src.p3), first, second,
                   &BicubicPatch::p0, &BicubicPatch::t3a, &BicubicPatch::t3b, &BicubicPatch::p3);
    }
    TakeHalves(SplitSpanAtMiddle(src.p1, src.t1a, src.t1b, src.p2), first, second,
               &BicubicPatch::p1, &BicubicPatch::t1a, &BicubicPatch::t1b, &BicubicPatch::p2);

    first.t0a = src.t0a;
    first.t0b = src.t0b;
    second.t2a = src.t2a;
    second.t2b = src.t2b;
    first.t2a = second.t0a = Average(src.t0a, src.t2a);
    first.t2b = second.t0b = Average(src.t0b, src.t2b);

    const float m = src.vMin + (src.vMax - src.vMin) * 0.5f;
    first.uMin = second.uMin = src.uMin;
    first.uMax = second.uMax = src.uMax;
    first.vMin = src.vMin;
    first.vMax = second.vMin = m;
    second.vMax = src.vMax;

    normalAtMidE1 = UnitCross(first.t2b, first.t1b);
    normalAtMidE3 = UnitCross(first.t2a, first.t3b);
}

void HalvePatchU(const BicubicPatch& src, BicubicPatch& first, BicubicPatch& second,
                 Vector3& normalAtMidE0, Vector3& normalAtMidE2) {
    const bool three = IsThreeSided(src);
    TakeHalves(SplitSpanAtMiddle(src.p0, src.t0a, src.t0b, src.p1), first, second,
               &BicubicPatch::p0, &BicubicPatch::t0a, &BicubicPatch::t0b, &BicubicPatch::p1);
    TakeHalves(SplitSpanAtMiddle(src.p3, src.t2a, src.t2b, src.p2), first, second,
               &BicubicPatch::p3, &BicubicPatch::t2a, &BicubicPatch::t2b, &BicubicPatch::p2);

    first.t3a = src.t3a;
    first.t3b = src.t3b;
    second.t1a = src.t1a;
    second.t1b = src.t1b;
    first.t1a = Average(src.t1a, src.t3a);
    first.t1b = Average(src.t1b, src.t3b);
    if (three) {
        first.t1a = ScaledVector(first.t1a, 0.25);
        first.t1b = ScaledVector(first.t1b, 0.25);
        first.t3a = ScaledVector(first.t3a, 0.25);
        first.t3b = ScaledVector(first.t3b, 0.25);
    }
    second.t3a = first.t1a;
    second.t3b = first.t1b;

    const float m = src.uMin + (src.uMax - src.uMin) * 0.5f;
    first.vMin = second.vMin = src.vMin;
    first.vMax = second.vMax = src.vMax;
    first.uMin = src.uMin;
    first.uMax = second.uMin = m;
    second.uMax = src.uMax;

    normalAtMidE0 = UnitCross(first.t0b, first.t1a);
    normalAtMidE2 = UnitCross(first.t2b, first.t1b);
}
