// The skeletal window's commands and keys: menu items, the tools and boxes of its panels and
// its keys all end in OnCommand.

#include "action/ActionEditState.h"
#include "action/FrameFiles.h"
#include "action/KeyOperations.h"
#include "action/SkeletalEdit.h"
#include "action/Skeleton.h"
#include "action/ui/ChannelWindow.h"
#include "action/ui/MuscleWindow.h"
#include "action/ui/OpenFrameDialog.h"
#include "action/ui/SkeletalWindow.h"
#include "app/AboutBox.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/FileDialogs.h"
#include "app/Help.h"
#include "app/Window.h"
#include "app/WindowHelp.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/Notifications.h"
#include "app/Panels.h"
#include "app/ProgramHandles.h"
#include "app/StringRequest.h"
#include "base/Files.h"
#include "choreography/ActionEntry.h"
#include "choreography/ui/DirectionWindow.h"
#include "choreography/ui/RenderDriver.h"
#include "choreography/ui/Snapshots.h"
#include "figure/CharacterTools.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/FigureExtents.h"
#include "figure/InverseKinematics.h"
#include "figure/SegmentVisibility.h"
#include "figure/ui/PanelTables.h"
#include "geometry/Segment.h"
#include "render/ui/RenderCommand.h"
#include "sculpt/ui/SculptWindow.h"

#include "platform/Keyboard.h"
#include "platform/Window.h"

#include <cmath>

namespace {

using namespace skeletal;

constexpr std::uint16_t kSkeletalPrefsCommand = 1500;
constexpr std::uint16_t kUndoCommand = 1510;
constexpr std::uint16_t kCutCommand = 1511;
constexpr std::uint16_t kCopyCommand = 1512;
constexpr std::uint16_t kPasteCommand = 1514;
constexpr std::uint16_t kDeleteCommand = 1516;
constexpr std::uint16_t kSelectAllCommand = 1518;
constexpr std::uint16_t kClearSkeletalCommand = 1520;
constexpr std::uint16_t kClearStrideCommand = 1521;
constexpr std::uint16_t kSkeletalSaveCommand = 1524;
constexpr std::uint16_t kOpenFrameCommand = 1526;
constexpr std::uint16_t kSaveFrameCommand = 1528;
constexpr std::uint16_t kCaptureFrameCommand = 1530;
constexpr std::uint16_t kCaptureSequenceCommand = 1532;
constexpr std::uint16_t kNewWindowCommand = 1540;
constexpr std::uint16_t kCloseCommand = 1542;
constexpr std::uint16_t kChannelPrefsCommand = 1700;
constexpr std::uint16_t kDeleteFramesCommand = 1952;
constexpr std::uint16_t kInsertFramesCommand = 1954;
constexpr std::uint16_t kSaveAsCommand = 1955;
constexpr std::uint16_t kSaveCommand = 1956;
constexpr std::uint16_t kRevertCommand = 1958;
constexpr std::uint16_t kClearActionCommand = 1960;
constexpr std::uint16_t kQuadViewCommand = 1963;
constexpr std::uint16_t kTwinViewCommand = 1964;
constexpr std::uint16_t kSnapshotCommand = 1965;
constexpr std::uint16_t kInfoPanelCommand = 1976;
constexpr std::uint16_t kToolPanelCommand = 1978;
constexpr std::uint16_t kNewChoreographyCommand = 1998;

constexpr std::uint16_t kCantOpenSegmentWindow = 45;
constexpr std::uint16_t kNoSegmentSelected = 136;
constexpr std::uint16_t kTroubleOpeningFrame = 149;
constexpr std::uint16_t kInsertFramesPrompt = 160;
constexpr std::uint16_t kDeleteFramesPrompt = 168;
constexpr std::uint16_t kMotionCaptureFailed = 205;
constexpr std::uint16_t kOpenAnimationTitle = 219;
constexpr std::uint16_t kNoFigureSelectedCapitals = 245;
constexpr std::uint16_t kNothingInPasteBuffer = 257;
constexpr std::uint16_t kNoAxisEnabled = 259;
constexpr std::uint16_t kUnrecognizableFile = 269;
constexpr std::uint16_t kAnimationFilter = 394;
constexpr std::uint16_t kNoFigureSelected = 1565;

constexpr float kPercent = 100.0f;

// The numeric pad's keys and the views they show.
constexpr struct {
    // Pad keys 3 and 9 have no view here; OnKeyDown goes on past this table with them and finds no
    // other use.
    std::uint16_t key;
    std::uint16_t view;
} kViewKeys[] = {{win::VK_NUMPAD0 + 0, kViewBottom}, {win::VK_NUMPAD0 + 1, kViewCamera},
                 {win::VK_NUMPAD0 + 2, kViewFront},  {win::VK_NUMPAD0 + 4, kViewLeft},
                 {win::VK_NUMPAD0 + 5, kViewTop},    {win::VK_NUMPAD0 + 6, kViewRight},
                 {win::VK_NUMPAD0 + 7, kViewBirdsEye}, {win::VK_NUMPAD0 + 8, kViewBack}};

// The axis buttons of the keys 1 to 9.
constexpr std::uint16_t kAxisKeyButtons[] = {10660, 10661, 10662, 10670, 10671,
                                             10672, 10680, 10681, 10682};

constexpr std::uint16_t kF2 = win::VK_F1 + 1;
constexpr std::uint16_t kF3 = win::VK_F1 + 2;

// An edit box sends other codes too; the fields act on this one alone, so a half-typed number is
// not taken.
bool IsCommit(std::uint16_t code) {
    return code == EditCommitCode;
}

// The panel that holds the control.
win::HWND PanelOf(std::uint16_t id) {
    // The ranges depend on the numeric order of the control ids. An id that fits none of them is
    // looked for on the info panel, so callers test PanelHasControl before touching the button.
    if (id == kViewList || id == kPlayTool || (id >= kZoomTool && id <= kRenderTool) ||
        (id >= kSkeletalViewTool && id <= kSpineViewTool) || (id >= 10625 && id <= 10635) ||
        (id >= kNewTool && id <= kSaveTool))
        return ButtonBarWindow();
    if (id >= kEditTool && id <= kTranslateTool)
        return ToolsPanelWindow();
    return InfoPanelWindow();
}

float ReadBox(std::uint16_t id) {
    return ReadPanelField(InfoPanelWindow(), id);
}

// A box read as a float and written back with "%.2f".
float ReadAndRewriteBox(std::uint16_t id) {
    const float value = ReadBox(id);
    ShowPanelField(InfoPanelWindow(), id, value);
    return value;
}

// Drops the fraction toward zero, as the branch key operations take whole frames: 12.9 becomes 12.
std::int16_t WholeFrame(float frame) {
    return static_cast<std::int16_t>(std::trunc(frame));
}

} // namespace

