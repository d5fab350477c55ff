// The rubber band of the render-area modes and the zoom, turn and pan modes of the document
// windows: the mouse side of them. The arithmetic is the view's own (base/ViewNavigation.h).

#include "base/ViewNavigation.h"
#include "app/DocumentView.h"
#include "app/Polls.h"
#include "app/StatusBar.h"
#include "base/String.h"
#include "choreography/ui/RenderDriver.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr win::COLORREF kZoomBoxPen = 0xFFFFFF;
constexpr char kBandSizeFormat[] = "Width: %d, Height: %d";

// One band and one drag at a time, whichever window the mouse is in.
struct RubberBand {
    // The anchor stays where the button went down; the corner is where the band was last drawn,
    // which is what an erase needs.
    std::int16_t anchorX = 0;
    std::int16_t anchorY = 0;
    std::int16_t cornerX = 0;
    std::int16_t cornerY = 0;
    bool shown = false;
    // Holds a value only while the band is shown.
    int savedRop = 0;
};

// Zoom, turn and pan share the one Drag, so each button-down has to set up its part before the
// moves use it.
RubberBand Band;
NavigationDrag Drag;

bool RightOrShiftHeld() {
    return (MouseKeyState & (kMouseRight | kMouseShift)) != 0;
}

bool CtrlHeld() {
    return (MouseKeyState & kMouseCtrl) != 0;
}

bool ShiftHeld() {
    return (MouseKeyState & kMouseShift) != 0;
}

void ShowBandSize() {
    char text[64];
    // Both edge pixels count, hence the 1: from 10 to 50 is 41 wide. Differences of 16-bit
    // coordinates reach at most 65535, so the text fits the buffer easily.
    std::snprintf(text, sizeof text, kBandSizeFormat, std::abs(Band.cornerX - Band.anchorX) + 1,
                  std::abs(Band.cornerY - Band.anchorY) + 1);
    SetStatusMeter(String(text), 0);
}

} // namespace

// ---- the rubber band ----------------------------------------------------------------

void View::BeginRubberBand() {
    Band.anchorX = mouseX;
    Band.anchorY = mouseY;
    Band.cornerX = mouseX;
    Band.cornerY = mouseY;
    Band.shown = false;
    if (!RightOrShiftHeld()) {
        return;
    }
    Band.shown = true;
    Band.savedRop = GetRop2();
    SetRop2(win::R2_XORPEN);
    // With the XOR pen a second identical rectangle removes the first. TrackRubberBand begins by
    // erasing, so the band has to be drawn once here already, even with both corners equal.
    Rectangle(Band.anchorX, Band.anchorY, Band.cornerX, Band.cornerY);
}

// A band once shown is followed to its end even when the keys are let go, so that the last
// one drawn is the one erased.
void View::TrackRubberBand() {
    if (Band.shown) {
        // Erases the band at the old corner, so it must come before the corner moves.
        Rectangle(Band.anchorX, Band.anchorY, Band.cornerX, Band.cornerY);
    } else if (RightOrShiftHeld()) {
        // The keys came down after the button: nothing is drawn yet, so there is nothing to erase,
        // only the pen mode to switch.
        Band.shown = true;
        Band.savedRop = GetRop2();
        SetRop2(win::R2_XORPEN);
    }
    Band.cornerX = mouseX;
    Band.cornerY = mouseY;
    if (!Band.shown) {
        return;
    }
    Rectangle(Band.anchorX, Band.anchorY, Band.cornerX, Band.cornerY);
    ShowBandSize();
}

