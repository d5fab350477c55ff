#pragma once
// What a walk over an AVI file's RIFF structure finds: its first video stream, the stream's
// format and palette, where its frames lie by the file's index, and the 'movi' lists.
//
// Everything is checked before anything is allocated for it or read from where it points:
// every chunk lies inside its list and the file, lists nest at most 16 deep, the frame size
// is 1 to 32767 pixels each way, and every index entry points inside a 'movi' list. Frames
// are found by the index (the OpenDML super index with its standard indexes, else 'idx1'),
// never by scanning the 'movi' list. Private to the library.

#include "render/avi/AviResult.h"

#include <cstdint>
#include <vector>

inline constexpr std::uint32_t kBitmapRgb = 0;
inline constexpr std::int32_t kLargestSide = 32767;

struct AviFrameEntry {
    std::int64_t data; // where the frame's bytes start, after its chunk header
    std::uint32_t size;
};

struct AviLayout {
    int streamNumber = -1; // the first 'vids' stream, counted over every stream
    std::uint32_t handler = 0;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    // The stream format.
    std::int32_t width = 0;
    std::int32_t height = 0; // below 0 for rows stored from the top
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    // Blue, green, red, unused, by colour number.
    std::vector<std::uint8_t> palette;
    std::vector<AviFrameEntry> frames;

    int Height() const { return height < 0 ? -height : height; }
    bool TopDown() const { return height < 0; }
    bool Uncompressed() const { return compression == kBitmapRgb; }
    // The rows of an uncompressed frame: whole groups of 4 bytes.
    std::uint32_t StoredStride() const {
        return (static_cast<std::uint32_t>(width) * bitCount + 31) / 32 * 4;
    }
};

// Reads the layout of the open file. kAviBadFormat for a file that is no AVI file, breaks a
// rule above or has no video stream or no index of its frames.
AviResult ReadAviLayout(int handle, AviLayout* layout);