void SkeletalWindow::OnCommand(WinMessage* message) {
    RunCommandMessage(message,
                      [this](std::uint16_t command, std::uint16_t code) { RunCommand(command, code); });
}

void SkeletalWindow::RunCommand(std::uint16_t command, std::uint16_t code) {
    // Tested before the action state, so a command in help mode shows its help and does nothing
    // else, even in a window without an action.
    if (ToolMode == kToolModeHelp) {
        ShowCommandHelp(command);
        return;
    }
    if (actionState == nullptr)
        return;
    // Each handler returns true once it has taken the command, and the next is asked only if it
    // has not. A number handled in two of them would reach the earlier one alone. The handlers
    // rely on actionState being set, which is tested just above.
    if (!RunMenuCommand(command) && !RunActionCommand(command) && !RunToolCommand(command, code))
        RunPanelCommand(command, code);
}

bool SkeletalWindow::RunMenuCommand(std::uint16_t command) {
    // The New tool on the bar stands for the menu command, so both send the same number to the
    // direction window.
    if (command == kNewChoreographyCommand || command == kNewTool) {
        PrepareFrame(0, 0);
        SendDirectionCommand(kNewChoreographyCommand);
        return true;
    }
    // The shared document commands come before the switch, so a number taken there never reaches
    // the cases below.
    if (RunDocumentMenuCommand(command))
        return true;
    switch (command) {
    case kSkeletalPrefsCommand:
        RunDialog(FrameWindow(), PreferencesDlgProc, "DlgSkeletalSettings");
        return true;
    case kChannelPrefsCommand:
        RunChannelPreferences(window);
        return true;
    case kUndoCommand:
        Undo();
        return true;
    case kSelectAllCommand:
        // Selecting everything means selecting the root, with no parent, since the branch
        // operations work from the selected segment downward.
        editState->selected = figure->root;
        editState->parent = nullptr;
        SelectionChanged();
        ShowValueBoxes();
        RedrawFigureWindows();
        return true;
    case kNewWindowCommand:
        OpenSkeletalWindow(figure, actionState->actionEntry);
        return true;
    case kCloseCommand:
        // Returning true ends the chain in RunCommand, so no other handler runs on this window
        // after its close.
        OnClose();
        return true;
    default:
        return false;
    }
}