// The band is erased while the XOR mode is still on, and only then is the old mode restored. A
// band that was never shown leaves the render rectangle as it was.
void View::EndRubberBand() {
    if (Band.shown) {
        Rectangle(Band.anchorX, Band.anchorY, Band.cornerX, Band.cornerY);
        TakeRubberBand(*this, Band.anchorX, Band.anchorY, Band.cornerX, Band.cornerY);
        SetRop2(Band.savedRop);
        SetStatusMeter(String(" "), -1);
        Band.shown = false;
    }
    // Only document windows render; the other views just give their rectangle back.
    if (auto* document = dynamic_cast<DocumentView*>(this)) {
        // The preview mode is the only one told apart; with any other tool mode the document
        // renders.
        if (ToolMode == kToolModePreviewArea) {
            PreviewInWindow(document);
        } else {
            document->Render();
        }
    }
    // Comes last because the render or preview above uses the rectangle just picked.
    ResetRenderRect(*this);
}

// ---- what the turn mode asks of the window ------------------------------------------

void DocumentView::ViewChanged(std::uint16_t) {}

float DocumentView::MeanVisibleSegmentDepth(int) {
    return 0.0f;
}

// ---- zoom ---------------------------------------------------------------------------

void DocumentView::ZoomButtonDown() {
    EnsureBirdsEyeFocalLength(*this);
    const float* templateScale = HasTemplateImage() ? &TemplateImage()->scale : nullptr;
    BeginZoom(Drag, *this, templateScale, mouseX, mouseY);
    // Starts as 1, no redraw owed, so that a click without a move does not look like a draw that
    // answered 0.
    Drag.zoomRedrawn = 1;
    // Right or Shift opens a box, but not together with Ctrl: Ctrl with Shift is kept for the
    // focal length in ZoomMouseMove.
    Drag.zoomBox = RightOrShiftHeld() && !CtrlHeld();
    if (Drag.zoomBox) {
        Drag.savedRop = GetRop2();
        Drag.savedPenColor = penColor;
        SetRop2(win::R2_XORPEN);
        SelectPenColor(kZoomBoxPen);
        Rectangle(Drag.startX1, Drag.startY, Drag.currentX, Drag.currentY);
    }
    // Stays armed for the whole drag; the button-up disarms it before its own last draw.
    SetMouseAbortArmed(true);
}

void DocumentView::ZoomMouseMove() {
    // Tested before Ctrl alone, which would also match Ctrl with Shift. Both tests leave out a
    // running box, so pressing Ctrl later does not turn a box into another kind of zoom.
    if (CtrlHeld() && ShiftHeld() && (ViewDisplayFlags & kPerspectiveBirdsEye) != 0 &&
        !Drag.zoomBox && viewNumber == kViewBirdsEye) {
        ZoomFocalLength(Drag, *this, mouseX);
        Drag.zoomRedrawn = Draw(0);
        return;
    }
    // The camera view is left out because there ZoomByMouse scales the template image along with
    // the view.
    if (CtrlHeld() && !Drag.zoomBox && viewNumber != kViewCamera && HasTemplateImage()) {
        ZoomTemplateScale(Drag, TemplateImage()->scale, mouseX);
        Drag.zoomRedrawn = Draw(0);
        return;
    }
    if (Drag.zoomBox) {
        Rectangle(Drag.startX1, Drag.startY, Drag.currentX, Drag.currentY);
        Drag.currentX = mouseX;
        Drag.currentY = mouseY;
        Rectangle(Drag.startX1, Drag.startY, Drag.currentX, Drag.currentY);
        return;
    }
    ZoomByMouse(Drag);
    Drag.zoomRedrawn = Draw(0);
}

// In the camera view the template image's scale follows the zoom and the camera frame is rescaled;
// elsewhere the null pointer leaves the image alone.
void DocumentView::ZoomByMouse(NavigationDrag& drag) {
    ::TemplateImage* picture = viewNumber == kViewCamera ? TemplateImage() : nullptr;
    ZoomByDrag(drag, *this, mouseX, picture != nullptr ? &picture->scale : nullptr);
    if (viewNumber == kViewCamera) {
        RescaleCameraFrame(this);
    }
}

void DocumentView::ZoomIntoBox(NavigationDrag& drag) {
    ZoomToBox(drag, *this);
}

