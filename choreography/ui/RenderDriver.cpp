/*
 * Renders a scene frame into a view, either through a z-buffer or by ray tracing, depending on the
 * render options in use. The calls belong in the order BeginRenderFrame, RenderSceneFrame,
 * EndRenderFrame, and PreviewInWindow shows the full round. What a frame borrows or changes is
 * kept in one file-wide record, so only one frame can be in progress at a time. The file also lays
 * out the camera frame and paints the background picture into the z-buffer's back buffer.
 */
#include "choreography/ui/RenderDriver.h"

#include "action/ChannelSet.h"
#include "app/BusyCursor.h"
#include "app/DocumentView.h"
#include "app/MessageBoxes.h"
#include "app/StatusBar.h"
#include "app/WindowCanvas.h"
#include "base/StringTable.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/DirectionView.h"
#include "choreography/FigurePlacement.h"
#include "choreography/Light.h"
#include "choreography/RenderFrame.h"
#include "choreography/SceneDrawing.h"
#include "material/ImageCache.h"
#include "material/MaterialRegistry.h"
#include "render/RayTraceFrame.h"
#include "render/RenderErrors.h"
#include "render/RenderOptions.h"
#include "render/RenderTree.h"
#include "render/ui/ViewRenderTarget.h"

#include "platform/Gdi.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint16_t kLowMemoryMessage = 3;
constexpr std::uint16_t kCantUpdatePreview = 54;
// Positions of the background colour's three parts among the camera's channels.
constexpr int kCameraRed = 6;
constexpr int kCameraGreen = 7;
constexpr int kCameraBlue = 8;

// What one frame changed, from its begin to its end.
struct FrameInProgress {
    win::COLORREF pen = 0;
    RenderFrameSaved saved;
    bool zBuffer = false;
    std::unique_ptr<ViewRenderTarget> target;
};

FrameInProgress frameInProgress;

bool IsDirectionWindow(const DocumentView* window) {
    return window->kind == kKindDirection;
}

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3. The value must fit 16
// bits.
std::int16_t RoundShort(float value) {
    return static_cast<std::int16_t>(std::lround(value));
}

// Limits before rounding, so the cast cannot wrap: 300 gives 255 and -4 gives 0.
std::uint8_t ColourByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::fmax(0.0f, std::fmin(value, 255.0f))));
}

// The view's template as the ray tracer loads it for the frame, or none.
bool TemplateOf(DocumentView* window, RenderTemplate& picture) {
    const ::TemplateImage* image = window->TemplateImage();
    // An image record without a file name counts as no template.
    if (image == nullptr || image->fileName.Length() == 0)
        return false;
    picture.fileName = image->fileName;
    picture.sequence = {image->wait, image->start, image->end,
                        image->step, image->hold,  static_cast<std::int16_t>(image->playMode)};
    return true;
}

} // namespace

// Prepares the buffers or the traced pass. When it returns false it has already undone its own
// steps, so EndRenderFrame must not follow.
bool BeginRenderFrame(DocumentView* window) {
    FrameInProgress& frame = frameInProgress;
    frame.pen = window->penColor;
    // Drops what the previous frame left, above all the tracing flag by which EndRenderFrame
    // decides whether a traced pass needs closing.
    frame.saved = RenderFrameSaved{};
    frame.saved.defaultLightDirection = DefaultLight.direction;
    PurgeVolatileImages();
    ChoreographyRecord& scene = *GetChoreography();
    scene.SecondsPerFrame = SecondsPerRenderFrame();
    const std::uint16_t options = RenderOptionsInUse(ToolMode);
    frame.zBuffer = (options & kRenderZBuffer) != 0;
    // Tested first here and in RenderSceneFrame, so the z-buffer wins when both bits are set.
    if (frame.zBuffer) {
        SetSceneRendering(true);
        SetCurrentMatrix(window->viewMatrix);
        SnoozeCursor();
        if (!window->AllocBackBuffer()) {
            frame.zBuffer = false;
            SetSceneRendering(false);
            MessageBoxById(kProductCaption, kLowMemoryMessage, kBoxInformation);
            WakeUpCursor();
            return false;
        }
        return true;
    }
    if ((options & kRenderRayTrace) != 0) {
        SetSceneRendering(true);
        SnoozeCursor();
        // The renderer receives a bare pointer to this target, so it is owned by the file-wide
        // record and lives until EndRenderFrame.
        frame.target = std::make_unique<ViewRenderTarget>(*window);
        SetRenderViewGlobals(frame.target.get(), static_cast<std::int16_t>(window->clientWidth / 2),
                             static_cast<std::int16_t>(window->clientHeight / 2),
                             RoundShort(window->zoom * window->panX),
                             RoundShort(window->zoom * window->panY));
        BeginTracedPass(scene, *window, options, IsDirectionWindow(window), CurrentFrame,
                        frame.saved);
    }
    return true;
}

