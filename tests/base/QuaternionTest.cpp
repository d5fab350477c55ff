#include "base/Quaternion.h"
#include "base/Matrix3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

void ExpectRows(const Matrix3& m, const Matrix3& expected, float tolerance) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(m.row[i].x, expected.row[i].x, tolerance) << "row " << i;
        EXPECT_NEAR(m.row[i].y, expected.row[i].y, tolerance) << "row " << i;
        EXPECT_NEAR(m.row[i].z, expected.row[i].z, tolerance) << "row " << i;
    }
}

Quaternion UnitQuaternion(double angle, Vector3 axis) {
    axis.Normalize();
    Vector3 v;
    ScaleVector(v, axis, std::sin(angle / 2));
    return Quaternion().FromVectorScalar(v, static_cast<float>(std::cos(angle / 2)));
}

Vector3 Vector(const Quaternion& q) {
    return {q.x, q.y, q.z};
}

TEST(QuaternionTest, IdentityMatrixGivesNoRotation) {
    const Quaternion q = Quaternion().FromMatrix(Matrix3());
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
}

TEST(QuaternionTest, MatrixOfQuarterTurnAboutZ) {
    const float s = static_cast<float>(std::sin(kPi / 4));
    const Matrix3 m = Matrix3().FromQuaternion(Quaternion().FromComponents(0, 0, s, s));
    ExpectRows(m, Matrix3().FromRows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}), 1e-6f);
}

TEST(QuaternionTest, ZeroQuaternionGivesIdentityMatrix) {
    EXPECT_TRUE(Matrix3Equal(Matrix3().Fill(7).FromQuaternion(Quaternion()), Matrix3()));
}

// The matrix is the transpose of the one that turns column vectors as q v q*.
TEST(QuaternionTest, MatrixIsTransposeOfConjugationRotation) {
    const Quaternion q = UnitQuaternion(1.1, {0.3f, -0.5f, 0.8f});
    const Vector3 v{2, -1, 0.5f};

    Quaternion turned;
    MultiplyQuaternions(turned, q, Quaternion().FromVectorScalar(v, 0));
    MultiplyQuaternions(turned, turned, q.Conjugate());

    Matrix3 rotation;
    Matrix3().FromQuaternion(q).Transposed(rotation);
    Vector3 byMatrix;
    Matrix3TimesVector(byMatrix, rotation, v);
    EXPECT_NEAR(byMatrix.x, turned.x, 1e-5f);
    EXPECT_NEAR(byMatrix.y, turned.y, 1e-5f);
    EXPECT_NEAR(byMatrix.z, turned.z, 1e-5f);
    EXPECT_NEAR(turned.w, 0.0f, 1e-6f);
}

TEST(QuaternionTest, FromMatrixInvertsFromQuaternion) {
    const struct {
        double angle;
        Vector3 axis;
        bool nonNegativeTrace; // w >= 0.5
    } cases[] = {
        {0.4, {1, 2, 3}, true},         {2.0, {0, -1, 0.2f}, true},
        {2.9, {1, 0.1f, 0.1f}, false},  {3.0, {0.1f, 1, -0.3f}, false},
        {2.7, {0.2f, -0.3f, 1}, false},
    };
    for (const auto& c : cases) {
        const Quaternion q = UnitQuaternion(c.angle, c.axis);
        const Matrix3 m = Matrix3().FromQuaternion(q);
        const Quaternion back = Quaternion().FromMatrix(m);

        // The trace branch gives q itself; the diagonal branches may give -q, the same
        // rotation.
        const float sign = c.nonNegativeTrace || back.w * q.w > 0 ? 1.0f : -1.0f;
        if (c.nonNegativeTrace) {
            EXPECT_GT(back.w, 0.0f) << "angle " << c.angle;
        }
        EXPECT_NEAR(sign * back.x, q.x, 1e-6f) << "angle " << c.angle;
        EXPECT_NEAR(sign * back.y, q.y, 1e-6f) << "angle " << c.angle;
        EXPECT_NEAR(sign * back.z, q.z, 1e-6f) << "angle " << c.angle;
        EXPECT_NEAR(sign * back.w, q.w, 1e-6f) << "angle " << c.angle;
        ExpectRows(Matrix3().FromQuaternion(back), m, 1e-6f);
    }
}

