/*
 * Holds what document windows have in common: many operations are defaults that do nothing or give
 * a fixed answer, while painting, resizing, copying the back buffer to the window and drawing the
 * template picture are done here. DrawTemplateImage leads the picture's path: LoadTemplateFrame
 * turns the current frame's image into a bitmap selected in a memory context, the camera frame or
 * FitTemplateImage sets the rectangles, and BlitTemplateImage stretches the bitmap into the
 * window. They share the record that TemplateImage answers, and draw nothing when it is null.
 */
#include "app/DocumentView.h"

#include "app/BusyCursor.h"
#include "app/Polls.h"

#include "material/ImageCache.h"
#include "material/ImageSequence.h"
#include "platform/Window.h"

#include <cmath>
#include <cstring>

namespace {

// The Sculpt window's edit mode command.
constexpr std::uint16_t kCommandEditMode = 10251;
constexpr std::uint16_t kTemplateLoadOptions = 2;

// BlitBackBuffer copies this many bytes into such a header and takes the pixels to start right
// behind them.
static_assert(sizeof(win::BITMAPINFOHEADER) == kDibHeaderSize);

// Truncation toward zero into a 16-bit field, held at its ends rather than wrapped.
std::int16_t TruncateToShort(float value) {
    // The comparisons are negated so that a value that is not a number also ends here, as -32768,
    // and never reaches the cast. Otherwise -3.7 gives -3 and 40000 gives 32767.
    if (!(value > -32768.0f)) {
        return -32768;
    }
    if (!(value < 32767.0f)) {
        return 32767;
    }
    return static_cast<std::int16_t>(value);
}

} // namespace

// ---- template pictures --------------------------------------------------------------

TemplateImage::~TemplateImage() {
    // The context goes first: the bitmap is selected in it, and a selected bitmap cannot be
    // deleted.
    ReleaseMemoryDc();
    FreeImageDib(&bitmap);
}

void TemplateImage::ReleaseMemoryDc() {
    if (memoryDc == nullptr) {
        return;
    }
    // Putting the old bitmap back frees the picture's own one for deletion. Both members are then
    // cleared, so a second call does nothing.
    win::SelectObject(memoryDc, previousBitmap);
    win::DeleteDC(memoryDc);
    memoryDc = nullptr;
    previousBitmap = nullptr;
}

// ---- the operations -----------------------------------------------------------------

DocumentView::DocumentView() = default;

::TemplateImage* DocumentView::TemplateImage() {
    // While this answers null the view has no template picture: HasTemplateImage answers false,
    // and loading, drawing and clearing leave early.
    return nullptr;
}

win::LONG_PTR DocumentView::PreferencesDialog(WinMessage*) {
    return 0;
}

void DocumentView::FillButtonBar() {}
void DocumentView::FillToolsPanel() {}
void DocumentView::FillInfoPanel() {}
void DocumentView::FillAttributesPanel() {}

bool DocumentView::AllocDepthBuffer() {
    // The class name in front matters: without it the method would call itself without end.
    return ViewState::AllocDepthBuffer();
}

void DocumentView::FreeDepthBuffer() {
    ViewState::FreeDepthBuffer();
}

bool DocumentView::IsDocumentView() {
    return true;
}

void DocumentView::Render() {}

float DocumentView::StartFrame() {
    return 0.0f;
}

float DocumentView::EndFrame() {
    return 0.0f;
}

int DocumentView::DrawFrame(int) {
    return 1;
}

void DocumentView::ShowPanels() {}
void DocumentView::RefreshPanels() {}
void DocumentView::HidePanels() {}
void DocumentView::WriteState(std::FILE*) {}

bool DocumentView::OwnsChannelWindow(View*) {
    return false;
}

bool DocumentView::AttributeSwatchColour(std::uint16_t, std::uint32_t*) {
    return false;
}

std::uint16_t DocumentView::AttributesHelpId(std::uint16_t controlId) {
    return controlId;
}

void DocumentView::CaptureState(WindowStateRecord*) {}

// The picture stays as it is while a rubber band is drawn over it.
void DocumentView::OnPaint() {
    RealizePalette();
    if (ToolMode != kToolModeRenderArea && ToolMode != kToolModePreviewArea) {
        Draw(0);
    }
}

