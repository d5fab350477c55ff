#pragma once
// A finished frame of the render command: the frame bitmap it is held in, written out as a
// numbered TGA file, read back from the ray tracer's work file, and stamped with its frame
// number; and the work file's finished pixels for the render window's repaint.
//
// Frame bitmaps are 24-bit DIB blocks (base/Dib.h), as a view's back buffer is.

#include "base/String.h"

#include <cstdint>

class RenderTarget;

// A frame bitmap of the main pool, freed with the object.
class FrameDib {
public:
    FrameDib() = default;
    ~FrameDib();
    FrameDib(const FrameDib&) = delete;
    FrameDib& operator=(const FrameDib&) = delete;

    // Black pixels of the size (the rows of whole groups of 4 pixels); false without memory or
    // for a size without pixels.
    bool Allocate(int width, int height);
    void Free();
    std::uint8_t* Block() const { return block; }

private:
    std::uint8_t* block = nullptr;
};

// Writes the frame as the numbered file of the name (NumberedFileName with the frame), an
// existing one replaced: a run-length encoded TGA of 24 bits of the bitmap's width and
// height, every row of the bitmap from the top, no key colour, the pixel aspect given. False
// when it cannot be written.
bool WriteFrameTga(const String& name, int frame, const std::uint8_t* dib, float pixelAspect);
// The frames of a render run, in whole frames, as the movie writer counts them.
struct OutputRun {
    int startFrame = 1;
    int endFrame = 1;
    int step = 1;
};
// The frame in the output format of the render settings: a numbered TGA file, else the next
// frame of the run's AVI stream (at RenderFrameRate), which opens at the start frame and
// closes after the last.
bool OutputFrame(const String& name, int frame, const std::uint8_t* dib, float pixelAspect,
                 const OutputRun& run);

// The ray tracer's work file of a frame of width x height into the bitmap, alpha dropped: 0;
// 111 when the file cannot be opened, is not the 32-bit uncompressed picture of that size,
// is short, or the bitmap is smaller; 107 without memory.
std::int16_t LoadTempTga(std::uint8_t* dib, int width, int height);

// The text of the frame-number stamp: the frame as four digits, a blank and the file part of
// the numbered file of the name for TGA output, else of the name itself.
String FrameStampText(int frame, const String& name, bool numbered);
// The stamp's bitmap: the DIB's width by this many rows, of which the top ones are copied.
inline constexpr int kStampRows = 17;
inline constexpr int kStampCopiedRows = 16;
// Copies the pure black and pure white pixels of the stamp's top rows into the frame, with
// its top-left corner 2m pixels in and m down (m = 6% of the frame's height); what falls
// outside the frame is left out.
void ApplyFrameStamp(std::uint8_t* dib, const std::uint8_t* stamp);

// While a frame is traced into the work file: every finished pixel of it whose alpha is not 0
// set in the target, at its column and row of the file, first the finished rows read from the
// file and then the done part of the row being traced. Only rows inside the file are read,
// and the file position is put back.
void RepaintFromWorkFile(RenderTarget& target);
