/*
 * Turns positions about the view's centre into window pixels for a render target, and keeps the
 * current frame's progress in file-level variables. BeginRenderProgress has to come first in a
 * frame: it sets the width and region that later positions are measured against, and makes the
 * meter forget the row it showed last.
 */
#include "render/RenderView.h"

#include "base/Files.h"
#include "base/UserInteraction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constinit RenderViewState renderView;
constinit RenderProgressPosition progressPosition;
int progressFrameWidth = 0;
int progressRegionLeft = 0;
int progressRegionTop = 0;
// Borrowed from the renderer's row storage, which sets it back to null at the end of a frame.
const std::uint8_t* progressRowPixels = nullptr;
int lastProgressRow = -1;

// Cuts each channel to 0..255 and puts red in the lowest byte: 255, 128, 0 gives 0x000080FF.
std::uint32_t Rgb(int red, int green, int blue) {
    const auto byte = [](int v) { return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return byte(red) | byte(green) << 8 | byte(blue) << 16;
}

bool WriteValue(int handle, std::int16_t value) {
    LittleEndian16(&value);
    return FileWrite(handle, &value, 2) == 2;
}

} // namespace

// The target is neither copied nor freed here, so it must outlive its use as the view; null
// switches drawing off.
void SetRenderViewGlobals(RenderTarget* window, std::int16_t centreX, std::int16_t centreY,
                          std::int16_t panX, std::int16_t panY) {
    renderView = {window, centreX, centreY, panX, panY};
}

const RenderViewState& RenderView() {
    return renderView;
}

void PlotPixel(const float colour[3], int x, int y) {
    if (renderView.window == nullptr)
        return;
    const auto round = [](float v) { return static_cast<int>(std::lround(v)); };
    renderView.window->SetPixel(renderView.centreX + x + renderView.panX,
                                renderView.centreY - y - renderView.panY,
                                Rgb(round(colour[2]), round(colour[1]), round(colour[0])));
}

void FillBlock(int x, int y, int size, std::uint32_t colour) {
    if (renderView.window == nullptr)
        return;
    renderView.window->FillSquare(renderView.centreX + x + renderView.panX,
                                  renderView.centreY - y - renderView.panY, size, colour);
}

void BeginRenderProgress(int frameWidth, int regionLeft, int regionTop) {
    progressFrameWidth = frameWidth;
    progressRegionLeft = regionLeft;
    progressRegionTop = regionTop;
    progressRowPixels = nullptr;
    progressPosition = {};
    lastProgressRow = -1;
}

void SetProgressPosition(int x, int y) {
    progressPosition.row = static_cast<std::int16_t>(y);
    // Counted from the view's left edge: at width 640, x = -90 gives 230.
    progressPosition.done = static_cast<std::int16_t>(progressFrameWidth / 2 + x);
}

RenderProgressPosition GetProgressPosition() {
    return progressPosition;
}

void SetProgressRowPixels(const std::uint8_t* pixels) {
    progressRowPixels = pixels;
}

StoredFrameProgress GetStoredFrameProgress() {
    StoredFrameProgress progress;
    progress.rows = std::max(progressRegionTop - progressPosition.row, 0);
    // Takes the region's left edge off again: at width 640 with region left -100, a position of
    // 230 gives 10 pixels. Before the first position of a frame done is 0, which would come out as
    // -220 without the cut.
    progress.done =
        std::max(progressPosition.done - (progressFrameWidth / 2 + progressRegionLeft), 0);
    progress.rowPixels = progressRowPixels;
    return progress;
}

void ShowRenderProgress(int row, float base, float scale, int rows) {
    if (row == lastProgressRow || rows <= 0)
        return;
    lastProgressRow = row;
    const float fraction = static_cast<float>(row) / static_cast<float>(rows) * scale + base;
    // The preview's last passes also trace the row above the region: the meter stops at 100.
    const int percent = std::min(static_cast<int>(fraction * 100.0f), 100);
    GetUserInteraction().SetStatusMeter(String("Raytracing"), percent);
}

bool WriteRenderProgress(int fileHandle, std::int16_t first, std::int16_t second,
                         std::int16_t third) {
    if (fileHandle == -1)
        return true;
    FileSeek(fileHandle, 5, SEEK_SET);
    if (!WriteValue(fileHandle, second))
        return false;
    // The two writes below run on from each other, so the third value lands at 9 without a seek of
    // its own.
    FileSeek(fileHandle, 7, SEEK_SET);
    return WriteValue(fileHandle, first) && WriteValue(fileHandle, third);
}