bool SkeletalWindow::RunActionCommand(std::uint16_t command) {
    ActionEntry* entry = actionState->actionEntry;
    switch (command) {
    case kCutCommand:
        // The copy has to come first, because the delete removes the keys the pose is made from.
        // The copy takes the whole figure from its root, while the delete covers only the selected
        // branch.
        CopyFrame();
        DeleteFrameKeys();
        return true;
    case kCopyCommand:
        CopyFrame();
        return true;
    case kPasteCommand:
        PasteFrame();
        return true;
    case kDeleteCommand:
        DeleteFrameKeys();
        return true;
    case kClearActionCommand:
        // A false result means nothing was cleared, so the editors and views are left as they are.
        // The editors of every kind are reset, not only the skeletal ones.
        if (ClearAction(figure, *actionState)) {
            ClearSpinePointCells(entry);
            ResetChannelEditors(0);
            SelectionChanged();
            ShowFrameField();
            RefreshSiblingViews(0);
        }
        return true;
    case kRevertCommand:
        // Only a revert that went through resets the editors and makes the model and the views
        // follow the restored action.
        if (RevertAction(figure, *actionState)) {
            ResetChannelEditors(0);
            InvalidateModel();
            RefreshSiblingViews(0);
        }
        return true;
    case kSaveCommand:
    case kSkeletalSaveCommand:
        // The action is marked as changed before it is handed to SaveAction, even if nothing has
        // been edited since the last save.
        entry->flags |= kActionChanged;
        SaveAction(figure, entry);
        return true;
    case kSaveAsCommand:
        SaveActionAs();
        return true;
    case kInsertFramesCommand:
    case kDeleteFramesCommand:
        InsertOrDeleteFrames(command == kInsertFramesCommand);
        return true;
    case kClearSkeletalCommand:
        if (ClearSkeletal(figure, *actionState)) {
            SelectionChanged();
            // Only skeletal keys are cleared here, so the editors of other kinds on this action
            // keep their selection.
            ResetChannelEditors(kKindSkeletal);
            ShowFrameField();
            RefreshSiblingViews(0);
        }
        return true;
    case kClearStrideCommand:
        ClearStrideLength(entry);
        RefreshSiblingViews(0);
        return true;
    case kOpenFrameCommand:
        OpenFrame();
        return true;
    case kSaveFrameCommand:
        // A figure without a root has no pose to write; the command still counts as handled.
        if (figure->root != nullptr)
            SaveSkeletalFrame(figure->root, actionState->currentFrame);
        return true;
    case kCaptureFrameCommand:
    case kCaptureSequenceCommand:
        // No capture device answers in this program.
        MessageBoxById(kProductCaption, kMotionCaptureFailed, kBoxInformation);
        SetModified(true);
        return true;
    default:
        return false;
    }
}