void DocumentView::OnSize() {
    if (kind == kKindSculpt) {
        SendCommand(kCommandEditMode);
    }
    win::RECT client{};
    win::GetClientRect(window, &client);
    TakeClientRect(client.left, client.top, client.right, client.bottom);
}

void DocumentView::CopyState(View* other) {
    View::CopyState(other);
    ShareBuffersFrom(*other);
}

void DocumentView::PutPixel(std::int16_t x, std::int16_t y, const std::uint8_t* rgb) {
    ViewState::PutPixel(x, y, rgb);
}

bool DocumentView::DepthTest(std::int16_t x, std::int16_t y, float depth, std::uint16_t) {
    return DepthTestAndSet(x, y, depth);
}

// Drawn where the buffer was made for, which is the render rectangle unless a resize came
// during the frame.
bool DocumentView::BlitBackBuffer() {
    const BackBuffer& buffer = backBuffer;
    if (buffer.memory == nullptr) {
        return false;
    }
    win::BITMAPINFO info{};
    std::memcpy(&info.bmiHeader, buffer.memory, kDibHeaderSize);
    // Makes a bitmap for the window's device from the buffer, whose pixels follow the header
    // directly with no colour table between them.
    const win::HBITMAP bitmap =
        win::CreateDIBitmap(dc, &info.bmiHeader, win::CBM_INIT, buffer.memory + kDibHeaderSize,
                            &info, win::DIB_RGB_COLORS);
    if (bitmap == nullptr) {
        return false;
    }
    const win::HDC memoryDc = win::CreateCompatibleDC(dc);
    if (memoryDc == nullptr) {
        win::DeleteObject(bitmap);
        return false;
    }
    const win::HGDIOBJ previous = win::SelectObject(memoryDc, bitmap);
    // One row less than the buffer counts. Source and destination get the same width and height,
    // so the pixels are copied one to one.
    const int height = buffer.rows - 1;
    win::StretchBlt(dc, buffer.left, buffer.top, buffer.width, height, memoryDc, 0, 0, buffer.width,
                    height, win::SRCCOPY);
    // The bitmap must leave the context before either is deleted.
    win::SelectObject(memoryDc, previous);
    win::DeleteDC(memoryDc);
    win::DeleteObject(bitmap);
    return true;
}

bool DocumentView::HasTemplateImage() {
    if (viewNumber == kViewBirdsEye || viewNumber >= kViewLight) {
        return false;
    }
    const ::TemplateImage* picture = TemplateImage();
    return picture != nullptr && picture->fileName.Length() != 0;
}

void DocumentView::FitTemplateImage() {
    if (!HasTemplateImage()) {
        return;
    }
    ::TemplateImage& picture = *TemplateImage();
    // The size follows the zoom and the picture's own scale: 640 pixels at zoom 0.5 and scale 1
    // give 320. It has to be set before the position, which centres on half of it.
    picture.destinationWidth = TruncateToShort(picture.imageWidth * zoom * picture.scale);
    picture.destinationHeight = TruncateToShort(picture.imageHeightLess1 * zoom * picture.scale);
    // With centreX 400, width 320, panX 10, offsetX 0 and zoom 0.5 this is 5 + 240 = 245. The
    // signs are the other way round for y, so a growing panY moves the picture up while a growing
    // panX moves it right.
    picture.destinationX =
        TruncateToShort((panX - static_cast<float>(picture.offsetX)) * zoom +
                        static_cast<float>(centreX - picture.destinationWidth / 2));
    picture.destinationY =
        TruncateToShort((static_cast<float>(picture.offsetY) - panY) * zoom +
                        static_cast<float>(centreY - picture.destinationHeight / 2));
    picture.sourceX = 0;
    picture.sourceY = 0;
    picture.sourceWidth = picture.imageWidth;
    picture.sourceHeight = picture.imageHeightLess1;
}