bool RenderSceneFrame(DocumentView* window, bool build) {
    ChoreographyRecord& scene = *GetChoreography();
    // Compares whole frames: at 12.4 nothing is updated if ParticleFrame is 12. The update itself
    // gets the unrounded frame.
    if (scene.ParticleFrame != RoundShort(CurrentFrame))
        UpdateMaterialsToFrame(CurrentFrame);
    const std::uint16_t options = RenderOptionsInUse(ToolMode);
    if ((options & kRenderZBuffer) != 0) {
        // The depth buffer lasts for this drawing only, while the back buffer stays until
        // EndRenderFrame so that the picture can still be shown.
        if (!window->AllocDepthBuffer())
            return false;
        window->ClearBackBuffer();
        const bool drawn = window->DrawFrame(build ? 1 : 0) != 0;
        window->FreeDepthBuffer();
        return drawn;
    }
    // With neither method chosen there is nothing to render, which counts as success.
    if ((options & kRenderRayTrace) == 0)
        return true;
    // Tracing starts only after a drawing that ran to its end; a result of 0 gives up the frame.
    if (window->DrawFrame(build ? 1 : 0) == 0)
        return false;
    const TracedCamera camera =
        PrepareTracedScene(scene, *window, IsDirectionWindow(window), ToolMode, SelectedLight,
                           CurrentFrame);
    RenderTemplate picture;
    const bool hasPicture = TemplateOf(window, picture);
    const std::int16_t code =
        TraceSceneFrame(scene, *window, CurrentFrame, TracedOutputMode(ToolMode), camera,
                        hasPicture ? &picture : nullptr, RenderThreadCount());
    ReportRenderError(code);
    return code == 0;
}

// Undoes BeginRenderFrame and must also run after a failed rendering. It finds what to release
// from the record, not from the options, which may have changed since.
void EndRenderFrame(DocumentView* window) {
    FrameInProgress& frame = frameInProgress;
    if (frame.zBuffer)
        window->FreeBackBuffer();
    frame.zBuffer = false;
    if (frame.saved.tracing) {
        ResetRenderTree();
        ForgetRenderTree();
        EndTracedPass(*GetChoreography(), frame.saved);
    }
    // The renderer lets go of the target before the next line destroys it.
    SetRenderViewGlobals(nullptr, 0, 0, 0, 0);
    frame.target.reset();
    SetSceneRendering(false);
    WakeUpCursor();
    window->InvalidateModel();
    DefaultLight.direction = frame.saved.defaultLightDirection;
    window->SelectPenColor(frame.pen);
}

bool PreviewInWindow(DocumentView* window) {
    if (!BeginRenderFrame(window))
        return false;
    bool shown = RenderSceneFrame(window, true);
    // The picture has to reach the window here, because EndRenderFrame frees the back buffer.
    if ((QuickRenderOptions & kRenderZBuffer) != 0 && shown && !window->BlitBackBuffer()) {
        MessageBoxById(kProductCaption, kCantUpdatePreview, kBoxInformation);
        shown = false;
    }
    EndRenderFrame(window);
    SetStatusMeter(String(" "), -1);
    return shown;
}

void LayoutCameraFrame(DocumentView* window) {
    ::LayoutCameraFrame(*window, window->cameraFrame, ToolMode);
}