bool SkeletalWindow::RunToolCommand(std::uint16_t command, std::uint16_t code) {
    switch (command) {
    case kPlayTool: {
        String name;
        // A cancelled prompt returns 0 and skips the playing, so the message appears only for a
        // chosen file that would not play.
        if (PromptOpenFileNameFromFrame(kOpenAnimationTitle, kAnimationFilter, &name, "avi",
                                        "AVI") != 0 &&
            !PlayAviFile(name))
            MessageBoxById(kProductCaption, kUnrecognizableFile, kBoxExclamation);
        return true;
    }
    // This window already is the skeletal view, so the command is taken without doing anything.
    case kSkeletalViewTool:
        return true;
    case kMuscleViewTool:
    case kSpineViewTool:
        // The model window is opened on the selected segment, so there must be one.
        if (editState->selected == nullptr) {
            if (command == kMuscleViewTool)
                MessageBoxById(kProductCaption, kNoFigureSelected, kBoxInformation);
            else
                MessageBoxById(kProductCaption, kNoFigureSelectedCapitals, kBoxInformation);
            return true;
        }
        SwitchToModelView(command == kMuscleViewTool);
        return true;
    case kZoomTool:
        // Held Shift or the right button turns this and several other tools from entering a mode
        // into acting at once.
        if (!RightOrShiftHeld()) {
            EnterMode(kZoomTool, kModeZoom, "Zoom");
            return true;
        }
        // The camera view is laid out by its camera frame; the other views are zoomed to the
        // figure. No drag follows, so the window goes back to the edit tool.
        if (viewNumber == kViewCamera)
            LayoutCameraFrame(this);
        else
            ZoomToFitFigure(*this, figure, true, CurrentFrame);
        Draw(0);
        BackToEdit();
        return true;
    case kMoveTool:
        EnterMode(kMoveTool, kModeMove, "Move");
        return true;
    case kTurnTool:
        EnterMode(kTurnTool, kModeTurn, "Turn");
        return true;
    case kViewList:
        if (code == SelChangeCode) {
            // Moves the focus off the list, so that the next keys do not go on changing its
            // selection.
            win::SetFocus(FrameWindow());
            const std::int16_t view = ComboGetSelection(ButtonBarWindow(), kViewList);
            // A negative value means no line is selected. The line number is used as the view
            // number, so the list has to keep the order of the views.
            if (view >= 0)
                SetView(static_cast<std::uint16_t>(view));
        }
        return true;
    case kPreviewTool:
        if (!RightOrShiftHeld()) {
            EnterMode(kPreviewTool, kToolModePreviewArea, "Quick");
            return true;
        }
        // The click pressed the button, but a settings dialog opens and no mode is entered, so the
        // button is released again.
        SetPanelButton(ButtonBarWindow(), kPreviewTool, false);
        RunDialog(FrameWindow(), QuickRenderSettingsDlgProc, "DlgQuickRenderSettings");
        return true;
    case kRenderTool:
        if (!RightOrShiftHeld()) {
            EnterMode(kRenderTool, kToolModeRenderArea, "Render");
            return true;
        }
        SetPanelButton(ButtonBarWindow(), kRenderTool, false);
        RunDialog(FrameWindow(), RenderSettingsDlgProc, "DlgRenderSettings");
        return true;
    case kRenderStartField:
    case kRenderEndField:
        // Other notifications from these fields are claimed but ignored, which keeps them from
        // reaching RunPanelCommand.
        if (IsCommit(code))
            TakeRenderRange();
        return true;
    case kPreviousKeyTool:
    case kNextKeyTool:
        // Moves among the keys of the selected segment, unlike the frame tools below, which go
        // from the current frame whether or not it has a key.
        StepToKey(command == kNextKeyTool);
        return true;
    case kPreviousFrameTool:
        SetFrame(PreviousFrame(actionState->currentFrame));
        return true;
    case kNextFrameTool:
        SetFrame(NextFrame(actionState->currentFrame));
        return true;
    case kFrameField:
        if (IsCommit(code)) {
            std::int32_t typed = 0;
            GetEditBoxValueLong(ButtonBarWindow(), kFrameField, &typed);
            SetFrame(TypedFrame(typed));
        }
        return true;
    case kEditTool:
        EnterMode(kEditTool, kModeSkeletalEdit, "WakeUp");
        return true;
    case kAnchorTool:
        if (editState->selected != nullptr && ToggleAnchor(editState->selected)) {
            const IkHandle* tip = TipHandle(editState->selected);
            // The button is set from the handle's own flag after the toggle, so it shows the real
            // state and not merely that it was clicked.
            SetPanelButton(ToolsPanelWindow(), kAnchorTool, (tip->flags & kHandleAnchored) != 0);
            DrawSkeletonEverywhere(kSkeletonShow);
        }
        return true;
    case kStrideTool:
    case kWheelTool:
        // A plain click starts marking the stride or the wheel; with Shift or the right button the
        // stored stride length is cleared instead.
        if (!RightOrShiftHeld()) {
            if (command == kStrideTool)
                EnterMode(kStrideTool, kModeMarkStride, "StartStride");
            else
                EnterMode(kWheelTool, kModeMarkWheel, "InnerWheel");
            return true;
        }
        ClearStrideLength(actionState->actionEntry);
        RefreshSiblingViews(0);
        if (command == kStrideTool)
            BackToEdit();
        return true;
    case kEditSegmentTool:
        // A nonzero result means the segment window did not open. With nothing selected the
        // command does nothing.
        if (editState->selected != nullptr && OpenSculptWindow(editState->selected) != 0)
            MessageBoxById(kProductCaption, kCantOpenSegmentWindow, kBoxInformation);
        return true;
    case kLockTool:
        // With Shift or the right button every handle is locked, otherwise only the selected
        // segment's lock is toggled. The whole skeleton is taken off the views before all locks
        // change and drawn again after. Shift+Return in OnKeyDown is the opposite and releases
        // them all.
        if (RightOrShiftHeld()) {
            DrawSkeletonEverywhere(kSkeletonHide);
            LockAllHandles(*actionState->ik, true);
            DrawSkeletonEverywhere(kSkeletonShow);
        } else if (editState->selected != nullptr && ToggleLock(editState->selected)) {
            DrawSkeletonEverywhere(kSkeletonShow);
        }
        FillInfoPanel();
        return true;
    case kChannelTool:
        OpenChannelEditor();
        return true;
    case kScaleTool:
        // RequireAxes reports the problem itself and returns to the edit tool, so on failure there
        // is nothing left to do here.
        if (RequireAxes(kScaleAxes))
            EnterMode(kScaleTool, kModeScale, "Scale");
        return true;
    case kRotateTool:
        if (RequireAxes(kRotateAxes))
            EnterMode(kRotateTool, kModeRotate, "Rotate");
        return true;
    case kTranslateTool:
        if (RequireAxes(kTranslateAxes))
            EnterMode(kTranslateTool, kModeTranslate, "Translate");
        return true;
    default:
        return false;
    }
}

bool SkeletalWindow::RunPanelCommand(std::uint16_t command, std::uint16_t code) {
    // Tells RunSegmentInfoControl how this window takes a typed value: group 0 is translation, 1
    // is scale and any other is rotation.
    const auto take = [this](int group, std::uint16_t id) {
        if (group == 0)
            TakeTranslateBoxes(id);
        else if (group == 1)
            TakeScaleBox(id);
        else
            TakeRotateBoxes(id);
    };
    return RunSegmentInfoControl(command, code, kSkeletalInfoIds, take);
}

