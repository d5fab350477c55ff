// The spine window: its object, its commands where they differ from the muscle window's, its
// mouse and the channel editor on its spine points.

#include "action/ui/SpineWindow.h"

#include "action/ActionEditState.h"
#include "action/ActionFile.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/FrameFiles.h"
#include "action/SkeletalEdit.h"
#include "action/Spine.h"
#include "action/ui/ChannelWindow.h"
#include "action/ui/OpenFrameDialog.h"
#include "app/BusyCursor.h"
#include "app/Controls.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/Notifications.h"
#include "app/Panels.h"
#include "app/Polls.h"
#include "base/Files.h"
#include "base/StringTable.h"
#include "choreography/ActionEntry.h"
#include "figure/ui/PanelTables.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"
#include "sculpt/EditContext.h"
#include "sculpt/EditState.h"
#include "sculpt/ModelView.h"
#include "sculpt/PointSelection.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/ui/SculptWindow.h"

#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using namespace spine;

constexpr std::uint16_t kNoSpineSelected = 223;
constexpr std::uint16_t kAskAssignSpine = 224;
constexpr std::uint16_t kTroubleOpeningSpineFrame = 225;
constexpr std::uint16_t kTroubleSavingSpineFrame = 226;
constexpr std::uint16_t kNothingInPasteBuffer = 257;
constexpr std::uint16_t kNoSpinePointSelected = 258;
constexpr std::uint16_t kTroubleOpeningChannel = 202;
constexpr std::uint16_t kFirstModeText = 400;
constexpr char kPasteBuffer[] = "paste";
constexpr char kSpineChannelTitle[] = "Spine Channel";
// The pose holds scale as a fraction and the panel shows percent, so 1.5 appears as 150.
constexpr float kPercent = 100.0f;

constexpr std::uint32_t kMoveAxes = kMoveX | kMoveY | kMoveZ;
constexpr std::uint32_t kScaleAxes = kScaleX | kScaleY | kScaleZ;
constexpr std::uint32_t kRotateAxes = kRotateX | kRotateY | kRotateZ;
// Indexed by axis in the order of AxisOf and of the translate channels: 0 is X, 1 is Y, 2 is Z.
constexpr std::uint32_t kMoveLimits[3] = {kMoveX, kMoveY, kMoveZ};

// One drag state serves all spine windows. The button-down handlers fill it and the move handlers
// read it, and a window's own keyedDrag tells whether its press filled it.
SpineDrag Drag;

bool IsCommit(std::uint16_t code) {
    return code == EditCommitCode;
}

bool Dragging() {
    return (MouseKeyState & kMouseDragging) != 0;
}

// Cuts toward zero, so 7.9 gives 7. The result must fit in 16 bits.
std::int16_t WholeFrame(float frame) {
    return static_cast<std::int16_t>(std::trunc(frame));
}

// Gives the place of the id in the three fields, 0 to 2, which callers add to a channel base, or
// -1 when it is not among them.
int IndexOf(const std::uint16_t (&ids)[3], std::uint16_t id) {
    const auto at = std::find(std::begin(ids), std::end(ids), id);
    return at != std::end(ids) ? static_cast<int>(at - std::begin(ids)) : -1;
}

// Any axis other than 0 or 1 reads z, so callers must keep to 0 to 2.
float AxisOf(const Vector3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

} // namespace

// ---- the object -----------------------------------------------------------------------------

SpineWindow::SpineWindow() {
    // The kind must be right from the start: the window walks select by it and then cast the
    // object to a window class without further checks.
    kind = kKindSpine;
    std::snprintf(menuName, sizeof menuName, "%s", "MenuSpine");
    buttonBar = PanelSpec{SpineButtonBarTable(), 0, 0, 0, 0, 0, 0};
    toolsPanel = PanelSpec{SpineToolsTable(), 62, 125, 260, 261,
                           action_window::kToolPanelCommand, action_window::kToolPanelCommand};
    infoPanel = PanelSpec{SpineInfoTable(), 107, 295, 262, 263,
                          action_window::kInfoPanelCommand, action_window::kInfoPanelCommand};
}

