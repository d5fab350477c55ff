#include "base/Angles.h"

#include "base/Memory.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(AnglesTest, DegreeFactorHasTheStoredBits) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(kDegreesToRadians), 0x3F91DF469FC647B0u);
    EXPECT_LT(kDegreesToRadians, kPi / 180);
}

TEST(AnglesTest, SafeAtan2) {
    const struct {
        double y, x, angle;
    } cases[] = {
        {0.0, 0.0, 0.0},     {-0.0, 0.0, 0.0}, {0.0, -0.0, 0.0},          {-0.0, -0.0, 0.0},
        {1.0, 0.0, kPi / 2}, {0.0, -1.0, kPi}, {-1.0, -1.0, -0.75 * kPi}, {2.0, 2.0, kPi / 4},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SafeAtan2(c.y, c.x), c.angle) << c.y << ", " << c.x;
}
} // namespace
