/*
 * Builds, combines and applies affine transforms stored as twelve floats. The Euler builders write
 * a rotation and a translation, ScaleMatrix and MultiplyAffine34 change or chain the result, and
 * the two point functions apply it, with RowTimes as the common dot product. Sums run in double
 * and are narrowed when stored, and inputs are read before the output overwrites them.
 */
#include "base/Matrix4x3.h"

#include "base/Angles.h"

#include <cmath>

namespace {

void StoreRow(Matrix4x3& out, int row, double c0, double c1, double c2) {
    out.m[3 * row] = static_cast<float>(c0);
    out.m[3 * row + 1] = static_cast<float>(c1);
    out.m[3 * row + 2] = static_cast<float>(c2);
}

void StoreTranslation(Matrix4x3& out, const Vector3& t) {
    out.m[9] = t.x;
    out.m[10] = t.y;
    out.m[11] = t.z;
}

// Row `row` of the 3 x 3 part dotted with (x, y, z).
double RowTimes(const Matrix4x3& m, int row, double x, double y, double z) {
    return m.m[3 * row] * x + m.m[3 * row + 1] * y + m.m[3 * row + 2] * z;
}

} // namespace

Vector3& TransformPoint(const Matrix4x3& m, Vector3& p) {
    // Saved first, because p.x is overwritten while the new y and z still depend on it.
    const double x = p.x;
    const double y = p.y;
    const double z = p.z;
    p.x = static_cast<float>(RowTimes(m, 0, x, y, z) + m.m[9]);
    p.y = static_cast<float>(RowTimes(m, 1, x, y, z) + m.m[10]);
    p.z = static_cast<float>(RowTimes(m, 2, x, y, z) + m.m[11]);
    return p;
}

Vector3& TranslateRotatePoint(const Matrix4x3& m, Vector3& p) {
    // The shift comes before the rotation. Undoing a transform this way holds for pure rotations
    // only: with a uniform scale of 2 in R, the transpose times R scales by 4, not 1.
    const double x = static_cast<double>(p.x) + m.m[9];
    const double y = static_cast<double>(p.y) + m.m[10];
    const double z = static_cast<double>(p.z) + m.m[11];
    p.x = static_cast<float>(RowTimes(m, 0, x, y, z));
    p.y = static_cast<float>(RowTimes(m, 1, x, y, z));
    p.z = static_cast<float>(RowTimes(m, 2, x, y, z));
    return p;
}

Matrix4x3& TransposeRotation(const Matrix4x3& m, Matrix4x3& out) {
    const Matrix4x3 r = m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[3 * i + j] = r.m[3 * j + i];
    // The old translation is dropped, so a caller who wants the inverse supplies the negated one.
    StoreTranslation(out, ZeroVector);
    return out;
}

Matrix4x3& ScaleMatrix(const Vector3& s, Matrix4x3& m) {
    // Scales columns, not rows: s.x multiplies m[0], m[3] and m[6]. The translation stays as it
    // is.
    for (int row = 0; row < 3; ++row)
        StoreRow(m, row, static_cast<double>(m.m[3 * row]) * s.x,
                 static_cast<double>(m.m[3 * row + 1]) * s.y,
                 static_cast<double>(m.m[3 * row + 2]) * s.z);
    return m;
}

Matrix4x3& MultiplyAffine34(const Matrix4x3& a, const Matrix4x3& b, Matrix4x3& out) {
    const Matrix4x3 l = a;
    const Matrix4x3 r = b;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out.m[3 * i + j] = static_cast<float>(RowTimes(l, i, r.m[j], r.m[3 + j], r.m[6 + j]));
        // The translation of b passes through a's 3 x 3 part before a's own is added: a scale of 2
        // with shift 1, applied after a shift of 3, gives 2 * 3 + 1 = 7.
        out.m[9 + i] = static_cast<float>(RowTimes(l, i, r.m[9], r.m[10], r.m[11]) + l.m[9 + i]);
    }
    return out;
}

Matrix4x3& MatrixFromEuler(Matrix4x3& out, const Vector3& translation, const Vector3& angles) {
    const double a = angles.x * kDegreesToRadians;
    const double b = angles.y * kDegreesToRadians;
    const double c = angles.z * kDegreesToRadians;
    const double cA = std::cos(a);
    const double sA = std::sin(a);
    const double cB = std::cos(b);
    const double sB = std::sin(b);
    // Both roundings are part of the stored results that files were written with.
    const double cC = static_cast<float>(std::cos(c));
    const double sC = std::sin(c);
    // The rounded product enters m[6] only; cA * sB * sC in row 1 is formed in double.
    const double cAsC = static_cast<float>(cA * sC);

    StoreRow(out, 0, cC * cB, sB, -sC * cB);
    StoreRow(out, 1, sA * sC - cA * sB * cC, cA * cB, sA * cC + cA * sB * sC);
    StoreRow(out, 2, sA * sB * cC + cAsC, -sA * cB, cA * cC - sA * sB * sC);
    StoreTranslation(out, translation);
    return out;
}

Matrix4x3& MatrixFromEuler2(Matrix4x3& out, const Vector3& translation, const Vector3& angles) {
    const double a = angles.x * kDegreesToRadians;
    const double b = angles.y * kDegreesToRadians;
    // With x = 0 the turn by y cancels out: y = 30 and z = 90 make d = 60, the two turns add up to
    // 90, and row 0 becomes (cos 90, 0, -sin 90).
    const double d = (static_cast<double>(angles.z) - angles.y) * kDegreesToRadians;
    const double cA = std::cos(a);
    const double sA = std::sin(a);
    const double cB = std::cos(b);
    const double sB = std::sin(b);
    const double cD = std::cos(d);
    const double sD = std::sin(d);

    StoreRow(out, 0, cB * cD - cA * sB * sD, sA * sB, -(cB * sD + cA * sB * cD));
    StoreRow(out, 1, sA * sD, cA, sA * cD);
    StoreRow(out, 2, sB * cD + cA * cB * sD, -sA * cB, cA * cB * cD - sB * sD);
    StoreTranslation(out, translation);
    return out;
}
