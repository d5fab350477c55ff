#include "base/Quaternion.h"

#include "base/Matrix3.h"

#include <algorithm>
#include <cmath>

namespace {

double At(const Matrix3& m, int i, int j) {
    const Vector3& r = m.row[i];
    return j == 0 ? r.x : j == 1 ? r.y : r.z;
}

Quaternion& Store(Quaternion& out, double x, double y, double z, double w) {
    out.x = static_cast<float>(x);
    out.y = static_cast<float>(y);
    out.z = static_cast<float>(z);
    out.w = static_cast<float>(w);
    return out;
}

} // namespace

Quaternion& Quaternion::FromVectorScalar(const Vector3& v, float scalar) {
    return FromComponents(v.x, v.y, v.z, scalar);
}

Quaternion& Quaternion::FromComponents(float vx, float vy, float vz, float scalar) {
    x = vx;
    y = vy;
    z = vz;
    w = scalar;
    return *this;
}

Quaternion& Quaternion::FromScalar(float scalar) {
    return FromComponents(0.0f, 0.0f, 0.0f, scalar);
}

Quaternion& Quaternion::FromVectors(const Vector3& a, const Vector3& b) {
    Vector3 v;
    CrossProduct(v, a, b);
    return FromVectorScalar(v, static_cast<float>(DotProduct(a, b)));
}

Quaternion& Quaternion::FromMatrix(const Matrix3& m) {
    double q[4] = {}; // x, y, z, w
    const double trace = At(m, 0, 0) + At(m, 1, 1) + At(m, 2, 2);
    if (trace >= 0.0) {
        const double s = std::sqrt(trace + 1.0);
        q[3] = 0.5 * s;
        const double f = 0.5 / s;
        q[0] = (At(m, 2, 1) - At(m, 1, 2)) * f;
        q[1] = (At(m, 0, 2) - At(m, 2, 0)) * f;
        q[2] = (At(m, 1, 0) - At(m, 0, 1)) * f;
    } else {
        int i = 0;
        if (At(m, 1, 1) > At(m, 0, 0))
            i = 1;
        if (At(m, 2, 2) > At(m, i, i))
            i = 2;
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        const double s = std::sqrt(At(m, i, i) - (At(m, j, j) + At(m, k, k)) + 1.0);
        q[i] = 0.5 * s;
        const double f = 0.5 / s;
        q[j] = (At(m, i, j) + At(m, j, i)) * f;
        q[k] = (At(m, i, k) + At(m, k, i)) * f;
        q[3] = (At(m, k, j) - At(m, j, k)) * f;
    }
    // The matrix is the transpose of the column-vector one, so the vector part comes out
    // negated.
    return Store(*this, -q[0], -q[1], -q[2], q[3]);
}

double Quaternion::NormSquared() const {
    return static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z +
           static_cast<double>(w) * w;
}

Quaternion Quaternion::Conjugate() const {
    return {-x, -y, -z, w};
}

Quaternion Quaternion::DivideByNormSquared() const {
    Quaternion q;
    return DivideQuaternion(q, *this, NormSquared());
}

Quaternion Quaternion::Inverse() const {
    return Conjugate().DivideByNormSquared();
}

double Quaternion::Angle() const {
    // A unit quaternion a rounding step past 1 would make acos not a number.
    return 2.0 * std::acos(std::clamp(static_cast<double>(w), -1.0, 1.0));
}

Vector3 Quaternion::Axis() const {
    // Tested on w rather than on the sine: the computed sine of pi is not exactly 0.
    if (std::fabs(w) >= 1.0f)
        return {1.0f, 0.0f, 0.0f};
    Vector3 axis;
    return DivideVector(axis, {x, y, z}, std::sin(Angle() * 0.5));
}

Quaternion& MultiplyQuaternions(Quaternion& out, const Quaternion& a, const Quaternion& b) {
    const double ax = a.x, ay = a.y, az = a.z, aw = a.w;
    const double bx = b.x, by = b.y, bz = b.z, bw = b.w;
    const double x = (ay * bz - az * by) + bw * ax + aw * bx;
    const double y = (az * bx - ax * bz) + bw * ay + aw * by;
    const double z = (ax * by - ay * bx) + bw * az + aw * bz;
    const double w = aw * bw - (ax * bx + ay * by + az * bz);
    return Store(out, x, y, z, w);
}

Quaternion& ScaleQuaternion(Quaternion& out, double s, const Quaternion& q) {
    return Store(out, s * q.x, s * q.y, s * q.z, s * q.w);
}

Quaternion& DivideQuaternion(Quaternion& out, const Quaternion& q, double s) {
    return Store(out, q.x / s, q.y / s, q.z / s, q.w / s);
}

Quaternion& AddQuaternions(Quaternion& out, const Quaternion& a, const Quaternion& b) {
    return Store(out, static_cast<double>(a.x) + b.x, static_cast<double>(a.y) + b.y,
                 static_cast<double>(a.z) + b.z, static_cast<double>(a.w) + b.w);
}
