#include "render/ProjectionMaps.h"

#include "geometry/Segment.h"
#include "tests/render/PixelImage.h"

#include <cmath>
#include <limits>

namespace {

using test::PixelImage;
using Rgba = std::array<std::uint8_t, 4>;

// Red and green are the pixel's coordinates, blue 7.
Rgba Coordinates(int x, int y) {
    return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255};
}

// The pixel a sample came from, by the coordinates its colour carries.
std::pair<int, int> PixelOf(const float sample[3]) {
    return {static_cast<int>(std::lround(sample[2] * 255)),
            static_cast<int>(std::lround(sample[1] * 255))};
}

TEST(SampleImageMap, AveragesABoxOfAtMostFourPixelsASide) {
    // Red is the square of x, green y.
    PixelImage image(16, 16, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x * x), static_cast<std::uint8_t>(y), 7, 255};
    });
    const struct {
        const char* name;
        float filter;
        float red;
        float green;
    } cases[] = {
        {"no filter", 0.0f, 64, 8},
        {"one pixel", 1.0f, 64, 8},
        // A hit 1000 away at focal distance 500 on a 100-unit planar map of a 200-pixel
        // image: 2.0 x 200 / 101 pixels, the 3 x 3 block from 7 to 9.
        {"3.96 pixels", 2.0f * 200 / 101, (49 + 64 + 81) / 3.0f, 8},
        {"two pixels: 8 and 9", 2.0f, (64 + 81) / 2.0f, 8.5f},
        {"capped at four: 7 to 10", 10.0f, (49 + 64 + 81 + 100) / 4.0f, 8.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float sample[3];
        float weight = -1.0f;
        ASSERT_TRUE(SampleImageMap(image.image, 8, 8, sample, &weight, c.filter, 1, {}));
        EXPECT_NEAR(sample[2] * 255, c.red, 1e-4f);
        EXPECT_NEAR(sample[1] * 255, c.green, 1e-4f);
        EXPECT_FLOAT_EQ(weight, 1.0f);
    }
    // An image that is never filtered takes one pixel.
    image.image.flags |= kImageNeverFilter;
    float sample[3];
    float weight;
    ASSERT_TRUE(SampleImageMap(image.image, 8, 8, sample, &weight, 10.0f, 1, {}));
    EXPECT_NEAR(sample[2] * 255, 64, 1e-4f);
}

TEST(SampleImageMap, KeyColourPixelsDoNotCount) {
    // Key colour everywhere but at (3, 3).
    PixelImage image(
        8, 8, [](int x, int y) { return x == 3 && y == 3 ? Coordinates(x, y) : PixelImage::kKey; });
    float sample[3];
    float weight;
    ASSERT_TRUE(SampleImageMap(image.image, 4, 4, sample, &weight, 3.0f, 1, {}));
    EXPECT_EQ(PixelOf(sample), (std::pair{3, 3}));
    EXPECT_FALSE(SampleImageMap(image.image, 6, 6, sample, &weight, 3.0f, 1, {}));
    EXPECT_FALSE(SampleImageMap(image.image, 4, 4, sample, &weight, 1.0f, 1, {}));
    // Off the image nothing counts.
    EXPECT_FALSE(SampleImageMap(image.image, -5, 3, sample, &weight, 3.0f, 1, {}));
}

TEST(SampleImageMap, AlphaIsTheWeight) {
    PixelImage image(
        2, 1,
        [](int x, int) {
            return Rgba{10, 20, 30, static_cast<std::uint8_t>(x == 0 ? 255 : 51)};
        },
        4);
    float sample[3];
    float weight;
    ASSERT_TRUE(SampleImageMap(image.image, 1, 0, sample, &weight, 0.0f, 1, {}));
    EXPECT_FLOAT_EQ(weight, 0.2f);
    ASSERT_TRUE(SampleImageMap(image.image, 0, 0, sample, &weight, 2.0f, 1, {}));
    EXPECT_FLOAT_EQ(weight, 0.6f);
}

// ---- projections ---------------------------------------------------------------------

class Projections : public ::testing::Test {
protected:
    void SetUp() override {
        owner.boundsMin = {0, 0, -10};
        owner.boundsMax = {100, 100, 10};
        map.image = &image.image;
    }
    // The pixel the map samples at the point, or (-1, -1) for none.
    std::pair<int, int> At(std::uint8_t projection, const Vector3& point) {
        map.projection = projection;
        float sample[3];
        float weight;
        Vector3 normal{0, 0, 1};
        if (!SampleProjection(owner, normal, point, map, sample, &weight, 0.0f, 1))
            return {-1, -1};
        return PixelOf(sample);
    }

    Segment owner;
    PixelImage image{200, 100, Coordinates};
    ProjectionMap map;
};

