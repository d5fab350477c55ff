// The muscle window's mouse: each press, move and release goes to the routine of the mode,
// and every mode returns to Edit at the release.

#include "action/ActionEditState.h"
#include "action/ui/MuscleWindow.h"
#include "app/Panels.h"
#include "app/Polls.h"
#include "base/StringTable.h"
#include "figure/ui/PanelTables.h"
#include "sculpt/EditState.h"
#include "sculpt/PointSelection.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/Transforms.h"
#include "sculpt/ui/SculptWindow.h"

#include "platform/Window.h"

namespace {

// Turns raw button and move events into edits of the muscle under the cursor, choosing the routine
// by ToolMode. A press captures the mouse and lets the mode's Down routine set dragging when there
// is something to drag; Move routines apply the cursor position and redraw; Up routines write what
// is left to key and disarm the abort. The flags pressed, dragging and changed tie the three
// together, along with the drag records below and the kMouseDragging bit of MouseKeyState. A
// redraw during a drag may itself notice the release and run OnButtonUp from inside the move.
constexpr std::uint16_t kFirstModeText = 400;
constexpr float kPercent = 100.0f;
// Indexed by axis in X, Y, Z order, in step with scaleFields and the shown array in ScaleMove.
constexpr std::uint32_t kScaleLimits[3] = {kScaleX, kScaleY, kScaleZ};

// One drag at a time in the whole program.
MuscleDrag Drag;
TransformDrag PivotDrag;

bool Dragging() {
    return (MouseKeyState & kMouseDragging) != 0;
}

// Any mode other than alpha or gamma yields magnitude, so call it only in one of the three bias
// modes.
BiasField FieldOfMode(std::int16_t mode) {
    return mode == kModeAlpha ? BiasField::kAlpha
                              : (mode == kModeGamma ? BiasField::kGamma : BiasField::kMagnitude);
}

} // namespace

void MuscleWindow::BeginPress() {
    PrepareFrame(0, 0);
    pressed = true;
    MouseKeyState |= kMouseDragging;
    // With the capture set, moves and the release still reach this window when the cursor leaves
    // it.
    win::SetCapture(window);
}

void MuscleWindow::EndPress() {
    pressed = false;
    BackToEdit();
    MouseKeyState &= static_cast<std::uint16_t>(~kMouseDragging);
}

// Draws one step of a drag and finishes the drag if the button came up meanwhile. The abort is
// armed first; finding it disarmed after Draw means the release was seen, while a sibling refresh
// reports the same through TakeReleaseSeen. As OnButtonUp may run in here, callers set changed
// beforehand and do nothing afterwards.
void MuscleWindow::RedrawDuringDrag(int hint, bool siblings) {
    SetMouseAbortArmed(true);
    bool released = false;
    if (siblings) {
        feedback.RefreshSiblingViews(hint);
        released = feedback.TakeReleaseSeen();
    } else {
        Draw(hint);
        released = !IsMouseAbortArmed();
    }
    // Dragging() is tested again because the drawing may already have ended the drag.
    if (released && Dragging()) {
        OnButtonUp();
        MouseKeyState &= static_cast<std::uint16_t>(~kMouseLeft);
    }
}

// Returns false when ToolMode is not a view tool, in which case nothing has run.
bool MuscleWindow::ViewModeStep(MouseStep step) {
    // Each view tool's press, move and release.
    using Step = void (MuscleWindow::*)();
    struct ViewMode {
        std::int16_t mode;
        Step steps[3];
    };
    static constexpr ViewMode kViewModes[] = {
        {kModePan,
         {&MuscleWindow::PanButtonDown, &MuscleWindow::PanMouseMove, &MuscleWindow::PanButtonUp}},
        {kModeRenderArea,
         {&MuscleWindow::BeginRubberBand, &MuscleWindow::TrackRubberBand,
          &MuscleWindow::EndRubberBand}},
        {kModePreview,
         {&MuscleWindow::BeginRubberBand, &MuscleWindow::TrackRubberBand,
          &MuscleWindow::EndRubberBand}},
        {kModeTurn,
         {&MuscleWindow::TurnButtonDown, &MuscleWindow::TurnMouseMove,
          &MuscleWindow::TurnButtonUp}},
        {kModeZoom,
         {&MuscleWindow::ZoomButtonDown, &MuscleWindow::ZoomMouseMove,
          &MuscleWindow::ZoomButtonUp}},
    };
    for (const ViewMode& view : kViewModes) {
        // The step value indexes the row directly, so each row must keep the order press, move,
        // release of MouseStep.
        if (view.mode == ToolMode) {
            (this->*view.steps[static_cast<int>(step)])();
            return true;
        }
    }
    return false;
}

