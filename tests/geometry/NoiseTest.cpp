#include "geometry/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

namespace {

TEST(RandomTableTest, HoldsTheStatedValues) {
    const struct {
        int index;
        float value;
    } stated[] = {{0, 0.66039455f},   {1, 0.55883259f},   {2, 0.43100151f},   {3, 0.45234853f},
                  {496, 0.85873157f}, {497, 0.48064619f}, {498, 0.92745274f}, {499, 0.00165919f}};
    for (const auto& s : stated)
        EXPECT_EQ(RandomTable[s.index], s.value) << "entry " << s.index;

    const float* begin = RandomTable;
    const float* end = RandomTable + kRandomTableSize;
    EXPECT_EQ(std::min_element(begin, end) - begin, 499);
    EXPECT_EQ(*std::min_element(begin, end), 0.00165919f);
    EXPECT_EQ(*std::max_element(begin, end), 0.99943906f);
    EXPECT_TRUE(std::all_of(begin, end, [](float v) { return v > 0.0f && v < 1.0f; }));
    EXPECT_NEAR(std::accumulate(begin, end, 0.0) / kRandomTableSize, 0.5135, 5e-4);
}

TEST(RandomTableTest, NextRandomWalksTheTableAndWraps) {
    SeedRandom(0);
    for (int i = 1; i < kRandomTableSize; ++i)
        ASSERT_EQ(NextRandom(), RandomTable[i]) << "draw " << i;
    EXPECT_EQ(NextRandom(), RandomTable[0]);
    EXPECT_EQ(NextRandom(), RandomTable[1]);
}

TEST(RandomTableTest, SeedOutsideTableIsReducedIntoIt) {
    const struct {
        std::int32_t seed;
        int next; // the entry the first draw returns
    } cases[] = {
        {0, 1},
        {499, 0},
        {500, 1},
        {1001, 2},
        {-1, 0},
        {-501, 0},
        {-500, 1},
        {std::numeric_limits<std::int32_t>::max(), 148},
        {std::numeric_limits<std::int32_t>::min(), 353},
    };
    for (const auto& c : cases) {
        SeedRandom(c.seed);
        EXPECT_EQ(NextRandom(), RandomTable[c.next]) << "seed " << c.seed;
    }
}

class NoiseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(InitNoise()); }
    void TearDown() override { FreeNoise(); }
};

TEST_F(NoiseTest, TableIsRandomTableShiftedByOneTwiceOver) {
    for (int i = 0; i < kNoiseTableSize; ++i)
        ASSERT_EQ(NoiseTable[i], RandomTable[(i + 1) % kRandomTableSize] - 0.5f) << i;
}

TEST_F(NoiseTest, OriginIsFirstLatticeValue) {
    EXPECT_EQ(Noise3({0, 0, 0}), RandomTable[1] - 0.5f);
    EXPECT_NEAR(Noise3({0, 0, 0}), 0.05883259f, 1e-7f);
}

TEST_F(NoiseTest, LatticePointsGiveTheirHashedEntries) {
    const struct {
        Vector3 corner;
        int entry; // hx + hy + hz worked out by hand
    } cases[] = {
        {{1, 0, 0}, 125}, {{0, 1, 0}, 156},     {{0, 0, 1}, 208},
        {{-1, 0, 0}, 73}, {{0, -1, 0}, 92},     {{0, 0, -1}, 123},
        {{2, 3, 5}, 318}, {{-7, 11, -13}, 621}, {{40, -25, 9}, 315},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Noise3(c.corner), NoiseTable[c.entry])
            << c.corner.x << " " << c.corner.y << " " << c.corner.z;
}

