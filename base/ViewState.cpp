/*
 * Keeps the numbers by which a view maps the scene onto its window, together with the pixel and
 * depth memory that renders fill. A view switch saves and reloads pan and zoom by view number, and
 * setting the rotation rebuilds the view matrices and publishes the result in the drawing matrices
 * that all views share. The client rectangle sets the render rectangle, and both buffers are sized
 * from the view as it stands when they are made. Pixel and depth writes therefore test against the
 * buffer's own extent, since the view may have changed size in between.
 */
#include "base/ViewState.h"

#include "base/Dib.h"
#include "base/Memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

std::uint8_t ViewDisplayFlags = 0;
float CurrentFrame = 1.0f;
Matrix4x3 CurrentViewMatrix = IdentityMatrix;
Matrix4x3 CurrentMatrix = IdentityMatrix;
Matrix4x3 ModelViewMatrix = IdentityMatrix;

void SetCurrentMatrix(const Matrix4x3& matrix) {
    CurrentViewMatrix = matrix;
    CurrentMatrix = matrix;
}

// Starts from CurrentViewMatrix and not from CurrentMatrix, so a second call replaces the first
// model transform instead of adding to it. The view matrix must have been set before.
void SetModelTransform(const Matrix4x3& model) {
    MultiplyAffine34(CurrentViewMatrix, model, ModelViewMatrix);
    CurrentMatrix = ModelViewMatrix;
}

namespace {

// Swivel, tilt and roll of the views 0 to 5.
constexpr Vector3 kStandardAngles[] = {
    {0.0f, 0.0f, 0.0f},  {0.0f, 0.0f, 180.0f}, {0.0f, 0.0f, -90.0f},
    {0.0f, 0.0f, 90.0f}, {90.0f, 0.0f, 0.0f},  {-90.0f, 0.0f, 180.0f},
};

// Tool modes from this one up (turn, zoom and the window classes' own) change the view
// themselves, so a view switch inside them keeps what they set.
constexpr std::int16_t kFirstViewChangingMode = 25;

} // namespace

void ViewState::SetViewRotation(std::uint16_t number) {
    if (number <= kViewBottom) {
        angles = kStandardAngles[number];
    } else if (number == kViewBirdsEye) {
        angles = birdsEyeAngles;
    }
    MatrixFromEuler(viewMatrix, Origin, angles);
    // Taken before the eye distance goes into viewMatrix below, so the inverse does not include
    // that distance.
    TransposeRotation(viewMatrix, inverseViewMatrix);
    if ((ViewDisplayFlags & kPerspectiveBirdsEye) != 0 && number == kViewBirdsEye) {
        // Zero means no focal length was set, and one already set is kept. With no eye distance
        // either, the eye goes to 10000 and the focal length becomes 5000.
        if (focalLength == 0.0f) {
            if (eyeDistance == 0.0f) {
                eyeDistance = kDefaultEyeDistance;
            }
            focalLength = eyeDistance * 0.5f;
        }
        viewMatrix.m[11] = eyeDistance;
    } else {
        // Zero marks a parallel view, so a perspective Bird's Eye view entered later derives its
        // focal length from the eye distance again.
        focalLength = 0.0f;
    }
    SetCurrentMatrix(viewMatrix);
}

void ViewState::SwapViewPanScale(std::uint16_t number, std::int16_t toolMode) {
    if (number == viewNumber) {
        return;
    }
    // Whole numbers, without the wrap a 16-bit store would give a far pan.
    if (viewNumber < kViewCount) {
        // Must run before viewNumber changes, as the values belong to the view being left.
        // Truncation goes toward zero: a pan of -3.7 is kept as -3.
        savedPanX[viewNumber] = std::trunc(panX);
        savedPanY[viewNumber] = std::trunc(panY);
        savedZoom[viewNumber] = zoom;
    }
    viewNumber = number;
    // The view left behind has been saved in either case. Leaving view 0 at zoom 2 for view 6
    // shows zoom 2 in tool mode 25, but savedZoom[6] in mode 24.
    if (toolMode < kFirstViewChangingMode && number < kViewCount) {
        panX = savedPanX[number];
        panY = savedPanY[number];
        zoom = savedZoom[number];
    }
}