// Runs the edit command even when the tools panel is absent; only the button's mark depends on the
// panel.
void SkeletalWindow::BackToEdit() {
    if (const win::HWND panel = ToolsPanelWindow(); PanelHasControl(panel, kEditTool))
        CheckButton(panel, kEditTool);
    RunCommand(kEditTool, 0);
}

// The caller passes the button of the new mode, so that the tool buttons can be brought into line
// with it before the mode changes.
void SkeletalWindow::EnterMode(std::uint16_t button, std::int16_t mode, const char* cursor) {
    UncheckToolButtons(button);
    // Render areas can be dragged in the windows of four kinds, so all of them get the cursor. The
    // other modes change the cursor of the skeletal windows alone.
    if (mode == kToolModeRenderArea) {
        for (const std::uint16_t k : {kKindDirection, kKindSkeletal, kKindMuscle, kKindSpine})
            SetDocumentWindowsCursor(k, cursor);
    } else {
        SetDocumentWindowsCursor(kKindSkeletal, cursor);
    }
    ToolMode = mode;
}

// Checks that there is a segment to work on and an axis to work along. Both failures go back to
// the edit tool, so the refused tool does not stay pressed.
bool SkeletalWindow::RequireAxes(std::uint32_t axes) {
    if (editState->selected == nullptr) {
        MessageBoxById(kProductCaption, kNoSegmentSelected, kBoxInformation);
        BackToEdit();
        return false;
    }
    // One enabled axis of the group is enough, since any shared bit makes the result nonzero.
    if ((CharacterFlags & axes) == 0) {
        MessageBoxById(kProductCaption, kNoAxisEnabled, kBoxInformation);
        BackToEdit();
        return false;
    }
    return true;
}

// ---- frames and keys ------------------------------------------------------------------

void SkeletalWindow::SetFrame(float frame) {
    // The frame is kept both in the action state and in CurrentFrame, and both are set before
    // anything is redrawn. The repose flag is also raised before UpdateSkeleton, so that the
    // skeleton and the views that follow are worked out for the new frame and not the old one.
    actionState->currentFrame = frame;
    figure->changeBits |= kFigureRepose;
    CurrentFrame = frame;
    ShowFrameField();
    UpdateSkeleton(figure, actionState);
    RefreshSiblingViews(0);
    RedrawModelWindowsOfState(actionState, nullptr);
    // Comes after the refreshes, so whatever matrix they left current, the value boxes and the
    // pose below work with this window's own.
    SetCurrentMatrix(viewMatrix);
    if (editState->selected != nullptr)
        ShowValueBoxes();
    else
        UpdateFigurePose(figure, CurrentFrame, true);
    // An undo applies to the frame of its drag only.
    RecordUndo(kUndoNone);
}

void SkeletalWindow::StepToKey(bool next) {
    Segment* s = editState->selected;
    if (s == nullptr) {
        MessageBoxById(kProductCaption, kNoSegmentSelected, kBoxInformation);
        return;
    }
    const std::int16_t key = next ? NextSegmentKey(s, actionState->currentFrame)
                                  : PreviousSegmentKey(s, actionState->currentFrame);
    // A key of 0 stands for none in that direction, and the frame stays where it is.
    if (key != 0)
        SetFrame(static_cast<float>(key));
}

void SkeletalWindow::TakeRenderRange() {
    const win::HWND bar = ButtonBarWindow();
    // Both start from the stored range, so an end whose field is not on the bar keeps its value.
    float start = actionState->renderStart;
    float end = actionState->renderEnd;
    if (PanelHasControl(bar, kRenderStartField))
        GetEditBoxValueFloat(bar, kRenderStartField, &start);
    if (PanelHasControl(bar, kRenderEndField))
        GetEditBoxValueFloat(bar, kRenderEndField, &end);
    actionState->renderStart = start;
    actionState->renderEnd = end;
}

// The three box handlers share one order: hide the segment, key the value at the current frame,
// mark the action modified, show the segment, then update and draw the skeleton.
void SkeletalWindow::TakeTranslateBoxes(std::uint16_t id) {
    Segment* s = editState->selected;
    if (s == nullptr) {
        MessageBoxById(kProductCaption, kNoSegmentSelected, kBoxInformation);
        return;
    }
    // Must come before the keying, while the segment still stands where it was drawn.
    HideSegment(s);
    const float value = ReadBox(id);
    // The field's distance from the X field is the axis, so the three ids must be consecutive: the
    // field two above kTranslateFieldX gives axis 2.
    KeySegmentTranslation(s, id - kTranslateFieldX, value, actionState->currentFrame,
                          actionState->actionEntry);
    SetModified(true);
    ShowSegment(s);
    ShowValueBoxes();
    // A moved segment changes how its bone lies, so the bone is turned before the skeleton is
    // worked out from it. Scaling and rotating do not take this step.
    UpdateBoneOrientation(figure, actionState, s);
    UpdateSkeleton(figure, actionState);
    DrawSkeletonEverywhere(kSkeletonShow);
}

