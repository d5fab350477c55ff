// The character window's mouse: each press, move and release goes to the routine of the
// current mouse mode, and every mode acts for one drag, returning to the edit mode at the
// release.

#include "app/Polls.h"
#include "app/ViewDrawScope.h"
#include "base/StringTable.h"
#include "figure/Figure.h"
#include "figure/FigureDrawing.h"
#include "figure/FigureEditState.h"
#include "figure/JointLimitAdjust.h"
#include "figure/SegmentEdit.h"
#include "figure/SegmentPicking.h"
#include "figure/ui/CharacterPanels.h"
#include "figure/ui/CharacterWindow.h"
#include "figure/ui/ConstraintsWindow.h"
#include "geometry/Segment.h"

#include "platform/Window.h"

namespace {

// Turns mouse events into edits of the selected segment or of the view. A press outside the edit
// mode starts a drag and leaves its start state in the window, such as translateDrag or
// rotateDrag; the moves work from that state and the current mouse position, and the release
// finishes the drag. ToolMode picks the routine at all three points, so it must not change in
// between, except where pasting deliberately turns into a translate drag. In a branch drag the
// boxes are erased, the segment is changed and the boxes are drawn again, in that order.
constexpr std::uint16_t kFirstModeText = 400;
constexpr std::int16_t kModeRenderArea = 19;

// The modes whose status text is the string 400 + mode; the others show a blank.
constexpr std::int16_t kModesWithText[] = {9, 11, 12, 14, 17, 18, 20, 21, 22, 25, 26, 27, 28, 29, 30};

// Shift and the right button count as the same modifier. The keys are read afresh at each move, so
// pressing or letting go of one in the middle of a drag takes effect at the next move.
DragKeys Keys() {
    return DragKeys{(MouseKeyState & kMouseCtrl) != 0,
                    (MouseKeyState & (kMouseRight | kMouseShift)) != 0};
}

} // namespace

void CharacterWindow::OnButtonDown() {
    UpdateFigurePose(figure, CurrentFrame, false);
    // Two marks record the press: this bit in the shared key state and the window's own
    // buttonHeld. OnMouseMove wants both, so a move without a press in this window drags nothing.
    MouseKeyState |= kMouseHeldInCharacter;
    buttonHeld = true;
    win::SetCapture(window);
    switch (ToolMode) {
    case kModeCharacterEdit:
    // Pasting begins like a pick, because the segment under the mouse becomes the parent of the
    // pasted one.
    case kModePasteSegment:
        PickButtonDown();
        return;
    case kModeTranslate:
        TranslateButtonDown();
        return;
    case kModeMove:
        PanButtonDown();
        return;
    case kModeRotateCog:
        CogButtonDown();
        return;
    case kModeRenderArea:
    case kToolModePreviewArea:
        BeginRubberBand();
        return;
    case kModeRotate:
        RotateButtonDown();
        return;
    case kModeScale:
        ScaleButtonDown();
        return;
    case kModeTurn:
        TurnButtonDown();
        return;
    case kModeZoom:
        ZoomButtonDown();
        return;
    default:
        if (IsJointLimitMode(ToolMode))
            LimitButtonDown();
        return;
    }
}

void CharacterWindow::OnMouseMove() {
    if (!buttonHeld || (MouseKeyState & kMouseHeldInCharacter) == 0)
        return;
    // The redraw of a view drag takes a release of the button off the queue: the drag ended
    // there.
    const bool armed = IsMouseAbortArmed();
    // FollowMouse may redraw the view and consume the release, which shows as the mouse abort
    // changing from armed to not armed. The release is then carried out here, since no button-up
    // message will come for it; without this the drag would go on with the button already up.
    FollowMouse();
    if (armed && !IsMouseAbortArmed() && buttonHeld) {
        OnButtonUp();
        MouseKeyState &= static_cast<std::uint16_t>(~kMouseLeft);
    }
}

void CharacterWindow::FollowMouse() {
    switch (ToolMode) {
    case kModeTranslate:
        TranslateMouseMove();
        return;
    case kModeMove:
        PanMouseMove();
        return;
    case kModeRotateCog:
        CogMouseMove();
        return;
    case kModeRenderArea:
    case kToolModePreviewArea:
        TrackRubberBand();
        return;
    case kModeRotate:
        RotateMouseMove();
        return;
    case kModeScale:
        ScaleMouseMove();
        return;
    case kModeTurn:
        TurnMouseMove();
        return;
    case kModeZoom:
        ZoomMouseMove();
        return;
    default:
        if (IsJointLimitMode(ToolMode))
            LimitMouseMove();
        return;
    }
}

