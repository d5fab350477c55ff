/*
 * Renders a window's frame range to pictures or a movie, or exports it as DXF or QTM, by working
 * on an unregistered copy of the window. The copy is framed for the output size and given the
 * render window's DC, or a memory DC for wireframes; each frame is then posed, drawn, shown and
 * handed to the output. The current frame lives both in the document and in a global, so each run
 * saves the two and puts them back. One shared state holds the render window and its drawing
 * objects, which allows one run at a time.
 */
#include "render/ui/RenderCommand.h"

#include "app/BusyCursor.h"
#include "app/DocumentView.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/ProgramHandles.h"
#include "app/ProgramMessagePump.h"
#include "app/StatusBar.h"
#include "base/Dib.h"
#include "base/Files.h"
#include "base/MessagePump.h"
#include "base/Projects.h"
#include "base/StringTable.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionView.h"
#include "choreography/FigurePlacement.h"
#include "choreography/ui/DirectionWindow.h"
#include "choreography/ui/RenderDriver.h"
#include "geometry/DxfExport.h"
#include "geometry/QtmExport.h"
#include "render/AviOutput.h"
#include "render/FrameOutput.h"
#include "render/RenderOptions.h"
#include "render/RenderView.h"
#include "render/TgaFile.h"
#include "render/ui/ViewRenderTarget.h"

#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/SystemInfo.h"
#include "platform/Window.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr std::uint16_t kRenderTitle = 300;
constexpr std::uint16_t kTroubleRendering = 246;
constexpr std::uint16_t kTroubleSavingDxf = 60;
constexpr std::uint16_t kTroubleSavingQtm = 566;
constexpr std::uint16_t kExportOptions = 0x040C;
constexpr std::uint32_t kDxfExporting = 0x40;
constexpr win::COLORREF kWhite = 0xFFFFFF;
constexpr win::COLORREF kSkeletalPen = 0xFFFF00;
constexpr win::DWORD kRenderWindowStyle =
    win::WS_CAPTION | win::WS_SYSMENU | win::WS_THICKFRAME | win::WS_VISIBLE;
// The camera frame as the user sees it, whatever tool chose the area.
constexpr std::int16_t kEditToolMode = 11;
// Pixels taken off the band's width or height before a camera view's zoom is worked out.
constexpr float kCameraBorders = 20.0f;

// Null handles mean nothing to free. CloseRenderWindow relies on that to clean up after a
// RenderWindow that stopped halfway.
struct RenderWindowState {
    win::HWND window = nullptr;
    win::HDC windowDc = nullptr;
    String fileName;
    bool repaint = false;
    // The wireframe copy's drawing surface.
    win::HDC memoryDc = nullptr;
    win::HBITMAP bitmap = nullptr;
    win::HGDIOBJ previousBitmap = nullptr;
    // The run's whole frames, as the movie writer counts them.
    OutputRun run;
};

RenderWindowState renderWindowState;

// Every pixel the repaint finds goes into the render window's DC.
class PaintTarget final : public RenderTarget {
public:
    explicit PaintTarget(win::HDC dc) : dc(dc) {}
    void SetPixel(int x, int y, std::uint32_t colour) override { win::SetPixel(dc, x, y, colour); }
    void FillSquare(int x, int y, int size, std::uint32_t colour) override {
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i)
                win::SetPixel(dc, x + i, y + j, colour);
    }

private:
    win::HDC dc;
};

// The makers of the render copies of the kinds that render besides the direction window.
struct CopyMaker {
    std::uint16_t kind;
    RenderCopyMaker make;
};
// An entry with a null maker is free.
CopyMaker copyMakers[4] = {};

// A new object of the window's class, never registered, with the window's view.
DocumentView* MakeRenderCopy(DocumentView* window) {
    // Stays null when no maker is known for the kind, and the command then ends without rendering.
    // The caller owns the copy and deletes it.
    DocumentView* copy = nullptr;
    if (window->kind == kKindDirection) {
        copy = new DirectionWindow;
    } else {
        for (const CopyMaker& maker : copyMakers)
            if (maker.make != nullptr && maker.kind == window->kind)
                copy = maker.make(window);
    }
    if (copy == nullptr)
        return nullptr;
    copy->kind = window->kind;
    copy->CopyViewFrom(*window);
    copy->clientWidth = window->clientWidth;
    copy->clientHeight = window->clientHeight;
    copy->birdsEyeAngles = window->birdsEyeAngles;
    copy->eyeDistance = window->eyeDistance;
    copy->targetPoint = window->targetPoint;
    copy->flags = window->flags;
    copy->cameraFrame = window->cameraFrame;
    return copy;
}