SpineWindow* RegisterSpineWindow() {
    return RegisterWindowObject<SpineWindow>();
}

// Adds nothing to the muscle window's set-up. What makes the window a spine window was set by its
// constructor.
bool InitSpineWindow(SpineWindow* window, Segment* segment, ActionEntry* entry, float frame, int x,
                     int y, int width, int height, int showMode) {
    return InitMuscleWindow(window, segment, entry, frame, x, y, width, height, showMode);
}

std::int16_t OpenSpineWindow(Segment* segment, ActionEntry* entry) {
    return OpenModelWindow(kKindSpine, segment, entry);
}

bool OpenSpineViewWindow(Segment* segment, ActionEntry* entry, float frame, std::uint16_t view) {
    return OpenModelWindowInView(kKindSpine, segment, entry, frame, view) != nullptr;
}

void RetitleSpineWindows(MuscleWindow& window) {
    // The window travels as the untyped argument and is cast back to the same type. Returning 1
    // for each object lets the walk go on to the next.
    ForEachWindow(kKindSpine, nullptr, &window, [](Window* object, void* argument) {
        if (static_cast<MuscleWindow*>(argument)->ShowsSameData(object))
            static_cast<MuscleWindow*>(object)->UpdateTitle();
        return 1;
    });
}

// The cell may exist with no point in it, as after ClearSpine, so SpineLinkOf has to accept null.
SpinePoint* SpineWindow::CurrentSpinePoint() const {
    return spineCell != nullptr ? SpineLinkOf(spineCell->point) : nullptr;
}

void SpineWindow::RedrawActionWindows() {
    RefreshSiblingViews(1);
    ForEachWindow(0, this, this, [](Window* object, void* argument) -> int {
        auto* caller = static_cast<SpineWindow*>(argument);
        const std::uint16_t k = object->kind;
        // This test must come before the casts below, since the walk is asked for kind 0 and can
        // pass in windows of other classes.
        if (k != kKindSkeletal && k != kKindMuscle && k != kKindSpine)
            return 1;
        // Windows showing the same data are left out because the sibling refresh above has dealt
        // with them. What remains are windows that share the action state but show something else,
        // such as the figure.
        if (static_cast<View*>(object)->ActionState() == caller->actionState &&
            !caller->ShowsSameData(object))
            object->Draw(1);
        return 1;
    });
    // Drawing the other windows can leave another view's matrix current, so this window's own is
    // set again for whatever follows.
    SetCurrentMatrix(viewMatrix);
}

// ---- commands -------------------------------------------------------------------------------

void SpineWindow::RunKindCommand(std::uint16_t command, std::uint16_t code) {
    RunSpineCommand(command, code);
}

bool SpineWindow::RequireSpine() {
    if (segment->spineSpline != nullptr)
        return true;
    MessageBoxById(kProductCaption, kNoSpineSelected, kBoxInformation);
    return false;
}

// Besides telling the user, it goes back to edit mode, where a click can choose a spine point.
bool SpineWindow::RequireSpinePoint() {
    if (CurrentSpinePoint() != nullptr)
        return true;
    MessageBoxById(kProductCaption, kNoSpinePointSelected, kBoxInformation);
    BackToEdit();
    return false;
}

// The common ending of cut, paste and delete, run after the keys themselves have changed so that
// the channel windows draw the new ones.
void SpineWindow::KeysChanged() {
    RedrawChannelWindows();
    SetModified(true);
    RefreshSiblingViews(0);
}

