// The muscle window's commands and keys, and the commands the spine window shares with it:
// menu items, the tools and boxes of the panels and the keys all end in OnCommand.

#include "action/ActionEditState.h"
#include "action/ActionFile.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/FrameFiles.h"
#include "action/KeyOperations.h"
#include "action/Muscles.h"
#include "action/SkeletalEdit.h"
#include "action/Spine.h"
#include "action/ui/ChannelWindow.h"
#include "action/ui/MuscleWindow.h"
#include "action/ui/OpenFrameDialog.h"
#include "action/ui/SpineWindow.h"
#include "app/AboutBox.h"
#include "app/BusyCursor.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/FileDialogs.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/Notifications.h"
#include "app/Panels.h"
#include "app/Polls.h"
#include "app/ProgramHandles.h"
#include "app/StringRequest.h"
#include "app/ViewKeys.h"
#include "base/Files.h"
#include "base/StringTable.h"
#include "choreography/ActionEntry.h"
#include "choreography/ui/DirectionWindow.h"
#include "choreography/ui/Snapshots.h"
#include "figure/Figure.h"
#include "figure/ui/PanelTables.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "geometry/Group.h"
#include "geometry/SegmentWalk.h"
#include "geometry/Segment.h"
#include "render/ui/RenderCommand.h"
#include "sculpt/EditState.h"
#include "sculpt/GroupSelection.h"
#include "sculpt/PointSelection.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/Transforms.h"
#include "sculpt/ui/SculptWindow.h"

#include "platform/Keyboard.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <vector>

namespace {

using namespace action_window;
using namespace muscle;

// Ids passed in place of text: message boxes take most of them, the frame-count prompts and the
// animation file dialog take theirs, and the two help file ids go to ShowHelpFrom.
constexpr std::uint16_t kCantOpenSegmentWindow = 45;
constexpr std::uint16_t kNoControlPointSelected = 51;
constexpr std::uint16_t kNoGroupSelected = 70;
constexpr std::uint16_t kTroubleOpeningMuscleFrame = 102;
constexpr std::uint16_t kTroubleSavingMuscleFrame = 103;
constexpr std::uint16_t kNotAValidMuscleSegment = 104;
constexpr std::uint16_t kInsertFramesPrompt = 160;
constexpr std::uint16_t kDeleteFramesPrompt = 168;
constexpr std::uint16_t kTroubleOpeningChannel = 202;
constexpr std::uint16_t kOpenAnimationTitle = 219;
constexpr std::uint16_t kNothingInPasteBuffer = 257;
constexpr std::uint16_t kNoAxisEnabled = 259;
constexpr std::uint16_t kUnrecognizableFile = 269;
constexpr std::uint16_t kNoMuscleForPoint = 274;
constexpr std::uint16_t kAnimationFilter = 394;
constexpr std::uint16_t kTutorialFile = 548;
constexpr std::uint16_t kHelpFile = 5;
// Copy writes a muscle frame under this name and Paste reads the same name back, so the two must
// go on sharing it.
constexpr char kPasteBuffer[] = "paste";
constexpr char kMuscleChannelTitle[] = "Muscle Channel";
// The scale and magnitude boxes show percent while the model works in factors: 150 typed becomes
// 1.5.
constexpr float kFromPercent = 0.01f;
constexpr float kAngleLimit = 180.0f;

// Masks over SculptFlags. AxisEnabled is content with one bit of a mask, so a scale along X alone
// is enough to start the Scale tool.
constexpr std::uint32_t kScaleAxes = kScaleX | kScaleY | kScaleZ;
constexpr std::uint32_t kRotateAxes = kRotateX | kRotateY | kRotateZ;

constexpr std::uint16_t kF2 = win::VK_F1 + 1;
constexpr std::uint16_t kF3 = win::VK_F1 + 2;

// Edit boxes send several notifications while the user types. The typed-field branches wait for
// the commit code, so that half-typed numbers do not reach the model.
bool IsCommit(std::uint16_t code) {
    return code == EditCommitCode;
}

// Takes the focus off a list once a choice has been made in it; otherwise the keys that follow
// would go on moving through the list instead of acting as commands.
void FocusFrame() {
    win::SetFocus(FrameWindow());
}

// Leaves help mode before opening the help file, because a window still in help mode would answer
// the next command with an explanation instead of running it. The caller picks the page through
// the function pointer, and a false result from it becomes the failure message.
void ShowHelpFrom(std::uint16_t fileNameId, bool (*show)(std::uint16_t)) {
    if (ToolMode == kToolModeHelp)
        LeaveHelpMode();
    if (!show(fileNameId))
        ShowHelpFailure();
}

// The panel that has the control, or 0 when none of the open ones does.
win::HWND PanelOf(std::uint16_t id) {
    // The panels are asked in this order and the first one having the control wins. A null result
    // is an ordinary case: the callers then skip the button and still run the command.
    for (const win::HWND panel : {ToolsPanelWindow(), ButtonBarWindow(), InfoPanelWindow()})
        if (PanelHasControl(panel, id))
            return panel;
    return nullptr;
}

// Keys are looked up, deleted, shifted and pasted on whole frames, while the current frame may
// have a fraction. The fraction is cut, not rounded: 12.75 gives 12. The result must fit 16 bits.
std::int16_t WholeFrame(float frame) {
    return static_cast<std::int16_t>(std::trunc(frame));
}

float ReadBox(std::uint16_t id) {
    return ReadPanelField(InfoPanelWindow(), id);
}

// How a key acts, plainly and with Ctrl: a command it runs, a button it presses (and runs), a
// button it toggles (and runs), or one pressed, run and released.
enum class KeyAction : std::uint8_t { kNothing, kRun, kPress, kToggle, kPressRelease };
// One key with its plain and its Ctrl behaviour. OnKeyDown takes the first row that matches, so a
// second row for the same key would have no effect. An id beside kNothing is not read.
struct KeyRow {
    std::uint16_t key;
    KeyAction plain;
    std::uint16_t plainId;
    KeyAction ctrl;
    std::uint16_t ctrlId;
};

using KA = KeyAction;

// clang-format off
constexpr KeyRow kMuscleKeys[] = {
    {win::VK_BACK,       KA::kRun, kDeleteCommand,            KA::kRun, kDeleteCommand},
    {win::VK_DELETE,     KA::kRun, kDeleteCommand,            KA::kRun, kDeleteCommand},
    {win::VK_TAB,        KA::kRun, kGroupConnectedCommand,    KA::kRun, kGroupConnectedCommand},
    {'A',                KA::kNothing, 0,                     KA::kRun, kSelectAllCommand},
    {'C',                KA::kNothing, 0,                     KA::kRun, kCopyCommand},
    {'G',                KA::kPress, kGroupTool,              KA::kRun, kGlobalCommand},
    {'H',                KA::kToggle, kHideTool,              KA::kRun, kSnapshotCommand},
    {'I',                KA::kNothing, 0,                     KA::kRun, kInfoPanelCommand},
    {'M',                KA::kRun, kMoveTool,                 KA::kRun, kMoveTool},
    {'P',                KA::kPress, kPivotTool,              KA::kPress, kPivotTool},
    {'Q',                KA::kPress, kPreviewTool,            KA::kPress, kPreviewTool},
    {'R',                KA::kPress, kRotateTool,             KA::kPress, kRotateTool},
    {'S',                KA::kPress, kScaleTool,              KA::kNothing, 0},
    {'T',                KA::kPress, kTurnTool,               KA::kRun, kToolPanelCommand},
    {'U',                KA::kRun, kUndoCommand,              KA::kRun, kUndoCommand},
    {'V',                KA::kNothing, 0,                     KA::kRun, kPasteCommand},
    {'X',                KA::kNothing, 0,                     KA::kRun, kCutCommand},
    {'Z',                KA::kPress, kZoomTool,               KA::kRun, kUndoCommand},
    {kF2,                KA::kRun, kEditSegmentTool,          KA::kRun, kEditSegmentTool},
    {kF3,                KA::kRun, kChannelTool,              KA::kRun, kChannelTool},
    {win::VK_OEM_1,      KA::kRun, kComplementPointCommand,   KA::kRun, kComplementPointCommand},
    {win::VK_OEM_COMMA,  KA::kRun, kComplementSplineCommand,  KA::kRun, kComplementSplineCommand},
    {win::VK_OEM_PERIOD, KA::kRun, kComplementAllCommand,     KA::kRun, kComplementAllCommand},
    {win::VK_OEM_3,      KA::kPress, kRenderTool,             KA::kPress, kRenderTool},
    {win::VK_OEM_4,      KA::kPressRelease, kPreviousKeyTool, KA::kPressRelease, kPreviousKeyTool},
    {win::VK_OEM_6,      KA::kPressRelease, kNextKeyTool,     KA::kPressRelease, kNextKeyTool},
};

// The spine window's own ids, used by OnKeyDown when the window is of the spine kind. Keys differ
// in meaning from the muscle table: plain A presses a tool here, and plain H does nothing. A key
// without a row is ignored, unless SpecialKey has already taken it.
constexpr KeyRow kSpineKeys[] = {
    {win::VK_BACK,       KA::kRun, spine::kDeleteCommand,     KA::kRun, spine::kDeleteCommand},
    {win::VK_DELETE,     KA::kRun, spine::kDeleteCommand,     KA::kRun, spine::kDeleteCommand},
    {'A',                KA::kPress, spine::kMakeSpineTool,   KA::kPress, spine::kMakeSpineTool},
    {'C',                KA::kNothing, 0,                     KA::kRun, spine::kCopyCommand},
    {'H',                KA::kNothing, 0,                     KA::kRun, kSnapshotCommand},
    {'I',                KA::kNothing, 0,                     KA::kRun, kInfoPanelCommand},
    {'M',                KA::kPress, spine::kMoveTool,        KA::kPress, spine::kMoveTool},
    {'N',                KA::kPress, spine::kTranslateTool,   KA::kNothing, 0},
    {'Q',                KA::kPress, spine::kPreviewTool,     KA::kPress, spine::kPreviewTool},
    {'R',                KA::kPress, spine::kRotateTool,      KA::kPress, spine::kRotateTool},
    {'S',                KA::kPress, spine::kScaleTool,       KA::kNothing, 0},
    {'T',                KA::kPress, spine::kTurnTool,        KA::kRun, kToolPanelCommand},
    {'U',                KA::kRun, spine::kUndoCommand,       KA::kRun, spine::kUndoCommand},
    {'V',                KA::kNothing, 0,                     KA::kRun, spine::kPasteCommand},
    {'X',                KA::kNothing, 0,                     KA::kRun, spine::kCutCommand},
    {'Z',                KA::kPress, spine::kZoomTool,        KA::kRun, spine::kUndoCommand},
    {kF2,                KA::kRun, spine::kEditSegmentTool,   KA::kRun, spine::kEditSegmentTool},
    {kF3,                KA::kRun, spine::kChannelTool,       KA::kRun, spine::kChannelTool},
    {win::VK_OEM_3,      KA::kPress, spine::kRenderTool,      KA::kPress, spine::kRenderTool},
};
// clang-format on

} // namespace