void SkeletalWindow::TakeScaleBox(std::uint16_t id) {
    Segment* s = editState->selected;
    if (s == nullptr) {
        MessageBoxById(kProductCaption, kNoSegmentSelected, kBoxInformation);
        return;
    }
    HideSegment(s);
    // The value is passed on as the percentage typed, without dividing by 100. The box is
    // rewritten, so a typed 50 shows as 50.00.
    const float percent = ReadAndRewriteBox(id);
    // The axis is the distance from the X field here too, so the scale fields need consecutive
    // ids.
    KeySegmentScale(s, id - kScaleFieldX, percent, actionState->currentFrame,
                    actionState->actionEntry);
    SetModified(true);
    ShowSegment(s);
    UpdateSkeleton(figure, actionState);
    DrawSkeletonEverywhere(kSkeletonShow);
}

void SkeletalWindow::TakeRotateBoxes(std::uint16_t id) {
    Segment* s = editState->selected;
    if (s == nullptr) {
        MessageBoxById(kProductCaption, kNoSegmentSelected, kBoxInformation);
        return;
    }
    InvalidateModel();
    HideSegment(s);
    bool keyed = false;
    // Roll is keyed by itself. Latitude and longitude together make one direction, so both boxes
    // are read whichever of the two was changed.
    if (id == kRollField) {
        keyed = KeySegmentRoll(s, ReadBox(id), actionState->currentFrame, actionState->actionEntry);
    } else {
        const float latitude = ReadAndRewriteBox(kLatitudeField);
        const float longitude = ReadAndRewriteBox(kLongitudeField);
        keyed = KeySegmentDirection(s, latitude, longitude, actionState->currentFrame,
                                    actionState->actionEntry);
    }
    if (!keyed)
        return;
    SetModified(true);
    InvalidateModel();
    ShowSegment(s);
    UpdateSkeleton(figure, actionState);
    DrawSkeletonEverywhere(kSkeletonShow);
}

// The common end of pasting, deleting and opening a frame. The skeleton is updated before the
// views are refreshed, so they draw the new keys, and the editors of every kind drop their
// selection.
void SkeletalWindow::KeysChanged() {
    UpdateSkeleton(figure, actionState);
    ResetChannelEditors(0);
    SetModified(true);
    RefreshSiblingViews(0);
}

// Writes the pose of the whole figure at the current frame, whatever is selected. The paste buffer
// is a file, so each copy goes to the same place.
void SkeletalWindow::CopyFrame() {
    if (figure->root != nullptr)
        WriteSkeletalFrame(SkeletalPasteBuffer(), figure->root, actionState->currentFrame);
}

void SkeletalWindow::PasteFrame() {
    const String buffer = SkeletalPasteBuffer();
    // No file at the buffer's path means nothing has been copied. This is tested before the
    // selection, so the message comes up even when no segment is selected.
    if (buffer.CStr() == nullptr || !FileExists(buffer.CStr())) {
        MessageBoxById(kProductCaption, kNothingInPasteBuffer, kBoxInformation);
        return;
    }
    // The pose goes onto the selected segment's branch, so without a selection there is nowhere to
    // put it.
    if (editState->selected == nullptr)
        return;
    // The buffer holds the pose at the size of the figure's root, which it was copied from.
    ReadSkeletalFrame(buffer, editState->selected, actionState->currentFrame,
                      actionState->actionEntry, figure->root);
    KeysChanged();
}

void SkeletalWindow::DeleteFrameKeys() {
    if (editState->selected == nullptr)
        return;
    SetModified(true);
    // Keys sit on whole frames, so at frame 12.5 the keys of frame 12 are deleted. With the root
    // selected this covers the whole figure.
    DeleteBranchKeysAtFrame(editState->selected, WholeFrame(actionState->currentFrame),
                            PoolFreeGeometry, true);
    KeysChanged();
}

void SkeletalWindow::OpenFrame() {
    if (figure->root == nullptr)
        return;
    // The dialog runs to its end inside this call; an empty name means that it was cancelled or
    // that the folder held no file to choose.
    const String chosen = RunOpenFrameDialog(FrameKind::kSkeletal, SkeletalFrameFolder(selectedFigure));
    if (chosen.Length() == 0)
        return;
    // The pose is read onto the root and so the whole figure, unlike a paste, which goes to the
    // selected branch. If reading fails, KeysChanged is not run.
    if (!ReadSkeletalFrame(chosen, figure->root, actionState->currentFrame,
                           actionState->actionEntry)) {
        MessageBoxById(kProductCaption, kTroubleOpeningFrame, kBoxInformation);
        return;
    }
    KeysChanged();
}

