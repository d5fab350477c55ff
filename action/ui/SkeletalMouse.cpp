// The skeletal window's mouse: handles dragged by inverse kinematics in the edit mode, the
// translate, rotate and scale tools that key the selected segment, the stride and wheel
// marks, and the view modes. The handle and translate drags run their own message loop until
// the button comes up; every mode acts for one drag and returns to the edit mode.

#include "action/ActionEditState.h"
#include "action/SkeletalEdit.h"
#include "action/Skeleton.h"
#include "action/ui/SkeletalWindow.h"
#include "app/Polls.h"
#include "app/ViewDrawScope.h"
#include "app/Window.h"
#include "base/StringTable.h"
#include "choreography/ActionEntry.h"
#include "figure/Figure.h"
#include "figure/FigureDrawing.h"
#include "figure/FigureEditState.h"
#include "figure/InverseKinematics.h"
#include "figure/JointLimits.h"
#include "geometry/Segment.h"

#include "platform/Message.h"
#include "platform/Window.h"

namespace {

constexpr std::uint16_t kFirstModeText = 400;
// The modes whose status text is the string 400 + mode; the others show a blank.
constexpr std::int16_t kModesWithText[] = {4, 9, 11, 12, 14, 19, 20, 21, 22, 24, 25, 26};
// The whole figure is drawn again at most this often while dragging, in 1/60 s.
constexpr std::int32_t kRedrawTicks = 3;
// Solver steps taken while the mouse rests before the loop waits for it again.
constexpr int kIdleSolverSteps = 60;
// Both the handle drag and the translate drag store this in the solver's work.step before their
// message loop starts.
constexpr float kDragTolerance = 0.03f;

// Packs the modifier state as Ctrl first, then right button or Shift. The move handlers call it
// anew on each move, so pressing or letting go of a modifier takes effect in the middle of a drag.
DragKeys Keys() {
    return DragKeys{(MouseKeyState & kMouseCtrl) != 0,
                    (MouseKeyState & (kMouseRight | kMouseShift)) != 0};
}

// Decides whether the handle drag applies joint limits and keys the hanging chains at each redraw,
// or leaves both to the end of the drag.
bool RealTime() {
    return (SkeletalFlags & kSkeletalRealTime) != 0;
}

// One waiting message handled, or with `wait` the next one to come. 0 when none waited, -1
// when the program is to end (the quit is left for the main loop).
int TakeMessage(bool wait) {
    win::MSG message{};
    if (!win::PeekMessage(&message, nullptr, 0, 0, win::PM_REMOVE)) {
        if (!wait)
            return 0;
        // GetMessage blocks until something arrives and returns zero only for WM_QUIT. The quit
        // has then left the queue, so it is posted again with its exit code.
        if (!win::GetMessage(&message, nullptr, 0, 0)) {
            win::PostQuitMessage(static_cast<int>(message.wParam));
            return -1;
        }
    } else if (message.message == win::WM_QUIT) {
        // PeekMessage removes WM_QUIT like any other message. Without posting it again the main
        // loop would never learn that the program is to end.
        win::PostQuitMessage(static_cast<int>(message.wParam));
        return -1;
    }
    win::TranslateMessage(&message);
    // Dispatching runs the window procedures, so OnMouseMove and OnButtonUp can run inside this
    // call. A drag loop must read its shared state again afterwards.
    win::DispatchMessage(&message);
    return 1;
}

// The search starts at SegmentBelow(top), not at top itself, so a caller that also cares about top
// compares it separately, as HandleButtonDown does.
bool InSubtree(const Segment* top, const Segment* segment) {
    bool found = false;
    SegmentTreeContains(SegmentBelow(top), segment, &found);
    return found;
}

} // namespace

// Blocks until a message has been handled. False means that the quit has been posted again and the
// calling loop must end.
bool SkeletalWindow::DispatchOneMessage() {
    return TakeMessage(true) >= 0;
}

