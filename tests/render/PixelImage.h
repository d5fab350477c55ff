#pragma once
// Images drawn by a function of the pixel, for the tests of what samples them.

#include "material/ImageCache.h"
#include "tests/material/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace test {

// An image whose pixel (x, y) is pixel(x, y): red, green, blue and, with four channels,
// alpha; row 0 the top.
class PixelImage {
public:
    PixelImage(int width, int height,
               const std::function<std::array<std::uint8_t, 4>(int, int)>& pixel,
               int channels = 3) {
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto p = pixel(x, y);
                bytes.insert(bytes.end(), p.begin(), p.begin() + channels);
            }
        EXPECT_TRUE(FillImage(image, width, height, channels, bytes, kLoadUnpacked));
        image.keyColor[0] = kKey[0];
        image.keyColor[1] = kKey[1];
        image.keyColor[2] = kKey[2];
    }
    // The key colour: magenta.
    static constexpr std::array<std::uint8_t, 4> kKey{255, 0, 255, 0};
    ~PixelImage() { FreeImagePixels(&image); }
    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    ImageRecord image;
};

} // namespace test