void ViewState::TakeClientRect(int left, int top, int right, int bottom) {
    renderLeft = static_cast<std::int16_t>(left);
    renderTop = static_cast<std::int16_t>(top);
    renderRight = static_cast<std::int16_t>(right);
    renderBottom = static_cast<std::int16_t>(bottom);
    // Both edges count as inside: 0 to 999 gives a width of 1000 and a centre of 999 - 500 = 499.
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    clientWidth = static_cast<std::int16_t>(width);
    clientHeight = static_cast<std::int16_t>(height);
    centreX = static_cast<std::int16_t>(right - width / 2);
    centreY = static_cast<std::int16_t>(bottom - height / 2);
}

// Eye distance, Bird's Eye angles, target point, flags, client size and buffers stay this view's
// own.
void ViewState::CopyViewFrom(const ViewState& other) {
    renderLeft = other.renderLeft;
    renderTop = other.renderTop;
    renderRight = other.renderRight;
    renderBottom = other.renderBottom;
    centreX = other.centreX;
    centreY = other.centreY;
    viewNumber = other.viewNumber;
    panX = other.panX;
    panY = other.panY;
    zoom = other.zoom;
    focalLength = other.focalLength;
    verticalScale = other.verticalScale;
    angles = other.angles;
    viewMatrix = other.viewMatrix;
    inverseViewMatrix = other.inverseViewMatrix;
    std::copy(std::begin(other.savedZoom), std::end(other.savedZoom), savedZoom);
    std::copy(std::begin(other.savedPanX), std::end(other.savedPanX), savedPanX);
    std::copy(std::begin(other.savedPanY), std::end(other.savedPanY), savedPanY);
}

// Copies the pointers, not the memory, and overwrites those held here without freeing them. Once
// the maker frees the buffers, the pointers in the other view must not be used.
void ViewState::ShareBuffersFrom(const ViewState& other) {
    clientWidth = other.clientWidth;
    clientHeight = other.clientHeight;
    backBuffer = other.backBuffer;
    depthBuffer = other.depthBuffer;
}

// ---- back buffer --------------------------------------------------------------------

bool ViewState::AllocBackBuffer() {
    const int width = renderRight - renderLeft + 1;
    const int rows = renderBottom - renderTop + 1;
    if (width <= 0 || rows <= 0) {
        return false;
    }
    const std::size_t bytes = DibBytes(width, rows);
    auto* memory = static_cast<std::uint8_t*>(PoolAlloc(bytes));
    if (memory == nullptr) {
        return false;
    }
    WriteDibHeader(memory, width, rows);
    const std::int32_t stride = DibStride(memory);
    // The rectangle is stored with the memory because PutPixel places points by it. An earlier
    // buffer is not freed here, so the caller frees it first.
    backBuffer = {memory, renderLeft, renderTop, width, rows, stride};
    return true;
}

void ViewState::FreeBackBuffer() {
    PoolFree(backBuffer.memory);
    // The null memory pointer turns later clears and pixel writes into no-ops.
    backBuffer = {};
}

void ViewState::ClearBackBuffer() {
    if (backBuffer.memory != nullptr) {
        std::memset(backBuffer.memory + kDibHeaderSize, 0,
                    static_cast<std::size_t>(backBuffer.rows) *
                        static_cast<std::size_t>(backBuffer.stride));
    }
}