TEST_F(NoiseTest, ContinuousAcrossCellFaces) {
    const struct {
        Vector3 onFace;
        int axis; // the axis whose coordinate is an integer
    } faces[] = {{{1, 0.3f, 0.7f}, 0}, {{-2, 5.5f, -0.25f}, 0}, {{0.4f, -3, 2.2f}, 1},
                 {{7.9f, 0.6f, 4}, 2}, {{-0.5f, -0.5f, -1}, 2}, {{0.5f, 0, 0.5f}, 1}};
    const float eps = 1e-3f;
    for (const auto& f : faces) {
        const float at = Noise3(f.onFace);
        for (const float d : {-eps, eps}) {
            Vector3 p = f.onFace;
            (f.axis == 0 ? p.x : f.axis == 1 ? p.y : p.z) += d;
            // The eased blend is flat at a face: the change is at most 2 eps^2.
            EXPECT_NEAR(Noise3(p), at, 1e-5f)
                << f.onFace.x << " " << f.onFace.y << " " << f.onFace.z << " moved by " << d;
        }
    }
}

TEST_F(NoiseTest, NoJumpsAlongALineThroughManyCells) {
    const Vector3 from{-2.3f, -1.7f, 0.4f};
    const Vector3 to{2.9f, 1.3f, -3.1f};
    const int steps = 20000;
    float previous = Noise3(from);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        const Vector3 p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                        from.z + (to.z - from.z) * t};
        const float v = Noise3(p);
        ASSERT_GT(v, -0.5f);
        ASSERT_LT(v, 0.5f);
        // Slope at most 2 per axis on differences below 1, over steps of about 3.5e-4.
        ASSERT_LT(std::fabs(v - previous), 3e-3f) << "at step " << i;
        previous = v;
    }
}

TEST_F(NoiseTest, ChannelsAreOffsetByThousandEachWay) {
    const Vector3 p{0.3f, -1.2f, 2.75f};
    float out[3];
    Noise3Channels(p, out);
    EXPECT_EQ(out[0], Noise3(p));
    EXPECT_EQ(out[1], Noise3({1000.3f, 998.8f, 1002.75f}));
    EXPECT_EQ(out[2], Noise3({-999.7f, -1001.2f, -997.25f}));
}

TEST_F(NoiseTest, OctaveSumsAreTheSingleFirstOctave) {
    const Vector3 p{0.3f, -1.2f, 2.75f};
    float channels[3];
    Noise3Channels(p, channels);
    for (const float size : {0.0f, 0.5f, 1.0f, 2.0f, 100.0f}) {
        EXPECT_EQ(NoiseOctaves(p, size), Noise3(p)) << "size " << size;
        float out[3] = {9, 9, 9};
        NoiseOctaves3(p, out, size);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], channels[i]) << "size " << size << " channel " << i;
    }

    const float infinite = std::numeric_limits<float>::infinity();
    EXPECT_EQ(NoiseOctaves(p, infinite), 0.0f);
    float out[3] = {9, 9, 9};
    NoiseOctaves3(p, out, infinite);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
}

TEST_F(NoiseTest, PointThatIsNotFiniteGivesZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3 points[] = {{nan, 0, 0}, {0, inf, 0}, {0, 0, -inf}, {nan, nan, nan}};
    for (const Vector3& p : points) {
        EXPECT_EQ(Noise3(p), 0.0f);
        EXPECT_EQ(NoiseOctaves(p, 1.0f), 0.0f);
        float channels[3] = {9, 9, 9};
        Noise3Channels(p, channels);
        float octaves[3] = {9, 9, 9};
        NoiseOctaves3(p, octaves, 1.0f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(channels[i], 0.0f) << i;
            EXPECT_EQ(octaves[i], 0.0f) << i;
        }
    }
}

TEST_F(NoiseTest, LargeFiniteCoordinatesStayInTheTable) {
    const float big = std::numeric_limits<float>::max();
    const Vector3 points[] = {{big, -big, 0}, {3e9f, -3e9f, 1e20f}, {-1e-30f, 0, 0}};
    for (const Vector3& p : points) {
        const float v = Noise3(p);
        EXPECT_GT(v, -0.5f);
        EXPECT_LT(v, 0.5f);
    }
}

TEST(NoiseWithoutTableTest, GivesZeroBeforeInit) {
    FreeNoise();
    EXPECT_EQ(Noise3({0.5f, 0.5f, 0.5f}), 0.0f);
    EXPECT_EQ(NoiseOctaves({0.5f, 0.5f, 0.5f}, 1.0f), 0.0f);
}

} // namespace