float RenderStep() {
    const float step = GetChoreography()->RenderStep;
    // A step that does not advance would render the same frame for ever.
    return step > 0.0f ? step : 1.0f;
}

int Percent(int done, int total) {
    // An empty range counts as complete, which also avoids dividing by zero.
    return total > 0 ? 100 * done / total : 100;
}

// The document's frame is reached through the copy, so this must run before the copy is deleted.
void RestoreFrames(DocumentView* copy, float documentFrame, float currentFrame) {
    *copy->CurrentFramePtr() = documentFrame;
    CurrentFrame = currentFrame;
}

// The per-frame DXF files: every frame drawn with the z-buffer's patches written as faces.
bool ExportDxfFrames(DocumentView* window, DocumentView* copy, float start, float end) {
    ChoreographyRecord& scene = *GetChoreography();
    float* documentFrame = copy->CurrentFramePtr();
    const float savedDocument = *documentFrame;
    const float savedCurrent = CurrentFrame;
    const float step = RenderStep();
    // Serves the progress meter alone; the loop is bounded by the end frame. Frames 1 to 10 in
    // steps of 1 give 11, so the last frame shows 100 * 9 / 11 = 81 percent.
    const int total = static_cast<int>((end - start + 1.0f) / step) + 1;
    // Once the frames are saved, every way out goes through here. They are restored before the
    // sibling views are refreshed, so that those views show the user's frame again.
    auto finish = [&](bool result) {
        RestoreFrames(copy, savedDocument, savedCurrent);
        window->RefreshSiblingViews(0);
        return result;
    };
    int done = 0;
    for (float frame = start; frame <= end; frame += step, ++done) {
        // A stop is not a failure: the files of the frames already done remain and the result is
        // true.
        if (PumpMessages())
            return finish(true);
        if (!DxfOpen(scene.OutputName, static_cast<std::int16_t>(frame))) {
            MessageBoxById(kProductCaption, kTroubleSavingDxf, kBoxInformation);
            return finish(false);
        }
        SnoozeCursor();
        SetStatusMeter(String("Creating DXF Files"), Percent(done, total));
        // Both holders of the current frame are set before the sibling views and the export draw
        // from them.
        CurrentFrame = frame;
        *documentFrame = frame;
        window->RefreshSiblingViews(0);
        DrawSceneForExport(copy, kDxfExporting, true);
        // The result is kept so that the cursor is restored before a failure is reported.
        const bool closed = DxfClose();
        WakeUpCursor();
        if (!closed) {
            MessageBoxById(kProductCaption, kTroubleSavingDxf, kBoxInformation);
            return finish(false);
        }
    }
    SetStatusMeter(String(" "), -1);
    return finish(true);
}

// One .qtm file of the range: every frame's segments as the window poses them.
bool ExportQtmFrames(DocumentView* window, DocumentView* copy, float start, float end) {
    ChoreographyRecord& scene = *GetChoreography();
    // Nothing has been changed yet, so a failed open can return without restoring anything.
    if (!QtmOpen(scene.OutputName)) {
        MessageBoxById(kProductCaption, kTroubleSavingQtm, kBoxInformation);
        return false;
    }
    float* documentFrame = copy->CurrentFramePtr();
    const float savedDocument = *documentFrame;
    const float savedCurrent = CurrentFrame;
    const float step = RenderStep();
    const int total = static_cast<int>((end - start + 1.0f) / step) + 1;
    // These flags stay set over the whole range, unlike the DXF flag, which DrawSceneForExport
    // sets and clears for each frame.
    scene.RenderFlags |= kRenderExportQtm | kRenderExporting;
    SnoozeCursor();
    int done = 0;
    for (float frame = start; frame <= end; frame += step, ++done) {
        // Leaves the loop rather than the function, so that a stopped export still clears the
        // flags, closes the file and restores the frames.
        if (PumpMessages())
            break;
        SetStatusMeter(String("Creating QTM Files"), Percent(done, total));
        CurrentFrame = frame;
        *documentFrame = frame;
        // Each frame's segments follow its FRAME line; the first also brings the surfaces.
        QtmWriteFrame();
        // Draws the user's window, not the copy, which is why that window is redrawn once the
        // frames are restored.
        DrawSceneForExport(window, 0, false);
    }
    scene.RenderFlags &= ~(kRenderExportQtm | kRenderExporting);
    const bool closed = QtmCloseRenderFile();
    SetStatusMeter(String(" "), -1);
    WakeUpCursor();
    RestoreFrames(copy, savedDocument, savedCurrent);
    window->InvalidateModel();
    window->Draw(0);
    if (!closed)
        MessageBoxById(kProductCaption, kTroubleSavingQtm, kBoxInformation);
    return closed;
}

