#include "material/ImagePixel.h"
#include "ImageTestSupport.h"

#include "base/Memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::FillImage;

TEST(ImagePixelAt, ReadsPackedAndUnpackedRowsOfEveryChannelCount) {
    const struct {
        const char* name;
        int channels;
        std::vector<std::uint8_t> pixels; // two pixels
        std::uint32_t second;
    } cases[] = {
        {"grey", 1, {7, 200}, 200u | 200u << 8 | 200u << 16},
        // 15-bit colour, high byte first: red 31, green 16, blue 1.
        {"15-bit", 2, {0, 0, 0x7E, 0x01}, 248u | 128u << 8 | 8u << 16},
        {"three", 3, {1, 2, 3, 40, 50, 60}, 40u | 50u << 8 | 60u << 16},
        {"four", 4, {1, 2, 3, 4, 40, 50, 60, 70}, 40u | 50u << 8 | 60u << 16 | 70u << 24},
    };
    for (const auto& c : cases) {
        for (std::uint16_t options : {std::uint16_t{0}, kLoadUnpacked}) {
            SCOPED_TRACE(std::string(c.name) + (options != 0 ? " unpacked" : " packed"));
            ImageRecord image;
            ASSERT_TRUE(FillImage(image, 2, 1, c.channels, c.pixels, options));
            EXPECT_EQ((image.flags & kImageUnpacked) != 0, options != 0);
            EXPECT_EQ(ImagePixelAt(image, 1, 0), c.second);
            EXPECT_EQ(ImagePixelAt(image, 2, 0), 0u);
            EXPECT_EQ(ImagePixelAt(image, 0, -1), 0u);
            FreeImagePixels(&image);
        }
    }
}

TEST(ImagePixelAt, AOneChannelImageWithAPaletteIndexesIt) {
    ImageRecord image;
    ASSERT_TRUE(FillImage(image, 3, 1, 1, {0, 255, 9}));
    ASSERT_TRUE(AllocImagePalette(&image));
    image.palette[255 * 3] = 10;
    image.palette[255 * 3 + 1] = 20;
    image.palette[255 * 3 + 2] = 30;
    EXPECT_EQ(ImagePixelAt(image, 1, 0), 10u | 20u << 8 | 30u << 16);
    EXPECT_EQ(ImagePixelAt(image, 2, 0), 0u); // entries never given are black
    FreeImagePixels(&image);
    EXPECT_EQ(image.palette, nullptr);
    EXPECT_EQ(ImagePixelAt(image, 1, 0), 0u);
}

TEST(ImagePixelAt, LongPackedRowsFindEveryByte) {
    std::vector<std::uint8_t> row;
    for (int x = 0; x < 1000; ++x)
        row.push_back(static_cast<std::uint8_t>(x < 300 ? 5 : x < 600 ? x : x / 100));
    for (std::uint16_t options : {std::uint16_t{0}, kLoadUnpacked}) {
        ImageRecord image;
        ASSERT_TRUE(FillImage(image, 1000, 1, 1, row, options));
        std::vector<std::uint32_t> whole(1000);
        ASSERT_TRUE(ImageRowPixels(image, 0, whole.data()));
        for (int x = 0; x < 1000; ++x) {
            ASSERT_EQ(ImagePixelAt(image, x, 0) & 0xFF, row[x]) << x;
            ASSERT_EQ(whole[x], ImagePixelAt(image, x, 0)) << x;
        }
        EXPECT_FALSE(ImageRowPixels(image, 1, whole.data()));
        FreeImagePixels(&image);
    }
}

TEST(FetchImagePixel, GivesBlueGreenRedAndTheCoverage) {
    const struct {
        const char* name;
        int channels;
        std::vector<std::uint8_t> row;
        bool found;
        float coverage;
    } cases[] = {
        {"three channels", 3, {255, 51, 0}, true, 1.0f},
        {"the key colour", 3, {10, 20, 30}, false, 0.0f},
        {"alpha", 4, {255, 51, 0, 51}, true, 0.2f},
        {"key colour with alpha", 4, {10, 20, 30, 255}, true, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageRecord image;
        image.keyColor[0] = 10;
        image.keyColor[1] = 20;
        image.keyColor[2] = 30;
        ASSERT_TRUE(FillImage(image, 1, 1, c.channels, c.row));
        float colour[3] = {-1, -1, -1}, coverage = -1;
        EXPECT_EQ(FetchImagePixel(image, 0, 0, colour, &coverage, 1, {}), c.found);
        if (c.found) {
            EXPECT_FLOAT_EQ(colour[0], c.row[2] / 255.0f);
            EXPECT_FLOAT_EQ(colour[1], c.row[1] / 255.0f);
            EXPECT_FLOAT_EQ(colour[2], c.row[0] / 255.0f);
            EXPECT_FLOAT_EQ(coverage, c.coverage);
        }
        FreeImagePixels(&image);
    }
}

TEST(FetchImagePixel, TheKeyColourCountsInEveryImageWithoutAlpha) {
    // Pixel 0 has the key colour (10, 20, 30), pixel 1 does not.
    const struct {
        const char* name;
        int channels;
        std::vector<std::uint8_t> pixels;
        bool palette;
    } cases[] = {
        {"palette", 1, {1, 2}, true},
        {"grey", 1, {10, 11}, false},
        // 15-bit colour: red 1, green 2, blue 3 become 8, 16, 24.
        {"15-bit", 2, {0x04, 0x43, 0x04, 0x44}, false},
        {"three channels", 3, {10, 20, 30, 10, 20, 31}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageRecord image;
        ASSERT_TRUE(FillImage(image, 2, 1, c.channels, c.pixels));
        const std::uint32_t key = ImagePixelAt(image, 0, 0);
        if (c.palette) {
            ASSERT_TRUE(AllocImagePalette(&image));
            image.palette[3] = 10;
            image.palette[4] = 20;
            image.palette[5] = 30;
        }
        const std::uint32_t keyed = c.palette ? (10u | 20u << 8 | 30u << 16) : key;
        image.keyColor[0] = static_cast<std::uint8_t>(keyed);
        image.keyColor[1] = static_cast<std::uint8_t>(keyed >> 8);
        image.keyColor[2] = static_cast<std::uint8_t>(keyed >> 16);
        float colour[3];
        float coverage;
        EXPECT_FALSE(FetchImagePixel(image, 0, 0, colour, &coverage, 1, {}));
        EXPECT_TRUE(FetchImagePixel(image, 1, 0, colour, &coverage, 1, {}));
        FreeImagePixels(&image);
    }
}

TEST(FetchImagePixel, APixelOutsideTheImageIsNotFound) {
    ImageRecord image;
    ASSERT_TRUE(FillImage(image, 2, 1, 3, {1, 2, 3, 4, 5, 6}));
    float colour[3], coverage;
    for (const auto& [x, y] :
         {std::pair{-1, 0}, std::pair{2, 0}, std::pair{0, 1}, std::pair{0, -1}})
        EXPECT_FALSE(FetchImagePixel(image, x, y, colour, &coverage, 1, {}));
    FreeImagePixels(&image);
}

} // namespace
