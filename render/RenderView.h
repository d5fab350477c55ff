#pragma once
// Where rendered pixels go, how far a render has come, and the progress marker of the work
// file.
//
// The view is a render target: the window in the program, a frame in memory in the tests.
// Positions given here are about the view's centre with y upwards, as the renderer counts
// them; the target gets window pixels, y downwards.

#include "base/String.h"

#include <cstdint>

class RenderTarget {
public:
    // Colours are 0x00BBGGRR.
    virtual void SetPixel(int x, int y, std::uint32_t colour) = 0;
    // The size x size square whose top-left pixel is (x, y).
    virtual void FillSquare(int x, int y, int size, std::uint32_t colour) = 0;

protected:
    ~RenderTarget() = default;
};

// The view a render puts its pixels into: the target, its centre and the pan offsets.
struct RenderViewState {
    RenderTarget* window = nullptr;
    std::int16_t centreX = 0;
    std::int16_t centreY = 0;
    std::int16_t panX = 0;
    std::int16_t panY = 0;
};

void SetRenderViewGlobals(RenderTarget* window, std::int16_t centreX, std::int16_t centreY,
                          std::int16_t panX, std::int16_t panY);
const RenderViewState& RenderView();

// The view pixel at (centre x + x + pan x, centre y - y - pan y) in the colour of the rounded
// red, green and blue (given blue first, 0 to 255). Nothing without a view.
void PlotPixel(const float colour[3], int x, int y);
// The size x size square whose top-left pixel is where PlotPixel puts (x, y), in the colour.
void FillBlock(int x, int y, int size, std::uint32_t colour);

// Where the render has come to, for the render window's repaint: the row y and how many of
// its pixels are done.
struct RenderProgressPosition {
    std::int16_t row = 0;
    std::int16_t done = 0;
};
// Before a frame: its width (the view's, about whose centre x counts) and no progress shown;
// a frame that stores its pixels also gives the top-left pixel of its region.
void BeginRenderProgress(int frameWidth, int regionLeft = 0, int regionTop = 0);
// Row y, with frame width / 2 + x pixels of it done.
void SetProgressPosition(int x, int y);
RenderProgressPosition GetProgressPosition();
// The row of stored pixels (four bytes each) being traced, until the frame ends.
void SetProgressRowPixels(const std::uint8_t* pixels);
// How far a frame that stores its pixels has come, in rows and columns of its region: the
// rows finished, and the pixels of the next one done with their stored row (null when none).
struct StoredFrameProgress {
    int rows = 0;
    int done = 0;
    const std::uint8_t* rowPixels = nullptr;
};
StoredFrameProgress GetStoredFrameProgress();
// The status meter "Raytracing" at int((row / rows x scale + base) x 100) percent, shown only
// when the row is not the one shown last.
void ShowRenderProgress(int row, float base, float scale, int rows);

// Writes the three values into the work file's header as 16-bit little-endian numbers: the
// second at offset 5, the first at 7 and the third at 9. True when all three were written;
// with the handle -1 (no work file) nothing is written and the answer is true.
bool WriteRenderProgress(int fileHandle, std::int16_t first, std::int16_t second,
                         std::int16_t third);
