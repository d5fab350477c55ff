#include "geometry/SpanCurve.h"

namespace {

// (1 - u) a + u b, in double, stored once.
Vector3 Lerp(const Vector3& a, const Vector3& b, double u) {
    const double v = 1.0 - u;
    return {static_cast<float>(v * a.x + u * b.x), static_cast<float>(v * a.y + u * b.y),
            static_cast<float>(v * a.z + u * b.z)};
}

// The blossom B(u, v, w) of the cubic with the Bezier polygon q.
Vector3 Blossom(const Vector3 (&q)[4], double u, double v, double w) {
    const Vector3 r0 = Lerp(q[0], q[1], u);
    const Vector3 r1 = Lerp(q[1], q[2], u);
    const Vector3 r2 = Lerp(q[2], q[3], u);
    return Lerp(Lerp(r0, r1, v), Lerp(r1, r2, v), w);
}

void BezierPolygon(const Vector3& p0, const Vector3& t0, const Vector3& t1, const Vector3& p1,
                   Vector3 (&q)[4]) {
    q[0] = p0;
    q[1] = {p0.x - t0.x * kOneThird, p0.y - t0.y * kOneThird, p0.z - t0.z * kOneThird};
    q[2] = {p1.x + t1.x * kOneThird, p1.y + t1.y * kOneThird, p1.z + t1.z * kOneThird};
    q[3] = p1;
}

} // namespace

void HookPosition(Vector3 p0, Vector3 t0, Vector3 t1, Vector3 p1, float t, Vector3& out) {
    Vector3 q[4];
    BezierPolygon(p0, t0, t1, p1, q);
    const float s = 1.0f - t;
    const float w0 = s * s * s;
    const float w1 = 3.0f * t * s * s;
    const float w2 = 3.0f * t * t * s;
    const float w3 = t * t * t;
    out.x = w0 * q[0].x + w1 * q[1].x + w2 * q[2].x + w3 * q[3].x;
    out.y = w0 * q[0].y + w1 * q[1].y + w2 * q[2].y + w3 * q[3].y;
    out.z = w0 * q[0].z + w1 * q[1].z + w2 * q[2].z + w3 * q[3].z;
}

void SpanSubCurve(const Vector3& p0, const Vector3& t0, const Vector3& t1, const Vector3& p1,
                  float from, float to, Vector3& q0, Vector3& q1, Vector3& q2, Vector3& q3) {
    Vector3 q[4];
    BezierPolygon(p0, t0, t1, p1, q);
    q0 = Blossom(q, from, from, from);
    q1 = Blossom(q, from, from, to);
    q2 = Blossom(q, from, to, to);
    q3 = Blossom(q, to, to, to);
}

void HermiteToPolynomial(CubicPolynomial& out, const Vector3& a, const Vector3& b,
                         const Vector3& ta, const Vector3& tb) {
    const auto coefficients = [](float pa, float pb, float da, float db, float& ca, float& cb,
                                 float& cc, float& cd) {
        const double x = pa;
        const double y = pb;
        ca = static_cast<float>(2.0 * (x - y) + da + db);
        cb = static_cast<float>(3.0 * (y - x) - 2.0 * da - db);
        cc = da;
        cd = pa;
    };
    coefficients(a.x, b.x, ta.x, tb.x, out.a.x, out.b.x, out.c.x, out.d.x);
    coefficients(a.y, b.y, ta.y, tb.y, out.a.y, out.b.y, out.c.y, out.d.y);
    coefficients(a.z, b.z, ta.z, tb.z, out.a.z, out.b.z, out.c.z, out.d.z);
}

void SpanPointAndTangent(const Vector3& a, const Vector3& b, const Vector3& ta, const Vector3& tb,
                         Vector3& point, Vector3& derivative, float t) {
    CubicPolynomial p;
    HermiteToPolynomial(p, a, b, ta, tb);
    const double u = t;
    const auto value = [u](float ca, float cb, float cc, float cd) {
        return static_cast<float>(((ca * u + cb) * u + cc) * u + cd);
    };
    const auto slope = [u](float ca, float cb, float cc) {
        return static_cast<float>((3.0 * ca * u + 2.0 * cb) * u + cc);
    };
    point = {value(p.a.x, p.b.x, p.c.x, p.d.x), value(p.a.y, p.b.y, p.c.y, p.d.y),
             value(p.a.z, p.b.z, p.c.z, p.d.z)};
    derivative = {slope(p.a.x, p.b.x, p.c.x), slope(p.a.y, p.b.y, p.c.y),
                  slope(p.a.z, p.b.z, p.c.z)};
}

StepPowers ForwardDifferenceSteps(int n) {
    const double h = 1.0 / n;
    const double h2 = h * h;
    const double h3 = h2 * h;
    return {static_cast<float>(h), static_cast<float>(h2), static_cast<float>(h3),
            static_cast<float>(6.0 * h3), static_cast<float>(2.0 * h2)};
}

void PolynomialToForwardDifferences(ForwardDifferences& state, const CubicPolynomial& p,
                                    const StepPowers& steps) {
    const auto differences = [&steps](float a, float b, float c, float d, float& value, float& d1,
                                      float& d2, float& d3) {
        value = d;
        d1 = static_cast<float>(static_cast<double>(a) * steps.h3 +
                                static_cast<double>(b) * steps.h2 +
                                static_cast<double>(c) * steps.h);
        d2 = static_cast<float>(static_cast<double>(a) * steps.h3Times6 +
                                static_cast<double>(b) * steps.h2Times2);
        d3 = static_cast<float>(static_cast<double>(a) * steps.h3Times6);
    };
    differences(p.a.x, p.b.x, p.c.x, p.d.x, state.value.x, state.d1.x, state.d2.x, state.d3.x);
    differences(p.a.y, p.b.y, p.c.y, p.d.y, state.value.y, state.d1.y, state.d2.y, state.d3.y);
    differences(p.a.z, p.b.z, p.c.z, p.d.z, state.value.z, state.d1.z, state.d2.z, state.d3.z);
}

void InitForwardDifferences(ForwardDifferences& state, const Vector3& a, const Vector3& b,
                            const Vector3& ta, const Vector3& tb, int n) {
    CubicPolynomial p;
    HermiteToPolynomial(p, a, b, ta, tb);
    PolynomialToForwardDifferences(state, p, ForwardDifferenceSteps(n));
}

void StepForwardDifferences(ForwardDifferences& state) {
    AddVectors(state.value, state.value, state.d1);
    AddVectors(state.d1, state.d1, state.d2);
    AddVectors(state.d2, state.d2, state.d3);
}