void TitleRenderWindow(float frame) {
    const ChoreographyRecord& scene = *GetChoreography();
    String title = ResString(kRenderTitle);
    title.Append(": ");
    // Targa output has a file for each frame, so the title shows the numbered name; the other
    // formats show the one name and the frame, as in " Frame: 12".
    if (OutputFormat == kOutputTga) {
        String numbered = scene.OutputName;
        NumberedFileName(&numbered, static_cast<int>(frame));
        title.Append(numbered.FileNamePart());
    } else {
        title.Append(scene.OutputName.FileNamePart());
        char number[24];
        // The buffer holds the longest case, " Frame: -32768", which takes 15 bytes with its
        // terminator.
        std::snprintf(number, sizeof number, " Frame: %hd", static_cast<short>(frame));
        title.Append(number);
    }
    win::SetWindowText(renderWindowState.window, title.CStr() != nullptr ? title.CStr() : "");
}

// The frame bitmap into the render window at its top-left corner.
void ShowFrame(const std::uint8_t* dib) {
    win::BITMAPINFO info{};
    std::memcpy(&info.bmiHeader, dib, kDibHeaderSize);
    const int width = DibWidth(dib);
    const int height = DibHeight(dib);
    // The pixels follow the header directly, and equal source and target sizes mean that nothing
    // is scaled.
    win::StretchDIBits(renderWindowState.windowDc, 0, 0, width, height, 0, 0, width, height,
                       dib + kDibHeaderSize, &info, win::DIB_RGB_COLORS, win::SRCCOPY);
}

// The wireframe frame from the copy's bitmap: drawn, stamped, shown and written.
bool OutputWireframe(DocumentView* copy, int width, int height, float frame) {
    // The copy draws into the memory bitmap here, because RenderWindow gave it the memory DC for
    // wireframes.
    copy->SelectPenColor(copy->kind == kKindSkeletal ? kSkeletalPen : kWhite);
    copy->InvalidateModel();
    copy->Draw(0);
    FrameDib dib;
    if (!dib.Allocate(width, height))
        return false;
    win::BITMAPINFO info{};
    // The header tells GetDIBits which pixel format and size to deliver.
    std::memcpy(&info.bmiHeader, dib.Block(), kDibHeaderSize);
    // GetDIBits returns the number of rows it copied, so anything but the full height is a
    // failure.
    if (win::GetDIBits(renderWindowState.memoryDc, renderWindowState.bitmap, 0,
                       static_cast<win::UINT>(height), dib.Block() + kDibHeaderSize, &info,
                       win::DIB_RGB_COLORS) != height)
        return false;
    // Stamped before it is shown and written, so that the window and the file both carry the
    // number.
    if ((RenderOptions & kRenderShowFrameNumber) != 0)
        StampFrameNumber(renderWindowState.windowDc, dib.Block(), static_cast<int>(frame));
    ShowFrame(dib.Block());
    return OutputFrame(GetChoreography()->OutputName, static_cast<int>(frame), dib.Block(),
                       copy->verticalScale, renderWindowState.run);
}

bool OutputBackBuffer(DocumentView* copy, float frame) {
    // The frame is used in place: the stamp is drawn straight into the copy's back buffer, without
    // a second bitmap.
    std::uint8_t* dib = copy->backBuffer.memory;
    if (dib == nullptr)
        return false;
    if ((RenderOptions & kRenderShowFrameNumber) != 0)
        StampFrameNumber(renderWindowState.windowDc, dib, static_cast<int>(frame));
    ShowFrame(dib);
    return OutputFrame(GetChoreography()->OutputName, static_cast<int>(frame), dib,
                       copy->verticalScale, renderWindowState.run);
}

