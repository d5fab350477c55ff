#pragma once
// Compressed movies: FFmpeg's AVI muxer, which goes on in OpenDML parts past the old size
// limit by itself, with the encoder of the compressor's code. Frames reach the encoder
// through libswscale. Private to the library; AviStreamWriter chooses it.

#include "render/avi/AviCompressors.h"
#include "render/avi/AviFrameSink.h"
#include "render/avi/FfmpegSupport.h"

#include <cstdint>
#include <cstdio>


class FfmpegAviWriter final : public AviFrameSink {
public:
    ~FfmpegAviWriter() override;

    // Writes the file's header into `out`, which must be new and seekable.
    AviResult Open(std::FILE* out, int width, int height, int framesPerSecond,
                   const AviCompressor& compressor, const AviCompression& settings);
    AviResult WriteFrame(const std::uint8_t* bits, std::uint32_t size) override;
    AviResult Finish() override;
    int FramesWritten() const override { return written; }

private:
    AviResult Encode(const AVFrame* frame);
    void Release();

    IoContextPtr io;
    OutputFormatPtr format;
    CodecContextPtr codec;
    FramePtr picture;
    PacketPtr packet;
    ScalePtr scale;
    AVStream* stream = nullptr;
    int width = 0;
    int height = 0;
    int written = 0;
    bool headerWritten = false;
    bool finished = false;
};
