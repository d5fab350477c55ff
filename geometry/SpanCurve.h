#pragma once
// The cubic of a span and its evaluation.
//
// The span from a point P to its next point N is the Bezier curve P, P - P.in/3,
// N + N.out/3, N, with t running from 0 at P to 1 at N. The same curve is the Hermite cubic
// from N to P with end tangents N.out and P.in, which is the form the drawing and
// evaluation code works in.

#include "base/Vector3.h"

// One third as the spans have always been computed with it.
inline constexpr float kOneThird = 0.33333334f;

// The span point at t of the Bezier form with control points P0, P0 - T0/3, P1 + T1/3, P1.
void HookPosition(Vector3 p0, Vector3 t0, Vector3 t1, Vector3 p1, float t, Vector3& out);

// The Bezier control points of the part of that span between t0 and t1.
void SpanSubCurve(const Vector3& p0, const Vector3& t0, const Vector3& t1, const Vector3& p1,
                  float from, float to, Vector3& q0, Vector3& q1, Vector3& q2, Vector3& q3);

// p(t) = a t^3 + b t^2 + c t + d.
struct CubicPolynomial {
    Vector3 a;
    Vector3 b;
    Vector3 c;
    Vector3 d;
};

// The cubic that runs from a to b with end tangents ta and tb.
void HermiteToPolynomial(CubicPolynomial& out, const Vector3& a, const Vector3& b,
                         const Vector3& ta, const Vector3& tb);
// p(t) and p'(t) of that cubic.
void SpanPointAndTangent(const Vector3& a, const Vector3& b, const Vector3& ta, const Vector3& tb,
                         Vector3& point, Vector3& derivative, float t);

// The step powers of n equal steps: h = 1/n, h^2, h^3, 6h^3 and 2h^2.
struct StepPowers {
    float h;
    float h2;
    float h3;
    float h3Times6;
    float h2Times2;
};
StepPowers ForwardDifferenceSteps(int n);

// The value and its three differences; each step adds the next difference down.
struct ForwardDifferences {
    Vector3 value;
    Vector3 d1;
    Vector3 d2;
    Vector3 d3;
};

void PolynomialToForwardDifferences(ForwardDifferences& state, const CubicPolynomial& p,
                                    const StepPowers& steps);
// The cubic from a to b with tangents ta and tb, to be walked in n steps.
void InitForwardDifferences(ForwardDifferences& state, const Vector3& a, const Vector3& b,
                            const Vector3& ta, const Vector3& tb, int n);
void StepForwardDifferences(ForwardDifferences& state);
