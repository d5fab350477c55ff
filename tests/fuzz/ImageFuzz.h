#pragma once
// What the image readers' fuzz targets share: one input read with each set of load options,
// every pixel of a picture read back, and the pixels freed.
//
// A picture may be 32767 pixels on a side, and the fetch of one packed pixel walks its row:
// the pixels are read back a row at a time, and of a picture too large for that to take
// moments only the pixels at the ends of every row, whose fetch still walks the row. The
// fetch of one pixel is checked against its row.

#include "base/Files.h"
#include "material/ImageCache.h"
#include "material/ImagePixel.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <vector>

namespace fuzz {

inline constexpr int kWholeRowsUpTo = 1 << 22; // pixels

inline void ReadImageFile(const std::uint8_t* data, std::size_t size, const char* name,
                          ImageReader reader) {
    Write(data, size, name);
    const String stored = Stored(name);
    for (const std::uint16_t options :
         {std::uint16_t{0}, std::uint16_t(kLoadUnpacked | kLoadKeyColour), kLoadHeaderOnly}) {
        const int handle = FileOpen(stored.CStr(), O_RDONLY);
        if (handle < 0)
            return;
        ImageRecord image;
        if (reader(handle, &image, options) && image.HasPixels() && image.width > 0) {
            const bool wholeRows = image.width * image.height <= kWholeRowsUpTo;
            std::vector<std::uint32_t> row(static_cast<std::size_t>(image.width));
            for (int y = 0; y < image.height; ++y) {
                const bool read = wholeRows && ImageRowPixels(image, y, row.data());
                for (const int x : {0, image.width - 1})
                    if (const std::uint32_t pixel = ImagePixelAt(image, x, y);
                        read && pixel != row[static_cast<std::size_t>(x)])
                        std::abort();
            }
        }
        FreeImagePixels(&image);
        FileClose(handle);
    }
}

} // namespace fuzz
