#pragma once
// The pick buffer of the model windows: per pixel the nearest depth drawn and the 16-bit id
// of what was drawn there.
//
// It lives in the view's depth tiles: the depth table is the view's depth buffer, and the id
// table (depthBuffer.pickIds) is tiled the same way, 8 x 8 pixels a tile, relative to the
// render rectangle's left and top. The ids outlast the depths, so that the decal tools can
// ask what lies under each pixel of a finished picture.

#include "base/ViewState.h"

#include <cstddef>
#include <cstdint>

struct PickBuffer {
    // The id table's own extent, which its freeing walks and every lookup is checked against:
    // the depths may be gone or made again for another size while the ids stay.
    std::uint16_t idColumns = 0;
    std::uint16_t idRows = 0;
    std::size_t idTileCount = 0;
    // The ids are the picture of the current model.
    bool valid = false;
};

// The depth table for the client size, and a new id table in place of the old ids. False,
// with no tables made, when either cannot be had.
bool AllocPickBuffer(ViewState& view, PickBuffer& pick);
// Every depth tile and the depth table; the ids stay.
void FreePickDepths(ViewState& view);
// Every id tile and the id table; the buffer is no longer valid.
void FreePickIds(ViewState& view, PickBuffer& pick);
// 1, keeping depth and id, when the pixel lies in the render rectangle (edges included) and
// is strictly nearer than what it holds; 0 otherwise or when its tiles cannot be had.
int PlotPick(ViewState& view, PickBuffer& pick, std::int16_t x, std::int16_t y, float depth,
             std::uint16_t id);
// The id at the pixel; 0 outside the render rectangle, without an id table, and where
// nothing was drawn.
std::uint16_t PickIdAt(const ViewState& view, const PickBuffer& pick, std::int16_t x,
                       std::int16_t y);
