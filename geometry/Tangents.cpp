#include "geometry/Tangents.h"

#include "geometry/ControlPoint.h"

#include <cmath>

namespace {

constexpr double kOneNinetieth = 0.011111111111111112;
constexpr Vector3 kUnitX{1.0f, 0.0f, 0.0f};

Vector3 Unit(Vector3 v) {
    v.Normalize();
    return v;
}

} // namespace

float VectorLength(const Vector3& v) {
    return static_cast<float>(std::sqrt(DotProduct(v, v)));
}

void ComputeTangents(ControlPoint* point) {
    BaseTangents(point, *point->inTangent, *point->outTangent);
    Vector3 refIn;
    Vector3 refOut;
    BiasReference(point, refIn, refOut);
    ApplyBias(*point->inTangent, point->alphaIn, point->gammaIn, point->magnitudeIn, refIn);
    ApplyBias(*point->outTangent, point->alphaOut, point->gammaOut, point->magnitudeOut, refOut);
}

void BaseTangents(const ControlPoint* point, Vector3& in, Vector3& out) {
    const Vector3& p = *point->position;
    const ControlPoint* prev = point->prev;
    const ControlPoint* next = point->next;
    if ((point->flags & kSmooth) != 0 && prev != nullptr && next != nullptr) {
        const Vector3& n = *next->position;
        const Vector3& q = *prev->position;
        Vector3 d;
        SubtractVectors(d, q, n);
        const float length = VectorLength(d);
        if (length == 0.0f) {
            in = ZeroVector;
            out = ZeroVector;
            return;
        }
        Vector3 toNext;
        Vector3 toPrev;
        const float a = VectorLength(SubtractVectors(toNext, p, n));
        const float b = VectorLength(SubtractVectors(toPrev, q, p));
        const auto s = static_cast<float>((static_cast<double>(a) + b) / length);
        Vector3 direction;
        DivideVector(direction, d, length);
        ScaleVector(in, direction, static_cast<float>(a / static_cast<double>(s)));
        ScaleVector(out, direction, static_cast<float>(b / static_cast<double>(s)));
        return;
    }
    if (next != nullptr) {
        SubtractVectors(in, p, *next->position);
        ScaleVector(in, in, 0.5);
    }
    if (prev != nullptr) {
        SubtractVectors(out, *prev->position, p);
        ScaleVector(out, out, 0.5);
    }
    // A point without either neighbour keeps its in tangent.
    if (next == nullptr && prev != nullptr)
        in = out;
    if (prev == nullptr)
        out = in;
}

void EndPointReference(const Vector3& a, const Vector3& b, Vector3& out) {
    Vector3 d;
    SubtractVectors(d, a, b);
    CrossProduct(out, kUnitX, Unit(d));
}

void BiasReference(const ControlPoint* point, Vector3& refIn, Vector3& refOut) {
    const Vector3& p = *point->position;
    const ControlPoint* prev = point->prev;
    const ControlPoint* next = point->next;
    Vector3 ref;
    if (prev != nullptr && next != nullptr) {
        Vector3 u;
        Vector3 w;
        SubtractVectors(u, p, *next->position);
        SubtractVectors(w, *prev->position, p);
        CrossProduct(ref, Unit(u), Unit(w));
    } else if (prev != nullptr) {
        EndPointReference(p, *prev->position, ref);
    } else if (next != nullptr) {
        EndPointReference(p, *next->position, ref);
    }
    refIn = ref;
    refOut = ref;
}

void ApplyBias(Vector3& tangent, float alpha, float gamma, float magnitude, const Vector3& ref) {
    const float length = VectorLength(tangent);
    if (length == 0.0f)
        return;
    DivideVector(tangent, tangent, length);
    Vector3 across;
    CrossProduct(across, ref, tangent);
    Vector3 turned;
    RotateTowards(tangent, ref, turned, alpha);
    RotateTowards(turned, across, tangent, gamma);
    ScaleVector(tangent, tangent, static_cast<double>(length) * magnitude);
}

float ReduceBiasAngle(float angle) {
    // Angles come from files, so they may be of any size. Whole degrees are reduced in
    // double, which holds every float's integer part exactly.
    if (std::isnan(angle) || std::isinf(angle))
        return 0.0f;
    if (angle < 0.0f)
        return static_cast<float>(std::fmod(std::trunc(static_cast<double>(angle)), 360.0) + 360.0);
    if (angle > 360.0f)
        return static_cast<float>(std::fmod(std::trunc(static_cast<double>(angle)), 360.0));
    return angle;
}

void BlendTowards(Vector3& v, const Vector3& target, float angle) {
    if (angle == 0.0f)
        return;
    Vector3 step;
    SubtractVectors(step, target, v);
    ScaleVector(step, step, static_cast<double>(angle) * kOneNinetieth);
    AddVectors(v, v, step);
    v.Normalize();
}

void RotateTowards(const Vector3& a, const Vector3& b, Vector3& out, float angle) {
    angle = ReduceBiasAngle(angle);
    if (angle == 360.0f) {
        out = a;
        return;
    }
    Vector3 r;
    Vector3 target;
    float s;
    if (angle < 90.0f) {
        r = a;
        target = b;
        s = angle;
    } else if (angle < 180.0f) {
        r = b;
        NegateVector(target, a);
        s = angle - 90.0f;
    } else if (angle < 270.0f) {
        NegateVector(r, a);
        NegateVector(target, b);
        s = angle - 180.0f;
    } else {
        NegateVector(r, b);
        target = a;
        s = angle - 270.0f;
    }
    BlendTowards(r, target, s);
    out = Unit(r);
}