void DocumentView::ZoomButtonUp() {
    SetMouseAbortArmed(false);
    if (Drag.zoomBox) {
        // Erases the last box, which needs the XOR mode and box pen still selected; both are put
        // back right after.
        Rectangle(Drag.startX1, Drag.startY, Drag.currentX, Drag.currentY);
        SetRop2(Drag.savedRop);
        SelectPenColor(Drag.savedPenColor);
        ZoomIntoBox(Drag);
        Drag.zoomBox = false;
        // A box zoom has not rescaled the camera frame as ZoomByMouse does, so 0 makes the test
        // below do it.
        Drag.zoomRedrawn = 0;
    }
    if (Drag.zoomRedrawn == 0 && viewNumber == kViewCamera) {
        RescaleCameraFrame(this);
    }
    Drag.zoomRedrawn = Draw(0);
}

// ---- turn ---------------------------------------------------------------------------

void DocumentView::TurnButtonDown() {
    Drag.turnRedrawn = 1;
    // Turning works on the bird's-eye view only. The switch comes before BeginTurn, so that the
    // drag starts from that view's numbers.
    if (viewNumber != kViewBirdsEye) {
        SwapViewPanScale(kViewBirdsEye);
    }
    BeginTurn(Drag, *this, mouseX, mouseY);
    ViewChanged(kViewBirdsEye);
    SetMouseAbortArmed(true);
    if ((ViewDisplayFlags & kPerspectiveBirdsEye) != 0) {
        // In perspective the turn starts with a focal length of half the eye distance, for example
        // 500 at a distance of 1000.
        focalLength = eyeDistance * 0.5f;
    }
    Drag.pivotDepth = MeanVisibleSegmentDepth(kind);
}

void DocumentView::TurnMouseMove() {
    // Read anew on each move, so pressing or releasing a key changes the kind of turn in the
    // middle of a drag.
    const bool tilting = (MouseKeyState & (kMouseRight | kMouseCtrl | kMouseShift)) != 0;
    TurnTo(Drag, *this, mouseX, mouseY, tilting);
    Drag.turnRedrawn = Draw(0);
}

void DocumentView::TurnButtonUp() {
    SetMouseAbortArmed(false);
    // Draws again only when the last draw answered 0; a click without a move draws nothing here.
    if (Drag.turnRedrawn == 0) {
        Drag.turnRedrawn = Draw(0);
    }
    EndTurn(*this);
}

// ---- pan ----------------------------------------------------------------------------

namespace {

// The pointers lead into the template image itself, so a drag writes straight to it. Without an
// image they are null, which PanMouseMove checks.
TemplatePlacement PlacementOf(DocumentView* view) {
    if (!view->HasTemplateImage()) {
        return {};
    }
    ::TemplateImage* picture = view->TemplateImage();
    return {&picture->scale, &picture->offsetX, &picture->offsetY};
}

} // namespace

void DocumentView::PanButtonDown() {
    Drag.panRedrawn = 1;
    BeginPan(Drag, *this, PlacementOf(this), mouseX, mouseY);
    SetMouseAbortArmed(true);
}

bool DocumentView::MovesTemplateWithCtrl() {
    return HasTemplateImage();
}

void DocumentView::PanChanged() {}

void DocumentView::PanMouseMove() {
    const TemplatePlacement picture = PlacementOf(this);
    // Decided on each move: Ctrl moves the template image, otherwise the view pans. PanChanged is
    // called only for the view.
    if (CtrlHeld() && picture.offsetX != nullptr && MovesTemplateWithCtrl()) {
        MoveTemplateTo(Drag, zoom, picture, mouseX, mouseY);
    } else {
        PanTo(Drag, *this, mouseX, mouseY);
        PanChanged();
    }
    Drag.panRedrawn = Draw(0);
}

void DocumentView::PanButtonUp() {
    SetMouseAbortArmed(false);
    if (Drag.panRedrawn == 0) {
        Drag.panRedrawn = Draw(0);
    }
}
