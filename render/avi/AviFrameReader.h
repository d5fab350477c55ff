#pragma once
// Reading the frames of a movie: the first video stream of an AVI file, a frame at a time,
// as rows from the bottom, blue, green, red, each row of whole groups of 4 bytes.
//
// Uncompressed streams of 24 bits are read as they are stored, from either row order, and
// 8-bit ones are expanded through the stream's palette, so they show their colours; 16- and
// 32-bit streams are refused. Compressed streams are decoded by FFmpeg, the exact frame found
// by its time. Either way the frame is found by the file's index.

#include "base/String.h"
#include "render/avi/AviResult.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class AviFrameReader {
public:
    AviFrameReader();
    ~AviFrameReader();
    AviFrameReader(const AviFrameReader&) = delete;
    AviFrameReader& operator=(const AviFrameReader&) = delete;

    // Opens the file of the (stored) name; an open file is closed first. kAviFileOpen when it
    // cannot be opened, kAviBadFormat when it is no movie that can be read, kAviUnsupported
    // for a stream format refused here, kAviNoCompressor when no decoder is installed.
    AviResult Open(const String& name);
    void Close();

    int Width() const;
    int Height() const;
    int FrameCount() const;
    // The stream's rate; a rate or scale at or below 0 counts as one frame a second.
    double FramesPerSecond() const;
    // The bytes of a frame as ReadFrame writes it.
    std::size_t FrameBytes() const;

    // Whether frame `index` (limited as ReadFrame limits it) can be read: an uncompressed
    // frame has all its bytes in the file, a compressed one decodes to the stream's size.
    // Nothing the size of the frame is allocated before this has been found.
    AviResult CheckFrame(int index);

    // Frame `index`, counted from 0; below 0 gives the first frame and past the end the last.
    // Writes FrameBytes() bytes; kAviBadSize, writing nothing, when `size` is smaller. A frame
    // whose stored size is not the stream's fails.
    AviResult ReadFrame(int index, std::uint8_t* buffer, std::size_t size);

private:
    struct State;
    std::unique_ptr<State> state;
};
