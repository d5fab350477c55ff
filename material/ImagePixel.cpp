#include "material/ImagePixel.h"

#include "material/FrameImages.h"
#include "material/ImageRows.h"
#include "material/ImageSequence.h"

#include <cstring>
#include <vector>

namespace {

std::uint32_t Pixel(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                    std::uint32_t alpha = 0) {
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16 | (alpha & 0xFF) << 24;
}

// How the samplers load the image of a sequence: with the key colour, unpacked.
constexpr std::uint16_t kSampleLoadOptions = kLoadKeyColour | kLoadUnpacked;

bool LoadFrame(ImageRecord& image, int frame, const ImageSequenceSettings& s) {
    if (image.HasPixels() && image.frameNumber == kNoFrame)
        return true;
    const std::uint16_t number = SequenceImageNumber(frame, s.start, s.end, s.wait, s.step, s.hold,
                                                     static_cast<std::uint16_t>(s.playMode));
    if (number == kNoFrame)
        return false;
    if (image.HasPixels() && (image.frameNumber == kNoFrame || image.frameNumber == number))
        return true;
    if (!image.HasPixels() && (image.flags & kImageNoReload) != 0)
        return false;
    return LoadImageFile(&image, number, kSampleLoadOptions) && image.HasPixels();
}

// A row of an image with pixels and one to four channels.
bool HasRow(const ImageRecord& image, int y) {
    const int channels = image.channelCount;
    return image.HasPixels() && y >= 0 && y < image.height && channels >= 1 && channels <= 4 &&
           image.rowCount >= image.height * channels;
}

// The planes' bytes of one pixel as red | green << 8 | blue << 16 | alpha << 24.
std::uint32_t PixelOf(const ImageRecord& image, const std::uint8_t p[4]) {
    switch (image.channelCount) {
    case 1:
        if (image.palette != nullptr) {
            const std::uint8_t* entry = image.palette + p[0] * 3;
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

} // namespace

std::uint32_t ImagePixelAt(const ImageRecord& image, int x, int y) {
    if (!HasRow(image, y) || x < 0 || x >= image.width)
        return 0;
    const bool unpacked = (image.flags & kImageUnpacked) != 0;
    std::uint8_t p[4] = {};
    for (int c = 0; c < image.channelCount; ++c) {
        const std::uint8_t* plane = image.Plane(y, c);
        if (plane == nullptr)
            return 0;
        p[c] = unpacked ? plane[x] : PackedByteAt(plane, static_cast<std::size_t>(x) + 1);
    }
    return PixelOf(image, p);
}

bool ImageRowPixels(const ImageRecord& image, int y, std::uint32_t* out) {
    if (!HasRow(image, y))
        return false;
    const auto width = static_cast<std::size_t>(image.width);
    std::vector<std::uint8_t> planes(width * image.channelCount);
    for (int c = 0; c < image.channelCount; ++c) {
        const std::uint8_t* plane = image.Plane(y, c);
        if (plane == nullptr)
            return false;
        std::uint8_t* bytes = planes.data() + c * width;
        if ((image.flags & kImageUnpacked) != 0)
            std::memcpy(bytes, plane, width);
        else
            UnpackImageRow(plane, bytes, width);
    }
    for (std::size_t x = 0; x < width; ++x) {
        std::uint8_t p[4] = {};
        for (int c = 0; c < image.channelCount; ++c)
            p[c] = planes[c * width + x];
        out[x] = PixelOf(image, p);
    }
    return true;
}

bool FetchImagePixel(ImageRecord& image, int x, int y, float color[3], float* coverage, int frame,
                     const ImageSequenceSettings& sequence) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return false;
    const ImageRecord* source = &image;
    if (FrameImagesActive())
        source = FrameImagePixels(image, frame, sequence);
    else if (!LoadFrame(image, frame, sequence))
        source = nullptr;
    // Another image of the sequence may have another size.
    if (source == nullptr || x >= source->width || y >= source->height)
        return false;
    const std::uint32_t pixel = ImagePixelAt(*source, x, y);
    const bool alpha = source->channelCount == 4;
    if (!alpha) {
        const std::uint32_t key =
            Pixel(source->keyColor[0], source->keyColor[1], source->keyColor[2]);
        if (pixel == key)
            return false;
    }
    constexpr float kByteScale = 1.0f / 255.0f;
    color[0] = static_cast<float>(pixel >> 16 & 0xFF) * kByteScale;
    color[1] = static_cast<float>(pixel >> 8 & 0xFF) * kByteScale;
    color[2] = static_cast<float>(pixel & 0xFF) * kByteScale;
    *coverage = alpha ? static_cast<float>(pixel >> 24) * kByteScale : 1.0f;
    return true;
}
