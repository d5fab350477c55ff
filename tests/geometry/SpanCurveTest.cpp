#include "geometry/SpanCurve.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace test;

// A span from P to N with tangents that bend it out of a plane.
constexpr Vector3 kP{1, 2, 3};
constexpr Vector3 kPIn{-3, 1, 2};
constexpr Vector3 kN{6, -1, 4};
constexpr Vector3 kNOut{2, 4, -1};
// Float rounding of cubics of these magnitudes.
constexpr float kTolerance = 2e-5f;

// The span at t through its Hermite form, which runs from N to P.
Vector3 DirectSpanPoint(float t) {
    Vector3 point;
    Vector3 derivative;
    SpanPointAndTangent(kN, kP, kNOut, kPIn, point, derivative, 1.0f - t);
    return point;
}

TEST(SpanCurveTest, HookPositionIsTheSpanAtItsParameter) {
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        Vector3 hook;
        HookPosition(kP, kPIn, kNOut, kN, t, hook);
        SCOPED_TRACE(t);
        ExpectNear(hook, DirectSpanPoint(t), kTolerance);
    }
    Vector3 start;
    HookPosition(kP, kPIn, kNOut, kN, 0.0f, start);
    ExpectNear(start, kP, 0.0f);
}

TEST(SpanCurveTest, TheHermiteFormHasItsEndTangents) {
    Vector3 point;
    Vector3 derivative;
    SpanPointAndTangent(kN, kP, kNOut, kPIn, point, derivative, 0.0f);
    ExpectNear(point, kN, 0.0f);
    ExpectNear(derivative, kNOut, 0.0f);
    SpanPointAndTangent(kN, kP, kNOut, kPIn, point, derivative, 1.0f);
    ExpectNear(point, kP, kTolerance);
    ExpectNear(derivative, kPIn, kTolerance);
}

TEST(SpanCurveTest, ForwardDifferencesWalkTheCubic) {
    for (int n : {1, 4, 8, 32}) {
        SCOPED_TRACE(n);
        ForwardDifferences state;
        InitForwardDifferences(state, kN, kP, kNOut, kPIn, n);
        for (int k = 0; k <= n; ++k) {
            Vector3 point;
            Vector3 derivative;
            SpanPointAndTangent(kN, kP, kNOut, kPIn, point, derivative,
                                static_cast<float>(k) / static_cast<float>(n));
            ExpectNear(state.value, point, 1e-4f);
            StepForwardDifferences(state);
        }
    }
}

TEST(SpanCurveTest, ASubCurveIsThePartOfTheSpanBetweenItsParameters) {
    Vector3 q[4];
    SpanSubCurve(kP, kPIn, kNOut, kN, 0.0f, 1.0f, q[0], q[1], q[2], q[3]);
    ExpectNear(q[0], kP, 0.0f);
    ExpectNear(q[1],
               {kP.x - kPIn.x * kOneThird, kP.y - kPIn.y * kOneThird, kP.z - kPIn.z * kOneThird},
               0.0f);
    ExpectNear(q[2],
               {kN.x + kNOut.x * kOneThird, kN.y + kNOut.y * kOneThird, kN.z + kNOut.z * kOneThird},
               0.0f);
    ExpectNear(q[3], kN, 0.0f);

    const float t0 = 0.2f;
    const float t1 = 0.7f;
    SpanSubCurve(kP, kPIn, kNOut, kN, t0, t1, q[0], q[1], q[2], q[3]);
    // The sub-curve's own tangents, recovered from its control points.
    const Vector3 in{3 * (q[0].x - q[1].x), 3 * (q[0].y - q[1].y), 3 * (q[0].z - q[1].z)};
    const Vector3 out{3 * (q[2].x - q[3].x), 3 * (q[2].y - q[3].y), 3 * (q[2].z - q[3].z)};
    for (float u : {0.0f, 0.3f, 0.5f, 1.0f}) {
        Vector3 sub;
        HookPosition(q[0], in, out, q[3], u, sub);
        SCOPED_TRACE(u);
        ExpectNear(sub, DirectSpanPoint(t0 + u * (t1 - t0)), 1e-4f);
    }
}

} // namespace
