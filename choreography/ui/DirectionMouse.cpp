// The direction window's mouse: each press, move and release goes to the routine of the tool
// mode. The path tools add, pick, drag and join path points and drag their bias; the view
// tools zoom, pan and turn the view; the render tools mark the area to render or preview.

#include "app/Polls.h"
#include "app/WindowCanvas.h"
#include "base/ViewNavigation.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/FixedPoints.h"
#include "choreography/PathEditing.h"
#include "choreography/PathSelection.h"
#include "choreography/SceneDrawing.h"
#include "choreography/ui/DirectionWindow.h"
#include "choreography/ui/DirectionModes.h"
#include "choreography/ui/DirectionPointFields.h"
#include "choreography/ui/PathNameField.h"
#include "choreography/ui/RenderDriver.h"

#include "platform/Window.h"

#include <cmath>

namespace {

// A bit of MouseKeyState that OnButtonDown sets and OnButtonUp clears. OnMouseMove takes a move
// for a drag only when both this bit and buttonHeld are set.
constexpr std::uint16_t kMouseHeldHere = 0x10;

ChoreographyRecord& Scene() {
    return *GetChoreography();
}

// Any mode other than alpha and gamma gives the magnitude, so callers must pass one of the three
// bias modes.
PathBias BiasOfMode(std::int16_t mode) {
    return mode == kToolModeAlpha   ? PathBias::kAlpha
           : mode == kToolModeGamma ? PathBias::kGamma
                                    : PathBias::kMagnitude;
}

// Calls draw once for each direction window that still exists and is not minimized, with a canvas
// made for that window.
template <class Draw> void InEveryDirectionWindow(Draw draw) {
    // Kept by value and put back after the loop, so that drawing in the other windows cannot leave
    // their view matrix current in the middle of a drag.
    const Matrix4x3 current = CurrentViewMatrix;
    for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next) {
        Window* object = node->object;
        if (object == nullptr || object->kind != kKindDirection || !win::IsWindow(object->window) ||
            (object->sizeFlags & kSizeMinimized) != 0)
            continue;
        auto* direction = static_cast<DirectionWindow*>(object);
        WindowCanvas canvas(*direction);
        draw(*direction, canvas);
    }
    SetCurrentMatrix(current);
}

} // namespace

// A second XOR of the same marker erases it. Both calls must therefore reach the same windows with
// the same point and style, or a trace stays on the screen.
void DirectionWindowsFeedback::XorMarker(const ControlPoint* point, int style) {
    InEveryDirectionWindow([&](DirectionWindow& window, WindowCanvas& canvas) {
        XorPathMarker(window, canvas, point, style);
    });
}

void DirectionWindowsFeedback::XorSpan(const ControlPoint* start) {
    InEveryDirectionWindow([&](DirectionWindow& window, WindowCanvas& canvas) {
        XorPathSpan(window, canvas, start);
    });
}

// Any direction window will do as the starting point, and with none open nothing happens.
void RedrawDirectionWindows() {
    if (DirectionWindow* window = FindDirectionWindow(); window != nullptr)
        window->RefreshSiblingViews(0);
}

// ---- press ------------------------------------------------------------------------------

void DirectionWindow::OnButtonDown() {
    // The held state and the capture are set before the tool runs. The capture brings moves and
    // the release here even when the mouse has left the window.
    MouseKeyState |= kMouseHeldHere;
    buttonHeld = true;
    win::SetCapture(window);
    switch (ToolMode) {
    case kToolModeTemporaryAdd:
    case kToolModePermanentAdd:
        AddPointButtonDown(ToolMode == kToolModePermanentAdd);
        return;
    case kToolModeAlpha:
    case kToolModeGamma:
    case kToolModeMagnitude:
        // Only the horizontal position is handed over, as a bias drag follows the mouse sideways.
        BeginBiasDrag(biasDrag, BiasOfMode(ToolMode), mouseX);
        return;
    case kToolModeEdit:
        EditButtonDown();
        return;
    case kToolModeMove:
        PanButtonDown();
        return;
    case kToolModeRenderArea:
    case kToolModePreviewArea:
        BeginRubberBand();
        return;
    case kModeTurn:
        TurnButtonDown();
        return;
    case kModeZoom:
        ZoomButtonDown();
        return;
    default:
        return;
    }
}