// Needs an action state, which it reads before looking at the command. A command handled in the
// switch returns there; what falls out of it may be the id of a panel field.
void SpineWindow::RunSpineCommand(std::uint16_t command, std::uint16_t code) {
    ActionEntry* entry = actionState->actionEntry;
    const float frame = actionState->currentFrame;
    switch (command) {
    case kUndoCommand:
        Undo();
        return;
    case kCutCommand:
    case kCopyCommand:
        if (!RequireSpine())
            return;
        // Cut and copy share the write, which must come before the deletion or the buffer would
        // miss the keys being cut. At frame 7.5 the write gets 7.5, while the deletion works on
        // whole frame 7.
        WriteSpineFrame(kPasteBuffer, segment, frame);
        if (command == kCutCommand) {
            DeleteSpineKeysAtFrame(segment, WholeFrame(frame));
            KeysChanged();
        }
        return;
    case kPasteCommand:
        if (!RequireSpine())
            return;
        // Pasted keys land on the whole frame, so pasting at 7.5 keys frame 7. A failed read is
        // taken as an empty buffer, and the action is not marked changed.
        if (!ReadSpineFrame(kPasteBuffer, segment, static_cast<float>(WholeFrame(frame)), entry)) {
            MessageBoxById(kProductCaption, kNothingInPasteBuffer, kBoxInformation);
            return;
        }
        KeysChanged();
        return;
    case kDeleteCommand:
        if (!RequireSpine())
            return;
        DeleteSpineKeysAtFrame(segment, WholeFrame(frame));
        KeysChanged();
        return;
    case kClearCommand:
        ClearSpine();
        return;
    case kSaveCommand:
        SaveSpine();
        return;
    case kOpenFrameCommand: {
        if (!RequireSpine())
            return;
        const String chosen =
            RunOpenFrameDialog(FrameKind::kSpine, MotionFrameFolder(segment, "spine"));
        // An empty name means no frame was chosen, and the command ends without touching the spine
        // or the modified state.
        if (chosen.Length() == 0)
            return;
        if (!ReadSpineFrame(chosen.FileNamePart(), segment, static_cast<float>(WholeFrame(frame)),
                            entry)) {
            MessageBoxById(kProductCaption, kTroubleOpeningSpineFrame, kBoxInformation);
            return;
        }
        SetModified(true);
        RefreshSiblingViews(0);
        RecordUndo(kUndoNothing);
        return;
    }
    case kSaveFrameCommand:
        if (RequireSpine() && !SaveSpineFrame(segment, frame))
            MessageBoxById(kProductCaption, kTroubleSavingSpineFrame, kBoxInformation);
        return;
    case kNewWindowCommand:
        OpenSpineWindow(segment, entry);
        return;
    case kCloseCommand:
        OnClose();
        return;
    case action_window::kInsertFramesCommand:
    case action_window::kDeleteFramesCommand:
        InsertOrDeleteFrames(command == action_window::kInsertFramesCommand);
        return;
    case action_window::kRevertCommand:
        Revert();
        return;
    case kPreviousKeyTool:
    case kNextKeyTool:
        StepToKey(command == kNextKeyTool);
        return;
    case kMakeSpineTool:
        MakeSpine();
        return;
    case kTranslateTool:
        TransformTool(kTranslateTool, kModeSpineTranslate, kMoveAxes, "Translate");
        return;
    case kScaleTool:
        TransformTool(kScaleTool, kModeScale, kScaleAxes, "Scale");
        return;
    case kRotateTool:
        TransformTool(kRotateTool, kModeRotate, kRotateAxes, "Rotate");
        return;
    case kChannelTool:
        OpenSpineChannel();
        return;
    default:
        break;
    }
    // A field id keys a value only when it arrives with the commit code; with other codes it is
    // ignored.
    if (IsCommit(code))
        TypedValue(command);
}

// The mode is entered only with a current spine point and when the tool's axes pass the
// AxisEnabled test. The first check gives a message, the second stops silently.
void SpineWindow::TransformTool(std::uint16_t tool, std::int16_t mode, std::uint32_t axes,
                                const char* cursor) {
    if (!RequireSpinePoint() || !AxisEnabled(axes))
        return;
    EnterMode(tool, mode, cursor, kKindSpine);
}

