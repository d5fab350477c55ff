#include "material/AviImage.h"

#include "base/Memory.h"
#include "base/MessagePump.h"
#include "material/ImageInput.h"
#include "material/ImageRows.h"
#include "render/avi/AviFrames.h"

#include <memory>
#include <vector>

namespace {

struct PoolBlockFree {
    void operator()(std::uint8_t* block) const { PoolFree(block); }
};

// Rows from the bottom, pixels blue, green, red, into the record's planes.
bool StoreFrame(ImageRecord* image, const std::uint8_t* frame, std::size_t stride) {
    const int width = image->width;
    const int channels = image->channelCount;
    const auto w = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> planes(w * static_cast<std::size_t>(channels));
    for (int r = 0; r < image->height; ++r) {
        if (PumpMessages())
            return false;
        const std::uint8_t* pixel = frame + stride * static_cast<std::size_t>(r);
        for (std::size_t x = 0; x < w; ++x, pixel += channels)
            for (int c = 0; c < channels; ++c)
                planes[w * c + x] = pixel[channels - 1 - c];
        if (!StoreImagePlanes(image, image->height - 1 - r, planes.data()))
            return false;
    }
    return true;
}

} // namespace

bool ReadAviImageFrom(const AviFrameSource& source, ImageRecord* image, std::uint16_t number,
                      std::uint16_t options) {
    if (image->HasPixels() && image->frameNumber == number)
        return true;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    if (!source.info(number, &width, &height, &bytesPerPixel, image->fileName) ||
        !IsImageSide(width) || !IsImageSide(height) || (bytesPerPixel != 1 && bytesPerPixel != 3))
        return false;
    FreeImagePixels(image);
    image->width = static_cast<std::int16_t>(width);
    image->height = static_cast<std::int16_t>(height);
    image->channelCount = static_cast<std::uint8_t>(bytesPerPixel);
    if ((options & kLoadKeyColour) != 0)
        image->keyColor[0] = image->keyColor[1] = image->keyColor[2] = 255;
    if ((options & kLoadHeaderOnly) == 0) {
        const std::size_t stride =
            (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~std::size_t{3};
        const std::size_t size = stride * static_cast<std::size_t>(height);
        const std::unique_ptr<std::uint8_t, PoolBlockFree> frame(
            static_cast<std::uint8_t*>(PoolAlloc(size)));
        if (frame == nullptr || !source.read(number, image->fileName, frame.get(), size) ||
            !AllocImageRows(image, options) || !StoreFrame(image, frame.get(), stride))
            return false;
    }
    image->frameNumber = number;
    return true;
}

bool ReadAviImage(ImageRecord* image, std::uint16_t number, std::uint16_t options) {
    return ReadAviImageFrom({GetAviFrameInfo, ReadAviFrame}, image, number, options);
}