void CharacterWindow::OnButtonUp() {
    win::ReleaseCapture();
    // The release's own state word no longer says that the button was held here.
    const bool held = buttonHeld;
    // Cleared before the end routines run. A second call for the same press then finds held false
    // and skips them, but still leaves the mode and resets the cursor.
    buttonHeld = false;
    if (held) {
        switch (ToolMode) {
        case kModeTranslate:
        case kModeRotate:
        case kModeScale:
            EndBranchDrag();
            break;
        case kModeMove:
            PanButtonUp();
            break;
        case kModeRotateCog:
            CogButtonUp();
            break;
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
            if (IsJointLimitMode(ToolMode))
                LimitButtonUp();
            break;
        }
    }
    // This has to follow the switch, which still needs the mode of the drag to choose the right
    // end routine. It also runs when no press was recorded.
    BackToEdit();
    MouseKeyState &= static_cast<std::uint16_t>(~kMouseHeldInCharacter);
    SetCursorByName("WakeUp");
}

void CharacterWindow::GetModeHelp(String* help) {
    for (const std::int16_t mode : kModesWithText) {
        if (mode == ToolMode) {
            // Mode 9, for example, shows string 409.
            help->Assign(ResString(static_cast<std::uint16_t>(kFirstModeText + mode)));
            return;
        }
    }
    help->Assign(String(" "));
}

// ---- picking --------------------------------------------------------------------------

void CharacterWindow::PickButtonDown() {
    float x = 0.0f;
    float y = 0.0f;
    ScreenToWorld(&x, &y, 0.0f);
    UpdateFigurePose(figure, CurrentFrame, false);
    FigureEditState& state = *editState;
    Segment* old = state.selected;
    // The search starts from the largest distance and writes its result straight into
    // state.selected, which is why the old selection was saved first.
    float best = kNoPickDistance;
    PickNearestSegment(state, focalLength, figure->root, viewMatrix, x, y, best, nullptr,
                       UnitScale);
    Segment* picked = state.selected;
    const bool changed = picked != old;
    if (changed)
        SelectionChanged();

    if (ToolMode == kModePasteSegment) {
        // The pasted segment goes under the one just picked. The figure is posed again before the
        // translate drag starts, so that the drag begins from up-to-date matrices, and the mode is
        // switched so that the following moves and the release belong to that drag.
        PasteSegmentUnder(editFigure, state.selected);
        UpdateFigurePose(figure, CurrentFrame, false);
        SelectionChanged();
        ToolMode = kModeTranslate;
        TranslateButtonDown();
        return;
    }
    if (!changed)
        return;
    // The old selection's marker and branch are drawn again as unselected; the state holds
    // the old selection meanwhile, so that posing places its branch.
    state.selected = old;
    if (old != nullptr)
        EraseJointMarkers();
    // Stays false when nothing was selected before, which leads to the second branch below, where
    // the redraw of an old selection is skipped.
    bool below = false;
    if (old != nullptr)
        SegmentTreeContains(SegmentBelow(old), picked, &below);
    if (below) {
        // The new selection lies in the old one's branch, so a single update, sent while the old
        // selection is still in the state, covers both. Otherwise the branches are separate: the
        // old one is redrawn first, and only then does the state change and the picked one follow.
        InvalidateModel();
        BroadcastUpdate(kHintOwnMode, 1, picked);
        state.selected = picked;
    } else {
        if (old != nullptr)
            BroadcastUpdate(kHintOwnMode, 1, nullptr);
        state.selected = picked;
        InvalidateModel();
        BroadcastUpdate(kHintOwnMode, 1, picked);
    }
    // The earlier updates may have posed the figure with the old selection in the state, so it is
    // posed once more with the new one.
    UpdateFigurePose(figure, CurrentFrame, false);
}

// ---- the branch drags -----------------------------------------------------------------

void CharacterWindow::BeginBranchDrag() {
    Segment* s = editState->selected;
    // Mode 2 erases and mode 1 draws. The branch itself is taken off the view and boxes stand in
    // for it during the drag; EndBranchDrag does the reverse.
    BroadcastUpdate(kHintOwnMode, 2, s);
    BroadcastUpdate(kHintBox, 1, s);
}

void CharacterWindow::EraseBranchBoxes() {
    BroadcastUpdate(kHintBox, 2, editState->selected);
}

void CharacterWindow::DrawBranchBoxes() {
    BroadcastUpdate(kHintBox, 1, editState->selected);
}

void CharacterWindow::EndBranchDrag() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    BroadcastUpdate(kHintBox, 2, s);
    SetModified(true);
    BroadcastUpdate(kHintOwnMode, 1, s);
}

void CharacterWindow::TranslateButtonDown() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    UpdateFigurePose(figure, CurrentFrame, false);
    translateDrag = BeginTranslate(*this, *editState, *s, mouseX, mouseY);
    BeginBranchDrag();
}

