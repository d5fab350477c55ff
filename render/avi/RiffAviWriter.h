#pragma once
// Our own writer of uncompressed movies: one video stream of 24-bit frames stored as they
// are (rows from the bottom, blue, green, red) in '00db' chunks.
//
// The file is RIFF 'AVI ' with its header list (the main header, the stream's header and
// format, its super index, the OpenDML frame count), the 'movi' list of frames and the old
// index 'idx1'. Past a RIFF part's limit the frames go on in 'RIFF AVIX' parts; every part's
// 'movi' list ends in the standard index of its frames, which the super index lists, so
// files larger than the old 1 GiB limit stay readable. The main header counts the first
// part's frames, the stream header and the OpenDML count all of them.
//
// Private to the library; AviStreamWriter chooses it.

#include "render/avi/AviFrameSink.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// The size of a RIFF part that plain AVI readers still take.
inline constexpr std::uint64_t kDefaultRiffLimit = 1ull << 30;

class RiffAviWriter final : public AviFrameSink {
public:
    // Writes into `out`, which must be new and seekable; its header is written by Begin.
    RiffAviWriter(std::FILE* out, int width, int height, int framesPerSecond,
                  std::uint64_t riffLimit);

    AviResult Begin();
    AviResult WriteFrame(const std::uint8_t* bits, std::uint32_t size) override;
    AviResult Finish() override;
    int FramesWritten() const override { return total; }

private:
    struct Frame {
        std::int64_t data; // where the frame's bytes start
        std::uint32_t size;
    };
    struct IndexOfPart {
        std::int64_t offset; // the part's standard index chunk
        std::uint32_t size;  // with its header
        std::uint32_t frames;
    };

    bool WriteAt(std::int64_t position, const void* bytes, std::size_t count);
    bool Append(const void* bytes, std::size_t count);
    bool Patch32(std::int64_t position, std::uint32_t value);
    std::int64_t ProjectedPartSize(std::uint32_t frameSize) const;
    AviResult StartPart();
    AviResult ClosePart();

    std::FILE* out;
    int width;
    int height;
    int framesPerSecond;
    std::uint32_t frameBytes;
    std::uint64_t riffLimit;

    std::int64_t position = 0;
    // The fields patched when the file is finished.
    std::int64_t mainFrameCount = 0;
    std::int64_t mainBufferSize = 0;
    std::int64_t streamLength = 0;
    std::int64_t superIndexStart = 0;
    std::int64_t odmlFrameCount = 0;

    bool partOpen = false;
    std::int64_t partStart = 0;
    std::int64_t moviStart = 0;
    std::vector<Frame> frames;
    std::vector<IndexOfPart> superIndex;
    int firstPartFrames = 0;
    int total = 0;
    bool failed = false;
    bool finished = false;
};
