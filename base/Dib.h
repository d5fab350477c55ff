#pragma once
// Device-independent bitmaps of 24 bits as the program keeps its frames: the 40-byte header
// as the system lays it out, then the rows bottom-up, blue, green, red, each row of whole
// groups of 4 pixels. The back buffer of a view and a rendered frame are such blocks.

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kDibHeaderSize = 40;

struct DibHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t sizeImage;
    std::int32_t xPelsPerMeter;
    std::int32_t yPelsPerMeter;
    std::uint32_t colorsUsed;
    std::uint32_t colorsImportant;
};
static_assert(sizeof(DibHeader) == kDibHeaderSize);

// The width rounded up to a whole group of 4 pixels.
int DibRowPixels(int width);
// The bytes of the block for a width and height; 0 for a size without pixels.
std::size_t DibBytes(int width, int height);
// Writes the header of a bitmap of the size (the width rounded up) into the block.
void WriteDibHeader(std::uint8_t* block, int width, int height);
// The header's width (rounded), height and row bytes; 0 for a block that is not such a
// bitmap.
int DibWidth(const std::uint8_t* block);
int DibHeight(const std::uint8_t* block);
int DibStride(const std::uint8_t* block);
// Row y counted from the top; null outside the bitmap.
std::uint8_t* DibRowFromTop(std::uint8_t* block, int y);
const std::uint8_t* DibRowFromTop(const std::uint8_t* block, int y);
