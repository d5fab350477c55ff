#include "sculpt/PickBuffer.h"

#include "base/Memory.h"

#include <algorithm>

namespace {

constexpr int kTilePixels = kDepthTileSide * kDepthTileSide;

// The tile and the place in it of a pixel of the render rectangle; false outside the
// rectangle or beyond a table of that many columns and rows.
bool TileOf(const ViewState& view, std::int16_t x, std::int16_t y, std::uint16_t columns,
            std::uint16_t rows, std::size_t* tile, int* index) {
    if (x < view.renderLeft || x > view.renderRight || y < view.renderTop || y > view.renderBottom)
        return false;
    const int dx = x - view.renderLeft;
    const int dy = y - view.renderTop;
    const int column = dx / kDepthTileSide;
    const int row = dy / kDepthTileSide;
    if (column >= columns || row >= rows)
        return false;
    *tile = static_cast<std::size_t>(column) +
            static_cast<std::size_t>(columns) * static_cast<std::size_t>(row);
    *index = dx % kDepthTileSide + kDepthTileSide * (dy % kDepthTileSide);
    return true;
}

} // namespace

bool AllocPickBuffer(ViewState& view, PickBuffer& pick) {
    FreePickDepths(view);
    if (!view.AllocDepthBuffer())
        return false;
    FreePickIds(view, pick);
    const std::size_t count = view.depthBuffer.count;
    auto** ids = static_cast<std::uint16_t**>(PoolAlloc(count * sizeof(std::uint16_t*)));
    if (ids == nullptr) {
        FreePickDepths(view);
        return false;
    }
    view.depthBuffer.pickIds = ids;
    pick.idColumns = view.depthBuffer.columns;
    pick.idRows = view.depthBuffer.rows;
    pick.idTileCount = count;
    return true;
}

void FreePickDepths(ViewState& view) {
    view.FreeDepthBuffer();
}

void FreePickIds(ViewState& view, PickBuffer& pick) {
    std::uint16_t** ids = view.depthBuffer.pickIds;
    if (ids != nullptr) {
        for (std::size_t i = 0; i < pick.idTileCount; ++i)
            PoolFree(ids[i]);
        PoolFree(ids);
    }
    view.depthBuffer.pickIds = nullptr;
    pick.idColumns = 0;
    pick.idRows = 0;
    pick.idTileCount = 0;
    pick.valid = false;
}

int PlotPick(ViewState& view, PickBuffer& pick, std::int16_t x, std::int16_t y, float depth,
             std::uint16_t id) {
    DepthTiles& tiles = view.depthBuffer;
    if (tiles.tiles == nullptr || tiles.pickIds == nullptr)
        return 0;
    std::size_t tile = 0;
    int index = 0;
    if (!TileOf(view, x, y, std::min(tiles.columns, pick.idColumns),
                std::min(tiles.rows, pick.idRows), &tile, &index))
        return 0;
    float*& depths = tiles.tiles[tile];
    std::uint16_t*& ids = tiles.pickIds[tile];
    // Each tile is made when missing, so a pixel whose other tile failed before gets it
    // now; a tile that cannot be had drops the pixel and keeps every other tile.
    if (depths == nullptr) {
        depths = static_cast<float*>(PoolAlloc(kTilePixels * sizeof(float)));
        if (depths == nullptr)
            return 0;
        std::fill_n(depths, kTilePixels, kFarDepth);
    }
    if (ids == nullptr) {
        ids = static_cast<std::uint16_t*>(PoolAlloc(kTilePixels * sizeof(std::uint16_t)));
        if (ids == nullptr)
            return 0;
    }
    if (depths[index] <= depth)
        return 0;
    depths[index] = depth;
    ids[index] = id;
    return 1;
}

std::uint16_t PickIdAt(const ViewState& view, const PickBuffer& pick, std::int16_t x,
                       std::int16_t y) {
    const std::uint16_t* const* ids = view.depthBuffer.pickIds;
    if (ids == nullptr)
        return 0;
    std::size_t tile = 0;
    int index = 0;
    if (!TileOf(view, x, y, pick.idColumns, pick.idRows, &tile, &index))
        return 0;
    return ids[tile] != nullptr ? ids[tile][index] : 0;
}