// A movie's traced frame, read back from the work file.
bool OutputTracedMovieFrame(DocumentView* copy, int width, int height, float frame) {
    FrameDib dib;
    // LoadTempTga reports success as 0.
    if (!dib.Allocate(width, height) || LoadTempTga(dib.Block(), width, height) != 0)
        return false;
    if ((RenderOptions & kRenderShowFrameNumber) != 0)
        StampFrameNumber(renderWindowState.windowDc, dib.Block(), static_cast<int>(frame));
    ShowFrame(dib.Block());
    return OutputFrame(GetChoreography()->OutputName, static_cast<int>(frame), dib.Block(),
                       copy->verticalScale, renderWindowState.run);
}

bool HasAviExtension(const String& name) {
    const char* extension = name.FindExtension();
    if (extension == nullptr)
        return false;
    const char avi[] = "avi";
    // The fourth comparison covers the terminator, so "AVI" matches and "avix" does not. A shorter
    // extension differs at its own terminator, and the loop returns before reading past it.
    for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(extension[i])) != avi[i])
            return false;
    return true;
}

bool StartMediaPlayer(const String& name) {
    String resolved;
    ResolveProjectPath(name, &resolved);
    return win::OpenInMediaPlayer(resolved.CStr()) != 0;
}

} // namespace

// Works out the output's size and sets the copy's view to match. A selection keeps the window's
// scale, pixel for pixel; a fixed output size centres the window's render band and zooms it to the
// output. The window's own view is only read.
OutputFraming FrameRenderCopy(const ViewState& window, ViewState& copy, bool wireframe,
                              std::int16_t) {
    OutputFraming out;
    const int left = window.renderLeft;
    const int top = window.renderTop;
    const int right = window.renderRight;
    const int bottom = window.renderBottom;
    if (OutputSizeMode == kOutputSizeSelection) {
        // The edges are inclusive: 10 to 109 is 100 pixels wide.
        out.width = right - left + 1;
        out.height = bottom - top + 1;
        copy.centreX = window.centreX;
        copy.centreY = window.centreY;
        copy.zoom = window.zoom;
        copy.verticalScale = window.verticalScale;
        // A wireframe is drawn into a bitmap just the size of the selection, so the view is
        // shifted to bring the selection's top-left corner to 0, 0.
        if (wireframe) {
            copy.renderLeft = 0;
            copy.renderTop = 0;
            copy.renderRight = static_cast<std::int16_t>(right - left);
            copy.renderBottom = static_cast<std::int16_t>(bottom - top);
            copy.clientWidth = static_cast<std::int16_t>(out.width);
            copy.clientHeight = static_cast<std::int16_t>(out.height);
            // Pan is in scene units, hence the division: at zoom 2, a selection starting at pixel
            // 50 moves the pan by 25. The vertical pan has the opposite sign.
            copy.panX = window.panX - static_cast<float>(left) / window.zoom;
            copy.panY = window.panY + static_cast<float>(top) / window.zoom;
        }
        return out;
    }
    out.width = RenderWidth;
    out.height = RenderHeight;
    copy.renderLeft = 0;
    copy.renderTop = 0;
    copy.renderRight = static_cast<std::int16_t>(out.width - 1);
    copy.renderBottom = static_cast<std::int16_t>(out.height - 1);
    copy.clientWidth = static_cast<std::int16_t>(out.width);
    copy.clientHeight = static_cast<std::int16_t>(out.height);
    copy.centreX = static_cast<std::int16_t>(out.width / 2);
    copy.centreY = static_cast<std::int16_t>(out.height / 2);
    copy.verticalScale = PixelAspect;
    // Brings the middle of the band to the middle of the output. With edges 100 and 300, centre
    // 160 and zoom 2, the pan changes by (-200 + 160) / 2 = -20.
    copy.panX = (static_cast<float>(left + right) * -0.5f + window.centreX) / window.zoom +
                window.panX;
    copy.panY = (static_cast<float>(top + bottom) * 0.5f - window.centreY) / window.zoom +
                window.panY;
    const float w = static_cast<float>(right - left);
    const float h = static_cast<float>(bottom - top);
    // The two ratios of width to height, the band's and the output's, each corrected by its pixel
    // aspect. A 400 by 200 band gives 2 and a 640 by 480 output 1.33, both at aspect 1.
    const float a = h > 0.0f ? window.verticalScale / h * w : 0.0f;
    const float b = out.height > 0 ? PixelAspect / static_cast<float>(out.height) *
                                         static_cast<float>(out.width)
                                   : 0.0f;
    // A band or client area without extent keeps the zoom rather than divide by it.
    const auto scaled = [](float zoom, float across, float output) {
        return across > 0.0f ? zoom / across * output : zoom;
    };
    if (window.viewNumber == kViewCamera) {
        // The camera frame is laid out on a scratch view, so the window's own zoom stays as it is.
        // A band of 20 pixels or less has no extent left after the borders and keeps its zoom.
        ViewState laidOut = window;
        CameraFrameBox frame;
        LayoutCameraFrame(laidOut, frame, kEditToolMode);
        // The comparison runs the other way from the plain views. With the band and output above,
        // the height decides: 480 / (200 - 20) enlarges the zoom 2.67 times.
        copy.zoom = a <= b ? scaled(laidOut.zoom, w - kCameraBorders, static_cast<float>(out.width))
                           : scaled(laidOut.zoom, h - kCameraBorders,
                                    static_cast<float>(out.height));
    } else {
        // The tighter direction decides, so that the whole band fits. For the same example that is
        // the width: 640 / 400 = 1.6, and the band's 200 rows become 320 of the 480.
        copy.zoom = b <= a ? scaled(window.zoom, w, static_cast<float>(out.width))
                           : scaled(window.zoom, h, static_cast<float>(out.height));
    }
    return out;
}