// The rows run bottom-up from the rectangle the buffer was made for; the view's rectangle
// may have changed since, while a render pumped messages.
void ViewState::PutPixel(std::int16_t x, std::int16_t y, const std::uint8_t* rgb) {
    const BackBuffer& buffer = backBuffer;
    if (buffer.memory == nullptr) {
        return;
    }
    const int column = x - buffer.left;
    // Row 0 is the bottom line: with top 0 and 480 rows, y = 0 lands in row 479 and y = 479 in row
    // 0.
    const int row = buffer.top + buffer.rows - 1 - y;
    if (column < 0 || column >= buffer.width || row < 0 || row >= buffer.rows) {
        return;
    }
    std::uint8_t* pixel = buffer.memory + kDibHeaderSize +
                          static_cast<std::size_t>(row) * static_cast<std::size_t>(buffer.stride) +
                          static_cast<std::size_t>(column) * 3;
    pixel[0] = rgb[2];
    pixel[1] = rgb[1];
    pixel[2] = rgb[0];
}

// ---- depth tiles --------------------------------------------------------------------

bool ViewState::AllocDepthBuffer() {
    // A second call makes a fresh table for the size of now; the first one must not leak.
    FreeDepthBuffer();
    // Rounds up so that a partly covered tile counts: 640 pixels need 80 columns, 641 need 81.
    const int columns = clientWidth > 0 ? (clientWidth + kDepthTileSide - 1) / kDepthTileSide : 0;
    const int rows = clientHeight > 0 ? (clientHeight + kDepthTileSide - 1) / kDepthTileSide : 0;
    // In full width: a large window has more tiles than 16 bits count.
    const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    // A null entry means a tile not made yet. Nothing here clears the table, so it has to come
    // zeroed from PoolAlloc.
    auto** table = static_cast<float**>(PoolAlloc(count * sizeof(float*)));
    if (table == nullptr) {
        return false;
    }
    depthBuffer.tiles = table;
    depthBuffer.columns = static_cast<std::uint16_t>(columns);
    depthBuffer.rows = static_cast<std::uint16_t>(rows);
    depthBuffer.count = count;
    return true;
}

void ViewState::FreeDepthBuffer() {
    if (depthBuffer.tiles == nullptr) {
        return;
    }
    // The tiles go before the table that holds their pointers. The pick ids are left alone.
    for (std::size_t i = 0; i < depthBuffer.count; ++i) {
        PoolFree(depthBuffer.tiles[i]);
        depthBuffer.tiles[i] = nullptr;
    }
    PoolFree(depthBuffer.tiles);
    depthBuffer.tiles = nullptr;
    depthBuffer.count = 0;
}

bool ViewState::DepthTestAndSet(std::int16_t x, std::int16_t y, float depth) {
    if (x < renderLeft || x > renderRight || y < renderTop || y > renderBottom) {
        return false;
    }
    // The table covers the client area it was made for, which a resize may have outgrown.
    const auto dx = static_cast<unsigned>(x - renderLeft); // not negative: tested above
    const auto dy = static_cast<unsigned>(y - renderTop);
    const auto column = static_cast<int>(dx / kDepthTileSide);
    const auto row = static_cast<int>(dy / kDepthTileSide);
    if (depthBuffer.tiles == nullptr || column >= depthBuffer.columns || row >= depthBuffer.rows) {
        return false;
    }
    // A reference to the table's entry, so a tile made below is stored in the table. With 80
    // columns, dx = 19 and dy = 10 give column 2, row 1, entry 82, and within the tile 3 + 8 * 2 =
    // 19.
    float*& tile =
        depthBuffer
            .tiles[static_cast<std::size_t>(column) +
                   static_cast<std::size_t>(depthBuffer.columns) * static_cast<std::size_t>(row)];
    if (tile == nullptr) {
        tile = static_cast<float*>(PoolAlloc(kDepthTileSide * kDepthTileSide * sizeof(float)));
        if (tile == nullptr) {
            return false;
        }
        // Fresh memory holds no usable depths; the far value lets the first point nearer than
        // 1.0e8 win its pixel.
        std::fill_n(tile, kDepthTileSide * kDepthTileSide, kFarDepth);
    }
    float& stored = tile[dx % kDepthTileSide + kDepthTileSide * (dy % kDepthTileSide)];
    // On equal depths the point drawn first stays.
    if (stored <= depth) {
        return false;
    }
    stored = depth;
    return true;
}
