/*
 * Checks the vector helpers with small hand-computed values, above all where a result is written
 * over an operand or where float precision would not do.
 */
#include "base/Vector3.h"

#include <gtest/gtest.h>

namespace {

void ExpectVector(const Vector3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// Normalize returns the old length. The length 1e-30 squares to 1e-60, which is zero in a float,
// so the squares need a wider type.
TEST(Vector3Test, NormalizeDividesByLengthAndLeavesZeroVector) {
    const struct {
        Vector3 v;
        float length;
        Vector3 unit;
    } cases[] = {
        {{0, 0, 0}, 0.0f, {0, 0, 0}},
        {{3, 4, 0}, 5.0f, {0.6f, 0.8f, 0}},
        {{0, 0, -2}, 2.0f, {0, 0, -1}},
        {{-1e-30f, 0, 0}, 1e-30f, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        Vector3 v = c.v;
        EXPECT_FLOAT_EQ(v.Normalize(), c.length) << c.v.x << " " << c.v.y << " " << c.v.z;
        ExpectVector(v, c.unit.x, c.unit.y, c.unit.z);
    }
}

// The argument comes first: (0,1,0) x (1,0,0) points to -z, while the other order gives +z.
TEST(Vector3Test, CrossInPlaceTakesArgumentAsLeftFactor) {
    Vector3 v{1, 0, 0};
    v.CrossInPlace({0, 1, 0});
    ExpectVector(v, 0, 0, -1);

    Vector3 a{1, 2, 3};
    Vector3 expected;
    CrossProduct(expected, {4, -5, 6}, a);
    a.CrossInPlace({4, -5, 6});
    EXPECT_TRUE(VectorsEqual(a, expected));
}

TEST(Vector3Test, CrossProductMayWriteOverAnOperand) {
    Vector3 a{1, 0, 0};
    CrossProduct(a, a, {0, 1, 0});
    ExpectVector(a, 0, 0, 1);

    // Writing x before y is computed would replace the 2 that z still needs.
    Vector3 b{2, 3, 4};
    CrossProduct(b, {1, 0, 0}, b);
    ExpectVector(b, 0, -4, 3);
}

TEST(Vector3Test, DotProductIsExactInDouble) {
    // 2^24 + 1 is not a float, so a float sum would lose the 1.
    EXPECT_EQ(DotProduct({16777216.0f, 1.0f, 0}, {1.0f, 1.0f, 5.0f}), 16777217.0);
}

} // namespace