// Takes the first entry that is free or already has this kind, so registering a kind again
// replaces its maker. When all four entries hold other kinds, the call changes nothing.
void SetRenderCopyMaker(std::uint16_t kind, RenderCopyMaker make) {
    for (CopyMaker& maker : copyMakers) {
        if (maker.make == nullptr || maker.kind == kind) {
            maker = CopyMaker{kind, make};
            return;
        }
    }
}

// Draws the scene once under export settings. The tool mode and quick render options are globals,
// so they are swapped in for this one draw and put back before returning. Flags of 0 leave the
// scene's render flags alone, which is how the QTM run keeps its own set.
void DrawSceneForExport(DocumentView* window, std::uint32_t renderFlags, bool rendering) {
    ChoreographyRecord& scene = *GetChoreography();
    const std::int16_t mode = ToolMode;
    const std::uint16_t options = QuickRenderOptions;
    ToolMode = kPreviewToolMode;
    QuickRenderOptions = kExportOptions;
    scene.RenderFlags |= renderFlags;
    SetSceneRendering(rendering);
    // The model is invalidated first, so that the draw poses it for the current frame instead of
    // reusing the last one.
    window->InvalidateModel();
    window->Draw(0);
    SetSceneRendering(false);
    scene.RenderFlags &= ~renderFlags;
    ToolMode = mode;
    QuickRenderOptions = options;
}