bool DocumentView::LoadTemplateFrame() {
    ::TemplateImage* picture = TemplateImage();
    if (picture == nullptr) {
        return false;
    }
    // The current frame is cut to a whole number, and the picture's sequence settings turn it into
    // the number of the image to load.
    const std::uint16_t number =
        SequenceImageNumber(TruncateToShort(CurrentFrame), picture->start, picture->end,
                            picture->wait, picture->step, picture->hold, picture->playMode);
    ImageRecord* image = FindOrLoadImage(picture->fileName, number, kTemplateLoadOptions);
    if (image == nullptr || !image->HasPixels()) {
        return false;
    }
    // The flag is the image's, not this picture's: another window may have shown the new
    // pixels first, and then this one still has a bitmap to make.
    if ((image->flags & kImageChanged) == 0 && picture->memoryDc != nullptr) {
        return true;
    }
    // From here on the missing memory context is what asks for a rebuild: if a step below fails it
    // stays null, and the next call tries again although the flag is gone.
    image->flags &= static_cast<std::uint8_t>(~kImageChanged);
    picture->imageWidth = image->width;
    // One less than the image's rows, 479 for 480; the source and destination heights are both
    // taken from it.
    picture->imageHeightLess1 = static_cast<std::int16_t>(image->height - 1);
    // Released before the bitmap is freed, because the context still has the old one selected.
    picture->ReleaseMemoryDc();
    FreeImageDib(&picture->bitmap);
    if (!ImageToDib(image, &picture->bitmap, false)) {
        return false;
    }
    picture->memoryDc = win::CreateCompatibleDC(dc);
    if (picture->memoryDc == nullptr) {
        FreeImageDib(&picture->bitmap);
        return false;
    }
    // The bitmap that came with the context is kept, since ReleaseMemoryDc has to put it back.
    picture->previousBitmap = win::SelectObject(picture->memoryDc, picture->bitmap.bitmap);
    return true;
}

void DocumentView::BlitTemplateImage() {
    const ::TemplateImage* picture = TemplateImage();
    if (picture == nullptr || picture->memoryDc == nullptr) {
        return;
    }
    win::StretchBlt(dc, picture->destinationX, picture->destinationY, picture->destinationWidth,
                    picture->destinationHeight, picture->memoryDc, picture->sourceX,
                    picture->sourceY, picture->sourceWidth, picture->sourceHeight, win::SRCCOPY);
}

void DocumentView::ClearTemplateImage() {
    ::TemplateImage* picture = TemplateImage();
    if (picture == nullptr || picture->memoryDc == nullptr) {
        return;
    }
    picture->fileName = String();
    picture->ReleaseMemoryDc();
    FreeImageDib(&picture->bitmap);
}

// Answers false when the user aborted or the picture could not be loaded, and true when it was
// drawn or there is none to draw.
bool DocumentView::DrawTemplateImage() {
    const bool camera = viewNumber == kViewCamera;
    if (camera) {
        if (::TemplateImage* picture = TemplateImage(); picture != nullptr) {
            // In the camera view the picture fills the camera frame and moves with the pan,
            // whatever its own offset and scale. A frame 639 wide gives a width of 639 / 4 * 4 =
            // 636.
            picture->destinationX = TruncateToShort(panX * zoom + cameraFrame.left);
            picture->destinationY = TruncateToShort(cameraFrame.top - panY * zoom);
            // Whole groups of four pixels wide, as the bitmap rows are.
            picture->destinationWidth =
                static_cast<std::int16_t>(TruncateToShort(cameraFrame.width) / 4 * 4);
            picture->destinationHeight = TruncateToShort(cameraFrame.height);
        }
    }
    if (UserAborted()) {
        return false;
    }
    if (!HasTemplateImage()) {
        return true;
    }
    // Each way out after this has to wake the cursor again, the failed load included.
    SnoozeCursor();
    if (!LoadTemplateFrame()) {
        WakeUpCursor();
        return false;
    }
    ::TemplateImage& picture = *TemplateImage();
    if (camera) {
        // The whole image is the source here, as in FitTemplateImage, but that is not called
        // because it would replace the camera frame's rectangle. This waits for the load, which
        // sets the image's size.
        picture.sourceX = 0;
        picture.sourceY = 0;
        picture.sourceWidth = picture.imageWidth;
        picture.sourceHeight = picture.imageHeightLess1;
    } else {
        FitTemplateImage();
    }
    BlitTemplateImage();
    WakeUpCursor();
    return true;
}

// ---- the view of no document --------------------------------------------------------

int EmptyDocumentView::Draw(int) {
    return 1;
}

bool EmptyDocumentView::ShowsSameData(Window*) {
    return true;
}
