// AVI movies through the image cache's loader, as decals and maps read their frames: the size
// alone, then frames of the sequence, the first, a middle and one past the end, packed and
// unpacked; and the reader read out of order, as the movie device plays it.

#include "material/ImageCache.h"
#include "render/avi/AviFrameReader.h"
#include "tests/fuzz/FuzzInput.h"

#include <vector>

namespace {

// Frames the size of which the file does not hold are never asked for: a frame is at most
// this many bytes, so that reading one stays quick.
constexpr std::size_t kLargestFrame = std::size_t{64} << 20;

void ReadOutOfOrder(const String& name) {
    AviFrameReader reader;
    if (reader.Open(name) != kAviOk || reader.FrameBytes() > kLargestFrame)
        return;
    std::vector<std::uint8_t> frame(reader.FrameBytes());
    for (const int index : {1, 0, reader.FrameCount() - 1, 2, reader.FrameCount() + 5})
        if (reader.CheckFrame(index) == kAviOk)
            reader.ReadFrame(index, frame.data(), frame.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Write(data, size, "movie.avi");
    const String name = fuzz::Stored("movie.avi");
    ImageRecord* image = FindOrLoadImage(name, 1, kLoadHeaderOnly | kLoadKeyColour);
    if (image != nullptr &&
        static_cast<std::size_t>(image->width) * image->height * 3 <= kLargestFrame) {
        for (const std::uint16_t number : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{900}})
            for (const std::uint16_t options : {std::uint16_t{0}, std::uint16_t{kLoadUnpacked}}) {
                image->frameNumber = 0;
                LoadImageFile(image, number, options);
            }
    }
    FreeImageCache();
    ReadOutOfOrder(name);
    return 0;
}
