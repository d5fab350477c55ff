#pragma once
// Frames and movies the movie tests make with our own writer.

#include "render/avi/AviStreamWriter.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// Frame n of a movie: rows from the bottom of 3 bytes a pixel padded to 4 bytes, smooth
// enough for a lossy compressor and different in every frame.
inline std::vector<std::uint8_t> PatternFrame(int width, int height, int n) {
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> bits(stride * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = bits.data() + stride * y + 3 * x;
            pixel[0] = static_cast<std::uint8_t>(x * 255 / width);
            pixel[1] = static_cast<std::uint8_t>(y * 255 / height);
            pixel[2] = static_cast<std::uint8_t>(n * 37 + (x + y) / 2);
        }
    return bits;
}

// Writes `frames` pattern frames with our writer; false on any failure.
inline bool WritePatternMovie(const String& name, int width, int height, int frames,
                              const AviCompression& compression = {},
                              std::uint64_t riffLimit = kDefaultRiffLimit, int fps = 10) {
    AviStreamWriter writer;
    if (writer.Open(name, width, height, fps, compression, riffLimit) != kAviOk)
        return false;
    for (int n = 0; n < frames; ++n) {
        const std::vector<std::uint8_t> bits = PatternFrame(width, height, n);
        if (writer.WriteFrame(bits.data(), static_cast<std::uint32_t>(bits.size()), n) != kAviOk)
            return false;
    }
    return writer.Close() == kAviOk;
}

} // namespace test