void SpineWindow::ClearSpine() {
    ClearSegmentSpine(segment, actionState->actionEntry);
    // The point no longer stands for a spine point once the spine is cleared. The cell is shared
    // with other windows of the segment and entry, so they lose their current point as well.
    if (spineCell != nullptr)
        spineCell->point = nullptr;
    ResetChannelEditors(kKindSpine);
    SetModified(true);
    RefreshSiblingViews(0);
}

void SpineWindow::SaveSpine() {
    if (!RequireSpine())
        return;
    if (SavedWholeAction())
        return;
    ActionEntry* entry = actionState->actionEntry;
    const SpineSegmentRecord* record =
        FindSpineSegmentRecord(FindLoadedSpines(entry->actionFile), segment);
    // The write below takes the id of the spline's first point and the record's slots, so a spline
    // without points or a segment without a record is turned away here.
    if (record == nullptr || segment->spineSpline->first == nullptr)
        return;
    // There must be no return between this call and WakeUpCursor, or the busy cursor would stay.
    SnoozeCursor();
    const bool written = WriteSpineChannels(
        SegmentMotionFile(segment, entry->actionFile, MotionKind::kSpine),
        segment->spineSpline->first->id, record->slots, entry->actionFrames, segment->boundsMin,
        segment->boundsMax);
    WakeUpCursor();
    // A file that was not written leaves the action changed, for the scene's question.
    if (written)
        SetModified(false);
}

// Tests the point itself instead of using RequireSpinePoint, so a missing point gives the message
// but leaves the mouse mode alone. OpenChannelWindow answers 0 for success.
void SpineWindow::OpenSpineChannel() {
    SpinePoint* point = CurrentSpinePoint();
    if (point == nullptr) {
        MessageBoxById(kProductCaption, kNoSpinePointSelected, kBoxInformation);
        return;
    }
    ChannelSet* set = SpineSetForKeying(point, segment, actionState->actionEntry);
    if (set == nullptr ||
        OpenChannelWindow(set, kSpineChannelTitle, SpineChannelNames(), this) != 0)
        MessageBoxById(kProductCaption, kTroubleOpeningChannel, kBoxInformation);
}

void SpineWindow::InsertOrDeleteFrames(bool insert) {
    if (!RequireSpine())
        return;
    std::int16_t count = 0;
    if (AskFrameCount(insert, &count)) {
        // ShiftSpineKeys is not told which command ran, so the count filled by AskFrameCount has
        // to carry the direction.
        ShiftSpineKeys(segment, WholeFrame(actionState->currentFrame), count);
        RedrawChannelWindows();
    }
    SetModified(true);
    RefreshSiblingViews(0);
}

// Returns false without marking the action changed when no spine was made. It does not redraw,
// which is left to the caller.
bool SpineWindow::MakeSpine() {
    if (MakeSelectedSplineSpine(*segment, *editState, actionState->currentFrame) !=
        SpineMaking::kMade)
        return false;
    SetModified(true);
    return true;
}

// ---- frames ---------------------------------------------------------------------------------

void SpineWindow::SetFrame(float frame) {
    // Stored first, because the redraws and panel fields that follow show the state at this frame.
    // The undo kind is reset at the end, so a position undo from the former frame is not offered
    // here.
    actionState->currentFrame = frame;
    ShowFrameFields();
    RedrawActionWindows();
    ShowTransformBoxes();
    RecordUndo(kUndoNothing);
}

void SpineWindow::StepToKey(bool next) {
    const float frame = actionState->currentFrame;
    const std::int16_t key = next ? NextSpineKeyFrame(segment, WholeFrame(frame))
                                  : PrevSpineKeyFrame(segment, WholeFrame(frame));
    const float k = static_cast<float>(key);
    // A key is taken only if it lies strictly in the direction asked. At frame 7.5 a key at 7
    // counts as previous but not as next, and when no key lies further on the frame stays put.
    if (next ? k > frame : k < frame)
        SetFrame(k);
}

// ---- typed values and keys ------------------------------------------------------------------