// ---- dispatch -----------------------------------------------------------------------------

void MuscleWindow::OnCommand(WinMessage* message) {
    // Menu and panel messages arrive here and are split into a command id and a notification code.
    // Keys skip this step and call RunCommand with code 0, so both routes share the same dispatch.
    RunCommandMessage(message,
                      [this](std::uint16_t command, std::uint16_t code) { RunCommand(command, code); });
}

void MuscleWindow::RunCommand(std::uint16_t command, std::uint16_t code) {
    // Help mode comes before everything else, even the check for a document: the command is
    // explained and not run. This also holds for commands sent from code, such as the Edit button
    // pressed by BackToEdit.
    if (ToolMode == kToolModeHelp) {
        ShowCommandHelp(command);
        return;
    }
    // The handlers below follow both pointers without testing them again, so a window without an
    // action state or a segment must stop here.
    if (actionState == nullptr || segment == nullptr)
        return;
    // A command may switch the window in place: nothing of it is touched after.
    if (!RunSharedCommand(command, code))
        RunKindCommand(command, code);
}

// Menu items and tools are tried first, then the panel's fields. The second result is dropped, so
// an id that neither knows does nothing.
void MuscleWindow::RunKindCommand(std::uint16_t command, std::uint16_t code) {
    if (!RunMuscleCommand(command, code))
        RunMusclePanelCommand(command, code);
}