// Mode 4 gives string 404 and mode 26 gives string 426. A mode outside the list gets a single
// space, not an empty string.
void SkeletalWindow::GetModeHelp(String* help) {
    for (const std::int16_t mode : kModesWithText) {
        if (mode == ToolMode) {
            help->Assign(ResString(static_cast<std::uint16_t>(kFirstModeText + mode)));
            return;
        }
    }
    help->Assign(String(" "));
}

// Returns 1 whether or not anything was recorded; without an action state there is nothing to
// record. It must be called before the change that it is to put back.
int SkeletalWindow::RecordUndo(int kind) {
    if (actionState != nullptr)
        RecordSkeletalUndo(figure, *actionState, kind);
    return 1;
}

// Returns 1 even when there is nothing to undo. After the state is put back, the model is
// invalidated and the skeleton updated before the sibling views and value boxes show the result.
int SkeletalWindow::Undo() {
    if (actionState == nullptr || editState->undoKind == kUndoNone)
        return 1;
    SkeletalUndo(figure, *actionState);
    InvalidateModel();
    SetModified(true);
    UpdateSkeleton(figure, actionState);
    RefreshSiblingViews(0);
    ShowValueBoxes();
    return 1;
}

// ---- dispatch ---------------------------------------------------------------------------

void SkeletalWindow::OnButtonDown() {
    // The tool functions below use actionState->ik without testing it again, so this check covers
    // them all.
    if (actionState == nullptr || actionState->ik == nullptr)
        return;
    // A press while a drag runs starts nothing: the drag goes on.
    if (actionState->ik->active != 0)
        return;
    // The tools read their starting values from the segment poses, so the poses are first brought
    // to the current frame.
    UpdateFigurePose(figure, CurrentFrame, true);
    MouseKeyState |= kMouseHeldInCharacter;
    // The held flags and the capture must be in place before the switch: the handle and translate
    // cases run their message loops inside it, and OnMouseMove ignores moves unless both flags are
    // set. The capture keeps moves and the release coming when the mouse leaves the window.
    buttonHeld = true;
    win::SetCapture(window);
    switch (ToolMode) {
    case kModeSkeletalEdit:
        if (RightOrShiftHeld())
            ToggleHandleLockAtMouse();
        else
            HandleButtonDown();
        return;
    case kModeTranslate:
        TranslateButtonDown();
        return;
    case kModeRotate:
        RotateButtonDown();
        return;
    case kModeScale:
        ScaleButtonDown();
        return;
    case kModeMarkStride:
    case kModeMarkWheel:
        MarkButtonDown();
        return;
    case kModeMove:
        PanButtonDown();
        return;
    case kModeTurn:
        TurnButtonDown();
        return;
    case kModeZoom:
        ZoomButtonDown();
        return;
    case kToolModeRenderArea:
    case kToolModePreviewArea:
        if (RightOrShiftHeld())
            BeginRubberBand();
        return;
    default:
        return;
    }
}

void SkeletalWindow::OnMouseMove() {
    if (!buttonHeld || (MouseKeyState & kMouseHeldInCharacter) == 0 || actionState == nullptr)
        return;
    // A redraw during the drag may take the button's release off the queue: the drag ended
    // there.
    const bool armed = IsMouseAbortArmed();
    FollowMouse();
    // The abort was armed before the move and is not afterwards, so the release was consumed on
    // the way. buttonHeld is tested because an OnButtonUp that already ran has cleared it, and the
    // drag must not be ended twice.
    if (armed && !IsMouseAbortArmed() && buttonHeld) {
        OnButtonUp();
        MouseKeyState &= static_cast<std::uint16_t>(~kMouseLeft);
    }
}

void SkeletalWindow::FollowMouse() {
    switch (ToolMode) {
    case kModeSkeletalEdit:
        HandleMouseMove();
        return;
    case kModeTranslate:
        TranslateMouseMove();
        return;
    case kModeRotate:
        RotateMouseMove();
        return;
    case kModeScale:
        ScaleMouseMove();
        return;
    case kModeMarkStride:
    case kModeMarkWheel:
        MarkMouseMove();
        return;
    case kModeMove:
        PanMouseMove();
        return;
    case kModeTurn:
        TurnMouseMove();
        return;
    case kModeZoom:
        ZoomMouseMove();
        return;
    case kToolModeRenderArea:
    case kToolModePreviewArea:
        TrackRubberBand();
        return;
    default:
        return;
    }
}

