#pragma once
// Positions, directions, angles in degrees and scales.
//
// Components are stored as floats; every operation works in double and rounds once when it
// stores a component. Every free function writes its result into `out` and returns it, and
// `out` may be one of the inputs.

#include <cmath>

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // This becomes b x this: the argument is the left factor.
    Vector3& CrossInPlace(const Vector3& b);
    // Divides by the length and returns it; a vector of length 0 is left as it is.
    float Normalize();
};

inline constexpr Vector3 ZeroVector{};
inline constexpr Vector3 Origin{};
inline constexpr Vector3 UnitScale{1.0f, 1.0f, 1.0f};

// Every operation is small and runs per point or per pixel: they are all inline.

namespace vector_detail {
inline Vector3& Store(Vector3& out, double x, double y, double z) {
    out.x = static_cast<float>(x);
    out.y = static_cast<float>(y);
    out.z = static_cast<float>(z);
    return out;
}
} // namespace vector_detail

inline Vector3& NegateVector(Vector3& out, const Vector3& v) {
    return vector_detail::Store(out, -static_cast<double>(v.x), -static_cast<double>(v.y),
                                -static_cast<double>(v.z));
}

inline Vector3& AddVectors(Vector3& out, const Vector3& a, const Vector3& b) {
    return vector_detail::Store(out, static_cast<double>(a.x) + b.x, static_cast<double>(a.y) + b.y,
                                static_cast<double>(a.z) + b.z);
}

inline Vector3& SubtractVectors(Vector3& out, const Vector3& a, const Vector3& b) {
    return vector_detail::Store(out, static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y,
                                static_cast<double>(a.z) - b.z);
}

inline Vector3& ScaleVector(Vector3& out, const Vector3& v, double s) {
    return vector_detail::Store(out, v.x * s, v.y * s, v.z * s);
}

inline Vector3& ScalarTimesVector(Vector3& out, double s, const Vector3& v) {
    return ScaleVector(out, v, s);
}

// The same operations giving their result, for expressions.
inline Vector3 VectorSum(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return AddVectors(out, a, b);
}

inline Vector3 VectorDifference(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return SubtractVectors(out, a, b);
}

inline Vector3 ScaledVector(const Vector3& v, double s) {
    Vector3 out;
    return ScaleVector(out, v, s);
}

// A zero s is not tested for: the result is infinite or not a number.
inline Vector3& DivideVector(Vector3& out, const Vector3& v, double s) {
    return vector_detail::Store(out, v.x / s, v.y / s, v.z / s);
}

inline double DotProduct(const Vector3& a, const Vector3& b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
           static_cast<double>(a.z) * b.z;
}

inline Vector3& CrossProduct(Vector3& out, const Vector3& a, const Vector3& b) {
    const double x = static_cast<double>(a.y) * b.z - static_cast<double>(a.z) * b.y;
    const double y = static_cast<double>(a.z) * b.x - static_cast<double>(a.x) * b.z;
    const double z = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    return vector_detail::Store(out, x, y, z);
}

inline bool VectorsEqual(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline bool VectorsDiffer(const Vector3& a, const Vector3& b) {
    return !VectorsEqual(a, b);
}

inline void SwapVectors(Vector3& a, Vector3& b) {
    const Vector3 t = a;
    a = b;
    b = t;
}

inline Vector3& Vector3::CrossInPlace(const Vector3& b) {
    return CrossProduct(*this, b, *this);
}

inline float Vector3::Normalize() {
    const double x2 = static_cast<double>(x) * x;
    const double y2 = static_cast<double>(y) * y;
    const double z2 = static_cast<double>(z) * z;
    const auto length = static_cast<float>(std::sqrt(x2 + y2 + z2));
    if (length == 0.0f)
        return 0.0f;
    vector_detail::Store(*this, x / static_cast<double>(length), y / static_cast<double>(length),
                         z / static_cast<double>(length));
    return length;
}