// Runs the whole command: copy, export or checks, render window, frame loop and teardown. The copy
// is deleted on each way out, after whatever still needs it.
bool RenderAnimation(DocumentView* window) {
    DocumentView* copy = MakeRenderCopy(window);
    if (copy == nullptr)
        return false;
    float* documentFrame = copy->CurrentFramePtr();
    const float savedDocument = *documentFrame;
    const float savedCurrent = CurrentFrame;
    const float start = window->StartFrame();
    const float end = window->EndFrame();
    // The two geometry exports need no render window and return before one is made.
    if (OutputFormat == kOutputDxf) {
        const bool exported = ExportDxfFrames(window, copy, start, end);
        delete copy;
        return exported;
    }
    if (OutputFormat == kOutputQtm) {
        const bool exported = ExportQtmFrames(window, copy, start, end);
        delete copy;
        return exported;
    }

    const std::uint16_t options = RenderOptionsInUse(ToolMode);
    const bool wireframe = (options & kRenderWireframe) != 0;
    const bool zBuffer = (options & kRenderZBuffer) != 0;
    const bool tracing = (options & kRenderRayTrace) != 0;
    // A movie whose compressor is missing stops before anything is rendered: the user is told
    // which one, and no file is made.
    const bool movie = OutputFormat == kOutputAvi || (OutputFormat == kOutputQt && !tracing);
    if (movie && !CheckAviCompressor(AviOptions)) {
        delete copy;
        return false;
    }
    const OutputFraming out = FrameRenderCopy(*window, *copy, wireframe, ToolMode);
    // Set after the framing, because it takes over the zoom just worked out for the copy.
    copy->cameraFrame = {0.0f, 0.0f, static_cast<float>(out.width),
                         static_cast<float>(out.height), copy->zoom};
    ChoreographyRecord& scene = *GetChoreography();
    // Tells the failure path whether BeginRenderFrame succeeded and so needs its EndRenderFrame.
    bool begun = false;
    // The order matters: the frames are restored through the copy, the frame and window are closed
    // while it still exists, and the message comes last, with the cursor back to normal.
    auto failure = [&] {
        RestoreFrames(copy, savedDocument, savedCurrent);
        if (begun)
            EndRenderFrame(copy);
        CloseRenderWindow(copy);
        delete copy;
        WakeUpCursor();
        MessageBoxById(kProductCaption, kTroubleRendering, kBoxExclamation);
        return false;
    };

    SnoozeCursor();
    // On failure the window or some of its drawing objects may already exist; CloseRenderWindow
    // frees whatever there is.
    if (!RenderWindow(copy, scene.OutputName, out.width, out.height))
        return failure();
    begun = BeginRenderFrame(copy);
    if (!begun)
        return failure();
    ViewRenderTarget bandTarget(*copy);
    // A traced selection is drawn relative to its own corner: a region starting at 40, 30 passes
    // the offsets -40 and -30.
    if (OutputSizeMode == kOutputSizeSelection && tracing) {
        const ChoreographyRecord::Region& region = scene.RenderRegion;
        SetRenderViewGlobals(&bandTarget, 0, 0, static_cast<std::int16_t>(-region.left),
                             static_cast<std::int16_t>(-region.top));
    }
    copy->FitTemplateImage();

    const float step = RenderStep();
    renderWindowState.run = {static_cast<int>(start), static_cast<int>(end),
                             static_cast<int>(step)};
    // An estimate for the meter, as in the DXF export.
    const int total = static_cast<int>((end - start + 1.0f) / step) + 1;
    int done = 0;
    float frame = start;
    while (frame <= end) {
        // Stops between frames, so a frame that was begun is also written.
        if (PumpMessages())
            break;
        TitleRenderWindow(frame);
        CurrentFrame = frame;
        *documentFrame = CurrentFrame;
        if (!tracing)
            SetStatusMeter(String("Rendering"), Percent(done, total));
        // The options are tested in this order, so wireframe wins over the z-buffer and the
        // z-buffer over ray tracing when several are set.
        if (wireframe) {
            if (!OutputWireframe(copy, out.width, out.height, frame))
                return failure();
        } else if (zBuffer) {
            // False ends the run quietly through the normal teardown, while a frame that cannot be
            // written goes to the failure message. The second argument is true for the first frame
            // alone.
            if (!RenderSceneFrame(copy, frame == start))
                break;
            if (!OutputBackBuffer(copy, frame))
                return failure();
        } else if (tracing) {
            if (!RenderSceneFrame(copy, frame == start))
                break;
            // Only a movie needs the traced picture here: it is read back from the work file and
            // added as a frame.
            if (OutputFormat == kOutputAvi &&
                !OutputTracedMovieFrame(copy, out.width, out.height, frame))
                return failure();
        }
        // Reached only after a complete frame, which the return value below depends on.
        frame += step;
        ++done;
    }
    RestoreFrames(copy, savedDocument, savedCurrent);
    EndRenderFrame(copy);
    CloseRenderWindow(copy);
    delete copy;
    WakeUpCursor();
    // True once at least one frame was completed, even if the run was stopped later. A stop during
    // the first frame, or an end before the start, gives false. The exact comparison holds because
    // frame began as a copy of start.
    return frame != start;
}