TEST_F(Projections, PixelsOfThePoints) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::uint8_t projection;
        Vector3 point;
        std::pair<int, int> pixel;
    } cases[] = {
        // Planar: u = (x - min + 1) / 101, v = (y - min) / 101, v up the image.
        {"planar", 0, {49.5f, 50, 0}, {100, 49}},
        {"planar low corner", 0, {-1, 0, 0}, {0, 99}},
        {"planar with the environment bit", kProjectEnvironment, {49.5f, 50, 0}, {100, 49}},
        {"planar beyond the model repeats", 0, {150.5f, 50, 0}, {100, 49}},
        // Cylindrical round y from the seam at -x.
        {"cylinder at the seam", kProjectCylindrical, {-10, 49, 0}, {199, 49}},
        {"cylinder a quarter round", kProjectCylindrical, {0, 49, 10}, {149, 49}},
        {"cylinder three quarters", kProjectCylindrical, {0, 49, -10}, {49, 49}},
        {"cylinder on the pole axis", kProjectCylindrical, {0, 49, 0}, {199, 49}},
        // Spherical by longitude and latitude.
        {"sphere at the pole", kProjectSpherical, {0, 10, 0}, {199, 0}},
        {"sphere on the equator", kProjectSpherical, {10, 0, 0}, {99, 50}},
        {"sphere below the equator", kProjectSpherical, {0, -10, 10}, {149, 85}},
        // No sample from what is no number, nor from the surface origin.
        {"planar NaN", 0, {nan, 5, 0}, {-1, -1}},
        {"planar infinite", 0, {inf, 5, 0}, {-1, -1}},
        {"cylinder NaN", kProjectCylindrical, {5, nan, 0}, {-1, -1}},
        {"cylinder at the origin", kProjectCylindrical, {0, 0, 0}, {-1, -1}},
        {"sphere NaN", kProjectSpherical, {nan, 0, 0}, {-1, -1}},
        {"sphere at the origin", kProjectSpherical, {0, 0, 0}, {-1, -1}},
        // Bits that name no projection.
        {"unknown bits", 8, {49.5f, 50, 0}, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(At(c.projection, c.point), c.pixel);
    }
}

TEST_F(Projections, RepeatTwoShowsTheImageTwiceAcrossTheModel) {
    map.repeatX = 2;
    const auto first = At(0, {10, 50, 0});
    EXPECT_EQ(first.first, 43); // 11 / 101 x 2 of 200 pixels
    EXPECT_EQ(At(0, {60.5f, 50, 0}), first);
}

TEST_F(Projections, AModelWithoutExtentGivesNoPlanarOrCylindricalSample) {
    owner.boundsMax = {-1, 100, 10};
    EXPECT_EQ(At(0, {0, 5, 0}), (std::pair{-1, -1}));
    owner.boundsMax = {100, -1, 10};
    EXPECT_EQ(At(0, {0, 5, 0}), (std::pair{-1, -1}));
    EXPECT_EQ(At(kProjectCylindrical, {3, 5, 4}), (std::pair{-1, -1}));
    EXPECT_NE(At(kProjectSpherical, {3, 5, 4}), (std::pair{-1, -1}));
}

TEST_F(Projections, BumpMapsBendTheNormalByTheRedSlope) {
    // Red rises by 10 a pixel to the right; green and blue are level.
    PixelImage ramp(200, 100, [](int x, int) {
        return Rgba{static_cast<std::uint8_t>(x), 100, 100, 255};
    });
    map.image = &ramp.image;
    map.mapType = kMapBump;
    map.value = 5.0f;
    float sample[3];
    float weight;
    Vector3 normal{0, 0, 1};
    ASSERT_TRUE(SamplePlanarProjection(owner, normal, {49.5f, 50, 0}, map, sample, &weight, 0, 1));
    // dU = red(x - 1) - red(x) = -1 / 255: the normal leans towards +x.
    Vector3 expected{5.0f / 255, 0, 1};
    expected.Normalize();
    EXPECT_NEAR(normal.x, expected.x, 1e-6f);
    EXPECT_NEAR(normal.y, 0.0f, 1e-6f);
    EXPECT_NEAR(normal.z, expected.z, 1e-6f);
    // A level image leaves the normal as it was.
    PixelImage level(200, 100, [](int, int) { return Rgba{100, 100, 100, 255}; });
    map.image = &level.image;
    normal = {0, 0, 1};
    ASSERT_TRUE(SamplePlanarProjection(owner, normal, {49.5f, 50, 0}, map, sample, &weight, 0, 1));
    EXPECT_EQ(normal.x, 0.0f);
    EXPECT_EQ(normal.z, 1.0f);
    // At the left edge there is no neighbour before: the one after gives the slope.
    map.image = &ramp.image;
    normal = {0, 0, 1};
    ASSERT_TRUE(SamplePlanarProjection(owner, normal, {-1, 50, 0}, map, sample, &weight, 0, 1));
    EXPECT_NEAR(normal.x, expected.x, 1e-6f);
}

} // namespace