// True means the command belongs here, even if nothing was done about it, such as a list
// notification that is not a new selection. False passes it on to RunKindCommand, so a branch that
// recognises an id must return true or the id is looked up a second time.
bool MuscleWindow::RunSharedCommand(std::uint16_t command, std::uint16_t code) {
    const ActionModelControls& c = Controls();
    const bool right = RightOrShiftHeld();
    Figure* figure = editState->topFigure;
    ActionEntry* entry = actionState->actionEntry;
    // Both calls do the work themselves when the id is theirs, and their result tells whether it
    // was.
    if (ArrangeMdiChildrenByCommand(command) || RunSettingsDialogByCommand(command))
        return true;
    switch (command) {
    case kNewChoreographyCommand:
    case kNewTool:
        // The button and the menu item share a case, and the menu's id is sent for both, so the
        // receiver needs to know just one of them. Open and Save below work the same way.
        SendDirectionCommand(kNewChoreographyCommand);
        return true;
    case kOpenChoreographyCommand:
    case kOpenTool:
        SendDirectionCommand(kOpenChoreographyCommand);
        return true;
    case kSaveChoreographyCommand:
    case kSaveTool:
        PrepareFrame(0, 0);
        SendDirectionCommand(kSaveChoreographyCommand);
        return true;
    case kSaveChoreographyAsCommand:
        if (kind == kKindMuscle)
            PrepareFrame(0, 0);
        SendDirectionCommand(kSaveChoreographyAsCommand);
        return true;
    case kCloseAllCommand:
        SendDirectionCommand(kCloseAllCommand);
        return true;
    case kChannelPrefsCommand:
        RunChannelPreferences(window);
        return true;
    case kExitCommand:
        CloseFrameWindow();
        return true;
    case kToolPanelCommand:
        ToggleToolsPanel();
        return true;
    case kInfoPanelCommand:
        ToggleInfoPanel();
        return true;
    case kTwinViewCommand:
        TwinView();
        return true;
    case kQuadViewCommand:
        QuadView();
        return true;
    case kContentsCommand:
        ShowHelpFrom(kHelpFile, ShowHelpContents);
        return true;
    case kUsingHelpCommand:
        ShowHelpFrom(kHelpFile, ShowHelpOnHelp);
        return true;
    case kTutorialsCommand:
        ShowHelpFrom(kTutorialFile, ShowHelpContents);
        return true;
    case kHelpModeCommand:
        EnterHelpMode();
        return true;
    case kAboutCommand:
        ShowAboutBox();
        return true;
    case kClearActionCommand:
        // All of this waits for ClearAction to succeed. The frame goes back to 1 through SetFrame,
        // which also refreshes the fields; the channel editors are reset before the last redraw
        // because the channels they were showing have been cleared.
        if (figure != nullptr && ClearAction(figure, *actionState)) {
            ClearSpinePointCells(entry);
            SetFrame(1.0f);
            SetModified(true);
            ResetChannelEditors(0);
            RefreshSiblingViews(0);
        }
        return true;
    case kSaveActionCommand:
        if (figure != nullptr) {
            // The flag goes up before the call, so SaveAction sees a changed action even when no
            // edit has been made since the last save. SavedWholeAction does the same.
            entry->flags |= kActionChanged;
            SaveAction(figure, entry);
        }
        return true;
    case kSaveAsCommand:
        // The leading colons choose the free function of this name. Titles, channel editors and
        // views are touched only after it reports success.
        if (figure != nullptr && ::SaveActionAs(figure, *actionState)) {
            ResetChannelEditors(0);
            if (kind == kKindSpine)
                RetitleSpineWindows(*this);
            else
                ForEachWindow(kKindMuscle, nullptr, this, [](Window* object, void* argument) {
                    // The walk covers the muscle windows and updates those showing this window's
                    // data. The callback returns 1 for matching and other windows alike, so a
                    // window that does not match does not end the walk.
                    if (static_cast<MuscleWindow*>(argument)->ShowsSameData(object))
                        static_cast<MuscleWindow*>(object)->UpdateTitle();
                    return 1;
                });
            InvalidateModel();
            RefreshSiblingViews(0);
        }
        return true;
    case kPlayTool: {
        String name;
        // The message appears only when a file was chosen and could not be played; a dialog left
        // without a choice ends quietly, because PlayAviFile is then not reached.
        if (PromptOpenFileNameFromFrame(kOpenAnimationTitle, kAnimationFilter, &name, "anm",
                                        "ANM") != 0 &&
            !PlayAviFile(name))
            MessageBoxById(kProductCaption, kUnrecognizableFile, kBoxExclamation);
        return true;
    }
    case kSkeletalViewTool:
        SwitchToSkeletalWindow();
        return true;
    case kMuscleViewTool:
        if (kind == kKindSpine)
            SwitchToMuscleWindow();
        return true;
    case kSpineViewTool:
        if (kind == kKindMuscle)
            SwitchToSpineWindow();
        return true;
    default:
        break;
    }
    // From here on the ids come from Controls(), which differs between the window kinds. They are
    // not compile-time constants, so they cannot be case labels and are compared one by one. The
    // right button or Shift turns Zoom into a one-time fit instead of a mode.
    if (command == c.zoom) {
        if (!right) {
            EnterMode(c.zoom, kModeZoom, "Zoom", 0);
            return true;
        }
        ZoomToFit();
        Draw(0);
        // The fit is finished at once, so the Zoom button must not stay pressed. Going back to
        // Edit clears it.
        BackToEdit();
        return true;
    }
    if (command == c.move) {
        EnterMode(c.move, kModePan, "Move", 0);
        return true;
    }
    if (command == c.turn) {
        EnterMode(c.turn, kModeTurn, "Turn", 0);
        return true;
    }
    if (command == c.viewList) {
        if (code == SelChangeCode) {
            FocusFrame();
            const std::int16_t view = ComboGetSelection(ButtonBarWindow(), c.viewList);
            // A negative selection means that the list has none; the test must come before the
            // cast, which would turn -1 into 65535.
            if (view >= 0)
                SetView(static_cast<std::uint16_t>(view));
        }
        return true;
    }
    if (command == c.preview || command == c.render) {
        // The two tools share one branch. A plain click enters the mode; the render area passes
        // kKindSkeletal, which EnterMode widens to four window kinds, while the preview passes 0.
        const bool preview = command == c.preview;
        if (!right) {
            EnterMode(command, preview ? kModePreview : kModeRenderArea,
                      preview ? "Quick" : "Render", preview ? 0 : kKindSkeletal);
            return true;
        }
        // With the right button or Shift no mode is entered, so the button is popped out again
        // before the settings dialog opens.
        SetPanelButton(ButtonBarWindow(), command, false);
        if (preview)
            RunDialog(FrameWindow(), QuickRenderSettingsDlgProc, "DlgQuickRenderSettings");
        else
            RunDialog(FrameWindow(), RenderSettingsDlgProc, "DlgRenderSettings");
        return true;
    }
    if (command == c.renderStart || command == c.renderEnd) {
        if (IsCommit(code))
            TakeRenderRange();
        return true;
    }
    if (command == c.previousFrame || command == c.nextFrame) {
        const float frame = actionState->currentFrame;
        SetFrame(command == c.nextFrame ? NextFrame(frame) : PreviousFrame(frame));
        return true;
    }
    if (command == c.frame) {
        if (IsCommit(code))
            TakeFrameField();
        return true;
    }
    // Edit is the resting mode that the other modes return to. It sets ToolMode itself instead of
    // calling EnterMode, since it must also disarm the mouse abort.
    if (command == c.edit) {
        UncheckToolButtons(c.edit);
        SetDocumentWindowsCursor(0, "WakeUp");
        ToolMode = kModeEdit;
        SetMouseAbortArmed(false);
        return true;
    }
    if (command == c.editSegment) {
        if (OpenSculptWindow(segment) != 0)
            MessageBoxById(kProductCaption, kCantOpenSegmentWindow, kBoxInformation);
        return true;
    }
    for (int bit = 0; bit < 9; ++bit)
        if (command == c.limits[bit]) {
            // Box number n flips bit n of SculptFlags, counting from 0: the third box flips 1 <<
            // 2, which is 4. The check mark in the panel is not read, so the two must already
            // agree. That is why the digit keys toggle the button as well as running the command.
            SculptFlags ^= 1u << bit;
            return true;
        }
    if (command == c.segmentList) {
        if (code == SelChangeCode) {
            FocusFrame();
            // ChangeSegment may close this window when the new segment cannot be taken, so nothing
            // but the return may follow.
            ChangeSegment(ComboGetSelection(InfoPanelWindow(), c.segmentList));
        }
        return true;
    }
    return false;
}

