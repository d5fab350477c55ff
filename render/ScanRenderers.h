#pragma once
// The four ways a traced frame is filled: one sample a pixel, four where the picture changes
// (anti-aliasing LOW), corners down to an eighth of a pixel where it changes (HIGH), and the
// preview into the view, coarse to fine in five passes.
//
// The first three store each pixel in the frame's rows, draw it into the view and write each
// finished row into the work file; the preview only draws. Pixels are whole positions about
// the view's centre with y upwards: x from the region's left to its right, y from its top
// down to its bottom; row and column indexes count from 0 at the top left.

#include "material/ImagePixel.h"
#include "render/FrameRows.h"

#include <cstdint>

struct ChoreographyRecord;
struct ImageRecord;

// Where the renderers take their samples: TracePixel in the program, a stub in the tests.
class SampleSource : public SampleWorkers {
public:
    // The colour (blue, green, red in 0..1) and the background's share of the sample at (x, y);
    // the distance of what it hit, 1e8 for nothing, -1.0 when its trace gave up for want of
    // memory. Workers sample at once, each with its own index.
    virtual float Sample(int worker, float x, float y, float colour[3], float& backgroundWeight) = 0;

protected:
    ~SampleSource() = default;
};

// The stored pixels of a frame's rows, four bytes each (blue, green, red, alpha), from the
// main pool and cleared. On one thread the renderers keep the row and the one above it, on
// several every row of the frame.
class PixelRows {
public:
    PixelRows() = default;
    ~PixelRows();
    PixelRows(const PixelRows&) = delete;
    PixelRows& operator=(const PixelRows&) = delete;

    // False when the memory cannot be had.
    bool Allocate(int width, int rows, int threads);
    std::uint8_t* Row(int row) const;
    int Width() const { return width; }

private:
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int held = 0;
};

struct ScanFrame {
    // Its RenderRegion, Background and FrameNumber.
    const ChoreographyRecord* scene = nullptr;
    // The view's size, which the template spans.
    int frameWidth = 0;
    int frameHeight = 0;
    // The background picture, loaded for the frame, or null.
    ImageRecord* templateImage = nullptr;
    ImageSequenceSettings templateSequence;
    int workFile = -1;
    PixelRows* rows = nullptr;
    int threads = 1;
};

// 0, 107 when a sample gave up (or, LOW and HIGH, the cleared row above the first cannot be
// had), 108 when a row cannot be written, 110 on Esc.
std::int16_t RenderPlain(const ScanFrame& frame, SampleSource& samples);
std::int16_t RenderOversampled(const ScanFrame& frame, SampleSource& samples);
std::int16_t RenderAdaptive(const ScanFrame& frame, SampleSource& samples);
// Draws only; 0, 107 or 110.
std::int16_t RenderToView(const ScanFrame& frame, SampleSource& samples);
