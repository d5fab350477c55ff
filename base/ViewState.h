#pragma once
// The numbers of a view: which way it looks, how the scene maps onto its window, and the
// back buffer and depth tiles that renders into it fill.
//
// A plain value, so that drawing, picking and rasterizing run without a window; every view
// window is one. The buffers are pool blocks the value points at, not owns: a private copy
// of a view shares them, and whoever made them frees them.

#include "base/Dib.h"
#include "base/Matrix4x3.h"
#include "base/Vector3.h"

#include <cstddef>
#include <cstdint>

// View numbers.
inline constexpr std::uint16_t kViewFront = 0;
inline constexpr std::uint16_t kViewBack = 1;
inline constexpr std::uint16_t kViewLeft = 2;
inline constexpr std::uint16_t kViewRight = 3;
inline constexpr std::uint16_t kViewTop = 4;
inline constexpr std::uint16_t kViewBottom = 5;
inline constexpr std::uint16_t kViewBirdsEye = 6;
inline constexpr std::uint16_t kViewCamera = 7;
inline constexpr std::uint16_t kViewLight = 8;
inline constexpr int kViewCount = 9;

// ViewDisplayFlags bits.
inline constexpr std::uint8_t kPerspectiveBirdsEye = 0x1;
inline constexpr std::uint8_t kShowTitleSafe = 0x2;
inline constexpr std::uint8_t kShowTvSafe = 0x4;

// Shared by every view: GLOBAL `PerspectiveBirdsEye` and the DIRECTION safe frames.
extern std::uint8_t ViewDisplayFlags;

// The frame every window draws and poses at.
extern float CurrentFrame;
// The view matrix of the view being drawn, and the transform the point and spline drawing
// applies: that view matrix, or ModelViewMatrix after SetModelTransform.
extern Matrix4x3 CurrentViewMatrix;
extern Matrix4x3 CurrentMatrix;
extern Matrix4x3 ModelViewMatrix;

// Makes the matrix both CurrentViewMatrix and CurrentMatrix.
void SetCurrentMatrix(const Matrix4x3& matrix);
// CurrentMatrix becomes CurrentViewMatrix applied after the model matrix.
void SetModelTransform(const Matrix4x3& model);

// Keeps the frame and the drawing matrices of the view being drawn while other windows
// paint in the middle of it (a long operation pumping their paints): each paint sets its
// own, and the drawing goes on with what it had.
class DrawingStateScope {
public:
    DrawingStateScope()
        : frame(CurrentFrame), view(CurrentViewMatrix), current(CurrentMatrix),
          modelView(ModelViewMatrix) {}
    ~DrawingStateScope() {
        CurrentFrame = frame;
        CurrentViewMatrix = view;
        CurrentMatrix = current;
        ModelViewMatrix = modelView;
    }
    DrawingStateScope(const DrawingStateScope&) = delete;
    DrawingStateScope& operator=(const DrawingStateScope&) = delete;

private:
    float frame;
    Matrix4x3 view;
    Matrix4x3 current;
    Matrix4x3 modelView;
};

// A perspective view without an eye distance puts the eye this far away.
inline constexpr float kDefaultEyeDistance = 10000.0f;
// What a depth tile holds where nothing was drawn yet.
inline constexpr float kFarDepth = 1.0e8f;
inline constexpr int kDepthTileSide = 8;

// The back buffer: a 24-bit bottom-up bitmap, blue, green, red, of the render rectangle as
// it was when the buffer was made.
struct BackBuffer {
    std::uint8_t* memory = nullptr; // the header, then the pixels
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0; // pixels of the rectangle; the rows hold whole groups of 4
    std::int32_t rows = 0;
    std::int32_t stride = 0; // bytes a row
};

// The depth buffer: a table of 8 x 8 tiles over the client area as it was when the table
// was made; a tile is made when a point first falls into it.
struct DepthTiles {
    float** tiles = nullptr;
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
    std::size_t count = 0;
    // The model windows' pick ids, tiled the same way; theirs to make and free.
    std::uint16_t** pickIds = nullptr;
};

