#pragma once
// Orientations of the rigid-body dynamics: the vector part x, y, z, then the scalar w.
//
// Free functions write their result into `out` and return it; `out` may be an input.

#include "base/Vector3.h"

struct Matrix3;

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    Quaternion& FromVectorScalar(const Vector3& v, float scalar);
    Quaternion& FromComponents(float vx, float vy, float vz, float scalar);
    // A zero vector part.
    Quaternion& FromScalar(float scalar);
    // Vector part a x b, scalar a . b.
    Quaternion& FromVectors(const Vector3& a, const Vector3& b);
    // The quaternion of a rotation matrix in the convention of Matrix3::FromQuaternion.
    Quaternion& FromMatrix(const Matrix3& m);

    double NormSquared() const;
    Quaternion Conjugate() const;
    Quaternion DivideByNormSquared() const;
    Quaternion Inverse() const;
    // 2 acos(w) in radians, w taken as within [-1, 1].
    double Angle() const;
    // The vector part divided by sin(Angle / 2). A rotation of zero angle (w = 1 or -1) has
    // no axis of its own and gets (1, 0, 0): callers ask without testing the angle.
    Vector3 Axis() const;
};

// Vector part av x bv + bw av + aw bv, scalar aw bw - av . bv.
Quaternion& MultiplyQuaternions(Quaternion& out, const Quaternion& a, const Quaternion& b);
Quaternion& ScaleQuaternion(Quaternion& out, double s, const Quaternion& q);
Quaternion& DivideQuaternion(Quaternion& out, const Quaternion& q, double s);
Quaternion& AddQuaternions(Quaternion& out, const Quaternion& a, const Quaternion& b);