void SkeletalWindow::OnButtonUp() {
    win::ReleaseCapture();
    const bool held = buttonHeld;
    // Cleared before the tool's own ending runs, so a second release finds nothing held. It then
    // skips the switch but still lets go of the capture and returns to the edit mode.
    buttonHeld = false;
    if (held && actionState != nullptr) {
        switch (ToolMode) {
        case kModeSkeletalEdit:
            HandleButtonUp();
            break;
        case kModeTranslate:
            // Ends the loop in TranslateButtonDown, which is still on the stack below this call.
            // The final skeleton update and redraw happen there, once this function has returned.
            actionState->ik->active = 0;
            SetMouseAbortArmed(false);
            SetModified(true);
            break;
        case kModeRotate:
        case kModeScale:
            EndKeyedDrag();
            break;
        case kModeMarkStride:
        case kModeMarkWheel:
            MarkButtonUp();
            break;
        case kModeMove:
            PanButtonUp();
            break;
        case kModeTurn:
            TurnButtonUp();
            break;
        case kModeZoom:
            ZoomButtonUp();
            break;
        case kToolModeRenderArea:
        case kToolModePreviewArea:
            EndRubberBand();
            break;
        default:
            break;
        }
    }
    // Must follow the switch, which picks the ending by ToolMode; MarkButtonUp also reads ToolMode
    // to tell a wheel from a stride.
    BackToEdit();
    MouseKeyState &= static_cast<std::uint16_t>(~kMouseHeldInCharacter);
    SetCursorByName("WakeUp");
}

// ---- handles ----------------------------------------------------------------------------

void SkeletalWindow::ToggleHandleLockAtMouse() {
    IkHandle* picked = PickNearestHandle(*actionState->ik, *this, mouseX, mouseY);
    if (picked == nullptr)
        return;
    RecordUndo(kUndoNone);
    DrawSkeletonEverywhere(kSkeletonHide);
    ToggleLock(HandleBone(picked));
    DrawSkeletonEverywhere(kSkeletonShow);
}

// With a current handle and no Ctrl, the press drags that handle wherever the mouse is. Otherwise
// the nearest handle is picked, and a press that finds none does nothing more. Ctrl only changes
// which handle is current and returns without a drag; a plain press goes on to HandleDragLoop.
void SkeletalWindow::HandleButtonDown() {
    IkWork& work = *actionState->ik;
    handleDrag = HandleDrag{};
    handleDrag.downX = mouseX;
    handleDrag.downY = mouseY;
    work.step = kDragTolerance;
    IkHandle* current = work.draggedHandle;
    const bool ctrl = (MouseKeyState & kMouseCtrl) != 0;
    if (current == nullptr || ctrl) {
        IkHandle* picked = PickNearestHandle(work, *this, mouseX, mouseY);
        if (picked == nullptr)
            return;
        // The old handle loses its marks before the new one gets them, so two handles are not left
        // marked as current. When Ctrl picks the current handle again, this has already cleared
        // its flags and only the pointer remains to be reset.
        if (current != nullptr)
            current->flags &= static_cast<std::uint16_t>(~(kHandleCurrent | kHandleKeptCurrent));
        if (ctrl) {
            // Ctrl keeps a handle current across drags, or lets the current one go.
            if (picked == current) {
                work.draggedHandle = nullptr;
                DrawSkeletonEverywhere(kSkeletonShow);
                return;
            }
            picked->flags |= kHandleCurrent | kHandleKeptCurrent;
            work.draggedHandle = picked;
            editState->selected = HandleBone(picked);
            SelectionChanged();
            RedrawFigureWindows();
            return;
        }
        picked->flags |= kHandleCurrent;
        work.draggedHandle = picked;
        current = picked;
    }
    Segment* bone = HandleBone(current);
    Segment* old = editState->selected;
    editState->selected = bone;
    // The earlier selection is kept for HandleButtonUp to show again. It is left out when it is
    // the chain's root segment, the handle's bone or anything below that bone.
    pendingSegment = old != nullptr && old != current->segment && old != bone &&
                             !InSubtree(bone, old)
                         ? old
                         : nullptr;
    HandleDragLoop(current);
}