void SpineWindow::TypedValue(std::uint16_t id) {
    const ActionModelControls& c = Controls();
    const int position = IndexOf(c.position, id);
    const int scale = IndexOf(c.scaleFields, id);
    const int rotate = IndexOf(c.rotateFields, id);
    // Ids that belong to none of the nine fields end here, before the undo kind is touched.
    if (position < 0 && scale < 0 && rotate < 0)
        return;
    SpinePoint* point = CurrentSpinePoint();
    if (point == nullptr)
        return;
    RecordUndo(kMuscleUndoPositions);
    const float value = ReadPanelField(InfoPanelWindow(), id);
    int channel = 0;
    if (position >= 0) {
        // The field's place is added to the first channel of its group, so the Y position box, at
        // place 1, keys kSpineTranslateChannel + 1.
        channel = kSpineTranslateChannel + position;
    } else if (scale >= 0) {
        channel = kSpineScaleChannel + scale;
        ShowPanelField(InfoPanelWindow(), id, value);
    } else {
        // The X box keys "Z Rotate", the Y box "X Rotate", the Z box "Y Rotate".
        constexpr int kRotateChannels[3] = {kSpineRotateChannel + 2, kSpineRotateChannel,
                                            kSpineRotateChannel + 1};
        channel = kRotateChannels[rotate];
    }
    // When no key is set the action is not marked changed and nothing is redrawn.
    if (!SetSpineKey(channel, point, actionState->currentFrame, value, segment,
                     actionState->actionEntry))
        return;
    SetModified(true);
    RefreshRelatedWindows();
}

void SpineWindow::ArrowKey(int dx, int dy) {
    SpinePoint* point = CurrentSpinePoint();
    if (point == nullptr)
        return;
    RecordUndo(kMuscleUndoPositions);
    const Vector3 step = ArrowStep(*this, dx, dy);
    for (int axis = 0; axis < 3; ++axis) {
        // An axis whose move limit is switched off gets no key, so its channel keeps its shape.
        if ((SculptFlags & kMoveLimits[axis]) == 0)
            continue;
        // The key holds the full translation, not the step: a point at 4 moved by 0.5 is keyed at
        // 4.5. A refused key ends the loop, and keys already set on earlier axes remain.
        if (!SetSpineKey(kSpineTranslateChannel + axis, point, actionState->currentFrame,
                         AxisOf(point->pose.translation, axis) + AxisOf(step, axis), segment,
                         actionState->actionEntry))
            break;
    }
    ShowPointPosition(&step);
    SetModified(true);
    RefreshSiblingViews(0);
}

// ---- undo -----------------------------------------------------------------------------------

int SpineWindow::Undo() {
    if (editState->undoKind == kMuscleUndoPositions)
        RefreshSiblingViews(1);
    return 1;
}

int SpineWindow::RecordUndo(int kind) {
    // A spine drag keys as it goes; its undo only draws the windows again.
    editState->undoKind = static_cast<std::int16_t>(kind);
    return 1;
}

// ---- the mouse ------------------------------------------------------------------------------

void SpineWindow::GetModeHelp(String* help) {
    switch (ToolMode) {
    case kToolModeHelp:
    case kModeEdit:
    case kModeSpineTranslate:
    case kModePan:
    case kModeRenderArea:
    case kModePreview:
    case kModeRotate:
    case kModeScale:
    case kModeTurn:
    case kModeZoom:
        // The help text's id is the first id plus the mode, so the spine translate mode, 12, reads
        // string 412. A mode added to the list above needs a string at its own offset.
        help->Assign(ResString(static_cast<std::uint16_t>(kFirstModeText + ToolMode)));
        return;
    default:
        help->Assign(String(" "));
        return;
    }
}

