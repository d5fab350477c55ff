#include "base/Matrix4x3.h"

#include "base/Angles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Rows = std::array<std::array<double, 3>, 3>;

constexpr double kPi = 3.14159265358979323846;

Rows Multiply(const Rows& a, const Rows& b) {
    Rows r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

// The right-handed rotations of column vectors, by an angle in degrees converted with the
// program's factor.
Rows Rx(double degrees) {
    const double t = degrees * kDegreesToRadians;
    return {{{1, 0, 0}, {0, std::cos(t), -std::sin(t)}, {0, std::sin(t), std::cos(t)}}};
}
Rows Ry(double degrees) {
    const double t = degrees * kDegreesToRadians;
    return {{{std::cos(t), 0, std::sin(t)}, {0, 1, 0}, {-std::sin(t), 0, std::cos(t)}}};
}
Rows Rz(double degrees) {
    const double t = degrees * kDegreesToRadians;
    return {{{std::cos(t), -std::sin(t), 0}, {std::sin(t), std::cos(t), 0}, {0, 0, 1}}};
}

// Float rounding of each element plus the two float roundings inside MatrixFromEuler.
constexpr double kElementTolerance = 4e-7;

void ExpectRotation(const Matrix4x3& m, const Rows& r, const char* what) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m.m[3 * i + j], r[i][j], kElementTolerance)
                << what << " element " << i << j;
}

void ExpectPoint(const Vector3& p, float x, float y, float z, float tolerance) {
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

TEST(Matrix4x3Test, IdentityRotationMovesByTranslationEitherWay) {
    Matrix4x3 m = IdentityMatrix;
    m.m[9] = 1;
    m.m[10] = 2;
    m.m[11] = 3;
    Vector3 p;
    TransformPoint(m, p);
    ExpectPoint(p, 1, 2, 3, 0);
    Vector3 q;
    TranslateRotatePoint(m, q);
    ExpectPoint(q, 1, 2, 3, 0);
}

TEST(Matrix4x3Test, TransposeAndNegatedTranslationUndoPlacement) {
    Matrix4x3 placement;
    MatrixFromEuler(placement, {5, -2, 7}, {20, -35, 110});
    const Vector3 original{1.5f, -0.25f, 3};
    Vector3 p = original;
    TransformPoint(placement, p);

    Matrix4x3 undo;
    TransposeRotation(placement, undo);
    EXPECT_EQ(undo.m[9], 0.0f);
    EXPECT_EQ(undo.m[10], 0.0f);
    EXPECT_EQ(undo.m[11], 0.0f);
    undo.m[9] = -placement.m[9];
    undo.m[10] = -placement.m[10];
    undo.m[11] = -placement.m[11];
    TranslateRotatePoint(undo, p);
    ExpectPoint(p, original.x, original.y, original.z, 1e-5f);
}

TEST(Matrix4x3Test, ScaleActsBeforeRotation) {
    Matrix4x3 m;
    MatrixFromEuler(m, {1, 2, 3}, {30, 45, 60});
    Matrix4x3 scaled = m;
    ScaleMatrix({2, 3, 0.5f}, scaled);

    Vector3 p{1, -1, 4};
    TransformPoint(scaled, p);
    Vector3 q{2, -3, 2};
    TransformPoint(m, q);
    ExpectPoint(p, q.x, q.y, q.z, 1e-5f);
}

TEST(Matrix4x3Test, MultiplyAffineAppliesSecondThenFirst) {
    Matrix4x3 a;
    Matrix4x3 b;
    MatrixFromEuler(a, {1, 0, -2}, {10, 20, 30});
    MatrixFromEuler2(b, {0, 4, 1}, {-40, 15, 70});
    ScaleMatrix({1, 2, 3}, b);

    Matrix4x3 ab;
    MultiplyAffine34(a, b, ab);
    Vector3 once{0.5f, -1, 2};
    TransformPoint(ab, once);
    Vector3 twice{0.5f, -1, 2};
    TransformPoint(a, TransformPoint(b, twice));
    ExpectPoint(once, twice.x, twice.y, twice.z, 1e-5f);

    // The result may replace an operand.
    MultiplyAffine34(a, b, a);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(a.m[i], ab.m[i]) << i;

    Matrix4x3 same;
    MultiplyAffine34(IdentityMatrix, b, same);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(same.m[i], b.m[i]) << i;
}

TEST(EulerTest, StatedAnglesGiveStatedRows) {
    Matrix4x3 m;
    MatrixFromEuler(m, {7, 8, 9}, {0, 90, 0});
    ExpectRotation(m, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, "x axis turns into -y");
    EXPECT_EQ(m.m[9], 7.0f);
    EXPECT_EQ(m.m[10], 8.0f);
    EXPECT_EQ(m.m[11], 9.0f);

    const double c = std::cos(kPi / 6);
    MatrixFromEuler2(m, {}, {0, 30, 30});
    ExpectRotation(m, {{{c, 0, -0.5}, {0, 1, 0}, {0.5, 0, c}}}, "Ry(-30)");
}

TEST(EulerTest, FirstConventionIsRxRzRyOfNegatedAngles) {
    const Vector3 cases[] = {{20, -35, 110}, {-170, 80, 45}, {33.3f, 0, -90}, {400, -725, 12}};
    for (const Vector3& a : cases) {
        Matrix4x3 m;
        MatrixFromEuler(m, {}, a);
        ExpectRotation(m, Multiply(Multiply(Rx(-a.x), Rz(-a.y)), Ry(-a.z)), "MatrixFromEuler");
    }
}

TEST(EulerTest, SecondConventionMeasuresThirdAngleFromSecond) {
    const Vector3 cases[] = {{20, -35, 110}, {-170, 80, 45}, {33.3f, 0, -90}, {90, 270, 10}};
    for (const Vector3& a : cases) {
        Matrix4x3 m;
        MatrixFromEuler2(m, {}, a);
        const double d = static_cast<double>(a.z) - a.y;
        ExpectRotation(m, Multiply(Multiply(Ry(-a.y), Rx(-a.x)), Ry(-d)), "MatrixFromEuler2");
    }
}

} // namespace