// Messages and solver steps take turns here. Dispatched moves reach HandleMouseMove, which only
// sets the target; the solving and redrawing are done in this loop. The release reaches
// HandleButtonUp in the same way, and the code after the loop then settles and redraws the figure.
void SkeletalWindow::HandleDragLoop(IkHandle* handle) {
    IkWork& work = *actionState->ik;
    Segment* chainRoot = handle->segment;
    // HandleMouseMove ignores moves while this is zero, and OnButtonDown ignores presses while it
    // is not, so it must be set before the first message is taken.
    work.active = 1;
    // The root of the chain stands in as the selection while the drag runs; the handle's bone is
    // selected again at the end.
    editState->selected = chainRoot;
    lastRedraw = GetTicks60();
    bool recorded = false;
    int idle = 0;
    while (work.active != 0) {
        const int taken = TakeMessage(false);
        if (taken < 0)
            break;
        if (taken == 0) {
            // Before the first movement there is nothing to solve, so the loop sleeps until a
            // message comes. With the mouse at rest after a move, 60 passes raise idle from 0 to
            // 60, each trying a solver step; the next pass waits here and then starts counting
            // from 0 again. This lets the chain settle without keeping the processor busy.
            if (!handleDrag.moved || idle >= kIdleSolverSteps) {
                if (TakeMessage(true) < 0)
                    break;
                idle = 0;
                continue;
            }
            ++idle;
        } else {
            idle = 0;
        }
        // The message just handled may have been the release, so active is tested again before any
        // solving.
        if (!handleDrag.moved || work.active == 0)
            continue;
        if (!recorded) {
            // What the undo puts back, before the first key of the drag.
            RecordUndo(kUndoIkDrag);
            InvalidateModel();
            HideSegment(chainRoot);
            recorded = true;
        }
        // A zero result skips the redraw, but the loop carries on and still answers messages.
        if (SolveIk(work) == 0)
            continue;
        const std::int32_t now = GetTicks60();
        // The comparison includes equality: after a redraw at tick 100, tick 103 is still skipped
        // and tick 104 draws.
        if (now - lastRedraw <= kRedrawTicks)
            continue;
        lastRedraw = now;
        if (RealTime()) {
            HideSegment(chainRoot);
            EnforceJointLimits(figure, actionState);
        }
        // The last argument follows the real-time flag here; the call after the loop passes true
        // in either case.
        SolveHangingChains(figure, *actionState, chainRoot, RealTime());
        if (RealTime())
            ShowSegment(chainRoot);
        DrawChainEverywhere(kSkeletonHide);
        DrawChainEverywhere(kSkeletonShow);
    }
    // Leaving the loop because of a quit does not clear this, and a value left set would make
    // OnButtonDown refuse every later press.
    work.active = 0;
    // A press and release without movement skips this block, so it leaves the pose and the
    // modified mark alone.
    if (handleDrag.moved) {
        // The chain where the drag left it, keyed within the joint limits, however the
        // redraws fell.
        work.draggedHandle = handle;
        EnforceJointLimits(figure, actionState);
        SolveHangingChains(figure, *actionState, chainRoot, true);
        SetModified(true);
        DrawSkeletonEverywhere(kSkeletonHide);
        UpdateSkeleton(figure, actionState);
    }
    // A handle chosen by a plain press is current for this drag only. One kept by Ctrl stays in
    // draggedHandle, so the next plain press drags it again.
    if ((handle->flags & kHandleKeptCurrent) == 0) {
        handle->flags &= static_cast<std::uint16_t>(~kHandleCurrent);
        work.draggedHandle = nullptr;
    }
    work.pulledHandle = nullptr;
    InvalidateModel();
    editState->selected = HandleBone(handle);
    SelectionChanged();
    RedrawFigureWindows();
    ShowValueBoxes();
}