// Creates the render window with a client area of the output's size and gives the copy its DC. On
// false, what was created stays in the shared state for CloseRenderWindow to free.
bool RenderWindow(DocumentView* copy, const String& name, int width, int height) {
    RenderWindowState& state = renderWindowState;
    state.fileName = name;
    MakePathDirectories(name.CStr());
    const int frameWidth = win::GetSystemMetrics(win::SM_CXFRAME);
    const int frameHeight = win::GetSystemMetrics(win::SM_CYFRAME);
    const int caption = win::GetSystemMetrics(win::SM_CYCAPTION);
    // Centres the client area rather than the outer window: 640 pixels on a 1920 screen with a
    // 4-pixel border start at (1920 - 640) / 2 - 4 = 636.
    const int x = (win::GetSystemMetrics(win::SM_CXSCREEN) - width) / 2 - frameWidth;
    const int y = (win::GetSystemMetrics(win::SM_CYSCREEN) - height) / 2 - frameHeight + 10;
    const win::HWND window =
        win::CreateWindow(RenderClassName(), "", kRenderWindowStyle, x, y, width + 2 * frameWidth,
                          height + 2 * frameHeight + caption, FrameWindow(), nullptr,
                          AppInstance(), nullptr);
    if (window == nullptr)
        return false;
    // Stored before the next step that can fail, so that the teardown finds the window.
    state.window = window;
    state.windowDc = win::GetDC(window);
    copy->window = window;
    copy->dc = state.windowDc;
    // A wireframe is drawn into a bitmap, so what covers the window on the screen cannot end up in
    // the frames read back.
    if ((RenderOptionsInUse(ToolMode) & kRenderWireframe) != 0) {
        state.memoryDc = win::CreateCompatibleDC(state.windowDc);
        state.bitmap = state.memoryDc != nullptr
                           ? win::CreateCompatibleBitmap(state.windowDc, width, height)
                           : nullptr;
        if (state.bitmap == nullptr)
            return false;
        state.previousBitmap = win::SelectObject(state.memoryDc, state.bitmap);
        copy->dc = state.memoryDc;
    }
    // Only a traced picture can be repainted from the work file; the other modes leave painting to
    // the default procedure.
    state.repaint = (RenderOptionsInUse(ToolMode) & kRenderRayTrace) != 0;
    SetRenderWindow(window);
    // Keeps the user out of the documents during the run; CloseRenderWindow enables them again.
    DisableDocumentWindows();
    // Selected only now, because the pen goes into the DC that was just chosen for the copy.
    copy->SelectPenColor(kWhite);
    return true;
}

// Undoes RenderWindow, whole or partial, and closes a movie that is still open. Objects are
// released before the DCs and the window they belong to, and the handles are cleared so that a
// second call finds nothing to free.
void CloseRenderWindow(DocumentView* copy) {
    RenderWindowState& state = renderWindowState;
    // The copy's pen and brush must leave the DC while it still exists, since GDI does not delete
    // objects that are selected.
    if (copy->dc != nullptr) {
        copy->SelectNullPen();
        copy->SelectNullBrush();
    }
    if (state.memoryDc != nullptr) {
        // Puts back the DC's first bitmap, so that the frame bitmap is no longer selected when it
        // is deleted.
        if (state.previousBitmap != nullptr)
            win::SelectObject(state.memoryDc, state.previousBitmap);
        win::DeleteDC(state.memoryDc);
    }
    if (state.bitmap != nullptr)
        win::DeleteObject(state.bitmap);
    state.memoryDc = nullptr;
    state.bitmap = nullptr;
    state.previousBitmap = nullptr;
    if (IsAviOpen()) {
        // A run stopped early still leaves a movie of the frames it made.
        SnoozeCursor();
        CloseAviOutput();
    }
    SetStatusMeter(String(" "), -1);
    // Remembered because the handle is cleared below. Without a window the documents were not
    // disabled either, so they are left alone.
    const bool opened = state.window != nullptr;
    if (opened) {
        if (state.windowDc != nullptr)
            win::ReleaseDC(state.window, state.windowDc);
        win::DestroyWindow(state.window);
    }
    state.window = nullptr;
    state.windowDc = nullptr;
    state.repaint = false;
    SetRenderWindow(nullptr);
    copy->dc = nullptr;
    copy->window = nullptr;
    if (opened)
        EnableDocumentWindows();
}

