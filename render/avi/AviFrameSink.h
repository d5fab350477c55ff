#pragma once
// Where a movie's frames go once its file is open: our own uncompressed writer or FFmpeg's
// muxer. Private to the library.

#include "render/avi/AviResult.h"

#include <cstdint>

class AviFrameSink {
public:
    virtual ~AviFrameSink() = default;
    // One frame: the rows from the bottom, blue, green, red, of the size the file was opened
    // with, exactly `size` bytes.
    virtual AviResult WriteFrame(const std::uint8_t* bits, std::uint32_t size) = 0;
    // Completes the file: indexes, counts and sizes. Nothing may be written after.
    virtual AviResult Finish() = 0;
    virtual int FramesWritten() const = 0;
};