void SkeletalWindow::InsertOrDeleteFrames(bool insert) {
    float count = 0.0f;
    // A result of 0 from the request means it was cancelled. Infinity and not-a-number are
    // refused, because converting them to an integer has no defined result.
    if (RequestFloat(insert ? kInsertFramesPrompt : kDeleteFramesPrompt, &count) != 0 &&
        editState->selected != nullptr && std::isfinite(count)) {
        // The sign is dropped, since the command alone decides the direction: -3 and 3 do the
        // same, and 2.7 counts as 2.
        const float whole = std::trunc(std::fabs(count));
        // The limit keeps the conversion within 16 bits: 40000 becomes 32767, and its negative
        // still fits when frames are deleted.
        const auto frames = static_cast<std::int16_t>(std::fmin(whole, 32767.0f));
        // The sign carries the direction: inserting 5 frames shifts by 5, deleting 5 shifts by -5,
        // in both cases from the current whole frame.
        ShiftBranchKeys(editState->selected, WholeFrame(actionState->currentFrame),
                        static_cast<std::int16_t>(insert ? frames : -frames), true);
        // What was shifted must be saved.
        SetModified(true);
        ResetChannelEditors(0);
    }
    RefreshSiblingViews(0);
}

// The leading :: reaches the free function; the plain name would find this method. The action
// windows are retitled afterwards because the save may have given the action another name.
void SkeletalWindow::SaveActionAs() {
    ::SaveActionAs(figure, *actionState);
    ResetChannelEditors(0);
    RetitleActionWindows(*this);
    RefreshSiblingViews(0);
}

// Passing 0 resets the editors of every kind on this window's action; a window kind limits it to
// the editors that kind owns.
void SkeletalWindow::ResetChannelEditors(std::int16_t ownerKind) {
    RefreshActionChannelWindows(*this, ownerKind);
}

// The last argument asks for the spine window, so it is the opposite of muscle.
void SkeletalWindow::SwitchToModelView(bool muscle) {
    // The new window takes this one's place; nothing of this object is touched after.
    SwitchSkeletalToModelWindow(*this, editState->selected, !muscle);
}

// ---- keys -----------------------------------------------------------------------------

void SkeletalWindow::PressButton(std::uint16_t id) {
    // Makes a key act like a click: the button is marked if its panel shows it, then the command
    // runs. The command does not depend on the panel being open.
    if (const win::HWND panel = PanelOf(id); PanelHasControl(panel, id))
        CheckButton(panel, id);
    RunCommand(id, 0);
}

// For the step tools, which act once and stand for no mode, so their button must not stay down
// after the command.
void SkeletalWindow::PressOnce(std::uint16_t id) {
    PressButton(id);
    if (const win::HWND panel = PanelOf(id); PanelHasControl(panel, id))
        UncheckButton(panel, id);
}

// For buttons that switch something on and off, such as the axes. The button is flipped before the
// command runs, so a handler that reads it finds the new state.
void SkeletalWindow::ToggleButtonAndRun(std::uint16_t id) {
    if (const win::HWND panel = PanelOf(id); PanelHasControl(panel, id))
        ToggleButton(panel, id);
    RunCommand(id, 0);
}