void SkeletalWindow::HandleMouseMove() {
    IkWork& work = *actionState->ik;
    IkHandle* handle = work.draggedHandle;
    if (work.active == 0 || handle == nullptr)
        return;
    // A move message at the very point of the press does not start the drag. Once the drag has
    // moved, coming back to that point counts like any other position.
    if (!handleDrag.moved && mouseX == handleDrag.downX && mouseY == handleDrag.downY)
        return;
    // The mouse gives only two coordinates, so the third comes from the handle's own depth in the
    // view.
    const Vector3 point = MouseAtDepthOf(*this, mouseX, mouseY, handle->position);
    // Done only on the first real move, before TrackHandle is given the new target.
    if (!handleDrag.moved)
        DrawSkeletonEverywhere(kSkeletonHide);
    TrackHandle(work, handleDrag, point);
}

void SkeletalWindow::HandleButtonUp() {
    SetMouseAbortArmed(false);
    IkWork& work = *actionState->ik;
    // During a drag this runs inside the loop's message dispatch, so the final solving in
    // HandleDragLoop comes after it. After a Ctrl press or a miss there is no such loop.
    EndHandleDrag(work, handleDrag);
    if (Segment* pending = pendingSegment) {
        pendingSegment = nullptr;
        ShowSegment(pending);
    }
}

// ---- translate, rotate and scale --------------------------------------------------------

void SkeletalWindow::TranslateButtonDown() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    IkWork& work = *actionState->ik;
    UpdateFigurePose(figure, CurrentFrame, true);
    translateDrag = BeginSkeletalTranslate(*this, *editState, *s, mouseX, mouseY);
    // Recorded at the press, before any move can key the segment. The handle drag instead waits
    // for the first movement.
    RecordUndo(kUndoTranslation);
    work.step = kDragTolerance;
    work.active = 1;
    SetMouseAbortArmed(true);
    // The moves themselves are handled by TranslateMouseMove during the dispatch. This loop only
    // lets the hanging chains follow after each message, until OnButtonUp clears active.
    while (work.active != 0) {
        if (!DispatchOneMessage())
            break;
        // Tested again because the message just dispatched may have ended the drag.
        if (work.active != 0 && HasHangingChains(s))
            SolveHangingChains(figure, *actionState, s, true);
    }
    work.active = 0;
    DrawSkeletonEverywhere(kSkeletonHide);
    UpdateBoneOrientation(figure, actionState, s);
    UpdateSkeleton(figure, actionState);
    RedrawFigureWindows();
}

void SkeletalWindow::TranslateMouseMove() {
    Segment* s = editState->selected;
    if (s == nullptr || actionState->ik->active == 0)
        return;
    // The skeleton and segment are hidden while they still have the old pose and shown after the
    // new one is in place. Changing the pose first would hide them at the wrong position.
    DrawSkeletonEverywhere(kSkeletonHide);
    HideSegment(s);
    if (SkeletalTranslateTo(translateDrag, *this, s, mouseX, mouseY, Keys(), CharacterFlags,
                            actionState->currentFrame, actionState->actionEntry))
        ShowValueBoxes();
    InvalidateModel();
    UpdateSkeleton(figure, actionState);
    ShowSegment(s);
    DrawSkeletonEverywhere(kSkeletonShow);
}

void SkeletalWindow::RotateButtonDown() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    UpdateFigurePose(figure, CurrentFrame, true);
    // Each move is worked out from this saved rotation and mouse position. No loop runs here: the
    // function returns and later moves arrive through OnMouseMove.
    rotateDrag = BeginRotate(s->pose.rotation, mouseX, mouseY);
    HideSegment(s);
    DrawSkeletonEverywhere(kSkeletonHide);
    SetMouseAbortArmed(true);
}

void SkeletalWindow::RotateMouseMove() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    HideSegment(s);
    SkeletalRotateTo(rotateDrag, s, mouseX, mouseY, Keys(), CharacterFlags,
                     actionState->currentFrame, actionState->actionEntry);
    InvalidateModel();
    ShowSegment(s);
    ShowValueBoxes();
}