void RescaleCameraFrame(DocumentView* window) {
    // Other views are left as they are.
    if (window->viewNumber == kViewCamera)
        ::RescaleCameraFrame(*window, window->cameraFrame);
}

// Draws the backdrop with the window's ordinary drawing code, but into a bitmap, and then copies
// its pixels into the back buffer. For that the window's device context and its rectangle are
// exchanged for a while, and all of them must be restored before returning.
void DrawZBufferBackground(DocumentView* window) {
    const BackBuffer& buffer = window->backBuffer;
    if (buffer.memory == nullptr)
        return;
    const win::HDC memory = win::CreateCompatibleDC(window->dc);
    if (memory == nullptr)
        return;
    // Made to match the window's context, not the new one: a fresh memory context holds a
    // monochrome bitmap and would yield another.
    const win::HBITMAP bitmap = win::CreateCompatibleBitmap(window->dc, buffer.width, buffer.rows);
    if (bitmap == nullptr) {
        win::DeleteDC(memory);
        return;
    }
    const win::HGDIOBJ previous = win::SelectObject(memory, bitmap);
    // The drawing's pixel at the rectangle's corner lands on the bitmap's first.
    const win::HDC windowDc = window->dc;
    // Only the fields shifted below are put back, one by one, at the end. A further field changed
    // here needs its own line there.
    const ViewState saved = *window;
    const CameraFrameBox savedFrame = window->cameraFrame;
    const int left = window->renderLeft;
    const int top = window->renderTop;
    window->renderLeft = 0;
    window->renderTop = 0;
    // Everything moves by the same corner: with left 20, a right edge of 340 becomes 320 and a
    // centre of 180 becomes 160.
    window->renderRight = static_cast<std::int16_t>(saved.renderRight - left);
    window->renderBottom = static_cast<std::int16_t>(saved.renderBottom - top);
    window->centreX = static_cast<std::int16_t>(saved.centreX - left);
    window->centreY = static_cast<std::int16_t>(saved.centreY - top);
    window->cameraFrame.left -= static_cast<float>(left);
    window->cameraFrame.top -= static_cast<float>(top);
    window->dc = memory;

    const ChannelSet* camera = GetChoreography()->Camera;
    window->FillClient(win::RGB(ColourByte(ChannelValueAt(camera, kCameraRed, DirectionFrame)),
                                ColourByte(ChannelValueAt(camera, kCameraGreen, DirectionFrame)),
                                ColourByte(ChannelValueAt(camera, kCameraBlue, DirectionFrame))));
    window->DrawTemplateImage();
    {
        // The block makes the canvas end while the window still draws into the bitmap.
        WindowCanvas canvas(*window);
        const std::uint32_t pen = canvas.PenColor();
        if ((DirectionDisplayFlags & kDirectionGrid) != 0) {
            canvas.SelectPenColor(kSceneGridColour);
            DrawDirectionGrid(*window, canvas, nullptr);
            // Puts the former pen back, so the safe frames do not take on the grid's colour.
            canvas.SelectPenColor(pen);
        }
        if (window->viewNumber == kViewCamera)
            DrawSafeFrames(*window, window->cameraFrame, canvas);
    }
    win::BITMAPINFO info{};
    // The back buffer starts with its own bitmap header. Passing a copy makes GetDIBits deliver
    // pixels in that format, and they are stored right behind the header.
    std::memcpy(&info.bmiHeader, buffer.memory, kDibHeaderSize);
    win::GetDIBits(memory, bitmap, 0, static_cast<win::UINT>(buffer.rows),
                   buffer.memory + kDibHeaderSize, &info, win::DIB_RGB_COLORS);

    window->dc = windowDc;
    window->renderLeft = saved.renderLeft;
    window->renderTop = saved.renderTop;
    window->renderRight = saved.renderRight;
    window->renderBottom = saved.renderBottom;
    window->centreX = saved.centreX;
    window->centreY = saved.centreY;
    window->cameraFrame = savedFrame;
    // A bitmap cannot be deleted while selected, so the context gets its first one back
    // beforehand.
    win::SelectObject(memory, previous);
    win::DeleteObject(bitmap);
    win::DeleteDC(memory);
}
