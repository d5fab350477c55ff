#pragma once
// 3 x 3 matrices of the rigid-body dynamics, three row vectors.
//
// Free functions write their result into `out` and return it; `out` may be an input.

#include "base/Vector3.h"

struct Quaternion;

struct Matrix3 {
    Vector3 row[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    Matrix3& FromRows(const Vector3& r0, const Vector3& r1, const Vector3& r2);
    Matrix3& FromMatrix3(const Matrix3& m);
    // All nine elements v.
    Matrix3& Fill(float v);
    // The transpose of the usual column-vector rotation matrix of q, which is what
    // Quaternion::FromMatrix inverts. A zero quaternion gives the identity.
    Matrix3& FromQuaternion(const Quaternion& q);

    Matrix3& Add(const Matrix3& m);
    // This becomes this m.
    Matrix3& MultiplyBy(const Matrix3& m);
    Matrix3& DivideBy(double s);
    Matrix3& Transposed(Matrix3& out) const;
};

Matrix3& NegateMatrix3(Matrix3& out, const Matrix3& m);
Matrix3& SubtractMatrix3(Matrix3& out, const Matrix3& a, const Matrix3& b);
// Element ij is row i of a dotted with column j of b.
Matrix3& MultiplyMatrix3(Matrix3& out, const Matrix3& a, const Matrix3& b);
Matrix3& ScaleMatrix3(Matrix3& out, const Matrix3& m, double s);
Matrix3& ScalarTimesMatrix3(Matrix3& out, double s, const Matrix3& m);
Matrix3& DivideMatrix3(Matrix3& out, const Matrix3& m, double s);

bool Matrix3Equal(const Matrix3& a, const Matrix3& b);
bool Matrix3Differ(const Matrix3& a, const Matrix3& b);
void SwapMatrix3(Matrix3& a, Matrix3& b);

// m v: component i is row i dotted with v.
Vector3& Matrix3TimesVector(Vector3& out, const Matrix3& m, const Vector3& v);
// The same product m v with the arguments the other way round; not the row-vector product.
Vector3& VectorTimesMatrix3(Vector3& out, const Vector3& v, const Matrix3& m);