bool MuscleWindow::RunMuscleCommand(std::uint16_t command, std::uint16_t code) {
    const bool right = RightOrShiftHeld();
    EditContext context = Context();
    switch (command) {
    case kUndoCommand:
        Undo();
        return true;
    case kCutCommand:
        // The frame must be written before its keys are deleted, or the copy would be made without
        // them. Paste can then bring it back.
        CopyFrame();
        DeleteKeys();
        return true;
    case kCopyCommand:
        CopyFrame();
        return true;
    case kPasteCommand:
        PasteFrame();
        return true;
    case kDeleteCommand:
        DeleteKeys();
        return true;
    case kComplementPointCommand:
    case kComplementSplineCommand:
    case kGroupConnectedCommand:
    case kComplementAllCommand:
    case kDeselectAllCommand:
    case kSelectAllCommand: {
        // The six selection commands differ only in the function they call, so a table pairs each
        // with its own. A new command needs both a row here and a case label above; with the label
        // alone it would just clear the group.
        constexpr struct {
            std::uint16_t command;
            void (*select)(EditContext&);
        } kSelections[] = {{kComplementPointCommand, ComplementPoint},
                           {kComplementSplineCommand, ComplementSpline},
                           {kGroupConnectedCommand, GroupConnected},
                           {kComplementAllCommand, ComplementAll},
                           {kDeselectAllCommand, DeselectAll},
                           {kSelectAllCommand, SelectAll}};
        for (const auto& row : kSelections)
            if (row.command == command)
                row.select(context);
        // A selection changed by hand need not match the named group any longer, so the group is
        // no longer current and Remove Group has no name to act on.
        ClearCurrentGroup(kGroupList);
        return true;
    }
    case kRevertCommand:
        Revert();
        return true;
    case kInsertFramesCommand:
    case kDeleteFramesCommand:
        InsertOrDeleteFrames(command == kInsertFramesCommand);
        return true;
    case kClearCommand:
        // HasMuscleData guards the pointers followed in the next line. Once the records are freed,
        // the channel sets they held are gone, so the muscle channel editors are reset before the
        // views are drawn again.
        if (HasMuscleData(segment)) {
            FreeMuscleRecords(&segment->muscles->record->records);
            SetModified(true);
            ResetChannelEditors(kKindMuscle);
            RefreshSiblingViews(0);
        }
        return true;
    case kSaveCommand:
        SaveMuscle();
        return true;
    case kOpenFrameCommand:
        OpenFrame();
        return true;
    case kSaveFrameCommand:
        SaveFrame();
        return true;
    case kNewWindowCommand:
        OpenMuscleWindow(segment, actionState->actionEntry);
        return true;
    case kCloseCommand:
        // The window may be gone after this call, so the branch returns without reading any
        // member.
        OnClose();
        return true;
    case kAddGroupTool:
        AddGroup(context);
        return true;
    case kRemoveGroupTool:
        if (editState->currentGroupName.Length() > 0) {
            RemoveGroup(context);
            ClearCurrentGroup(kGroupList);
        }
        return true;
    case kGroupList:
        if (code == SelChangeCode)
            GroupListChanged();
        return true;
    case kPreviousKeyTool:
    case kNextKeyTool:
        StepToKey(command == kNextKeyTool);
        return true;
    case kPivotTool:
        EnterMode(kPivotTool, kModePivot, "Pivot", kKindMuscle);
        return true;
    case kGroupTool:
        EnterMode(kGroupTool, kModeGroupRect, "Group", kKindMuscle);
        return true;
    case kHideTool:
        HideUnselected(context, right);
        // Hiding changes which points can be hit, so the pick buffer is marked out of date before
        // the views are redrawn.
        SetPickBufferValid(false);
        RefreshSiblingViews(0);
        return true;
    case kScaleTool:
        AxisTool(kScaleTool, kModeScale, kScaleAxes, "Scale");
        return true;
    case kRotateTool:
        AxisTool(kRotateTool, kModeRotate, kRotateAxes, "Rotate");
        return true;
    case kChannelTool:
        // OpenMuscleChannel walks the records behind segment->muscles without a test of its own,
        // so this check has to stay in front of it.
        if (HasMuscleData(segment))
            OpenMuscleChannel();
        return true;
    default:
        return false;
    }
}

// Buttons act on whatever code arrives, while fields wait for the commit code. A field's id with
// another code may return false here, which does no harm because RunKindCommand ignores the
// result.
bool MuscleWindow::RunMusclePanelCommand(std::uint16_t command, std::uint16_t code) {
    EditContext context = Context();
    switch (command) {
    case kPreviousSplineTool:
        PrevAttachedSpline(context);
        return true;
    case kNextSplineTool:
        NextAttachedSpline(context);
        return true;
    case kPointNumberField:
    case kAlphaField:
    case kGammaField:
    case kMagnitudeField:
        if (IsCommit(code) && segment->baseSplines != nullptr)
            TypedPointField(command);
        return true;
    case kAlphaTool:
        BiasTool(kAlphaTool, kModeAlpha, RightOrShiftHeld());
        return true;
    case kGammaTool:
        BiasTool(kGammaTool, kModeGamma, RightOrShiftHeld());
        return true;
    case kMagnitudeTool:
        BiasTool(kMagnitudeTool, kModeMagnitude, RightOrShiftHeld());
        return true;
    default:
        break;
    }
    const ActionModelControls& c = Controls();
    if (!IsCommit(code))
        return false;
    // The ids are searched in the window's own control table. Without a current point the
    // committed value is dropped, but the command still counts as handled.
    if (std::find(std::begin(c.position), std::end(c.position), command) != std::end(c.position)) {
        if (editState->currentPoint != nullptr)
            TypedPositions();
        return true;
    }
    if (std::find(std::begin(c.scaleFields), std::end(c.scaleFields), command) !=
        std::end(c.scaleFields)) {
        TypedScale();
        return true;
    }
    if (std::find(std::begin(c.rotateFields), std::end(c.rotateFields), command) !=
        std::end(c.rotateFields)) {
        TypedRotation();
        return true;
    }
    return false;
}

// ---- modes ----------------------------------------------------------------------------------

void MuscleWindow::BackToEdit() {
    // Goes through the button rather than setting the mode directly, so that the panel, the cursor
    // and ToolMode change together. In help mode RunCommand would merely explain the button, which
    // is why Escape leaves help mode instead of calling this.
    PressButton(Controls().edit);
}

// The common way into the mouse modes other than Edit. The other tool buttons come up, the cursor
// is set for the given window kind, and ToolMode tells the mouse handling what a drag means. The
// kind kKindSkeletal serves as a marker for a group of kinds, not for that kind alone.
void MuscleWindow::EnterMode(std::uint16_t tool, std::int16_t mode, const char* cursor,
                             std::uint16_t cursorKind) {
    UncheckToolButtons(tool);
    if (cursorKind == kKindSkeletal) {
        // The render area's cursor goes to every window that renders an action's frames.
        for (const std::uint16_t k : {kKindDirection, kKindSkeletal, kKindMuscle, kKindSpine})
            SetDocumentWindowsCursor(k, cursor);
    } else {
        SetDocumentWindowsCursor(cursorKind, cursor);
    }
    ToolMode = mode;
}

// Returns true if at least one of the given axes is switched on. Otherwise a message is shown and
// Edit is pressed: a key has already checked the tool's button by then, and it would stay down
// without its mode.
bool MuscleWindow::AxisEnabled(std::uint32_t axes) {
    if ((SculptFlags & axes) != 0)
        return true;
    MessageBoxById(kProductCaption, kNoAxisEnabled, kBoxInformation);
    BackToEdit();
    return false;
}

