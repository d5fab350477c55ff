// The Sculpt window's commands: menu items, tools, lists and fields all end in OnCommand,
// whose table below holds one row for each command id.

#include "app/AboutBox.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/Notifications.h"
#include "app/Panels.h"
#include "app/Polls.h"
#include "app/ProgramHandles.h"
#include "base/StringTable.h"
#include "choreography/ui/DirectionWindow.h"
#include "geometry/ControlPoint.h"
#include "geometry/Group.h"
#include "geometry/Segment.h"
#include "geometry/SegmentSave.h"
#include "sculpt/EditState.h"
#include "sculpt/Extrude.h"
#include "sculpt/FreeTypeFontSource.h"
#include "sculpt/GroupSelection.h"
#include "sculpt/PasteBuffer.h"
#include "sculpt/PointEditing.h"
#include "sculpt/PointSelection.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/TextFont.h"
#include "sculpt/TextSplines.h"
#include "sculpt/ui/DecalListDialog.h"
#include "sculpt/ui/DecalOverlay.h"
#include "sculpt/ui/LatheSettingsDialog.h"
#include "sculpt/ui/MaterialListDialog.h"
#include "sculpt/ui/SculptControls.h"
#include "sculpt/ui/SculptWindow.h"
#include "sculpt/ui/TextFontDialog.h"

#include "platform/Controls.h"
#include "platform/Window.h"

#include <algorithm>
#include <iterator>

