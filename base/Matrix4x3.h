#pragma once
// The placement of every segment and view: a rotation-and-scale part and a translation.
//
// m[0..8] hold the 3 x 3 part row by row, m[9..11] the translation. Points are column
// vectors: p' = R p + t.

#include "base/Vector3.h"

struct Matrix4x3 {
    float m[12] = {};
};

inline constexpr Matrix4x3 IdentityMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};

// p = R p + t, in place.
Vector3& TransformPoint(const Matrix4x3& m, Vector3& p);
// p = R (p + t), in place. With the matrix of TransposeRotation and the negated translation
// it undoes TransformPoint.
Vector3& TranslateRotatePoint(const Matrix4x3& m, Vector3& p);
// The transposed 3 x 3 part and a zero translation.
Matrix4x3& TransposeRotation(const Matrix4x3& m, Matrix4x3& out);
// R becomes R diag(s): the scale acts before the rotation.
Matrix4x3& ScaleMatrix(const Vector3& s, Matrix4x3& m);
// out = a b as affine transforms: b is applied first, then a. out may be a or b.
Matrix4x3& MultiplyAffine34(const Matrix4x3& a, const Matrix4x3& b, Matrix4x3& out);

// Angles in degrees. R = Rx(-x) Rz(-y) Ry(-z) in the column-vector convention, with Rx, Ry,
// Rz the right-handed rotations about the axes.
Matrix4x3& MatrixFromEuler(Matrix4x3& out, const Vector3& translation, const Vector3& angles);
// Angles in degrees. R = Ry(-y) Rx(-x) Ry(-(z - y)): the first and last rotations turn about
// the same axis and the third angle is measured from the second.
Matrix4x3& MatrixFromEuler2(Matrix4x3& out, const Vector3& translation, const Vector3& angles);