void MuscleWindow::AxisTool(std::uint16_t tool, std::int16_t mode, std::uint32_t axes,
                            const char* cursor) {
    if (AxisEnabled(axes))
        EnterMode(tool, mode, cursor, kKindMuscle);
}

void MuscleWindow::BiasTool(std::uint16_t tool, std::int16_t mode, bool right) {
    if (!right) {
        EnterMode(tool, mode, "Bias", kKindMuscle);
        return;
    }
    // Back to rest: the display copy takes the rest value of the kind on both sides, and the
    // channels that hold the value are keyed with it; the model itself stays as it is.
    const int channel = mode == kModeAlpha ? kAlphaInChannel
                        : mode == kModeGamma ? kGammaInChannel
                                             : kMagnitudeInChannel;
    // Entries without a display copy have nothing to reset and are skipped. Both sides of each
    // point are written, so the in and out values end at the rest value together.
    for (const SelectionEntry* e = editState->selection.First(); e != nullptr; e = e->next) {
        if (e->displayCopy == nullptr)
            continue;
        // The table is indexed by the channel number chosen above, so the alpha, gamma and
        // magnitude in-channels must have the values 0, 1 and 2 in the order of these rows.
        // Changing the channel numbering means changing this table.
        float ControlPoint::* const sides[3][2] = {
            {&ControlPoint::alphaIn, &ControlPoint::alphaOut},
            {&ControlPoint::gammaIn, &ControlPoint::gammaOut},
            {&ControlPoint::magnitudeIn, &ControlPoint::magnitudeOut}};
        for (float ControlPoint::* side : sides[channel])
            e->displayCopy->*side = e->point->*side;
    }
    // This call is given the selection and no value, so the display copies must already hold the
    // rest values when it runs.
    RekeySelectedBias(*segment, editState->selection, actionState->currentFrame,
                      actionState->actionEntry);
    RefreshSiblingViews(0);
    ShowCurrentPoint();
    SetModified(true);
}

// ---- frames and keys ------------------------------------------------------------------------

void MuscleWindow::TakeRenderRange() {
    const win::HWND bar = ButtonBarWindow();
    // Both values start from what is stored, so a box that is not on the button bar leaves its end
    // of the range as it was.
    float start = actionState->renderStart;
    float end = actionState->renderEnd;
    if (PanelHasControl(bar, Controls().renderStart))
        GetEditBoxValueFloat(bar, Controls().renderStart, &start);
    if (PanelHasControl(bar, Controls().renderEnd))
        GetEditBoxValueFloat(bar, Controls().renderEnd, &end);
    actionState->renderStart = start;
    actionState->renderEnd = end;
}

void MuscleWindow::TakeFrameField() {
    std::int32_t typed = 0;
    GetEditBoxValueLong(ButtonBarWindow(), Controls().frame, &typed);
    SetFrame(TypedFrame(typed));
}

// The common end of a frame change: the typed field, the frame buttons, the key steps and Clear
// Action all come here. The model is marked out of date before the boxes and the views are
// refreshed, so that they show the new frame.
void MuscleWindow::SetFrame(float frame) {
    actionState->currentFrame = frame;
    InvalidateModel();
    ShowFrameFields();
    ShowTransformBoxes();
    // Undo puts its keys at the current frame. A record taken on the old frame would therefore
    // land on the wrong one, so the change of frame records the empty kind.
    RecordUndo(kUndoNothing);
    RefreshSiblingViews(0);
}

// Moves to the nearest keyed frame in one direction and selects the points keyed there. The frame
// is set early for the selection step, and SetFrame at the end sets it again together with all
// that depends on it.
void MuscleWindow::StepToKey(bool next) {
    if (!HasMuscleData(segment))
        return;
    const float frame = actionState->currentFrame;
    const std::int16_t key = next ? NextMuscleKeyFrame(segment, WholeFrame(frame))
                                  : PrevMuscleKeyFrame(segment, WholeFrame(frame));
    const float k = static_cast<float>(key);
    // The key found must lie strictly ahead in the chosen direction. At frame 10 with no later
    // key, an answer of 10 or less fails the test, and neither the frame nor the selection
    // changes.
    if (next ? !(k > frame) : !(k < frame))
        return;
    actionState->currentFrame = k;
    ShowFrameFields();
    ClearPointSelection(&editState->selection);
    // The new selection is a deliberate one. With this flag left on, SaveFrame would refuse it as
    // no group.
    editState->editFlags &= ~CURRENT_AUTO_SELECTED;
    // A segment may have no base splines; the head pointer is then passed as null instead of being
    // read through a null pointer.
    SelectKeyedPoints(segment->muscles->record->records, &editState->selection,
                      segment->baseSplines != nullptr ? *segment->baseSplines : nullptr,
                      segment->displaySplines, key);
    SetFrame(k);
}

// The common end of edits that add or remove keys: open channel editors redraw their curves, the
// action is marked for saving, and the other views follow.
void MuscleWindow::KeysChanged() {
    RedrawChannelWindows();
    SetModified(true);
    RefreshSiblingViews(0);
}

void MuscleWindow::DeleteKeys() {
    if (!HasMuscleData(segment))
        return;
    // The frame is cut to a whole one, so at 12.75 the keys of frame 12 are deleted.
    DeleteMuscleKeysAtFrame(segment, WholeFrame(actionState->currentFrame), PoolFreeGeometry,
                            editState->selection);
    KeysChanged();
}

bool MuscleWindow::AskFrameCount(bool insert, std::int16_t* count) {
    float typed = 0.0f;
    // A cancelled prompt, an infinity and a value that is not a number all end here, and the
    // caller's count is left untouched.
    if (RequestFloat(insert ? kInsertFramesPrompt : kDeleteFramesPrompt, &typed) == 0 ||
        !std::isfinite(typed))
        return false;
    // The command decides the direction, so the typed sign is dropped: -3.7 gives 3, which becomes
    // 3 for an insert and -3 for a delete. The cap keeps the cast in range: 40000 gives 32767, and
    // its negative fits 16 bits too.
    const auto frames = static_cast<std::int16_t>(std::fmin(std::trunc(std::fabs(typed)), 32767.0f));
    *count = static_cast<std::int16_t>(insert ? frames : -frames);
    return true;
}

void MuscleWindow::InsertOrDeleteFrames(bool insert) {
    if (!HasMuscleData(segment))
        return;
    std::int16_t count = 0;
    if (AskFrameCount(insert, &count)) {
        // A positive count opens up frames and a negative one closes them, starting at the whole
        // current frame. One call thus serves both commands.
        ShiftMuscleKeys(segment, WholeFrame(actionState->currentFrame), count);
        RedrawChannelWindows();
        // What was shifted must be saved with the action.
        SetModified(true);
    }
    RefreshSiblingViews(0);
}

// The frame is passed on with its fraction, while PasteFrame keys a whole frame: a copy taken at
// 12.5 and pasted at 12.5 is keyed on frame 12.
void MuscleWindow::CopyFrame() {
    if (HasMuscleData(segment))
        WriteMuscleFrame(kPasteBuffer, segment, actionState->currentFrame);
}