// Answers the render window's messages, which reach it while the run pumps them between frames.
// Closing the window is turned into an Escape key, so the window outlives the frame being drawn
// into it.
win::LRESULT RenderWndProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                           win::LPARAM lParam) {
    switch (message) {
    case win::WM_PAINT:
        // BeginPaint also validates the window; without it, WM_PAINT would keep coming back.
        if (renderWindowState.repaint) {
            win::PAINTSTRUCT paint{};
            const win::HDC dc = win::BeginPaint(window, &paint);
            PaintTarget target(dc);
            RepaintFromWorkFile(target);
            win::EndPaint(window, &paint);
            return 0;
        }
        break;
    case win::WM_CLOSE:
        // The command ends the run after its frame and destroys the window itself.
        win::PostMessage(window, win::WM_KEYDOWN, win::VK_ESCAPE, 0);
        return 0;
    case win::WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<win::MINMAXINFO*>(lParam);
        // Lifts the system's minimum window size, which would otherwise enlarge the window of a
        // very small output.
        info->ptMinTrackSize = {1, 1};
        return 0;
    }
    default:
        break;
    }
    return win::DefWindowProc(window, message, wParam, lParam);
}

// The name is kept after the render window closes, until the next RenderWindow replaces it.
const String& RenderFileName() {
    return renderWindowState.fileName;
}

// Draws the text on a strip of the frame's width with GDI, reads the strip back as a DIB and
// merges it into the frame. Any step that fails leaves the frame unstamped, and the run goes on.
void StampFrameNumber(win::HDC dc, std::uint8_t* dib, int frame) {
    const int width = DibWidth(dib);
    if (width == 0)
        return;
    const win::HDC memory = win::CreateCompatibleDC(dc);
    if (memory == nullptr)
        return;
    // The strip is as wide as the frame but only kStampRows high, so its cost does not grow with
    // the frame's height.
    const win::HBITMAP bitmap = win::CreateCompatibleBitmap(dc, width, kStampRows);
    if (bitmap == nullptr) {
        win::DeleteDC(memory);
        return;
    }
    const win::HGDIOBJ previous = win::SelectObject(memory, bitmap);
    const win::RECT whole{0, 0, width, kStampRows};
    win::FillRect(memory, &whole, static_cast<win::HBRUSH>(win::GetStockObject(win::GRAY_BRUSH)));
    win::SetBkMode(memory, win::TRANSPARENT);
    const String text =
        FrameStampText(frame, renderWindowState.fileName, OutputFormat == kOutputTga);
    const char* chars = text.CStr() != nullptr ? text.CStr() : "";
    const int length = static_cast<int>(std::strlen(chars));
    win::SetTextColor(memory, win::RGB(0, 0, 0));
    // Four black copies, one pixel below, left, above and right of 2, 2, form an outline for the
    // white text drawn over them, so the number stays readable.
    for (const auto& [x, y] : {std::pair{2, 3}, {1, 2}, {2, 1}, {3, 2}})
        win::TextOut(memory, x, y, chars, length);
    win::SetTextColor(memory, win::RGB(255, 255, 255));
    win::TextOut(memory, 2, 2, chars, length);
    FrameDib stamp;
    if (stamp.Allocate(width, kStampRows)) {
        win::BITMAPINFO info{};
        std::memcpy(&info.bmiHeader, stamp.Block(), kDibHeaderSize);
        // The stamp is applied only when every row of the strip was read.
        if (win::GetDIBits(memory, bitmap, 0, kStampRows, stamp.Block() + kDibHeaderSize, &info,
                           win::DIB_RGB_COLORS) == kStampRows)
            ApplyFrameStamp(dib, stamp.Block());
    }
    // The bitmap is taken out of the DC first, as it could not be deleted while selected.
    win::SelectObject(memory, previous);
    win::DeleteObject(bitmap);
    win::DeleteDC(memory);
}

// Offers playback for AVI output alone; for the other formats it returns false without starting a
// player.
bool PlayRenderedAnimation(const String& name, std::uint16_t format) {
    if (format != kOutputAvi)
        return false;
    return StartMediaPlayer(name);
}

bool PlayAviFile(const String& name) {
    String resolved;
    ResolveProjectPath(name, &resolved);
    // The extension is checked on the resolved name, but the name is passed on as given, because
    // StartMediaPlayer resolves it itself.
    if (!HasAviExtension(resolved))
        return false;
    return StartMediaPlayer(name);
}
