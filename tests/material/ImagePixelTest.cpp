#include "material/ImagePixel.h"

#include "base/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A one-row image from the pool, as the image loaders leave one.
void FillRow(ImageRecord& image, int width, int channels, const std::vector<std::uint8_t>& row) {
    image.width = static_cast<std::int16_t>(width);
    image.height = 1;
    image.channelCount = static_cast<std::uint8_t>(channels);
    image.rows = static_cast<std::uint8_t**>(PoolAlloc(sizeof(std::uint8_t*)));
    image.rows[0] = static_cast<std::uint8_t*>(PoolAlloc(row.size()));
    std::memcpy(image.rows[0], row.data(), row.size());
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
        FillRow(image, 1, c.channels, c.row);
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

TEST(FetchImagePixel, APixelOutsideTheImageIsNotFound) {
    ImageRecord image;
    FillRow(image, 2, 3, {1, 2, 3, 4, 5, 6});
    float colour[3], coverage;
    for (const auto& [x, y] :
         {std::pair{-1, 0}, std::pair{2, 0}, std::pair{0, 1}, std::pair{0, -1}})
        EXPECT_FALSE(FetchImagePixel(image, x, y, colour, &coverage, 1, {}));
    FreeImagePixels(&image);
}

// Loads frame n of a sequence as a one-pixel image whose red byte is n.
bool SequenceLoader(ImageRecord* image, std::uint16_t frame, std::uint16_t) {
    if (frame > 3)
        return false;
    FillRow(*image, 1, 3, {static_cast<std::uint8_t>(frame), 0, 0});
    image->frameNumber = frame;
    return true;
}

TEST(FetchImagePixel, LoadsTheSequencesImageForTheFrame) {
    SetImageLoader(SequenceLoader);
    ImageRecord image;
    ASSERT_TRUE(LoadImageFile(&image, 1, 3));
    ImageSequenceSettings sequence;
    sequence.start = 1;
    sequence.end = 5;
    sequence.playMode = 0;
    float colour[3], coverage;
    ASSERT_TRUE(FetchImagePixel(image, 0, 0, colour, &coverage, 3, sequence));
    EXPECT_FLOAT_EQ(colour[2], 3 / 255.0f);
    // Before the sequence starts, and for an image that cannot be loaded, nothing.
    sequence.wait = 5;
    EXPECT_FALSE(FetchImagePixel(image, 0, 0, colour, &coverage, 3, sequence));
    sequence.wait = 0;
    EXPECT_FALSE(FetchImagePixel(image, 0, 0, colour, &coverage, 4, sequence));
    SetImageLoader(nullptr);
    FreeImagePixels(&image);
}

} // namespace