void MuscleWindow::PasteFrame() {
    if (!ReadMuscleFrame(kPasteBuffer, segment, static_cast<float>(WholeFrame(actionState->currentFrame)),
                         actionState->actionEntry)) {
        MessageBoxById(kProductCaption, kNothingInPasteBuffer, kBoxInformation);
        return;
    }
    KeysChanged();
}

void MuscleWindow::SaveFrame() {
    // A point the program selected by itself does not count as a group; the user must have chosen
    // the points whose frame is saved.
    if (editState->selection.Empty() || (editState->editFlags & CURRENT_AUTO_SELECTED) != 0) {
        MessageBoxById(kProductCaption, kNoGroupSelected, kBoxInformation);
        return;
    }
    if (!SaveMuscleFrame(segment, actionState->currentFrame))
        MessageBoxById(kProductCaption, kTroubleSavingMuscleFrame, kBoxInformation);
}

void MuscleWindow::OpenFrame() {
    if (segment->baseSplines == nullptr) {
        MessageBoxById(kProductCaption, kNotAValidMuscleSegment, kBoxInformation);
        return;
    }
    // An empty name means that the dialog ended without a choice, which is no error and shows no
    // message.
    const String chosen = RunOpenFrameDialog(FrameKind::kMuscle, MotionFrameFolder(segment, "muscle"));
    if (chosen.Length() == 0)
        return;
    // Just the file's name is handed on, without its folder, the same form in which PasteFrame
    // passes its buffer. The keys go on the whole current frame.
    if (!ReadMuscleFrame(chosen.FileNamePart(), segment,
                         static_cast<float>(WholeFrame(actionState->currentFrame)),
                         actionState->actionEntry)) {
        MessageBoxById(kProductCaption, kTroubleOpeningMuscleFrame, kBoxInformation);
        return;
    }
    SetModified(true);
    RefreshSiblingViews(0);
    RecordUndo(kUndoNothing);
}

void MuscleWindow::SaveMuscle() {
    if (!HasMuscleData(segment))
        return;
    // An action without a file of its own yet is saved as a whole, since a motion file alone would
    // have no action to belong to. Otherwise only this segment's muscle channels are written.
    if (SavedWholeAction())
        return;
    ActionEntry* entry = actionState->actionEntry;
    SnoozeCursor();
    const bool written = WriteMuscleChannels(
        SegmentMotionFile(segment, entry->actionFile, MotionKind::kMuscle),
        segment->muscles->record->records, entry->actionFrames, segment->boundsMin,
        segment->boundsMax);
    WakeUpCursor();
    // A file that was not written leaves the action changed, for the scene's question.
    if (written)
        SetModified(false);
}

// False means that the action's file is there and the caller should write its one motion file.
// True means that the caller should stop, because the save was handled here.
bool MuscleWindow::SavedWholeAction() {
    ActionEntry* entry = actionState->actionEntry;
    const String actionFile = ResolvedName(entry->actionFile);
    // The resolved name can be null, so it is tested before the file is looked for.
    if (actionFile.CStr() != nullptr && FileExists(actionFile.CStr()))
        return false;
    if (Figure* figure = editState->topFigure) {
        entry->flags |= kActionChanged;
        SaveAction(figure, entry);
    }
    return true;
}

void MuscleWindow::Revert() {
    ActionEntry* entry = actionState->actionEntry;
    Figure* figure = editState->topFigure;
    // Without a change flag there is nothing to go back to, so the question is not even asked.
    if (figure == nullptr || (entry->flags & (kActionChanged | kActionStrideChanged)) == 0)
        return;
    String question = ResString(kActionChangedStart);
    question.Append(entry->actionFile.BaseName());
    question.Append(ResString(kRevertQuestionEnd));
    if (MessageBoxText(kProductCaption, question, kBoxYesNo) != kAnswerYes)
        return;
    // Both flags and the segment's dirty bits are cleared before the reload, since what they
    // marked is about to be thrown away. The cast is needed because the complement is computed as
    // an int.
    entry->flags &= static_cast<std::uint16_t>(~(kActionChanged | kActionStrideChanged));
    segment->dirty &= ~(kDirtyMuscles | kDirtySpine);
    // The order matters: the figure lets go of its channels first, then the segment's motion is
    // removed, then the action is loaded again. Removing the motion first would leave the figure
    // bound to channels that no longer exist.
    UnbindFigureChannels(figure);
    DetachFigureActionChannels(figure);
    if (kind == kKindSpine)
        RemoveSegmentSpine(entry->actionFile, segment);
    else
        RemoveSegmentMuscles(entry->actionFile, segment);
    LoadActionStateChannels(figure, *actionState);
    // The segment's motion as its file keeps it: the loaded action holds none for it now.
    if (kind == kKindSpine)
        ReadSpineChannels(SegmentMotionFile(segment, entry->actionFile, MotionKind::kSpine), segment,
                          entry);
    else
        ReadMuscleChannels(SegmentMotionFile(segment, entry->actionFile, MotionKind::kMuscle),
                           segment, entry);
    // The cell may still refer to a spine point from before the reload, so it is emptied before
    // anything is drawn.
    if (spineCell != nullptr)
        spineCell->point = nullptr;
    InvalidateModel();
    RefreshSiblingViews(kind == kKindSpine ? 1 : 0);
}

void MuscleWindow::OpenMuscleChannel() {
    const ControlPoint* current = editState->currentPoint;
    if (current == nullptr) {
        MessageBoxById(kProductCaption, kNoControlPointSelected, kBoxInformation);
        return;
    }
    // Points attached to each other form a stack. The translation is looked up under the id of the
    // stack's top point, while a bias may be keyed under the current point's own id, so both
    // records are searched for.
    const std::int32_t rootId = StackTop(const_cast<ControlPoint*>(current))->id;
    const MuscleRecord* root = nullptr;
    const MuscleRecord* own = nullptr;
    // If the current point is itself the top of its stack, root and own end up as the same record.
    for (const MuscleRecord* r = segment->muscles->record->records; r != nullptr; r = r->next) {
        if (r->pointId == rootId)
            root = r;
        if (r->pointId == current->id)
            own = r;
    }
    // A set pointer alone is not enough: the set must also carry the type that marks it as
    // present. A null set counts as absent.
    const auto present = [](const ChannelSet* set) {
        return set != nullptr && set->type == kChannelSetPresent;
    };
    ChannelSet* set = nullptr;
    const char* const* names = nullptr;
    if (root != nullptr && root->kind == kMuscleBiasAndTranslate && present(root->translate)) {
        set = root->translate;
        names = MuscleChannelNames();
    } else {
        // A point without a translate set (attached, or keyed for its bias only) shows its
        // bias.
        for (const MuscleRecord* r : {own, root})
            if (set == nullptr && r != nullptr && present(r->bias)) {
                // The point's own bias is tried before the top point's, and the test for a null
                // set keeps the first one found. The channel names must be chosen together with
                // the set, as they label its curves.
                set = r->bias;
                names = BiasChannelNames();
            }
    }
    if (set == nullptr) {
        MessageBoxById(kProductCaption, kNoMuscleForPoint, kBoxInformation);
        return;
    }
    // Zero means open; other results are error codes and share one message. This window is passed
    // as the owner, so the editor can report its edits back.
    if (OpenChannelWindow(set, kMuscleChannelTitle, names, this) != 0)
        MessageBoxById(kProductCaption, kTroubleOpeningChannel, kBoxInformation);
}