// Starts the press that OnMouseMove and OnButtonUp carry on. It needs both the action state and
// the segment, since the handlers use them without further checks.
void SpineWindow::OnButtonDown() {
    if (actionState == nullptr || segment == nullptr)
        return;
    BeginPress();
    // Cleared on every press, so one that finds no spine point cannot go on with the drag of an
    // earlier press.
    keyedDrag = false;
    switch (ToolMode) {
    case kModeGroupRect:
        GroupButtonDown();
        return;
    case kModeEdit:
        EditDown();
        return;
    case kModeSpineTranslate:
        TranslateDown();
        return;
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

void SpineWindow::OnMouseMove() {
    // Handlers that want no drag after the press clear the dragging flag, and this test then drops
    // the moves that follow.
    if (!Dragging() || actionState == nullptr)
        return;
    switch (ToolMode) {
    case kModeGroupRect:
        GroupMouseMove();
        return;
    case kModeSpineTranslate:
        TranslateMove();
        return;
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

void SpineWindow::OnButtonUp() {
    // The capture is given up before any test, so even a release that is otherwise ignored cannot
    // leave the mouse tied to this window.
    win::ReleaseCapture();
    if (!pressed || actionState == nullptr)
        return;
    // Cleared before the handlers run, so a second release without a new press does nothing.
    pressed = false;
    switch (ToolMode) {
    case kModeGroupRect:
        GroupButtonUp();
        break;
    case kModeSpineTranslate:
    case kModeRotate:
    case kModeScale:
        KeyedDragUp();
        break;
    default:
        ViewModeStep(MouseStep::kUp);
        break;
    }
    EndPress();
}

// Picks the point under the mouse, makes it current and, if it follows a spine point, stores it in
// the shared cell. If it does not, the user is offered to make its spline the spine.
void SpineWindow::EditDown() {
    EditContext context = Context();
    SculptEditState& state = *editState;
    DropAutoSelection(context);
    Spline* base = *BaseSplines(context);
    PointTwin picked;
    // Mouse coordinates are turned into offsets from the view's centre with y upward. With the
    // centre at (200, 150), a click at (230, 130) looks for a point at (30, 20).
    if (base == nullptr ||
        !PickDisplayPoint(*this, base, *DisplaySplines(context),
                          static_cast<float>(mouseX - centreX),
                          static_cast<float>(centreY - mouseY), &picked)) {
        // A miss ends the drag and keeps the former current point and the cell as they were.
        MouseKeyState &= static_cast<std::uint16_t>(~kMouseDragging);
        return;
    }
    // Must come before the current point changes, since it is given no span and has to work from
    // the current one. The new span is shown once the point and the selection are settled.
    HideCurrentSpan();
    state.currentPoint = picked.base;
    state.currentDisplayPoint = picked.display;
    PickCurrentSpan(*this, mouseX - centreX, centreY - mouseY, state.currentPoint,
                    state.currentDisplayPoint, state.editFlags);
    // A selection that is still there is left alone. An empty one receives the clicked point, and
    // the flag records that the click selected it, not the user.
    if (state.selection.Empty()) {
        MarkCurrentPoint();
        state.editFlags |= CURRENT_AUTO_SELECTED;
        SelectPoint(&state.selection, state.currentPoint, state.currentDisplayPoint);
    }
    ShowCurrentSpan();
    if (SpineLinkOf(state.currentDisplayPoint) == nullptr) {
        // Only a point that follows a spine point after the question becomes the current one.
        spineCell->point = nullptr;
        // Making a spine is not enough: the clicked point must also have gained a spine link
        // before the spine is bound to the entry. Answering no skips both.
        if (MessageBoxById(kProductCaption, kAskAssignSpine, kBoxYesNo) == kAnswerYes &&
            MakeSpine() && SpineLinkOf(state.currentDisplayPoint) != nullptr)
            BindSegmentSpine(segment, actionState->actionEntry);
        // The button may have been let go while the question was open, so the press must not go on
        // as a drag.
        MouseKeyState &= static_cast<std::uint16_t>(~kMouseDragging);
    }
    // Covers every way here: a point linked from the start, one linked by the new spine, and one
    // still without a link, which leaves the cell empty.
    spineCell->point =
        SpineLinkOf(state.currentDisplayPoint) != nullptr ? state.currentDisplayPoint : nullptr;
    ShowTransformBoxes();
}

// Without a current spine point keyedDrag stays false, and the moves and the release of this press
// then key nothing.
void SpineWindow::TranslateDown() {
    SpinePoint* point = CurrentSpinePoint();
    if (point == nullptr)
        return;
    BeginSpineTranslate(*this, Drag, *spineCell->point, *segment, *point, mouseX, mouseY);
    RecordUndo(kMuscleUndoPositions);
    keyedDrag = true;
}

// Keys the translation at each move, so there is nothing left to write at release. When no delta
// results or the key is refused, neither the fields nor the windows are redrawn.
void SpineWindow::TranslateMove() {
    SpinePoint* point = CurrentSpinePoint();
    Vector3 delta;
    if (!keyedDrag || point == nullptr ||
        !SpineTranslateDelta(*this, Drag, mouseX, mouseY, MouseKeyState, &delta))
        return;
    if (!KeySpineTranslation(Drag, delta, point, actionState->currentFrame, segment,
                             actionState->actionEntry))
        return;
    ShowPointPosition(&delta);
    RedrawDuringDrag(1, true);
}

void SpineWindow::ScaleDown() {
    SpinePoint* point = CurrentSpinePoint();
    if (point == nullptr)
        return;
    BeginSpineScale(Drag, *point, mouseX, mouseY);
    RecordUndo(kMuscleUndoPositions);
    keyedDrag = true;
}

void SpineWindow::ScaleMove() {
    SpinePoint* point = CurrentSpinePoint();
    if (!keyedDrag || point == nullptr)
        return;
    // Starts from the pose's present scale, so the boxes have values to show even if the step keys
    // nothing. The boxes are filled on each move, the windows redrawn only after a key.
    Vector3 shown = point->pose.scale;
    const bool keyed = KeySpineScaleStep(Drag, mouseX, point, actionState->currentFrame, segment,
                                         actionState->actionEntry, &shown);
    const ActionModelControls& c = Controls();
    const win::HWND panel = InfoPanelWindow();
    ShowPanelField(panel, c.scaleFields[0], shown.x * kPercent);
    ShowPanelField(panel, c.scaleFields[1], shown.y * kPercent);
    ShowPanelField(panel, c.scaleFields[2], shown.z * kPercent);
    if (keyed)
        RedrawDuringDrag(1, true);
}

void SpineWindow::RotateDown() {
    SpinePoint* point = CurrentSpinePoint();
    if (point == nullptr)
        return;
    BeginSpineRotate(Drag, *point, mouseX, mouseY);
    RecordUndo(kMuscleUndoPositions);
    keyedDrag = true;
}

// Works like ScaleMove, but both mouse directions and the key state go into the step.
void SpineWindow::RotateMove() {
    SpinePoint* point = CurrentSpinePoint();
    if (!keyedDrag || point == nullptr)
        return;
    Vector3 shown = point->pose.rotation;
    const bool keyed = KeySpineRotateStep(Drag, mouseX, mouseY, MouseKeyState, point,
                                          actionState->currentFrame, segment,
                                          actionState->actionEntry, &shown);
    const ActionModelControls& c = Controls();
    const win::HWND panel = InfoPanelWindow();
    // The second and third boxes take z and y, not y and z: a rotation of (10, 20, 30) is shown as
    // 10, 30, 20. TypedValue has its own table for the same boxes.
    ShowPanelField(panel, c.rotateFields[0], shown.x);
    ShowPanelField(panel, c.rotateFields[1], shown.z);
    ShowPanelField(panel, c.rotateFields[2], shown.y);
    if (keyed)
        RedrawDuringDrag(1, true);
}

// Ends all three keyed drags. The moves have already set the keys, so what is left is to mark the
// action changed and refresh the related windows once.
void SpineWindow::KeyedDragUp() {
    // Comes before the test, so the abort is disarmed even after a press that found no spine
    // point.
    SetMouseAbortArmed(false);
    if (!keyedDrag)
        return;
    keyedDrag = false;
    SetModified(true);
    RefreshRelatedWindows();
}
