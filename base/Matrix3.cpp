/*
 * Does 3 x 3 matrix arithmetic on float rows with intermediates held in double; Row narrows each
 * computed element to float once. Elementwise carries the sums, sign changes and scalings, while
 * the product, the transpose and the matrix-times-vector form their rows themselves. MultiplyBy
 * and DivideBy pass *this as both input and output, so they rely on the free functions accepting
 * an out that is also an input.
 */
#include "base/Matrix3.h"

#include "base/Quaternion.h"

#include <utility>

namespace {

// Element (i, j) as a double.
double At(const Matrix3& m, int i, int j) {
    const Vector3& r = m.row[i];
    return j == 0 ? r.x : j == 1 ? r.y : r.z;
}

Vector3 Row(double c0, double c1, double c2) {
    return {static_cast<float>(c0), static_cast<float>(c1), static_cast<float>(c2)};
}

// Every element of m through f, whose result is rounded once.
template <class F> Matrix3& Elementwise(Matrix3& out, const Matrix3& m, F f) {
    // All three elements of row i are read before that row is written, so out may be m.
    for (int i = 0; i < 3; ++i)
        out.row[i] = Row(f(At(m, i, 0), i, 0), f(At(m, i, 1), i, 1), f(At(m, i, 2), i, 2));
    return out;
}

} // namespace

Matrix3& Matrix3::FromRows(const Vector3& r0, const Vector3& r1, const Vector3& r2) {
    row[0] = r0;
    row[1] = r1;
    row[2] = r2;
    return *this;
}

Matrix3& Matrix3::FromMatrix3(const Matrix3& m) {
    *this = m;
    return *this;
}

Matrix3& Matrix3::Fill(float v) {
    for (Vector3& r : row)
        r = {v, v, v};
    return *this;
}

Matrix3& Matrix3::FromQuaternion(const Quaternion& q) {
    const double x = q.x;
    const double y = q.y;
    const double z = q.z;
    const double w = q.w;
    const double n = q.NormSquared();
    // Dividing by the squared norm makes the length of q irrelevant: x = y = 0, z = w = 1 gives s
    // = 1 and the rows (0, 1, 0), (-1, 0, 0), (0, 0, 1), and doubling q changes nothing. A zero
    // norm makes s zero, which leaves only the ones on the diagonal.
    const double s = n > 0.0 ? 2.0 / n : 0.0;
    const double xs = x * s;
    const double ys = y * s;
    const double zs = z * s;
    row[0] = Row(1.0 - (y * ys + z * zs), x * ys + w * zs, x * zs - w * ys);
    row[1] = Row(x * ys - w * zs, 1.0 - (x * xs + z * zs), y * zs + w * xs);
    row[2] = Row(x * zs + w * ys, y * zs - w * xs, 1.0 - (x * xs + y * ys));
    return *this;
}

Matrix3& Matrix3::Add(const Matrix3& m) {
    const Matrix3 a = *this;
    return Elementwise(*this, m, [&a](double e, int i, int j) { return At(a, i, j) + e; });
}

Matrix3& Matrix3::MultiplyBy(const Matrix3& m) {
    return MultiplyMatrix3(*this, *this, m);
}

Matrix3& Matrix3::DivideBy(double s) {
    return DivideMatrix3(*this, *this, s);
}

Matrix3& Matrix3::Transposed(Matrix3& out) const {
    // If out is this matrix, writing row 0 destroys element (0, 1), which row 1 still needs; the
    // copy keeps it.
    const Matrix3 m = *this;
    for (int i = 0; i < 3; ++i)
        out.row[i] = Row(At(m, 0, i), At(m, 1, i), At(m, 2, i));
    return out;
}

Matrix3& NegateMatrix3(Matrix3& out, const Matrix3& m) {
    return Elementwise(out, m, [](double e, int, int) { return -e; });
}

Matrix3& SubtractMatrix3(Matrix3& out, const Matrix3& a, const Matrix3& b) {
    const Matrix3 l = a;
    return Elementwise(out, b, [&l](double e, int i, int j) { return At(l, i, j) - e; });
}

Matrix3& MultiplyMatrix3(Matrix3& out, const Matrix3& a, const Matrix3& b) {
    const Matrix3 l = a;
    // Rows 1 and 2 of the product read row 0 of b after row 0 of out is stored, so an out that is
    // b needs this copy.
    const Matrix3 r = b;
    for (int i = 0; i < 3; ++i) {
        double c[3];
        for (int j = 0; j < 3; ++j)
            c[j] =
                At(l, i, 0) * At(r, 0, j) + At(l, i, 1) * At(r, 1, j) + At(l, i, 2) * At(r, 2, j);
        out.row[i] = Row(c[0], c[1], c[2]);
    }
    return out;
}

Matrix3& ScaleMatrix3(Matrix3& out, const Matrix3& m, double s) {
    return Elementwise(out, m, [s](double e, int, int) { return e * s; });
}

Matrix3& ScalarTimesMatrix3(Matrix3& out, double s, const Matrix3& m) {
    return ScaleMatrix3(out, m, s);
}

Matrix3& DivideMatrix3(Matrix3& out, const Matrix3& m, double s) {
    return Elementwise(out, m, [s](double e, int, int) { return e / s; });
}

bool Matrix3Equal(const Matrix3& a, const Matrix3& b) {
    return VectorsEqual(a.row[0], b.row[0]) && VectorsEqual(a.row[1], b.row[1]) &&
           VectorsEqual(a.row[2], b.row[2]);
}

bool Matrix3Differ(const Matrix3& a, const Matrix3& b) {
    return !Matrix3Equal(a, b);
}

void SwapMatrix3(Matrix3& a, Matrix3& b) {
    std::swap(a, b);
}

Vector3& Matrix3TimesVector(Vector3& out, const Matrix3& m, const Vector3& v) {
    const double x = v.x;
    const double y = v.y;
    const double z = v.z;
    // The whole result is formed before out is assigned, so out may be v or even a row of m.
    out = Row(At(m, 0, 0) * x + At(m, 0, 1) * y + At(m, 0, 2) * z,
              At(m, 1, 0) * x + At(m, 1, 1) * y + At(m, 1, 2) * z,
              At(m, 2, 0) * x + At(m, 2, 1) * y + At(m, 2, 2) * z);
    return out;
}

Vector3& VectorTimesMatrix3(Vector3& out, const Vector3& v, const Matrix3& m) {
    return Matrix3TimesVector(out, m, v);
}
