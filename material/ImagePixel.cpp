#include "material/ImagePixel.h"

namespace {

std::uint32_t Pixel(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                    std::uint32_t alpha = 0) {
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16 | (alpha & 0xFF) << 24;
}

} // namespace

std::uint32_t ImagePixelAt(const ImageRecord& image, int x, int y) {
    if (!image.HasPixels() || x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return 0;
    }
    const int channels = image.channelCount == 0 ? 1 : image.channelCount;
    const std::uint8_t* p = image.rows[y] + static_cast<std::size_t>(x) * channels;
    switch (channels) {
    case 1:
        if (image.palette != nullptr) {
            const auto* entry = static_cast<const std::uint8_t*>(image.palette) + p[0] * 3;
            return Pixel(entry[0], entry[1], entry[2]);
        }
        return Pixel(p[0], p[0], p[0]);
    case 2: {
        const std::uint32_t value = static_cast<std::uint32_t>(p[0]) << 8 | p[1];
        return Pixel((value >> 10) * 8, (value >> 5) * 8, value * 8);
    }
    case 3:
        return Pixel(p[0], p[1], p[2]);
    default:
        return Pixel(p[0], p[1], p[2], p[3]);
    }
}
