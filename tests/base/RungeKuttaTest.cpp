#include "base/RungeKutta.h"

#include "base/Memory.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Derivatives for the step, and where they were asked for.
std::vector<float> calledAt;
int failOnCall = 0; // 1-based; 0 never fails

int Record(float x) {
    calledAt.push_back(x);
    return static_cast<int>(calledAt.size()) == failOnCall ? 0 : 1;
}

int ConstantSlope(float x, const float*, float* d) {
    d[0] = 1;
    return Record(x);
}

int SlopeX(float x, const float*, float* d) {
    d[0] = x;
    return Record(x);
}

int Growth(float x, const float* y, float* d) {
    d[0] = y[0];
    d[1] = y[1];
    return Record(x);
}

class RungeKuttaStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        calledAt.clear();
        failOnCall = 0;
    }
    void TearDown() override { SetMemoryLimit(std::numeric_limits<std::uint64_t>::max()); }
};

TEST_F(RungeKuttaStepTest, ConstantSlopeOverUnitStep) {
    const float y = 0;
    const float dydx = 1;
    float yout = -1;
    EXPECT_EQ(RungeKuttaStep(&y, &dydx, 1, 0, 1, &yout, ConstantSlope), 1);
    EXPECT_FLOAT_EQ(yout, 1.0f);
}

TEST_F(RungeKuttaStepTest, EvaluatesAtMidpointTwiceThenAtEnd) {
    const float x = 2;
    const float h = 0.5f;
    float y = 3;
    const float dydx = x;
    ASSERT_EQ(RungeKuttaStep(&y, &dydx, 1, x, h, &y, SlopeX), 1);
    EXPECT_EQ(calledAt, (std::vector<float>{2.25f, 2.25f, 2.5f}));
    // Exact for a slope polynomial in x: y + ((x + h)^2 - x^2) / 2.
    EXPECT_FLOAT_EQ(y, 3 + (2.5f * 2.5f - 4) / 2);
}

TEST_F(RungeKuttaStepTest, ExponentialGrowthWithinFourthOrderBound) {
    const float h = 0.1f;
    const float y[2] = {1, 2};
    float yout[2];
    ASSERT_EQ(RungeKuttaStep(y, y, 2, 0, h, yout, Growth), 1);
    // The step's truncation error is h^5/120 e^h; a third-order step would be off by
    // h^4/24, forty times more than this allows.
    const double bound = std::pow(h, 5) / 100 + 4 * FLT_EPSILON;
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(yout[i], y[i] * std::exp(static_cast<double>(h)), y[i] * bound) << i;
}

TEST_F(RungeKuttaStepTest, FailingDerivativeLeavesResultUnchanged) {
    for (int call = 1; call <= 3; ++call) {
        calledAt.clear();
        failOnCall = call;
        const float y[2] = {1, 2};
        float yout[2] = {-7, -8};
        EXPECT_EQ(RungeKuttaStep(y, y, 2, 0, 0.1f, yout, Growth), 0) << "call " << call;
        EXPECT_EQ(calledAt.size(), static_cast<std::size_t>(call));
        EXPECT_EQ(yout[0], -7.0f) << "call " << call;
        EXPECT_EQ(yout[1], -8.0f) << "call " << call;
    }
}

TEST_F(RungeKuttaStepTest, NoScratchMemoryFailsWithoutTouchingResult) {
    // Arrays larger than a pool block need a new block, which the limit refuses.
    const int n = 20000;
    const std::vector<float> y(n, 1.0f);
    std::vector<float> yout(n, -3.0f);
    SetMemoryLimit(CountedTotal());
    EXPECT_EQ(RungeKuttaStep(y.data(), y.data(), n, 0, 0.1f, yout.data(), ConstantSlope), 0);
    EXPECT_TRUE(calledAt.empty());
    EXPECT_EQ(yout, std::vector<float>(n, -3.0f));
}

} // namespace