void CharacterWindow::TranslateMouseMove() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    // The old boxes must go before the segment changes, because afterwards its values no longer
    // describe the place where they were drawn.
    EraseBranchBoxes();
    TranslateTo(translateDrag, *this, *editState, *s, mouseX, mouseY, Keys(), CharacterFlags);
    DrawBranchBoxes();
    ShowPositionFields();
}

void CharacterWindow::ScaleButtonDown() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    // Only the horizontal mouse position counts for scaling.
    scaleDrag = BeginScale(*s, mouseX);
    BeginBranchDrag();
}

void CharacterWindow::ScaleMouseMove() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    EraseBranchBoxes();
    ScaleTo(scaleDrag, *s, mouseX, CharacterFlags);
    DrawBranchBoxes();
    ShowScaleFields();
}

void CharacterWindow::RotateButtonDown() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    rotateDrag = BeginRotate(s->rotation, mouseX, mouseY);
    BeginBranchDrag();
}

void CharacterWindow::RotateMouseMove() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    EraseBranchBoxes();
    RotateSegmentTo(rotateDrag, *s, mouseX, mouseY, Keys(), CharacterFlags);
    ShowRotationFields();
    InvalidateModel();
    DrawBranchBoxes();
}

// ---- the centre of gravity ------------------------------------------------------------

void CharacterWindow::DrawCogHandle(MarkerMode mode) {
    ViewDrawScope scope(*this);
    SetCurrentMatrix(viewMatrix);
    DrawJointMarker(*this, scope.Context().canvas, cogBone, cogFrame, mode);
}

void CharacterWindow::CogButtonDown() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    rotateDrag = BeginRotate(s->cogRotation, mouseX, mouseY);
    // RotateCogTo and RebuildBaseMatrix change the segment during the drag, so the base matrix is
    // kept from the press for CogButtonUp to compare with.
    cogStartBase = s->baseMatrix;
    CogMarkerFrames(*editState, *s, cogBone, cogFrame);
}

void CharacterWindow::CogMouseMove() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    RotateCogTo(rotateDrag, *s, mouseX, mouseY, Keys(), CharacterFlags);
    ShowCogFields();
    // The erase still uses the bone and frame of the last drawing. Only after it may the base
    // matrix be rebuilt and CogMarkerFrames overwrite both; the other way round the old handle
    // would stay on the view.
    DrawCogHandle(MarkerMode::kErase);
    RebuildBaseMatrix(*s);
    CogMarkerFrames(*editState, *s, cogBone, cogFrame);
    DrawCogHandle(MarkerMode::kDraw);
}

void CharacterWindow::CogButtonUp() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    SetModified(true);
    // The children's angles are worked out once, at the release, from the base matrix saved at the
    // press. During the drag only the handle follows the mouse.
    RederiveChildAngles(*s, cogStartBase);
    InvalidateView(*this);
}

// ---- the joint limits -----------------------------------------------------------------

namespace {

// The field of the limit a mode drags.
std::uint16_t LimitFieldOf(std::int16_t mode) {
    switch (mode) {
    case kModeMinLatitude:
        return kLatitudeMinField;
    case kModeMaxLatitude:
        return kLatitudeMaxField;
    case kModeMinLongitude:
        return kLongitudeMinField;
    default:
        // Reached for the remaining limit mode; the callers have already checked that the mode is
        // a limit mode.
        return kLongitudeMaxField;
    }
}

float LimitOf(const Segment& s, std::uint16_t field) {
    switch (field) {
    case kLatitudeMinField:
        return s.latitudeMin;
    case kLatitudeMaxField:
        return s.latitudeMax;
    case kLongitudeMinField:
        return s.longitudeMin;
    default:
        return s.longitudeMax;
    }
}

} // namespace

void CharacterWindow::LimitButtonDown() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    limitDrag = BeginJointLimitDrag(*s, mouseX);
    BeginBranchDrag();
}

void CharacterWindow::LimitMouseMove() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    EraseBranchBoxes();
    DragJointLimit(limitDrag, *s, ToolMode, mouseX);
    // The value is read back from the segment after the drag step, so the field shows the limit as
    // stored, not as the mouse would have it.
    const std::uint16_t field = LimitFieldOf(ToolMode);
    ShowConstraintsField(field, LimitOf(*s, field));
    InvalidateModel();
    DrawBranchBoxes();
}

void CharacterWindow::LimitButtonUp() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    EraseBranchBoxes();
    // Ending the drag can leave the segment with another rotation than the one shown while
    // dragging, so the branch and the rotation fields are shown again after it.
    EndJointLimitDrag(limitDrag, *s);
    InvalidateModel();
    BroadcastUpdate(kHintOwnMode, 1, s);
    ShowRotationFields();
    SetModified(true);
}