// ---- the lists and boxes --------------------------------------------------------------------

void MuscleWindow::GroupListChanged() {
    FocusFrame();
    const std::int16_t index = ComboGetSelection(ButtonBarWindow(), kGroupList);
    // The list index is turned into a group by walking the segment's chain, so the list must be
    // filled in the chain's order: index 2 means two steps from the head.
    const Group* group = segment->groups;
    for (int i = 0; group != nullptr && i < index; ++i)
        group = group->next;
    // A negative index must be caught here, because the loop then takes no step and the group is
    // still the first one. An index past the end leaves the group null.
    if (index < 0 || group == nullptr)
        return;
    const String name = group->name;
    editState->editFlags &= ~CURRENT_AUTO_SELECTED;
    EditContext context = Context();
    SelectGroupMembers(context, name);
    ToggleSelectionMarkers();
    editState->currentGroupName = name;
}

// Handles the point number and the three bias fields. The number picks another current point and
// changes no keys; the others key the value for the whole selection. The undo record is taken
// before the box is read, while the old values are still in place.
void MuscleWindow::TypedPointField(std::uint16_t id) {
    RecordUndo(kMuscleUndoBias);
    const win::HWND panel = InfoPanelWindow();
    if (id == kPointNumberField) {
        std::int32_t typed = 0;
        GetEditBoxValueLong(panel, kPointNumberField, &typed);
        EditContext context = Context();
        CommitMusclePointNumber(context, typed);
        ShowCurrentPoint();
        return;
    }
    const BiasField field = id == kAlphaField   ? BiasField::kAlpha
                            : id == kGammaField ? BiasField::kGamma
                                                : BiasField::kMagnitude;
    float value = ReadBox(id);
    if (field == BiasField::kMagnitude) {
        // Percent become a factor with a lower limit: 150 gives 1.5, while 0 is raised to
        // kLeastMagnitude. The box is then rewritten to show the value in use, not the one typed.
        value = std::max(value * kFromPercent, kLeastMagnitude);
        ShowMagnitude(value);
    } else {
        // Angles are held within 180 degrees either way: 200 becomes 180, and the box shows it.
        value = std::clamp(value, -kAngleLimit, kAngleLimit);
        ShowPanelField(panel, id, value);
    }
    const int channel = BiasChannelFor(*editState, field);
    KeySelectedBias(*segment, editState->selection, channel, KeyedBiasValue(field, value),
                    actionState->currentFrame, actionState->actionEntry);
    // Keyed values go into the action: it is saved with them.
    SetModified(true);
    RefreshRelatedWindows();
}

void MuscleWindow::TypedPositions() {
    const ActionModelControls& c = Controls();
    const Vector3 typed{ReadBox(c.position[0]), ReadBox(c.position[1]), ReadBox(c.position[2])};
    ShowPointPosition(&typed);
    // In pivot mode the same boxes place the pivot. No keys are written and no undo is recorded,
    // since the points stay where they are.
    if (ToolMode == kModePivot) {
        if (segment->pivot == nullptr)
            return;
        // The marker must be erased while the pivot still has its old position and drawn after the
        // new one is stored; in another order the old marker would stay on the screen.
        TogglePivotMarker(kPivotErase);
        *segment->pivot = typed;
        TogglePivotMarker(kPivotDraw);
        return;
    }
    // The record comes before the move, or it would hold the new positions. The points are placed
    // first and keyed second, because the keying call is given the selection and not the typed
    // offset.
    RecordUndo(kMuscleUndoPositions);
    PlaceSelectedAtOffset(editState->selection, typed);
    KeySelectedPointOffsets(*segment, editState->selection, actionState->currentFrame,
                            actionState->actionEntry);
    SetModified(true);
    RefreshRelatedWindows();
}

void MuscleWindow::TypedScale() {
    const ActionModelControls& c = Controls();
    // Each factor is a percentage of the present size: 100 gives 1 and leaves that axis alone, 50
    // halves it.
    const Vector3 factors{ReadBox(c.scaleFields[0]) * kFromPercent,
                          ReadBox(c.scaleFields[1]) * kFromPercent,
                          ReadBox(c.scaleFields[2]) * kFromPercent};
    TypedTransform([&factors](EditContext& context) { ScaleSelectedPoints(context, factors); });
}

// The vector's order differs from that of the boxes: 10, 20 and 30 typed for X, Y and Z are passed
// as 10, 30, 20.
void MuscleWindow::TypedRotation() {
    const ActionModelControls& c = Controls();
    // About X, Z and Y: the X box, the Z box, the Y box.
    const Vector3 angles{ReadBox(c.rotateFields[0]), ReadBox(c.rotateFields[2]),
                         ReadBox(c.rotateFields[1])};
    TypedTransform([&angles](EditContext& context) { RotateSelectedPoints(context, angles); });
}

// The frame shared by typed scales and rotations: record undo, save the display positions, start
// from them, apply the transform, key the result, free the saved copy. If the positions cannot be
// saved, nothing is moved or keyed.
template <class Transform> void MuscleWindow::TypedTransform(Transform transform) {
    RecordUndo(kMuscleUndoPositions);
    if (!SaveSelectedDisplayPositions(*editState))
        return;
    RestoreSelectedDisplayPositions(*editState);
    EditContext context = Context();
    transform(context);
    KeySelectedPointOffsets(*segment, editState->selection, actionState->currentFrame,
                            actionState->actionEntry);
    FreeSavedPositions(*editState);
    ShowTransformBoxes();
    SetModified(true);
    RefreshRelatedWindows();
}

void MuscleWindow::ChangeSegment(std::int16_t index) {
    Figure* top = editState->topFigure;
    Segment* next = top != nullptr ? SegmentAtIndex(top, index) : nullptr;
    // The tests run from left to right, so the model is loaded only for a segment that exists and
    // is not already shown. If loading fails, the windows keep their present segment.
    if (next == nullptr || next == segment || !LoadWindowModel(next))
        return;
    // The other windows of this data first, this one last.
    struct Change {
        MuscleWindow* caller;
        std::vector<MuscleWindow*> windows;
    } change{this, {}};
    // The windows are collected before any of them is changed. Changing them during the walk would
    // alter the data ShowsSameData compares and could close windows while they are being listed.
    ForEachWindow(kind, this, &change, [](Window* object, void* argument) -> int {
        auto* c = static_cast<Change*>(argument);
        if (c->caller->ShowsSameData(object))
            c->windows.push_back(static_cast<MuscleWindow*>(object));
        return 1;
    });
    change.windows.push_back(this);
    // The entry is read before the loop and each window's frame before its Cleanup, because the
    // action state they come from may be gone afterwards.
    ActionEntry* entry = actionState->actionEntry;
    for (MuscleWindow* w : change.windows) {
        const float frame = w->actionState->currentFrame;
        w->Cleanup();
        // A window that cannot take the new segment is closed and the others go on. If it is this
        // window, the method must return at once, without touching a member or refreshing the
        // panels.
        if (!TakeModelWindowState(*w, next, entry, frame)) {
            w->OnClose();
            if (w == this)
                return;
            continue;
        }
        // The new state may come without a top figure; it then gets the one this window had, on
        // which commands such as Save Action depend.
        if (w->editState->topFigure == nullptr)
            w->editState->topFigure = top;
        w->UpdateTitle();
        w->ZoomToFit();
        w->InvalidateModel();
        w->Draw(0);
    }
    RefreshPanels();
}