void MuscleWindow::OnButtonDown() {
    if (actionState == nullptr || segment == nullptr)
        return;
    BeginPress();
    // Both flags are cleared before the mode's routine runs, so one that finds nothing to drag can
    // return early and leave its move and release without effect.
    dragging = false;
    changed = false;
    switch (ToolMode) {
    case kModeAlpha:
    case kModeGamma:
    case kModeMagnitude:
        BiasDown();
        return;
    case kModeGroupRect:
        GroupDown();
        return;
    case kModeEdit:
        EditDown();
        return;
    case kModePivot: {
        EditContext context = Context();
        BeginPivotDrag(context, PivotDrag, mouseX, mouseY);
        return;
    }
    case kModeRotate:
        RotateDown();
        return;
    case kModeScale:
        ScaleDown();
        return;
    default:
        ViewModeStep(MouseStep::kDown);
        return;
    }
}

void MuscleWindow::OnMouseMove() {
    // The bit is set by BeginPress, so plain cursor movement with no press under way stops here.
    if (!Dragging() || actionState == nullptr)
        return;
    switch (ToolMode) {
    case kModeAlpha:
    case kModeGamma:
    case kModeMagnitude:
        BiasMove();
        return;
    case kModeGroupRect:
        GroupMouseMove();
        return;
    case kModeEdit:
        if (!RightOrShiftHeld())
            EditMove();
        return;
    case kModePivot: {
        EditContext context = Context();
        PivotDragTo(context, PivotDrag, mouseX, mouseY);
        return;
    }
    case kModeRotate:
        RotateMove();
        return;
    case kModeScale:
        ScaleMove();
        return;
    default:
        ViewModeStep(MouseStep::kMove);
        return;
    }
}

void MuscleWindow::OnButtonUp() {
    win::ReleaseCapture();
    // A release the redraw of a drag already handled finds no press.
    if (!pressed || actionState == nullptr)
        return;
    // Cleared before the mode's routine, so a second release arriving while that routine works
    // returns at the test above.
    pressed = false;
    switch (ToolMode) {
    case kModeAlpha:
    case kModeGamma:
    case kModeMagnitude:
        BiasUp();
        break;
    case kModeGroupRect:
        GroupButtonUp();
        break;
    case kModeEdit:
        if (!RightOrShiftHeld())
            EditUp();
        break;
    case kModeRotate:
    case kModeScale:
        TransformUp();
        break;
    // Pivot mode also lands here and matches no view tool, so its release does no more than the
    // common ending below.
    default:
        ViewModeStep(MouseStep::kUp);
        break;
    }
    dragging = false;
    // Comes last because it goes back to Edit, and the switch above still needs the mode that was
    // pressed.
    EndPress();
}

void MuscleWindow::GetModeHelp(String* help) {
    switch (ToolMode) {
    case kModeAlpha:
    case kModeGamma:
    case kModeGroupRect:
    case kToolModeHelp:
    case kModeMagnitude:
    case kModeEdit:
    case kModePan:
    case kModeRenderArea:
    case kModePreview:
    case kModeRotate:
    case kModeScale:
    case kModeTurn:
    case kModeZoom:
        // The text number is 400 plus the mode, so mode 3 would read string 403; a mode added to
        // this list needs its string at that place.
        help->Assign(ResString(static_cast<std::uint16_t>(kFirstModeText + ToolMode)));
        return;
    default:
        // Other modes, pivot among them, get a single blank as their help.
        help->Assign(String(" "));
        return;
    }
}

// ---- the edit click and the move drag -------------------------------------------------------

void MuscleWindow::EditDown() {
    EditContext context = Context();
    switch (MuscleEditClick(context, mouseX, mouseY)) {
    case MuscleClick::kNothing:
        // Dropping the bit makes OnMouseMove ignore the rest of this press; pressed stays set, so
        // the release still ends it normally.
        MouseKeyState &= static_cast<std::uint16_t>(~kMouseDragging);
        return;
    case MuscleClick::kDrag:
        BeginMuscleMove(context, Drag, mouseX, mouseY);
        // Undo is recorded at the press, before the first move changes a position.
        RecordUndo(kMuscleUndoPositions);
        dragging = true;
        return;
    case MuscleClick::kToggled:
        return;
    }
}

void MuscleWindow::EditMove() {
    if (!dragging)
        return;
    EditContext context = Context();
    if (!MuscleMoveStep(context, Drag, mouseX, mouseY)) {
        // No step was made, so there is nothing to redraw and the abort must not stay armed.
        SetMouseAbortArmed(false);
        return;
    }
    // Set before the redraw, since EditUp may run inside it and keys the offsets only when this is
    // true.
    changed = true;
    const Vector3 offset = FirstSelectedOffset(*editState);
    ShowPointPosition(&offset);
    RedrawDuringDrag(0, true);
}

void MuscleWindow::EditUp() {
    if (!dragging)
        return;
    // A click that moved nothing keys nothing.
    if (changed) {
        // The moves only shift the points; the key at the current frame is written once, here.
        KeySelectedPointOffsets(*segment, editState->selection, actionState->currentFrame,
                                actionState->actionEntry);
        SetModified(true);
    }
    SetMouseAbortArmed(false);
    RefreshRelatedWindows();
}

