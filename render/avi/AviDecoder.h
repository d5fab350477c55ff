#pragma once
// The compressed streams of AVI files, decoded by FFmpeg from the file the reader has open.
// Private to the library; AviFrameReader uses it once the file's layout was checked.

#include "render/avi/AviResult.h"
#include "render/avi/FfmpegSupport.h"

#include <cstdint>
#include <vector>

class AviDecoder {
public:
    // Reads through `handle`, which must stay open while the decoder lives.
    AviResult Open(int* handle);
    // Decodes frame `index` of the first video stream, found by its time, and keeps it; it
    // must be width x height pixels.
    AviResult Decode(int index, int width, int height);
    // The same into width x height pixels of rows from the bottom, blue, green, red,
    // `stride` bytes apart.
    AviResult ReadFrame(int index, std::uint8_t* buffer, int stride, int width, int height);

private:
    AviResult Seek(std::int64_t time);
    AviResult DecodeUpTo(std::int64_t time);
    AviResult Convert(std::uint8_t* buffer, int stride, int width, int height);

    IoContextPtr io;
    InputFormatPtr format;
    CodecContextPtr codec;
    FramePtr decoded;
    FramePtr kept;
    PacketPtr packet;
    ScalePtr scale;
    std::vector<std::uint8_t> rows;
    int stream = -1;
    std::int64_t startTime = 0;
    // The time of the frame kept, and of the last frame the decoder gave; -1 for none.
    std::int64_t keptTime = -1;
    std::int64_t lastTime = -1;
    bool drained = false;
};
