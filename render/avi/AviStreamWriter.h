#pragma once
// Writing a movie: one video stream of frames, uncompressed by our own RIFF writer when the
// handler is 0, else compressed by the handler's encoder. The file is written beside the
// target under a temporary name and takes the target's place only when it is closed, also
// when a render stops early: a crash or a failed write never costs the old file.

#include "base/SafeFileWriter.h"
#include "base/String.h"
#include "render/avi/AviCompressors.h"
#include "render/avi/AviFrameSink.h"
#include "render/avi/AviResult.h"
#include "render/avi/RiffAviWriter.h"

#include <cstdint>
#include <memory>

class AviStreamWriter {
public:
    AviStreamWriter() = default;
    AviStreamWriter(const AviStreamWriter&) = delete;
    AviStreamWriter& operator=(const AviStreamWriter&) = delete;
    // An open stream is dropped, the target kept as it was.
    ~AviStreamWriter() = default;

    // Opens the stream for frames of the size (24 bits, rows of whole groups of 4 bytes) at
    // the rate; a rate at or below 0 counts as 1. An open stream is closed first. A handler
    // without an installed encoder answers kAviNoCompressor and makes no file at all.
    // `riffLimit` is the largest RIFF part of the uncompressed writer.
    AviResult Open(const String& name, int width, int height, int framesPerSecond,
                   const AviCompression& compression, std::uint64_t riffLimit = kDefaultRiffLimit);
    // Frame `position` (from 0) of the stream, which must be the next one: `size` bytes of
    // rows from the bottom, blue, green, red.
    AviResult WriteFrame(const std::uint8_t* bits, std::uint32_t size, int position);
    // Completes the file and puts it in the target's place; kAviOk when nothing is open.
    AviResult Close();
    bool IsOpen() const { return sink != nullptr; }
    int FramesWritten() const { return sink != nullptr ? sink->FramesWritten() : 0; }

private:
    SafeFileWriter file;
    std::unique_ptr<AviFrameSink> sink;
};