// ---- keys -----------------------------------------------------------------------------------

void MuscleWindow::PressButton(std::uint16_t id) {
    if (const win::HWND panel = PanelOf(id))
        CheckButton(panel, id);
    RunCommand(id, 0);
}

// For buttons that stand for an on or off state, such as the limit boxes: the check mark and the
// state flip together and so keep in step.
void MuscleWindow::ToggleButtonAndRun(std::uint16_t id) {
    if (const win::HWND panel = PanelOf(id))
        ToggleButton(panel, id);
    RunCommand(id, 0);
}

void MuscleWindow::PressOnce(std::uint16_t id) {
    PressButton(id);
    // The panel is looked up again because the command may have changed what is open. PanelOf is a
    // free function, so no member of the window is read after the command.
    if (const win::HWND panel = PanelOf(id))
        UncheckButton(panel, id);
}

void MuscleWindow::OnKeyDown(std::uint16_t virtualKey) {
    // SpecialKey is asked first, so a key it handles does not reach the tables, whatever rows they
    // have.
    if (actionState == nullptr || SpecialKey(virtualKey))
        return;
    // The two arrays have different lengths and so different types; both must become spans before
    // the conditional can choose between them.
    const std::span<const KeyRow> keys =
        kind == kKindSpine ? std::span<const KeyRow>(kSpineKeys) : std::span<const KeyRow>(kMuscleKeys);
    const auto row = std::find_if(keys.begin(), keys.end(),
                                  [virtualKey](const KeyRow& r) { return r.key == virtualKey; });
    if (row == keys.end())
        return;
    const KeyAction action = CtrlHeld() ? row->ctrl : row->plain;
    const std::uint16_t id = CtrlHeld() ? row->ctrlId : row->plainId;
    switch (action) {
    case KeyAction::kNothing:
        return;
    case KeyAction::kRun:
        RunCommand(id, 0);
        return;
    case KeyAction::kPress:
        PressButton(id);
        return;
    case KeyAction::kToggle:
        ToggleButtonAndRun(id);
        return;
    case KeyAction::kPressRelease:
        PressOnce(id);
        return;
    }
}

// The keys of the mode, the views, the drawing, the digits and the frames. True when the key
// was one of them.
bool MuscleWindow::SpecialKey(std::uint16_t virtualKey) {
    const ActionModelControls& c = Controls();
    const bool ctrl = CtrlHeld();
    const bool shift = ShiftHeld();
    // Zero is a valid view, so a negative value stands for a key that chooses none.
    if (const int view = KeypadView(virtualKey); view >= 0) {
        SetView(static_cast<std::uint16_t>(view));
        return true;
    }
    // The order of the tests decides. Ctrl+Shift+2 and Ctrl+Shift+4 open the twin and quad views,
    // and other digits with Ctrl recall a snapshot, counted from 0. Shift+3 is the grid in a
    // muscle window. The remaining cases toggle a limit box: 5 flips limits[4], which is bit value
    // 16.
    if (virtualKey >= '1' && virtualKey <= '9') {
        if (ctrl && shift && virtualKey == '2')
            RunCommand(kTwinViewCommand, 0);
        else if (ctrl && shift && virtualKey == '4')
            RunCommand(kQuadViewCommand, 0);
        else if (ctrl)
            RecallSnapshot(virtualKey - '1');
        else if (shift && virtualKey == '3' && kind == kKindMuscle)
            ToggleGrid();
        else
            ToggleButtonAndRun(c.limits[virtualKey - '1']);
        return true;
    }
    switch (virtualKey) {
    case win::VK_RETURN:
        // Return ends an area being marked and goes back to Edit. Otherwise it clears the
        // selection in a muscle window; in a spine window the key is taken without effect.
        if (ToolMode == kModeRenderArea || ToolMode == kModePreview) {
            EndRubberBand();
            BackToEdit();
        } else if (kind == kKindMuscle) {
            RunCommand(kDeselectAllCommand, 0);
        }
        return true;
    case win::VK_ESCAPE:
        if (ToolMode == kToolModeHelp)
            LeaveHelpMode();
        else
            BackToEdit();
        return true;
    case win::VK_SPACE:
        RedrawForSpaceKey();
        return true;
    case win::VK_LEFT:
        ArrowKey(-1, 0);
        return true;
    case win::VK_RIGHT:
        ArrowKey(1, 0);
        return true;
    case win::VK_UP:
        ArrowKey(0, 1);
        return true;
    case win::VK_DOWN:
        ArrowKey(0, -1);
        return true;
    case win::VK_ADD:
    case win::VK_OEM_PLUS:
        // Shift steps to the next keyed frame instead of the next frame. The ids come from the
        // window's control table, so the same keys serve both kinds.
        PressOnce(shift ? c.nextKey : c.nextFrame);
        return true;
    case win::VK_SUBTRACT:
    case win::VK_OEM_MINUS:
        PressOnce(shift ? c.previousKey : c.previousFrame);
        return true;
    default:
        return false;
    }
}

// One step of the selection, in the order of the other position edits: record, move, key, refresh.
// The direction is -1, 0 or 1 on each axis, with up as positive, and ArrowStep turns it into an
// offset for this window.
void MuscleWindow::ArrowKey(int dx, int dy) {
    if (editState->selection.Empty())
        return;
    RecordUndo(kMuscleUndoPositions);
    MoveSelectedDisplayPoints(editState->selection, ArrowStep(*this, dx, dy));
    KeySelectedPointOffsets(*segment, editState->selection, actionState->currentFrame,
                            actionState->actionEntry);
    RefreshRelatedWindows();
    // With several points selected, the boxes show the offset of the first one.
    const Vector3 offset = FirstSelectedOffset(*editState);
    ShowPointPosition(&offset);
    SetModified(true);
}

// ---- undo -----------------------------------------------------------------------------------

int MuscleWindow::RecordUndo(int kind) {
    if (segment != nullptr && editState != nullptr)
        RecordMuscleUndo(*segment, *editState, static_cast<std::int16_t>(kind));
    return 1;
}

int MuscleWindow::Undo() {
    // This local hides the window's kind as well. Undo records other than positions and bias are
    // left alone and count as success; 0 is returned only when putting the values back fails.
    const std::int16_t kind = editState->undoKind;
    if (kind != kMuscleUndoPositions && kind != kMuscleUndoBias)
        return 1;
    if (!UndoMuscleEdit(*segment, *editState, actionState->currentFrame, actionState->actionEntry))
        return 0;
    ShowCurrentPoint();
    // The keys put back are the action's to save.
    SetModified(true);
    RefreshRelatedWindows();
    return 1;
}
