#include "base/Dib.h"

#include <cstring>

namespace {

DibHeader ReadHeader(const std::uint8_t* block) {
    DibHeader header;
    std::memcpy(&header, block, sizeof header);
    return header;
}

bool IsFrameBitmap(const DibHeader& header) {
    return header.size == kDibHeaderSize && header.bitCount == 24 && header.compression == 0 &&
           header.width > 0 && header.height > 0 && header.width % 4 == 0;
}

} // namespace

int DibRowPixels(int width) {
    return width % 4 == 0 ? width : width - width % 4 + 4;
}

std::size_t DibBytes(int width, int height) {
    if (width <= 0 || height <= 0)
        return 0;
    return kDibHeaderSize + static_cast<std::size_t>(DibRowPixels(width)) * 3 *
                                static_cast<std::size_t>(height);
}

void WriteDibHeader(std::uint8_t* block, int width, int height) {
    const int rounded = DibRowPixels(width);
    const DibHeader header{static_cast<std::uint32_t>(kDibHeaderSize),
                           rounded,
                           height,
                           1,
                           24,
                           0,
                           static_cast<std::uint32_t>(DibBytes(width, height) - kDibHeaderSize),
                           0,
                           0,
                           0,
                           0};
    std::memcpy(block, &header, sizeof header);
}

int DibWidth(const std::uint8_t* block) {
    const DibHeader header = ReadHeader(block);
    return IsFrameBitmap(header) ? header.width : 0;
}

int DibHeight(const std::uint8_t* block) {
    const DibHeader header = ReadHeader(block);
    return IsFrameBitmap(header) ? header.height : 0;
}

int DibStride(const std::uint8_t* block) {
    return DibWidth(block) * 3;
}

const std::uint8_t* DibRowFromTop(const std::uint8_t* block, int y) {
    const int height = DibHeight(block);
    if (y < 0 || y >= height)
        return nullptr;
    return block + kDibHeaderSize +
           static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(DibStride(block));
}

std::uint8_t* DibRowFromTop(std::uint8_t* block, int y) {
    return const_cast<std::uint8_t*>(DibRowFromTop(static_cast<const std::uint8_t*>(block), y));
}