void DirectionWindow::EndAddMode(bool applyFixedPoints) {
    // The mode and the point drag end whether or not any ends meet. The modified mark, the fixed
    // points and the redraw follow only an actual join.
    BackToEdit();
    pointDrag.active = false;
    if (JoinPathEnds(*this, Scene())) {
        SetModified(true);
        if (applyFixedPoints)
            ApplyFixedControlPoints();
        RedrawDirectionWindows();
    }
}

void DirectionWindow::AddPointButtonDown(bool permanent) {
    // The right action places no point but ends the adding. Fixed points are then applied for a
    // temporary add and left out for a permanent one.
    if (RightOrShiftHeld()) {
        EndAddMode(!permanent);
        return;
    }
    DirectionWindowsFeedback feedback;
    // View coordinates start at the centre with y upwards, while window y grows downwards. With
    // the centre at (400, 300), a click at (450, 260) gives (50, 40).
    const float sx = static_cast<float>(mouseX - centreX);
    const float sy = static_cast<float>(centreY - mouseY);
    ControlPoint* added = permanent ? AddPermanentPathPoint(*this, Scene(), sx, sy, feedback)
                                    : AddPathPoint(*this, Scene(), sx, sy, feedback);
    // The panels are refreshed before the null test, so they are brought up to date even when no
    // point was added.
    ShowPathName();
    FillToolsPanel();
    RefreshPointFields();
    if (added == nullptr)
        return;
    BeginPointMove(*this, pointDrag, mouseX, mouseY);
    // From here on the point being added follows the mouse.
    addMode &= ~1u;
}

void DirectionWindow::EditButtonDown() {
    // Shift counts as the right button elsewhere, so it is excluded here and only the two real
    // buttons join the ends.
    const bool bothButtons = (MouseKeyState & kMouseLeft) != 0 && (MouseKeyState & kMouseRight) != 0 &&
                             (MouseKeyState & kMouseShift) == 0;
    if (bothButtons) {
        if (CurrentPathPoint != nullptr && JoinPathEnds(*this, Scene())) {
            // The first of the two buttons may already have begun a point move, which must not go
            // on after the join.
            pointDrag.active = false;
            ApplyFixedControlPoints();
            SetModified(true);
            RedrawDirectionWindows();
        }
        return;
    }
    if (Scene().Paths == nullptr)
        return;
    DirectionWindowsFeedback feedback;
    const float sx = static_cast<float>(mouseX - centreX);
    const float sy = static_cast<float>(centreY - mouseY);
    // A point that was selected only for being current leaves the selection first.
    DropPendingPoint(feedback);
    PickPathPoint(*this, Scene(), sx, sy, nullptr);
    if (SelectedPath != nullptr) {
        ShowPathName();
        ChooseTangentSide(*this, CurrentPathPoint, sx, sy);
        // A selection that already exists is kept, so its points can be dragged together. Only an
        // empty one is filled with the current point.
        if (PathPointSelection.Empty())
            SelectCurrentAlone(feedback);
    }
    if (RightOrShiftHeld()) {
        ComplementPoint(feedback);
    } else if (CurrentPathPoint != nullptr) {
        // Recorded at the press, before DragPoints moves anything, so that undo returns to the
        // positions before the drag.
        RecordUndo(kPathUndoMove);
        BeginPointMove(*this, pointDrag, mouseX, mouseY);
    }
    FillToolsPanel();
    RefreshPointFields();
}

// ---- move -------------------------------------------------------------------------------

void DirectionWindow::DragStep() {
    DirectionWindowsFeedback feedback;
    const PathDragKeys keys{(MouseKeyState & kMouseCtrl) != 0, RightOrShiftHeld()};
    DragPoints(*this, pointDrag, mouseX, mouseY, keys, feedback);
    // Until the drag has really moved, the position fields keep their contents.
    if (pointDrag.moved)
        RefreshPointPosition();
}