TEST(QuaternionTest, AngleAndAxisOfRotation) {
    const Quaternion q = UnitQuaternion(kPi / 3, {0, 0.6f, 0.8f});
    EXPECT_NEAR(q.Angle(), kPi / 3, 1e-6);
    const Vector3 axis = q.Axis();
    EXPECT_NEAR(axis.x, 0.0f, 1e-6f);
    EXPECT_NEAR(axis.y, 0.6f, 1e-6f);
    EXPECT_NEAR(axis.z, 0.8f, 1e-6f);
}

TEST(QuaternionTest, RotationOfZeroAngleHasFixedAxisAndFiniteAngle) {
    const struct {
        Quaternion q;
        double angle;
    } cases[] = {
        {{0, 0, 0, 1}, 0.0},
        {{0, 0, 0, -1}, 2 * kPi},
        {{0, 0, 0, std::nextafter(1.0f, 2.0f)}, 0.0},
        {{1e-4f, 0, 0, std::nextafter(1.0f, 2.0f)}, 0.0},
        {{0, 0, 0, std::nextafter(-1.0f, -2.0f)}, 2 * kPi},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.q.Angle(), c.angle, 1e-12) << "w " << c.q.w;
        const Vector3 axis = c.q.Axis();
        EXPECT_TRUE(VectorsEqual(axis, {1, 0, 0})) << "w " << c.q.w;
    }
}

TEST(QuaternionTest, InverseUndoesProduct) {
    const Quaternion q = Quaternion().FromComponents(0.5f, -1, 2, 3);
    Quaternion product;
    MultiplyQuaternions(product, q, q.Inverse());
    EXPECT_NEAR(product.x, 0.0f, 1e-7f);
    EXPECT_NEAR(product.y, 0.0f, 1e-7f);
    EXPECT_NEAR(product.z, 0.0f, 1e-7f);
    EXPECT_NEAR(product.w, 1.0f, 1e-7f);
    EXPECT_DOUBLE_EQ(q.NormSquared(), 14.25);
}

TEST(QuaternionTest, FromVectorsTakesCrossAndDot) {
    const Quaternion q = Quaternion().FromVectors({1, 0, 0}, {0, 2, 0});
    EXPECT_TRUE(VectorsEqual(Vector(q), {0, 0, 2}));
    EXPECT_EQ(q.w, 0.0f);
}

TEST(Matrix3Test, ProductIsRowsOfFirstTimesColumnsOfSecond) {
    const Matrix3 a = Matrix3().FromRows({1, 2, 3}, {4, 5, 6}, {7, 8, 10});
    const Matrix3 b = Matrix3().FromRows({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    const Matrix3 expected = Matrix3().FromRows({3, 1, 2}, {6, 4, 5}, {10, 7, 8});

    Matrix3 product;
    MultiplyMatrix3(product, a, b);
    EXPECT_TRUE(Matrix3Equal(product, expected));

    Matrix3 inPlace = a;
    inPlace.MultiplyBy(b);
    EXPECT_TRUE(Matrix3Equal(inPlace, expected));

    Matrix3 overOperand = b;
    MultiplyMatrix3(overOperand, a, overOperand);
    EXPECT_TRUE(Matrix3Equal(overOperand, expected));
}

TEST(Matrix3Test, VectorTimesMatrixIsTheColumnProduct) {
    const Matrix3 m = Matrix3().FromRows({1, 2, 3}, {4, 5, 6}, {7, 8, 10});
    Vector3 mv;
    Matrix3TimesVector(mv, m, {1, 0, -1});
    EXPECT_TRUE(VectorsEqual(mv, {-2, -2, -3}));
    Vector3 vm;
    VectorTimesMatrix3(vm, {1, 0, -1}, m);
    EXPECT_TRUE(VectorsEqual(vm, mv));
}

TEST(Matrix3Test, DefaultIsIdentityAndTransposeSwapsElements) {
    EXPECT_TRUE(Matrix3Equal(Matrix3(), Matrix3().FromRows({1, 0, 0}, {0, 1, 0}, {0, 0, 1})));
    Matrix3 m = Matrix3().FromRows({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    m.Transposed(m);
    EXPECT_TRUE(Matrix3Equal(m, Matrix3().FromRows({1, 4, 7}, {2, 5, 8}, {3, 6, 9})));
}

} // namespace