// The output frame of a camera view as the scene lays it out in the window, in pixels, and
// its scale: the frame's width over 640.
struct CameraFrameBox {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float scale = 1.0f;
};

struct ViewState {
    // The rectangle that drawing and rendering cover, in client coordinates, right and
    // bottom included.
    std::int16_t renderLeft = 0;
    std::int16_t renderTop = 0;
    std::int16_t renderRight = 0;
    std::int16_t renderBottom = 0;
    // Where the view's origin shows.
    std::int16_t centreX = 0;
    std::int16_t centreY = 0;
    std::uint16_t viewNumber = kViewFront;
    std::int16_t clientWidth = 0;
    std::int16_t clientHeight = 0;
    float panX = 0.0f;
    float panY = 0.0f;
    float zoom = 1.0f;        // screen pixels per model unit
    float focalLength = 0.0f; // 0: a parallel view
    float verticalScale = 1.0f;
    float eyeDistance = 0.0f;
    Vector3 targetPoint; // the derived classes' own
    Vector3 angles;      // swivel, tilt, roll in degrees
    Vector3 birdsEyeAngles;
    Matrix4x3 viewMatrix = IdentityMatrix;
    Matrix4x3 inverseViewMatrix = IdentityMatrix;
    std::uint32_t flags = 0; // the derived classes' own
    // The zoom and pan each view number had when the view last left it; the pans as whole
    // numbers.
    float savedZoom[kViewCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    float savedPanX[kViewCount] = {};
    float savedPanY[kViewCount] = {};

    BackBuffer backBuffer;
    DepthTiles depthBuffer;

    // Sets the angles of the view number, rebuilds both matrices, and makes the view matrix
    // current. Views 7 and 8 keep their angles.
    void SetViewRotation(std::uint16_t number);
    // Keeps the pan and zoom per view number. In the turn and zoom modes (tool mode 25 and
    // above) the new view keeps the current pan and zoom.
    void SwapViewPanScale(std::uint16_t number, std::int16_t toolMode);
    // The render rectangle, client size and centre of a client rectangle as the system
    // reports it (right and bottom one past the last pixel).
    void TakeClientRect(int left, int top, int right, int bottom);
    // The view itself: rectangle, centre, view number, pan, zoom, focal length, vertical
    // scale, angles, matrices and the saved zooms and pans.
    void CopyViewFrom(const ViewState& other);
    // The client size and the buffers, which the two then share.
    void ShareBuffersFrom(const ViewState& other);

    // For the render rectangle; false when the pool has no memory.
    bool AllocBackBuffer();
    void FreeBackBuffer();
    // Every pixel black.
    void ClearBackBuffer();
    // Stores red, green, blue at the pixel; a point outside the buffer is dropped.
    void PutPixel(std::int16_t x, std::int16_t y, const std::uint8_t* rgb);

    // A table for the client size with no tiles yet, in place of any table made before;
    // false when the pool has no memory.
    bool AllocDepthBuffer();
    void FreeDepthBuffer();
    // True, storing the depth, when the point lies in the render rectangle and is strictly
    // nearer than what its pixel holds. False without a table, beyond it, or when its tile
    // cannot be made.
    bool DepthTestAndSet(std::int16_t x, std::int16_t y, float depth);
};

// Where a render into a view puts its pixels: every view window is one, and so is a memory
// frame the core draws into without a window.
class ViewOutput {
public:
    // Stores red, green, blue at the pixel.
    virtual void PutPixel(std::int16_t x, std::int16_t y, const std::uint8_t* rgb) = 0;
    // True, keeping the depth (and the id, where the output keeps ids), when the point lies
    // in the render rectangle and is nearer than what is stored there.
    virtual bool DepthTest(std::int16_t x, std::int16_t y, float depth, std::uint16_t id) = 0;

protected:
    ~ViewOutput() = default;
};