void SkeletalWindow::OnKeyDown(std::uint16_t virtualKey) {
    if (actionState == nullptr)
        return;
    // The pad's digits have key codes of their own, apart from those of '1' to '9', so a view key
    // is never taken for an axis key.
    for (const auto& view : kViewKeys) {
        if (view.key == virtualKey) {
            SetView(view.view);
            return;
        }
    }
    const bool ctrl = CtrlHeld();
    const bool shift = ShiftHeld();
    // For letters with two meanings: alone they press a button, with Ctrl they run a menu command.
    // C, for instance, presses the curved button and Ctrl+C copies.
    auto pressOrCtrl = [&](std::uint16_t id, std::uint16_t ctrlCommand) {
        if (ctrl)
            RunCommand(ctrlCommand, 0);
        else
            PressButton(id);
    };
    // A plain digit toggles its axis button: '4' has index 3 and gives 10670. With Ctrl a digit
    // recalls a snapshot counted from 0, so Ctrl+1 recalls snapshot 0. Ctrl+Shift+2 and
    // Ctrl+Shift+4 are tested before that and open the twin and quad views.
    if (virtualKey >= '1' && virtualKey <= '9') {
        if (!ctrl)
            ToggleButtonAndRun(kAxisKeyButtons[virtualKey - '1']);
        else if (shift && virtualKey == '2')
            RunCommand(kTwinViewCommand, 0);
        else if (shift && virtualKey == '4')
            RunCommand(kQuadViewCommand, 0);
        else
            RecallSnapshot(virtualKey - '1');
        return;
    }
    switch (virtualKey) {
    case win::VK_BACK:
    case win::VK_DELETE:
        RunCommand(kDeleteCommand, 0);
        return;
    case win::VK_RETURN:
        // While an area is being marked, Return ends the rubber band and goes back to the edit
        // tool. Otherwise it releases handles.
        if (ToolMode == kToolModeRenderArea || ToolMode == kToolModePreviewArea) {
            EndRubberBand();
            PressButton(kEditTool);
        } else if (shift) {
            DrawSkeletonEverywhere(kSkeletonHide);
            // With Shift, false unlocks every handle of the figure.
            LockAllHandles(*actionState->ik, false);
            DrawSkeletonEverywhere(kSkeletonShow);
        } else {
            // Without Shift only the current handle is released, so only its chain is hidden
            // first; the whole skeleton is drawn afterwards.
            DrawChainEverywhere(kSkeletonHide);
            ReleaseCurrentHandle(*actionState->ik);
            DrawSkeletonEverywhere(kSkeletonShow);
        }
        return;
    case win::VK_ESCAPE:
        // Help mode has to be left directly: PressButton would end in RunCommand, which in this
        // mode shows the tool's help and changes nothing.
        if (ToolMode == kToolModeHelp)
            LeaveHelpMode();
        else
            PressButton(kEditTool);
        return;
    case win::VK_SPACE:
        RedrawForSpaceKey();
        return;
    case win::VK_LEFT:
        // The arguments are steps to the right and upward, so left is -1 in the first and down is
        // -1 in the second.
        NudgeSelected(-1, 0);
        return;
    case win::VK_RIGHT:
        NudgeSelected(1, 0);
        return;
    case win::VK_UP:
        NudgeSelected(0, 1);
        return;
    case win::VK_DOWN:
        NudgeSelected(0, -1);
        return;
    case 'A':
        pressOrCtrl(kAnchorTool, kSelectAllCommand);
        return;
    case 'B':
        PressButton(kBoundButton);
        return;
    case 'C':
        pressOrCtrl(kCurvedButton, kCopyCommand);
        return;
    case 'F':
        // F and H have a meaning with Ctrl only; alone they are taken and do nothing.
        if (ctrl)
            RunCommand(kCaptureFrameCommand, 0);
        return;
    case 'H':
        if (ctrl)
            RunCommand(kSnapshotCommand, 0);
        return;
    case 'I':
        if (ctrl)
            RunCommand(kInfoPanelCommand, 0);
        else
            ToggleButtonAndRun(kVisibilityButton);
        return;
    case 'M':
        PressButton(kMoveTool);
        return;
    case 'N':
        // Ctrl+N is not taken as the translate tool; in the same way Ctrl+S below does not start
        // scaling.
        if (!ctrl)
            PressButton(kTranslateTool);
        return;
    case 'P':
        if (ctrl)
            RunCommand(kSkeletalPrefsCommand, 0);
        return;
    case 'Q':
        PressButton(kPreviewTool);
        return;
    case 'R':
        PressButton(kRotateTool);
        return;
    case 'S':
        if (!ctrl)
            PressButton(kScaleTool);
        return;
    case 'T':
        pressOrCtrl(kTurnTool, kToolPanelCommand);
        return;
    case 'U':
        // U undoes with or without Ctrl, and Ctrl+Z runs the same command.
        RunCommand(kUndoCommand, 0);
        return;
    case 'V':
        pressOrCtrl(kVectorButton, kPasteCommand);
        return;
    case 'X':
        if (ctrl)
            RunCommand(kCutCommand, 0);
        else
            ComplementVisibleSegments(editFigure);
        return;
    case 'Z':
        pressOrCtrl(kZoomTool, kUndoCommand);
        return;
    // The pad's plus and the main keyboard's plus act alike. Alone they go one frame on; with
    // Shift they go to the next key of the selected segment.
    case win::VK_ADD:
    case win::VK_OEM_PLUS:
        PressOnce(shift ? kNextKeyTool : kNextFrameTool);
        return;
    case win::VK_SUBTRACT:
    case win::VK_OEM_MINUS:
        PressOnce(shift ? kPreviousKeyTool : kPreviousFrameTool);
        return;
    case kF2:
        // F2 and F3 run their tool's command without marking a button, as both open a window and
        // start no mode.
        RunCommand(kEditSegmentTool, 0);
        return;
    case kF3:
        RunCommand(kChannelTool, 0);
        return;
    // On a US keyboard this is the key of the grave accent and tilde.
    case win::VK_OEM_3:
        PressButton(kRenderTool);
        return;
    // On a US keyboard the opening and closing square brackets, which step back and forth through
    // the segments.
    case win::VK_OEM_4:
        SelectPrevSegment();
        return;
    case win::VK_OEM_6:
        SelectNextSegment();
        return;
    default:
        return;
    }
}