namespace {

// Turns a command id into an action by looking it up in a table of small functions. Messages and
// most keys meet in RunCommand, which diverts to help, refuses model changes while the model is
// flattened, erases a decal overlay, and then runs the row, with a return to the edit mode before
// or after it if the row's flags ask for one. That return is itself a command run through the same
// path, so RunCommand is re-entered from within. Tool rows mostly just set three things that must
// stay in step: the pressed button, the cursor and ToolMode.
constexpr std::uint16_t kTutorialsFile = 548;
constexpr std::uint16_t kHelpFile = 5;

constexpr std::uint16_t kMsgSelectSplineToExtrudeAlong = 64;
constexpr std::uint16_t kMsgCantOpenSegmentWindow = 45;
constexpr std::uint16_t kMsgNothingToPaste = 257;
constexpr std::uint16_t kMsgNoAxisEnabled = 259;
constexpr std::uint16_t kMsgWorkFromTopView = 267;
constexpr std::uint16_t kMsgSegmentPromptStart = 272;
constexpr std::uint16_t kMsgRefusedWhileFlattened = 289;
constexpr std::uint16_t kFlattenText = 290;
constexpr std::uint16_t kUnflattenText = 291;
constexpr char kAbandonPromptEnd[] = "] has Changed.\nAbandon Changes?";

constexpr std::uint16_t kRevertCommand = 1146;
constexpr std::uint16_t kFlattenCommand = 1159;
constexpr std::uint16_t kDeselectAllCommand = 1134;
constexpr std::uint16_t kSaveChoreographyCommand = 1994;
constexpr std::uint16_t kOpenChoreographyCommand = 1996;
constexpr std::uint16_t kNewChoreographyCommand = 1998;

// These masks are tested for any common bit, so one enabled axis is enough to use the tool.
constexpr std::uint32_t kScaleAxes = kScaleX | kScaleY | kScaleZ;
constexpr std::uint32_t kRotateAxes = kRotateX | kRotateY | kRotateZ;

// The commands that change the model or its selection, refused while it is flattened, and
// those refused only when an edit field commits.
constexpr std::uint16_t kFlattenRefused[] = {
    1110,  1112,  1114,  1116,  1118,  1120,  1122,  1124,  1125,  1126,  1128,  1130,
    1132,  1134,  1136,  1140,  1146,  1150,  10220, 10221, 10222, 10252, 10253, 10254,
    10255, 10256, 10257, 10260, 10262, 10266, 10267, 10268, 10269, 10280, 10281, 10282};
// These ids are refused only together with the commit code. Other notifications from the same edit
// fields pass through, so merely entering a field raises no message box.
constexpr std::uint16_t kFlattenRefusedCommits[] = {10283, 10284, 10285, 10291, 10292,
                                                    10293, 10298, 10299, 10300};

template <std::size_t N> bool Listed(const std::uint16_t (&ids)[N], std::uint16_t id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// A list sends other notifications besides this one. Without the test, opening or leaving the list
// would run its row too.
bool SelectionChanged(const SculptWindow::Command& command) {
    return command.code == win::CBN_SELCHANGE;
}

bool EditCommitted(const SculptWindow::Command& command) {
    return command.code == EditCommitCode;
}

// Takes the keyboard focus off the list just used, so that the next key press isn't taken by the
// list as another choice.
void FocusFrame() {
    win::SetFocus(FrameWindow());
}

void RunDialogOfFrame(win::DLGPROC procedure, const char* name) {
    RunDialog(FrameWindow(), procedure, name);
}

void HelpOrFailure(bool shown) {
    if (!shown)
        ShowHelpFailure();
}

// The panel that has the control, or 0 when none of the open ones does.
win::HWND PanelOf(std::uint16_t id) {
    // The panels are tried in this order and the first that has the control wins. Closed ones are
    // null and skipped.
    for (const win::HWND panel : {ToolsPanelWindow(), ButtonBarWindow(), InfoPanelWindow()}) {
        if (panel != nullptr && GetControl(panel, id) != nullptr)
            return panel;
    }
    return nullptr;
}

void ReleaseTool(std::uint16_t id) {
    if (const win::HWND panel = PanelOf(id))
        UncheckButton(panel, id);
}

} // namespace

// clang-format off
const SculptWindow::CommandRow SculptWindow::kCommands[] = {
    // ---- menu commands ----
    {1100, 0, [](SculptWindow&, const Command&) {
        RunDialogOfFrame(PreferencesDlgProc, "DlgSculptPrefs"); }},
    {1110, kEditFirst, [](SculptWindow& w, const Command&) { w.Undo(); }},
    {1112, kEditFirst, [](SculptWindow& w, const Command&) {
        // What could not be copied stays.
        if (w.CopySelection() && w.DeleteSelection())
            w.SetModified(true);
    }},
    {1114, kEditFirst, [](SculptWindow& w, const Command&) { w.CopySelection(); }},
    {1116, 0, [](SculptWindow& w, const Command&) { w.PasteCommand(); }},
    {1118, kEditFirst, [](SculptWindow& w, const Command&) {
        // The segment counts as changed only when something was really deleted; an empty selection
        // leaves it as it was.
        if (w.DeleteSelection())
            w.SetModified(true);
    }},
    {1120, 0, [](SculptWindow& w, const Command&) { w.FlipCommand(0); }},
    {1122, 0, [](SculptWindow& w, const Command&) { w.FlipCommand(1); }},
    {1124, 0, [](SculptWindow& w, const Command&) { w.FlipCommand(2); }},
    {1125, 0, [](SculptWindow& w, const Command&) { w.SnapSelectionToGrid(); }},
    {1126, kEditFirst, [](SculptWindow& w, const Command&) {
        // The selection is changed point by point here and no longer stands for a named group, so
        // the current group name is cleared along with it. The selection commands after this one
        // do the same.
        EditContext c = w.Context(); ComplementPoint(c); w.ClearCurrentGroup(kGroupList); }},
    {1128, kEditFirst, [](SculptWindow& w, const Command&) {
        EditContext c = w.Context(); ComplementSpline(c); w.ClearCurrentGroup(kGroupList); }},
    {1130, kEditFirst, [](SculptWindow& w, const Command&) {
        EditContext c = w.Context(); GroupConnected(c); w.ClearCurrentGroup(kGroupList); }},
    {1132, kEditFirst, [](SculptWindow& w, const Command&) {
        EditContext c = w.Context(); ComplementAll(c); w.ClearCurrentGroup(kGroupList); }},
    {1134, kEditFirst, [](SculptWindow& w, const Command&) {
        EditContext c = w.Context(); DeselectAll(c); w.ClearCurrentGroup(kGroupList); }},
    {1136, kEditFirst, [](SculptWindow& w, const Command&) {
        EditContext c = w.Context(); SelectAll(c); w.ClearCurrentGroup(kGroupList); }},
    {1140, kEditFirst, [](SculptWindow& w, const Command&) {
        // The question comes before the clearing, so an answer that refuses leaves the segment
        // untouched.
        if (w.AskSaveChanges())
            w.ClearSegment();
    }},
    {1142, kEditFirst, [](SculptWindow& w, const Command&) {
        w.ClearSurfaceMap(); w.FillDecalList(); }},
    {1144, kEditFirst, [](SculptWindow& w, const Command&) {
        w.ClearPatchColors(); w.SetModified(true); w.FillMaterialList(); }},
    {1146, 0, [](SculptWindow& w, const Command&) { w.RevertCommand(); }},
    {1148, 0, [](SculptWindow& w, const Command&) { w.SaveCommand(false); }},
    {1149, 0, [](SculptWindow& w, const Command&) { w.SaveCommand(true); }},
    {1150, 0, [](SculptWindow& w, const Command&) { w.ImportCommand(); }},
    {1152, 0, [](SculptWindow& w, const Command&) { w.ExportSegment(); }},
    {1154, 0, [](SculptWindow& w, const Command&) { w.ExportSelectedPoints(); }},
    {1156, 0, [](SculptWindow& w, const Command&) {
        // The decal modes work on the current decal, which the dialog may change, so they are left
        // before it opens.
        if (ToolMode == kModeGlueDecal || ToolMode == kModeSizeDecal)
            w.EnterEditMode();
        RunDialogOfFrame(DecalListDialogProc, "DlgDecalList");
        // Refilled after the dialog closes, because its edits may have changed the decals that the
        // list mirrors.
        w.FillDecalList();
    }},
    {1158, 0, [](SculptWindow& w, const Command&) {
        RunDialogOfFrame(MaterialListDialogProc, "DlgMaterialList");
        w.FillMaterialList();
    }},
    {1159, kEditAfter, [](SculptWindow& w, const Command&) { w.FlattenCommand(); }},
    {1170, 0, [](SculptWindow& w, const Command&) {
        // A result other than 0 means that no window was opened.
        if (OpenSculptWindow(w.segment) != 0)
            MessageBoxById(kProductCaption, kMsgCantOpenSegmentWindow, kBoxInformation);
    }},
    {1172, 0, [](SculptWindow& w, const Command&) { w.OnClose(); }},
    {1962, 0, [](SculptWindow&, const Command&) {
        HelpOrFailure(ShowHelpContents(kTutorialsFile)); }},
    {1963, 0, [](SculptWindow& w, const Command&) { w.QuadView(); }},
    {1964, 0, [](SculptWindow& w, const Command&) { w.TwinView(); }},
    {1965, 0, [](SculptWindow&, const Command&) {
        RunDialogOfFrame(SnapshotDlgProc, "DlgSnapShot"); }},
    {1966, 0, [](SculptWindow&, const Command&) {
        RunDialogOfFrame(ViewSettingsDlgProc, "DlgViewSettings"); }},
    {1968, 0, [](SculptWindow&, const Command&) {
        RunDialogOfFrame(GlobalSettingsDlgProc, "DlgGlobalSettings"); }},
    {1970, 0, [](SculptWindow&, const Command&) {
        RunDialogOfFrame(TemplateSettingsDlgProc, "DlgTemplateSettings"); }},
    {1972, 0, [](SculptWindow&, const Command&) { HelpOrFailure(ShowHelpOnHelp(kHelpFile)); }},
    {1974, 0, [](SculptWindow&, const Command&) { HelpOrFailure(ShowHelpContents(kHelpFile)); }},
    {1976, 0, [](SculptWindow& w, const Command&) { w.ToggleInfoPanel(); }},
    {1978, 0, [](SculptWindow& w, const Command&) { w.ToggleToolsPanel(); }},
    {1980, 0, [](SculptWindow&, const Command&) { ShowAboutBox(); }},
    {1982, 0, [](SculptWindow&, const Command&) { ArrangeMdiIcons(); }},
    {1984, 0, [](SculptWindow&, const Command&) { CascadeMdiChildren(); }},
    {1985, 0, [](SculptWindow&, const Command&) { TileMdiChildrenHorizontally(); }},
    {1986, 0, [](SculptWindow&, const Command&) { TileMdiChildrenVertically(); }},
    {1988, 0, [](SculptWindow& w, const Command&) { w.ForwardToDirectionWindow(1988); }},
    {1990, 0, [](SculptWindow&, const Command&) { CloseFrameWindow(); }},
    {1992, 0, [](SculptWindow& w, const Command&) {
        // The forwarded command may change what is saved, so the Revert item is brought up to date
        // after it returns and not before.
        w.ForwardToDirectionWindow(1992); w.UpdateRevertItem(); }},
    {1994, 0, [](SculptWindow& w, const Command&) {
        w.ForwardToDirectionWindow(kSaveChoreographyCommand); w.UpdateRevertItem(); }},
    {1996, 0, [](SculptWindow& w, const Command&) {
        w.ForwardToDirectionWindow(kOpenChoreographyCommand); }},
    {1998, 0, [](SculptWindow& w, const Command&) {
        w.ForwardToDirectionWindow(kNewChoreographyCommand); }},
    {9987, 0, [](SculptWindow&, const Command&) { EnterHelpMode(); }},

    // ---- the button bar ----
    {10701, 0, [](SculptWindow& w, const Command&) {
        // The bar's button is translated to the menu command's id, so the Direction window only
        // has to know the one id.
        w.ForwardToDirectionWindow(kNewChoreographyCommand); }},
    {10702, 0, [](SculptWindow& w, const Command&) {
        w.ForwardToDirectionWindow(kOpenChoreographyCommand); }},
    {10703, 0, [](SculptWindow& w, const Command&) {
        w.ForwardToDirectionWindow(kSaveChoreographyCommand); w.UpdateRevertItem(); }},
    {10211, 0, [](SculptWindow& w, const Command& c) { w.ZoomTool(c.right); }},
    {10212, 0, [](SculptWindow& w, const Command&) { w.EnterMode(kMoveTool, kModePan, "Move", true); }},
    {10213, 0, [](SculptWindow& w, const Command&) { w.EnterMode(kTurnTool, kModeTurn, "Turn", true); }},
    {10214, 0, [](SculptWindow& w, const Command& c) {
        if (SelectionChanged(c))
            w.ViewListChanged();
    }},
    {10220, 0, [](SculptWindow& w, const Command&) { EditContext c = w.Context(); AddGroup(c); }},
    {10221, 0, [](SculptWindow& w, const Command&) {
        // With no current group there is nothing to remove, and the group list is left as it
        // stands.
        if (w.editState->currentGroupName.Length() == 0)
            return;
        EditContext c = w.Context();
        RemoveGroup(c);
        w.ClearCurrentGroup(kGroupList);
    }},
    {10222, 0, [](SculptWindow& w, const Command& c) {
        if (SelectionChanged(c))
            w.GroupListChanged();
    }},
    {10232, 0, [](SculptWindow& w, const Command& c) {
        if (SelectionChanged(c))
            w.DecalListChanged();
    }},
    {10242, 0, [](SculptWindow& w, const Command& c) {
        if (SelectionChanged(c))
            w.MaterialListChanged();
    }},
    {10245, 0, [](SculptWindow& w, const Command& c) { w.PreviewTool(c.right); }},

    // ---- the Tools panel ----
    {10251, 0, [](SculptWindow&, const Command&) {
        // This row is the edit mode itself. It must carry neither kEditFirst nor kEditAfter:
        // EnterEditMode runs this very command, so either flag would make the two call each other
        // without end.
        UncheckToolButtons(kEditTool);
        SetDocumentWindowsCursor(0, "WakeUp");
        ToolMode = kModeEdit;
        SetMouseAbortArmed(false);
    }},
    {10252, 0, [](SculptWindow& w, const Command& c) { w.AddTool(c.right); }},
    {10253, kEditAfter, [](SculptWindow& w, const Command& c) {
        // One button with two actions: the plain click breaks the spline, the right or shifted
        // click unattaches the current point. Either way the row's flag leads back to the edit
        // mode.
        EditContext context = w.Context();
        if (c.right)
            UnattachCurrentPoint(context);
        else
            BreakSpline(context);
    }},
    {10254, kEditAfter, [](SculptWindow& w, const Command&) { w.PeakSelection(); }},
    {10255, kEditAfter, [](SculptWindow& w, const Command&) { w.SmoothSelection(); }},
    {10256, 0, [](SculptWindow& w, const Command& c) { w.GroupTool(c.right); }},
    {10257, 0, [](SculptWindow& w, const Command& c) { w.HideTool(c.right); }},
    {10258, 0, [](SculptWindow& w, const Command& c) { w.PivotTool(c.right); }},
    {10260, 0, [](SculptWindow& w, const Command& c) { w.ExtrudeTool(c.right); }},
    {10262, kEditAfter, [](SculptWindow& w, const Command& c) {
        // The variant only opens the settings; the lathe itself runs on the plain click.
        if (c.right)
            RunDialogOfFrame(LatheSettingsDialogProc, "DlgLatheSettings");
        else
            w.LatheTool();
    }},
    {10263, kEditAfter, [](SculptWindow& w, const Command& c) { w.ColorTool(c.right); }},
    {10264, 0, [](SculptWindow& w, const Command&) {
        UncheckToolButtons(kGlueDecalTool);
        w.GlueDecalTool();
    }},
    {10265, 0, [](SculptWindow& w, const Command& c) { w.SizeDecalTool(c.right); }},
    {10266, 0, [](SculptWindow& w, const Command&) {
        EditContext c = w.Context(); InsertPointOnSpan(c); }},
    {10267, 0, [](SculptWindow& w, const Command&) {
        // The row passes the axis bits that its limit buttons toggle, so the tool can refuse to
        // start when all three are off.
        w.AxisTool(kScaleTool, kModeScale, kScaleAxes, "Scale"); }},
    {10268, 0, [](SculptWindow& w, const Command&) {
        w.AxisTool(kRotateTool, kModeRotate, kRotateAxes, "Rotate"); }},
    {10269, kEditAfter, [](SculptWindow& w, const Command&) { w.TextTool(); }},

    // ---- the Info panel ----
    {10270, 0, [](SculptWindow& w, const Command&) {
        EditContext c = w.Context(); PrevAttachedSpline(c); }},
    {10271, 0, [](SculptWindow& w, const Command& c) {
        // Only a committed edit is acted on. Running on every notification would apply half-typed
        // numbers.
        if (EditCommitted(c))
            w.CommitPointField(kPointNumberField);
    }},
    {10272, 0, [](SculptWindow& w, const Command&) {
        EditContext c = w.Context(); NextAttachedSpline(c); }},
    {10273, 0, [](SculptWindow& w, const Command&) { w.ToggleLimit(kMoveX); }},
    {10274, 0, [](SculptWindow& w, const Command&) { w.ToggleLimit(kMoveY); }},
    {10275, 0, [](SculptWindow& w, const Command&) { w.ToggleLimit(kMoveZ); }},
    {10276, 0, [](SculptWindow& w, const Command& c) {
        if (EditCommitted(c)) w.CommitPositionFields(); }},
    {10277, 0, [](SculptWindow& w, const Command& c) {
        if (EditCommitted(c)) w.CommitPositionFields(); }},
    {10278, 0, [](SculptWindow& w, const Command& c) {
        if (EditCommitted(c)) w.CommitPositionFields(); }},
    {10280, 0, [](SculptWindow& w, const Command& c) { w.BiasTool(kAlphaTool, kModeAlpha, c.right); }},
    {10281, 0, [](SculptWindow& w, const Command& c) { w.BiasTool(kGammaTool, kModeGamma, c.right); }},
    {10282, 0, [](SculptWindow& w, const Command& c) {
        w.BiasTool(kMagnitudeTool, kModeMagnitude, c.right); }},
    {10283, 0, [](SculptWindow& w, const Command& c) {
        if (EditCommitted(c)) w.CommitPointField(kAlphaField); }},
    {10284, 0, [](SculptWindow& w, const Command& c) {
        if (EditCommitted(c)) w.CommitPointField(kGammaField); }},
    {10285, 0, [](SculptWindow& w, const Command& c) {
        if (EditCommitted(c)) w.CommitPointField(kMagnitudeField); }},
    {10288, 0, [](SculptWindow& w, const Command&) { w.ToggleLimit(kScaleX); }},
    {10289, 0, [](SculptWindow& w, const Command&) { w.ToggleLimit(kScaleY); }},
    {10290, 0, [](SculptWindow& w, const Command&) { w.ToggleLimit(kScaleZ); }},
    {10291, 0, [](SculptWindow& w, const Command& c) { if (EditCommitted(c)) w.ScaleField(10291, 0); }},
    {10292, 0, [](SculptWindow& w, const Command& c) { if (EditCommitted(c)) w.ScaleField(10292, 1); }},
    {10293, 0, [](SculptWindow& w, const Command& c) { if (EditCommitted(c)) w.ScaleField(10293, 2); }},
    {10295, 0, [](SculptWindow& w, const Command&) { w.ToggleLimit(kRotateX); }},
    {10296, 0, [](SculptWindow& w, const Command&) { w.ToggleLimit(kRotateY); }},
    {10297, 0, [](SculptWindow& w, const Command&) { w.ToggleLimit(kRotateZ); }},
    {10298, 0, [](SculptWindow& w, const Command& c) { if (EditCommitted(c)) w.RotateField(10298, 0); }},
    {10299, 0, [](SculptWindow& w, const Command& c) { if (EditCommitted(c)) w.RotateField(10299, 1); }},
    {10300, 0, [](SculptWindow& w, const Command& c) { if (EditCommitted(c)) w.RotateField(10300, 2); }},
    {10301, 0, [](SculptWindow& w, const Command& c) {
        // The test also keeps the focus where it is while the user is only opening the list.
        if (!SelectionChanged(c))
            return;
        FocusFrame();
        // The list position is used directly as the index in the figure's walk of segments, so the
        // list has to be filled in that walk's order.
        w.SwitchSegment(ComboGetSelection(InfoPanelWindow(), kSegmentList));
    }},
};
// clang-format on

std::span<const SculptWindow::CommandRow> SculptWindow::CommandTable() {
    return kCommands;
}

// ---- dispatch -----------------------------------------------------------------------

void SculptWindow::OnCommand(WinMessage* message) {
    // A list's selection change has the right click's code and runs as the variant too.
    RunCommandMessage(message,
                      [this](std::uint16_t command, std::uint16_t code) { RunCommand(command, code); });
}

// The order of the tests matters. Help comes first, so that even a refused command can be
// explained; the refusal comes next, before anything on screen or in the tool state has changed. A
// command without a row ends here silently. Delete, for example, has kEditFirst: the edit mode is
// entered through a nested call of this method, and only then does the deletion run.
void SculptWindow::RunCommand(std::uint16_t command, std::uint16_t code) {
    if (ToolMode == kToolModeHelp) {
        ShowCommandHelp(command);
        return;
    }
    if (RefusedWhileFlattened(command, code))
        return;
    const CommandRow* row = FindCommand(command);
    if (row == nullptr)
        return;
    // Done before the row runs, because the row may change ToolMode, and this test depends on the
    // mode that was current when the command came in.
    if (ToolMode == kModeGlueDecal || ToolMode == kModeSizeDecal)
        EraseDecalOverlay(*this);
    // Shift counts as a right click, so the Hide button pressed with Shift held runs its
    // right-click variant. The keys are sampled once, before the nested edit command, so the row
    // sees the state at the time of the command.
    const Command asked{command, code, (MouseKeyState & (kMouseRight | kMouseShift)) != 0};
    if ((row->flags & kEditFirst) != 0)
        EnterEditMode();
    row->run(*this, asked);
    if ((row->flags & kEditAfter) != 0)
        EnterEditMode();
}

void SculptWindow::EnterEditMode() {
    // The button is checked here because the command only unchecks the other tools and leaves this
    // one as it finds it. With the Tools panel closed the mode still changes.
    if (const win::HWND panel = ToolsPanelWindow();
        panel != nullptr && GetControl(panel, kEditTool) != nullptr)
        CheckButton(panel, kEditTool);
    // Code 0 is no edit commit and 10251 is not in the refused list, so this call gets through
    // while the model is flattened. RefusedWhileFlattened relies on that when it calls
    // EnterEditMode.
    RunCommand(kEditTool, 0);
}

// The button of the given tool is the one left alone; 0 releases them all. Zoom, pan, turn and
// preview set the cursor in every kind of document window, while the modelling tools set it in the
// Sculpt windows only. This does not press the tool's own button.
void SculptWindow::EnterMode(std::uint16_t tool, std::int16_t mode, const char* cursor,
                             bool allWindows) {
    UncheckToolButtons(tool);
    SetDocumentWindowsCursor(allWindows ? 0 : kKindSculpt, cursor);
    ToolMode = mode;
}

bool SculptWindow::RefusedWhileFlattened(std::uint16_t command, std::uint16_t code) {
    // The flag belongs to the shared edit state, so flattening in one window makes the refusal
    // hold in every window of the segment.
    if ((editState->editFlags & FLATTEN_MODE) == 0)
        return false;
    // Command 10283 is refused with the commit code and let through with any other, while 1118 is
    // refused whatever its code. The flatten command 1159 must stay out of both lists, or the user
    // could not use it to leave the flattened state.
    if (!Listed(kFlattenRefused, command) &&
        !(code == EditCommitCode && Listed(kFlattenRefusedCommits, command)))
        return false;
    MessageBoxById(kProductCaption, kMsgRefusedWhileFlattened, kBoxInformation);
    // The click may already have pressed a tool's button, so the edit mode is entered again to
    // bring button, cursor and mode back in step.
    EnterEditMode();
    return true;
}

void SculptWindow::ForwardToDirectionWindow(std::uint16_t command) {
    SendDirectionCommand(command);
}

// ---- the rows that take more than a line --------------------------------------------

void SculptWindow::ViewListChanged() {
    FocusFrame();
    const std::int16_t view = ComboGetSelection(ButtonBarWindow(), kViewList);
    // A list without a selection gives a negative index. The cast would turn -1 into view 65535,
    // so it is stopped here.
    if (view >= 0)
        SetView(static_cast<std::uint16_t>(view));
}

void SculptWindow::GroupListChanged() {
    FocusFrame();
    const std::int16_t index = ComboGetSelection(ButtonBarWindow(), kGroupList);
    const Group* group = segment->groups;
    // Index 2 takes two steps and ends at the third group. A negative index takes none and stays
    // at the first, which is why the index is tested again after the loop. An index past the end
    // leaves the pointer null.
    for (int i = 0; group != nullptr && i < index; ++i)
        group = group->next;
    if (index < 0 || group == nullptr)
        return;
    // The name is the list's own copy: selecting may rename nothing, but the group list is
    // the segment's.
    const String name = group->name;
    EditContext context = Context();
    // Members are found by name and not through the group pointer, which is used only to get the
    // name.
    SelectGroupMembers(context, name);
    ToggleSelectionMarkers();
}

void SculptWindow::AddTool(bool right) {
    UncheckToolButtons(kAddTool);
    SetDocumentWindowsCursor(kKindSculpt, "Add");
    // The plain click only sets the temporary mode and keeps the current point; the variant below
    // starts from a clean state.
    if (!right) {
        ToolMode = kModeTemporaryAdd;
        return;
    }
    EditContext context = Context();
    // Dropped while the current point is still set. The next two lines then clear the point and
    // its display copy together, since one without the other would leave the edit state pointing
    // at half a pair.
    DropAutoSelection(context);
    editState->currentPoint = nullptr;
    editState->currentDisplayPoint = nullptr;
    ToolMode = kModePermanentAdd;
    flags |= kViewWaitingForPress;
}

void SculptWindow::GroupTool(bool right) {
    // Both levels are tested: the pointer is null when the segment has no spline list, and what it
    // points to is null when the list is empty. Either way there is nothing to group, and the edit
    // mode is restored.
    if (segment->baseSplines == nullptr || *segment->baseSplines == nullptr) {
        EnterEditMode();
        return;
    }
    UncheckToolButtons(kGroupTool);
    SetDocumentWindowsCursor(kKindSculpt, "Group");
    if (!right) {
        ToolMode = kModeGroupRect;
        return;
    }
    ToolMode = kModeGroupOutline;
    // Tells OutlineButtonDown that the next click is the first of a new outline, so it discards
    // the vertices left from the last one. Without it the new outline would continue the old.
    flags |= kViewWaitingForPress;
}

void SculptWindow::HideTool(bool right) {
    EditContext context = Context();
    if (right) {
        // The button is put down by hand for the variant, so that it shows that points are being
        // hidden.
        if (const win::HWND panel = PanelOf(kHideTool))
            CheckButton(panel, kHideTool);
    }
    HideUnselected(context, right);
    // The pick buffer was made for the points visible before. Left valid, it could still report
    // points that have just been hidden, or miss ones that have come back.
    SetPickBufferValid(false);
    RefreshSiblingViews(0);
}

void SculptWindow::PivotTool(bool right) {
    UncheckToolButtons(kPivotTool);
    if (right) {
        SetDocumentWindowsCursor(kKindSculpt, "COG");
        ToolMode = kModeCentreOfGravity;
        return;
    }
    SetDocumentWindowsCursor(kKindSculpt, "Pivot");
    ToolMode = kModePivot;
    EditContext context = Context();
    // The position fields now show the pivot instead of the current point. CommitPositionFields
    // tests for the same mode, so a number typed from here on goes to the pivot.
    ShowPointPosition(&Pivot(context));
}

void SculptWindow::ExtrudeTool(bool right) {
    // A point selected automatically because it is the current one does not count as a group, so
    // the flag is tested as well as the selection being empty.
    if ((editState->editFlags & CURRENT_AUTO_SELECTED) != 0 || editState->selection.Empty()) {
        MessageBoxById(kProductCaption, kMsgNothingGrouped, kBoxInformation);
        EnterEditMode();
        return;
    }
    UncheckToolButtons(kExtrudeTool);
    SetDocumentWindowsCursor(kKindSculpt, "Extrude");
    if (!right) {
        ToolMode = kModeExtrude;
        return;
    }
    // Extruding along a spline is offered only from the Top view. By now the other buttons are up
    // and the cursor is changed, so the refusal has to go through EnterEditMode to undo both.
    if (viewNumber != kViewTop) {
        MessageBoxById(kProductCaption, kMsgWorkFromTopView, kBoxInformation);
        EnterEditMode();
        return;
    }
    MessageBoxById(kProductCaption, kMsgSelectSplineToExtrudeAlong, kBoxInformation);
    ToolMode = kModeExtrudeAlong;
}

void SculptWindow::AxisTool(std::uint16_t tool, std::int16_t mode, std::uint32_t axes,
                            const char* cursor) {
    UncheckToolButtons(tool);
    // With only kScaleY on, the scale tool starts; with all three scale bits off, a drag could
    // have no effect, so the user is told and returned to the edit mode.
    if ((SculptFlags & axes) == 0) {
        MessageBoxById(kProductCaption, kMsgNoAxisEnabled, kBoxInformation);
        EnterEditMode();
        return;
    }
    SetDocumentWindowsCursor(kKindSculpt, cursor);
    ToolMode = mode;
}

void SculptWindow::BiasTool(std::uint16_t tool, std::int16_t mode, bool right) {
    if (!right) {
        EnterMode(tool, mode, "Bias", false);
        return;
    }
    // The variant acts at once on the whole selection and leaves ToolMode and the cursor as they
    // are. No mode follows, so the redraw, the Info fields and the modified mark are all seen to
    // here.
    const SelectionEntry* selection = editState->selection.First();
    if (mode == kModeAlpha)
        ResetAlpha(selection);
    else if (mode == kModeGamma)
        ResetGamma(selection);
    else
        ResetMagnitude(selection);
    RefreshSiblingViews(0);
    ShowCurrentPoint();
    SetModified(true);
}

void SculptWindow::ZoomTool(bool right) {
    if (!right) {
        EnterMode(kZoomTool, kModeZoom, "Zoom", true);
        return;
    }
    // Fits and draws this window only; the segment's other windows keep their zoom. ZoomToFit also
    // marks the pick buffer out of date, so nothing more is needed for picking.
    ZoomToFit();
    Draw(0);
    EnterEditMode();
}

void SculptWindow::PreviewTool(bool right) {
    if (!right) {
        EnterMode(kPreviewTool, kModePreview, "Quick", true);
        return;
    }
    RunDialogOfFrame(QuickRenderSettingsDlgProc, "DlgQuickRenderSettings");
    // Opening the settings from within the preview mode keeps that mode. From any other tool the
    // edit mode is entered, as the preview was never started.
    if (ToolMode != kModePreview)
        EnterEditMode();
}

void SculptWindow::LatheTool() {
    // The row returns to the edit mode afterwards, so this early exit needs no clean-up of its
    // own.
    if (editState->currentPoint == nullptr) {
        MessageBoxById(kProductCaption, kMsgNoPointSelected, kBoxInformation);
        return;
    }
    EditContext context = Context();
    LatheSelection(context);
}

void SculptWindow::TextTool() {
    if (ChooseTextFont()) {
        // The font is saved before the import, so the user's choice is kept even if the text can't
        // be turned into splines.
        SaveFontSettings();
        ImportTextAsSplines(TextToImport());
    }
    // Released on both paths, as a cancelled font dialog would otherwise leave the button down.
    ReleaseTool(kTextTool);
}

bool SculptWindow::ImportTextAsSplines(const char* text) {
    EditContext context = Context();
    // The :: is needed: inside the class the plain name finds this method, which takes one
    // argument, and the call would not compile.
    return ::ImportTextAsSplines(context, SystemFontSource(), text);
}

void SculptWindow::PasteCommand() {
    // Checked before the mode is entered, so an empty buffer leaves the current tool, its button
    // and the cursor alone.
    if (PasteBuffer == nullptr) {
        MessageBoxById(kProductCaption, kMsgNothingToPaste, kBoxInformation);
        return;
    }
    // The paste has no button of its own: every tool is released.
    EnterMode(0, kModePaste, "Paste", false);
}

void SculptWindow::FlipCommand(int axis) {
    EditContext context = Context();
    FlipSelection(context, axis);
}

void SculptWindow::ToggleLimit(std::uint32_t bit) {
    // The bits are program-wide and not part of this window or its segment. A running scale or
    // rotate mode is not ended when its last axis is switched off; AxisTool looks at the bits only
    // when the tool is chosen.
    SculptFlags ^= bit;
}

void SculptWindow::ScaleField(std::uint16_t id, int axis) {
    // Starts at 100 percent, which is no scaling; 0 here would stand for collapsing the selection.
    float percent = 100.0f;
    GetEditBoxValueFloat(InfoPanelWindow(), id, &percent);
    EditContext context = Context();
    ScaleSelectionBy(context, axis, percent);
}

void SculptWindow::RotateField(std::uint16_t id, int axis) {
    // Starts at 0 degrees, which is no rotation.
    float degrees = 0.0f;
    GetEditBoxValueFloat(InfoPanelWindow(), id, &degrees);
    EditContext context = Context();
    RotateSelectionBy(context, axis, degrees);
}

void SculptWindow::FlattenCommand() {
    EditContext context = Context();
    const bool flattened = ToggleFlatten(context);
    RefreshSiblingViews(0);
    // The item names what the next click will do, not the present state: once the model is
    // flattened it offers to unflatten. The menu belongs to the frame, so one change serves all
    // windows.
    SetMenuItemText(FrameWindow(), kFlattenCommand,
                    ResString(flattened ? kUnflattenText : kFlattenText).CStr());
}

void SculptWindow::SaveCommand(bool saveAs) {
    if (saveAs)
        SaveSegmentAs();
    else
        SaveSegment(segment);
    // Runs after either kind of save, whatever its outcome, since the item has to follow the
    // segment's state as it now is.
    UpdateRevertItem();
}

// Hidden points show again, and the Hide button is up.
void SculptWindow::ShowPointsAgain() {
    // The points are touched only when some are hidden, but the button is released in any case, so
    // it can't stay down over a model with everything showing.
    if ((editState->editFlags & POINTS_HIDDEN) != 0) {
        EditContext context = Context();
        HideUnselected(context, false);
    }
    ReleaseTool(kHideTool);
}

void SculptWindow::ImportCommand() {
    if (ImportSegment()) {
        // Hidden points come back before the redraw, so that the windows are drawn once with the
        // whole model.
        ShowPointsAgain();
        RefreshSiblingViews(0);
        ShowCurrentPoint();
    }
    // Reached whether or not anything was imported.
    RecordUndo(kUndoNothing);
}

void SculptWindow::RevertCommand() {
    // Any one of the three marks is enough to go on. With none set there is nothing to abandon, so
    // the user isn't asked and the undo record isn't touched.
    if ((segment->dirty & (kDirtyModel | kDirtyDecals | kDirtyColors)) == 0)
        return;
    String text = ResString(kMsgSegmentPromptStart);
    text.Append(segment->fileName.BaseName());
    text.Append(kAbandonPromptEnd);
    // The && makes the revert run only after a Yes. A revert that fails leaves zoom, title and
    // hidden points as they were.
    if (MessageBoxText(kProductCaption, text, kBoxYesNo) == kAnswerYes && RevertSegment()) {
        // The model may have a different extent after the revert, so every window is fitted again
        // before the redraw that follows.
        ZoomAllToFit();
        RefreshSiblingViews(0);
        ShowCurrentPoint();
        ShowPointsAgain();
        SetSculptTitle(*this);
    }
    RecordUndo(kUndoNothing);
}

// ---- the tools as keys press them ---------------------------------------------------

// A tool whose command the window does not have yet is left as it is.
void SculptWindow::PressTool(std::uint16_t id) {
    // Tested before the button is touched, so that a key can't press a button that has no command
    // behind it.
    if (!HasCommand(id))
        return;
    if (const win::HWND panel = PanelOf(id))
        CheckButton(panel, id);
    // The code is 0, but RunCommand still looks at the held keys, so a tool key pressed together
    // with Shift gets the right-click variant.
    RunCommand(id, 0);
}

void SculptWindow::ToggleTool(std::uint16_t id) {
    if (!HasCommand(id))
        return;
    // The button flips before the command runs, as it would on a mouse click. PressTool differs in
    // that a second press leaves the button down.
    if (const win::HWND panel = PanelOf(id))
        ToggleButton(panel, id);
    RunCommand(id, 0);
}

bool SculptWindow::HasCommand(std::uint16_t id) {
    return FindCommand(id) != nullptr;
}

const SculptWindow::CommandRow* SculptWindow::FindCommand(std::uint16_t id) {
    // A linear search, so the rows may stand in any order. Ids have to be unique, since a second
    // row with the same id would never be reached.
    const auto row = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [id](const CommandRow& r) { return r.id == id; });
    return row != std::end(kCommands) ? &*row : nullptr;
}

void SculptWindow::RunKey(KeyAction action, std::uint16_t id) {
    switch (action) {
    case KeyAction::kNothing:
        return;
    case KeyAction::kRun:
        // Sent as a command instead of run directly, and no button is touched; this suits menu
        // items, which have none on the panels.
        SendCommand(id);
        return;
    case KeyAction::kPress:
        PressTool(id);
        return;
    case KeyAction::kToggle:
        ToggleTool(id);
        return;
    case KeyAction::kPressRelease:
        // For tools that act once and have no lasting mode: the button goes down, the command runs
        // to its end, and only then does the button come up.
        PressTool(id);
        ReleaseTool(id);
        return;
    }
}