void SkeletalWindow::ScaleButtonDown() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    UpdateFigurePose(figure, CurrentFrame, true);
    // Only the horizontal mouse position is kept, so vertical movement has no effect on the scale.
    scaleDrag = ScaleDrag{s->pose.scale, mouseX};
    HideSegment(s);
    SetMouseAbortArmed(true);
}

void SkeletalWindow::ScaleMouseMove() {
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    HideSegment(s);
    SkeletalScaleTo(scaleDrag, s, mouseX, CharacterFlags, actionState->currentFrame,
                    actionState->actionEntry);
    InvalidateModel();
    ShowSegment(s);
    ShowValueBoxes();
}

// The moves have already changed the segment, so this only marks the document as modified and
// brings the skeleton and windows up to date. The abort is disarmed even when no segment is
// selected.
void SkeletalWindow::EndKeyedDrag() {
    SetMouseAbortArmed(false);
    Segment* s = editState->selected;
    if (s == nullptr)
        return;
    HideSegment(s);
    SetModified(true);
    ShowSegment(s);
    UpdateSkeleton(figure, actionState);
    RedrawFigureWindows();
}

// ---- strides ----------------------------------------------------------------------------

void SkeletalWindow::MarkButtonDown() {
    ActionEntry* entry = actionState->actionEntry;
    // Right button or Shift chooses the end mark. The choice is fixed at the press and holds for
    // the whole drag, even if the key is let go.
    endMark = RightOrShiftHeld();
    SetStrideFrame(*entry, endMark, actionState->currentFrame);
    // Places the mark at once, so a click without movement also sets it.
    MarkMouseMove();
}

void SkeletalWindow::MarkMouseMove() {
    ActionEntry* entry = actionState->actionEntry;
    ViewDrawScope scope(*this);
    SetCurrentMatrix(viewMatrix);
    // The marks are drawn with true at their old places before PlaceStrideMark moves one, and with
    // false at the new places afterwards. Both passes use the same matrix and canvas.
    DrawStrideMarks(*entry, *this, scope.Context().canvas, true);
    PlaceStrideMark(*entry, endMark, *this, mouseX, mouseY);
    DrawAxisCross(scope.Context());
    DrawStrideMarks(*entry, *this, scope.Context().canvas, false);
}

void SkeletalWindow::MarkButtonUp() {
    ActionEntry* entry = actionState->actionEntry;
    // The length is measured once, at the release, from the marks as the drag left them. The two
    // modes share the marks and differ only in how they measure.
    entry->strideLength =
        ToolMode == kModeMarkWheel ? WheelLengthOfMarks(*entry) : StrideLengthOfMarks(*entry);
    entry->flags |= kActionStrideChanged;
}

// ---- the arrow keys ---------------------------------------------------------------------

void SkeletalWindow::NudgeSelected(int dx, int dy) {
    Segment* s = editState->selected;
    if (s == nullptr || actionState->ik == nullptr)
        return;
    UpdateFigurePose(figure, CurrentFrame, true);
    // The arrow keys turn the segment in the rotate mode and move it in every other mode.
    if (ToolMode == kModeRotate) {
        DrawSkeletonEverywhere(kSkeletonHide);
        HideSegment(s);
        NudgeSkeletalRotation(*this, figure, *actionState, s, dx, dy);
        editState->selected = s;
        UpdateSkeleton(figure, actionState);
        RedrawFigureWindows();
        ShowValueBoxes();
        return;
    }
    HideSegment(s);
    // The value boxes, the modified mark and the skeleton are updated only when the nudge reports
    // that it did something.
    if (NudgeSkeletalTranslation(*this, *editState, s, dx, dy, CharacterFlags,
                                 actionState->currentFrame, actionState->actionEntry)) {
        ShowValueBoxes();
        InvalidateModel();
        ShowSegment(s);
        SetModified(true);
        DrawSkeletonEverywhere(kSkeletonHide);
        UpdateBoneOrientation(figure, actionState, s);
        UpdateSkeleton(figure, actionState);
        DrawSkeletonEverywhere(kSkeletonShow);
    }
}