void DirectionWindow::OnMouseMove() {
    const bool held = buttonHeld && (MouseKeyState & kMouseHeldHere) != 0;
    // The point a permanent add made follows the mouse until the next click.
    const bool following =
        ToolMode == kToolModePermanentAdd && (addMode & 1u) == 0 && pointDrag.active;
    if (!held && !following)
        return;
    // The redraw of a view drag takes a release of the button off the queue: the drag ended
    // there.
    const bool armed = IsMouseAbortArmed();
    // Point, bias and area drags return straight from their case. Only the view drags break out,
    // to reach the test for a lost release below.
    switch (ToolMode) {
    case kToolModeTemporaryAdd:
    case kToolModePermanentAdd:
    case kToolModeEdit:
        // While the right button or Shift is down the point stays where it is, but the drag
        // remains open.
        if (!RightOrShiftHeld())
            DragStep();
        return;
    case kToolModeAlpha:
    case kToolModeGamma:
    case kToolModeMagnitude: {
        DirectionWindowsFeedback feedback;
        DragBias(biasDrag, mouseX, feedback);
        RefreshPointFields();
        return;
    }
    case kToolModeMove:
        PanMouseMove();
        break;
    case kToolModeRenderArea:
    case kToolModePreviewArea:
        TrackRubberBand();
        return;
    case kModeTurn:
        TurnMouseMove();
        break;
    case kModeZoom:
        ZoomMouseMove();
        break;
    default:
        return;
    }
    // Armed before the step, disarmed after it and the button still noted as held means that the
    // release was taken off the queue. OnButtonUp is called here because no message will bring
    // that release.
    if (armed && !IsMouseAbortArmed() && buttonHeld) {
        OnButtonUp();
        // OnButtonUp itself clears only kMouseHeldHere, so the left button's bit is cleared here.
        MouseKeyState &= static_cast<std::uint16_t>(~kMouseLeft);
    }
}

// ---- release ----------------------------------------------------------------------------

void DirectionWindow::OnButtonUp() {
    win::ReleaseCapture();
    // The flag is copied and cleared before the tool's end routine runs, so a move that arrives
    // meanwhile does not count as a held drag. A release without a press skips the tool's work but
    // still clears the held bit.
    const bool held = buttonHeld;
    buttonHeld = false;
    if (held) {
        switch (ToolMode) {
        case kToolModeTemporaryAdd:
        case kToolModePermanentAdd:
        case kToolModeEdit: {
            if (RightOrShiftHeld())
                break;
            // Read before EndPointEdit is handed the drag record, so the test below does not
            // depend on what that call leaves in it.
            const bool moved = pointDrag.moved;
            // An added point changed the scene whether it moved or not.
            if (EndPointEdit(pointDrag, ToolMode) && (moved || ToolMode != kToolModeEdit))
                SetModified(true);
            break;
        }
        case kToolModeAlpha:
        case kToolModeGamma:
        case kToolModeMagnitude:
            // Without an active drag or a selected point no bias was changed, so the scene is not
            // marked as modified.
            if (biasDrag.active && !PathPointSelection.Empty()) {
                ApplyFixedControlPoints();
                SetModified(true);
            }
            biasDrag.active = false;
            break;
        case kToolModeMove:
            PanButtonUp();
            break;
        case kToolModeRenderArea:
        case kToolModePreviewArea:
            EndRubberBand();
            break;
        case kModeTurn:
            TurnButtonUp();
            break;
        case kModeZoom:
            ZoomButtonUp();
            break;
        default:
            break;
        }
    }
    MouseKeyState &= static_cast<std::uint16_t>(~kMouseHeldHere);
    // Every tool of this window but the permanent add lasts one drag.
    if (ToolMode != kToolModePermanentAdd && win::IsWindow(window))
        BackToEdit();
}

// ---- what the view drags ask of the window ----------------------------------------------

float DirectionWindow::MeanVisibleSegmentDepth(int) {
    // The argument is ignored, and the depth comes from the scene's visible points.
    return EyeDepthOfVisiblePoints(*this, Scene());
}

void DirectionWindow::ZoomIntoBox(NavigationDrag& drag) {
    // The direction view centres on the box itself.
    ZoomToBox(drag, *this, 0.0f);
}

// The camera view is left out because there PanChanged already moves the template image along with
// the pan.
bool DirectionWindow::MovesTemplateWithCtrl() {
    return viewNumber != kViewCamera && HasTemplateImage();
}

void DirectionWindow::PanChanged() {
    if (viewNumber != kViewCamera)
        return;
    // The offsets are whole numbers, and lround takes halves away from zero: a pan of 12.5 gives
    // 13 and one of -12.5 gives -13.
    CameraTemplateImage.offsetX = static_cast<std::int32_t>(std::lround(panX));
    CameraTemplateImage.offsetY = static_cast<std::int32_t>(std::lround(panY));
}