// ---- the bias drag ----------------------------------------------------------------------------

void MuscleWindow::BiasDown() {
    if (editState->selection.Empty())
        return;
    BeginMuscleBias(*editState, Drag, FieldOfMode(ToolMode), mouseX);
    RecordUndo(kMuscleUndoBias);
    dragging = true;
}

void MuscleWindow::BiasMove() {
    if (!dragging)
        return;
    const float value = MuscleBiasValue(Drag, mouseX);
    // The field comes from the drag record filled at the press, not from ToolMode.
    switch (Drag.biasField) {
    case BiasField::kAlpha:
        ShowAlpha(value);
        break;
    case BiasField::kGamma:
        ShowGamma(value);
        break;
    case BiasField::kMagnitude:
        ShowMagnitude(value);
        break;
    }
    // Unlike the position drags, a bias drag writes its key at each move, which leaves BiasUp only
    // the modified mark to set.
    KeySelectedBias(*segment, editState->selection, Drag.biasChannel,
                    KeyedBiasValue(Drag.biasField, value), actionState->currentFrame,
                    actionState->actionEntry);
    changed = true;
    RedrawDuringDrag(1, false);
}

void MuscleWindow::BiasUp() {
    if (!dragging)
        return;
    if (changed)
        SetModified(true);
    SetMouseAbortArmed(false);
}

// ---- scale and rotate -------------------------------------------------------------------------

void MuscleWindow::ScaleDown() {
    Drag.scaleX = mouseX;
    Drag.scaleY = mouseY;
    RecordUndo(kMuscleUndoPositions);
    // False when no positions were saved, which turns the moves and TransformUp into no-ops for
    // this press.
    dragging = SaveSelectedDisplayPositions(*editState);
}

void MuscleWindow::ScaleMove() {
    if (!dragging)
        return;
    const Vector3 factors = MuscleScaleFactors(Drag, mouseX);
    const float shown[3] = {factors.x, factors.y, factors.z};
    for (int axis = 0; axis < 3; ++axis)
        if ((SculptFlags & kScaleLimits[axis]) != 0)
            ShowPanelField(InfoPanelWindow(), Controls().scaleFields[axis], shown[axis] * kPercent);
    // The factors apply to the positions saved at the press, so those are put back first. Without
    // this the steps would compound: two moves that both give 1.1 would leave the points at 1.21.
    RestoreSelectedDisplayPositions(*editState);
    EditContext context = Context();
    ScaleSelectedPoints(context, factors);
    changed = true;
    RedrawDuringDrag(0, true);
}

// Shared release of scale and rotate, both of which save the positions at the press.
void MuscleWindow::TransformUp() {
    if (!dragging)
        return;
    if (changed) {
        KeySelectedPointOffsets(*segment, editState->selection, actionState->currentFrame,
                                actionState->actionEntry);
        SetModified(true);
    }
    // Done even when nothing changed, because the press saved the positions whether or not a move
    // followed.
    FreeSavedPositions(*editState);
    ShowTransformBoxes();
    SetMouseAbortArmed(false);
    RefreshRelatedWindows();
}

void MuscleWindow::RotateDown() {
    BeginMuscleRotate(Drag, mouseX, mouseY);
    RecordUndo(kMuscleUndoPositions);
    dragging = SaveSelectedDisplayPositions(*editState);
}

void MuscleWindow::RotateMove() {
    if (!dragging)
        return;
    const Vector3 angles = MuscleRotateAngles(Drag, mouseX, mouseY, MouseKeyState);
    const ActionModelControls& c = Controls();
    const win::HWND panel = InfoPanelWindow();
    // The X box shows the angle about X, the Z box the second angle, the Y box the third.
    if ((SculptFlags & kRotateX) != 0)
        ShowPanelField(panel, c.rotateFields[0], angles.x);
    // The fields are stored X, Y, Z, hence the crossed indexes: angles of (10, 20, 30) put 10 in
    // the X box, 20 in the Z box and 30 in the Y box.
    ShowPanelField(panel, c.rotateFields[2], angles.y);
    ShowPanelField(panel, c.rotateFields[1], angles.z);
    // As with scaling, each step turns the saved positions rather than the result of the step
    // before.
    RestoreSelectedDisplayPositions(*editState);
    EditContext context = Context();
    RotateSelectedPoints(context, angles);
    changed = true;
    RedrawDuringDrag(0, true);
}


// ---- groups ---------------------------------------------------------------------------------

void MuscleWindow::GroupDown() {
    // A plain press starts from an empty selection; with the right button, Ctrl or Shift held the
    // selected points are kept. The current group is cleared either way.
    if ((MouseKeyState & (kMouseRight | kMouseCtrl | kMouseShift)) == 0) {
        EditContext context = Context();
        DeselectAll(context);
    }
    ClearCurrentGroup(muscle::kGroupList);
    GroupButtonDown();
}
