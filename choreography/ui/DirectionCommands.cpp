// The direction window's commands: its menu "MenuDirect" and the tools of its panels. A tool
// clicked with the right mouse button, or with Shift held, runs its right action.

#include "action/ChannelSet.h"
#include "action/ui/ChannelWindow.h"
#include "app/AboutBox.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/FileDialogs.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/Notifications.h"
#include "app/Panels.h"
#include "app/ProgramHandles.h"
#include "app/WindowHelp.h"
#include "base/StringTable.h"
#include "choreography/ChoreographyFile.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/FigureList.h"
#include "choreography/FigurePlacement.h"
#include "choreography/FixedPoints.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/PathEditing.h"
#include "choreography/PathSelection.h"
#include "choreography/SceneCommands.h"
#include "choreography/ui/AddCharacterDialog.h"
#include "choreography/ui/DirectionAttributes.h"
#include "choreography/ui/DirectionChannel.h"
#include "choreography/ui/DirectionControls.h"
#include "choreography/ui/DirectionFiles.h"
#include "choreography/ui/DirectionModes.h"
#include "choreography/ui/DirectionPointFields.h"
#include "choreography/ui/DirectionPanels.h"
#include "choreography/ui/DirectionPrefsDialog.h"
#include "choreography/ui/DirectionWindow.h"
#include "choreography/ui/DynamicsDialog.h"
#include "choreography/ui/FixControlPointDialog.h"
#include "choreography/ui/PathNameField.h"
#include "choreography/ui/RenderDriver.h"
#include "choreography/ui/ScriptDialog.h"
#include "choreography/ui/StretchChoreographyDialog.h"
#include "figure/Figure.h"
#include "figure/FigureCommands.h"
#include "figure/FigureWindows.h"
#include "figure/ui/CharacterWindow.h"
#include "geometry/Segment.h"
#include "geometry/SegmentWalk.h"
#include "render/RenderSettings.h"
#include "render/ui/RenderCommand.h"

#include "platform/Window.h"

namespace {

// Messages and texts.
constexpr std::uint16_t kTroubleSaving = 193;
constexpr std::uint16_t kNoFigures = 519;
constexpr std::uint16_t kNoFigureSelected = 245;
constexpr std::uint16_t kCantOpenFigureWindow = 134;
constexpr std::uint16_t kFirstAddAPath = 146;
constexpr std::uint16_t kOnlyLight = 211;
constexpr std::uint16_t kUnrecognizableFile = 269;
constexpr std::uint16_t kOpenAnimationTitle = 219;
constexpr std::uint16_t kAnimationFilter = 394;
constexpr std::uint16_t kTutorialFileName = 548;
constexpr std::uint16_t kUnableToOpenTwinView = 521;
constexpr std::uint16_t kUnableToOpenQuadView = 522;
// The remove texts are the starts of Yes/No questions. The light and target ones go through
// Confirm with kQuestionEnd behind the name; the figure's is put together in RemoveFigure, with
// the name on a line of its own.
constexpr std::uint16_t kRemoveFigureText = 1645;
constexpr std::uint16_t kRemoveLightText = 1646;
constexpr std::uint16_t kRemoveLightTargetText = 1647;
constexpr std::uint16_t kRemoveFigureTargetText = 1648;
constexpr std::uint16_t kQuestionEnd = 1649;

// Added to ChoreographyChanged once a new scene is made or a file has been opened, after the
// earlier changes were forgotten.
constexpr std::uint8_t kChoreographyFresh = 0x8;
constexpr std::uint32_t kGridShown = kDirectionGrid;

// The record is dereferenced without a test, so a choreography has to exist before any command
// that reaches for the scene is run.
ChoreographyRecord& Scene() {
    return *GetChoreography();
}

// The file is given by the string id of its name, and show is the help call to make with it; a
// false from that call brings up the failure message.
void ShowHelpFrom(std::uint16_t fileNameId, bool (*show)(std::uint16_t)) {
    if (ToolMode == kToolModeHelp)
        LeaveHelpMode();
    if (!show(fileNameId))
        ShowHelpFailure();
}

// "<start><name><end>" as a Yes/No question; true on Yes.
bool Confirm(std::uint16_t start, const String& name, std::uint16_t end) {
    String text = ResString(start);
    text.Append(name);
    // An end of 0 leaves the question without a closing text.
    if (end != 0)
        text.Append(ResString(end));
    return MessageBoxText(kProductCaption, text, kBoxYesNo) == kAnswerYes;
}

int CloseForLayout(Window* object, void*) {
    object->OnClose();
    return 1;
}

// True when the window shows the figure itself or one of its sub-figures. Both the shown and the
// edited figure of the window are looked at, since either may be the one in question; a window
// that is no CharacterWindow never matches.
bool ShowsFigure(Window* object, const Figure* figure) {
    auto* character = dynamic_cast<CharacterWindow*>(object);
    if (character == nullptr)
        return false;
    for (const Figure* f : {character->figure, character->editFigure})
        if (f != nullptr && (f == figure || f->topFigure == figure))
            return true;
    return false;
}

// Every character and skeletal window on the figure, and every window on one of its segments.
void CloseWindowsOfFigure(Figure* figure) {
    // The figure travels through the untyped context argument, because a lambda used as a plain
    // callback cannot capture it.
    for (const std::uint16_t kind : {kKindSkeletal, kKindCharacter})
        ForEachDocumentWindow(kind, nullptr, figure, [](Window* object, void* shown) {
            if (ShowsFigure(object, static_cast<Figure*>(shown)))
                object->OnClose();
            return 1;
        });
    // The walk goes over the figure's own segments, so this must run while the figure is still
    // whole, that is before it is taken out of the scene.
    ForEachSegment(nullptr, figure, 0, nullptr,
                   [](void*, Segment* segment, int, void*) { CloseWindowsOfSegment(segment); });
}

// Last step of a layout for one direction window: the minimized mark set by OpenMultipleViews is
// cleared, then the contents are fitted to the size the tiling gave. The cast holds only because
// the caller asks for windows of kKindDirection.
int FitAfterLayout(Window* object, void*) {
    auto* window = static_cast<DirectionWindow*>(object);
    window->sizeFlags &= static_cast<std::uint16_t>(~kSizeMinimized);
    // The camera view shows a frame of its own and is laid out by it; the other views are zoomed
    // until the scene's paths fit.
    if (window->viewNumber == kViewCamera)
        LayoutCameraFrame(window);
    else
        ZoomPathsToFit(*window, Scene());
    win::InvalidateRect(window->window, nullptr, win::TRUE);
    return 1;
}

} // namespace

void DirectionWindow::OnCommand(WinMessage* message) {
    // The Attributes panel gets the message first, and only what it turns down goes on as command
    // and code. In help mode the panel is passed by, so that a click on one of its controls asks
    // for help instead of changing the item.
    RunCommandMessage(message, [this, message](std::uint16_t command, std::uint16_t code) {
        // The Attributes panel's scroll bars need the whole message.
        if (ToolMode != kToolModeHelp && RunAttributesCommand(this, message))
            return;
        RunCommand(command, code);
    });
}

// Offers the command to the groups in turn: menu, tools, scene items, info panel. A group returns
// true when the command is one of its own, even if the user cancelled or there was nothing to do,
// and the later groups then don't see it. A command that no group knows is dropped without a word.
void DirectionWindow::RunCommand(std::uint16_t command, std::uint16_t code) {
    if (ToolMode == kToolModeHelp) {
        ShowCommandHelp(command);
        return;
    }
    if (RunMenuCommand(command) || RunToolCommand(command, code))
        return;
    if (RunSceneItemCommand(command)) {
        // Items may have gone with their sets, or come onto the selected path.
        RefreshItemList(this);
        // Comes after the list is rebuilt, because RefreshItemList keeps the selection as it is;
        // following the path first would choose from names that may be out of date. Both calls are
        // made for a cancelled scene item command too.
        FollowSelectedPath(this);
        return;
    }
    RunInfoCommand(command, code);
}

bool DirectionWindow::RunMenuCommand(std::uint16_t command) {
    if (ArrangeMdiChildrenByCommand(command) || RunSettingsDialogByCommand(command))
        return true;
    switch (command) {
    case kNewCommand:
    // CanClose is consulted only when the scene has changed, and a false from it leaves the scene
    // in place. The command still counts as handled, so true is returned.
    case kDirectionNewTool:
        // The new scene is named when it is first saved.
        if (SceneChanged() && !CanClose())
            return true;
        ForgetSceneChanges();
        NewChoreography();
        ChoreographyChanged |= kChoreographyFresh;
        return true;
    case kOpenCommand:
    case kDirectionOpenTool:
        if (SceneChanged() && !CanClose())
            return true;
        ForgetSceneChanges();
        // OpenChoreography returns 0 on success, and only then is the scene marked as fresh.
        if (OpenChoreography() == 0)
            ChoreographyChanged |= kChoreographyFresh;
        return true;
    // A save that fails leaves the scene as changed as it was: an untouched one is not asked
    // about later, a changed one still is.
    case kSaveCommand:
    case kDirectionSaveTool:
        if (!SaveChoreography())
            MessageBoxById(kProductCaption, kTroubleSaving, kBoxInformation);
        return true;
    case kSaveAsCommand:
        if (!SaveChoreographyAs())
            MessageBoxById(kProductCaption, kTroubleSaving, kBoxInformation);
        return true;
    case kImportCommand:
        // Any result other than kImported leaves the windows and the item list alone.
        if (ImportChoreography(this) == kImported) {
            RedrawDirectionWindows();
            RefreshItemList(this);
        }
        return true;
    case kExportCommand:
        ExportChoreography(this);
        return true;
    case kPreferencesCommand:
        RunDialog(FrameWindow(), PreferencesDlgProc, "DlgDirectPrefs");
        return true;
    case kChannelPreferencesCommand:
        RunChannelPreferences(window);
        return true;
    case kExitCommand:
        if (ToolMode == kToolModeHelp)
            LeaveHelpMode();
        CloseFrameWindow();
        return true;
    case kUndoCommand:
        Undo();
        return true;
    case kDeleteCommand:
        DeletePathPoints(Scene());
        RedrawDirectionWindows();
        RefreshPointFields();
        SetModified(true);
        return true;
    case kComplementPointCommand: {
        DirectionWindowsFeedback feedback;
        ComplementPoint(feedback);
        return true;
    }
    case kComplementSplineCommand:
    case kGroupConnectedCommand: {
        DirectionWindowsFeedback feedback;
        ComplementSelectedPath(feedback);
        return true;
    }
    case kComplementAllCommand: {
        DirectionWindowsFeedback feedback;
        ComplementAllPathPoints(Scene(), feedback);
        return true;
    }
    case kDeselectAllCommand: {
        DirectionWindowsFeedback feedback;
        DeselectAllPathPoints(feedback);
        return true;
    }
    case kSelectAllCommand: {
        // Deselecting first makes the complement select everything. With 3 of 10 points selected,
        // the selection goes to none and then to all 10; the complement alone would have given the
        // other 7.
        DirectionWindowsFeedback feedback;
        DeselectAllPathPoints(feedback);
        ComplementAllPathPoints(Scene(), feedback);
        return true;
    }
    case kStretchCommand:
        RunDialog(FrameWindow(), StretchChoreographyDialog, "DlgStretchChor");
        return true;
    case kScriptCommand:
        // A script needs at least one figure to work on, so the dialog is not opened for a scene
        // without any.
        if (Scene().Figures == nullptr) {
            MessageBoxById(kProductCaption, kNoFigures, kBoxInformation);
            return true;
        }
        RunScriptDialog(FrameWindow());
        SetModified(true);
        return true;
    case kDynamicsCommand:
        RunDynamicsCommand(this);
        return true;
    case kNewWindowCommand:
        NewDirectionWindow();
        return true;
    case kCloseCommand:
        OnClose();
        return true;
    case kToolsPanelCommand:
        ToggleToolsPanel();
        return true;
    case kInfoPanelCommand:
        ToggleInfoPanel();
        return true;
    case kAttributesPanelCommand:
        ToggleAttributesPanel();
        return true;
    case kCloseAllCommand:
        // The question about changes is put once for the whole scene, and the changes are
        // forgotten before the windows go, so that closing them finds nothing left to ask about.
        if (SceneChanged() && !CanClose())
            return true;
        ForgetSceneChanges();
        CloseAllDocumentWindows();
        return true;
    case kTwinViewCommand:
        OpenTwinView();
        return true;
    case kQuadViewCommand:
        OpenQuadView();
        return true;
    case kContentsCommand:
        ShowHelpFrom(kHelpFileNameId, ShowHelpContents);
        return true;
    case kTutorialsCommand:
        ShowHelpFrom(kTutorialFileName, ShowHelpContents);
        return true;
    case kHelpModeCommand:
        EnterHelpMode();
        return true;
    case kUsingHelpCommand:
        ShowHelpFrom(kHelpFileNameId, ShowHelpOnHelp);
        return true;
    case kAboutCommand:
        if (ToolMode == kToolModeHelp)
            LeaveHelpMode();
        ShowAboutBox();
        return true;
    case kPlayAnimationTool: {
        String name;
        // A 0 means no file was chosen; the command ends quietly, and the message about an
        // unrecognizable file is kept for a file that was chosen but would not play.
        if (PromptOpenFileNameFromFrame(kOpenAnimationTitle, kAnimationFilter, &name, "ANM",
                                        "ANM") == 0)
            return true;
        if (!PlayAviFile(name))
            MessageBoxById(kProductCaption, kUnrecognizableFile, kBoxExclamation);
        return true;
    }
    default:
        return false;
    }
}

// The common way into a tool's mode: the buttons, the cursor and ToolMode change together, so that
// what the user sees agrees with the mode in force. The button is the tool's command id, which
// UncheckToolButtons is given along the way.
void DirectionWindow::EnterMode(std::uint16_t button, std::int16_t mode, const char* cursor) {
    UncheckToolButtons(button);
    // The path tools show their cursor in the direction windows only.
    const bool pathTool = mode == kToolModeTemporaryAdd || mode == kToolModePermanentAdd ||
                          mode == kToolModeAlpha || mode == kToolModeGamma ||
                          mode == kToolModeMagnitude;
    // A kind of 0 stands for every kind of document window. The Alpha tool therefore sets its
    // cursor on kKindDirection alone, while the Move tool sets its cursor everywhere.
    SetDocumentWindowsCursor(pathTool ? kKindDirection : 0, cursor);
    ToolMode = mode;
}

// The tools panel may be closed or lack the Edit button, and then there is nothing to check. The
// mode itself changes through the command, whose case in RunToolCommand enters kToolModeEdit.
void DirectionWindow::BackToEdit() {
    if (const win::HWND panel = ToolsPanelWindow();
        panel != nullptr && GetControl(panel, kDirectionEditTool) != nullptr)
        CheckButton(panel, kDirectionEditTool);
    SendCommand(kDirectionEditTool);
}

// Fits the view once and goes back to the Edit tool, as the click that asked for it has already
// marked the Zoom button although no zoom mode follows.
void DirectionWindow::ZoomToFit() {
    if (viewNumber == kViewCamera)
        LayoutCameraFrame(this);
    else
        ZoomPathsToFit(*this, Scene());
    Draw(0);
    BackToEdit();
}

bool DirectionWindow::RunToolCommand(std::uint16_t command, std::uint16_t code) {
    switch (command) {
    case kDirectionZoomTool:
        if (RightOrShiftHeld())
            ZoomToFit();
        else
            EnterMode(command, kModeZoom, "Zoom");
        return true;
    case kDirectionMoveTool:
        EnterMode(command, kToolModeMove, "Move");
        return true;
    case kDirectionTurnTool:
        EnterMode(command, kModeTurn, "Turn");
        return true;
    case kDirectionViewList:
        // The list sends other notifications too, and these are taken without effect. After a
        // choice the focus goes back to the frame window, since a combo box that keeps it would go
        // on taking the arrow keys.
        if (code == SelChangeCode) {
            win::SetFocus(FrameWindow());
            const std::int16_t view = ComboGetSelection(ButtonBarWindow(), kDirectionViewList);
            // A negative index means that nothing is selected. Otherwise the index is used
            // directly as the view number, so the entries of the list must stand in the order of
            // the view constants.
            if (view >= 0)
                SetDirectionView(static_cast<std::uint16_t>(view));
        }
        return true;
    case kDirectionPreviewTool:
        if (!RightOrShiftHeld()) {
            EnterMode(command, kToolModePreviewArea, "Quick");
            return true;
        }
        RunDialog(FrameWindow(), QuickRenderSettingsDlgProc, "DlgQuickRenderSettings");
        // The click marked the button although only the settings were wanted. The mark is taken
        // off again, unless the preview mode was already on before the dialog and the button
        // rightly shows it.
        if (ToolMode != kToolModePreviewArea)
            UncheckButton(ButtonBarWindow(), kDirectionPreviewTool);
        return true;
    case kDirectionRenderTool:
        if (!RightOrShiftHeld()) {
            UncheckToolButtons(command);
            // EnterMode can set a cursor for the direction windows or for all windows only;
            // rendering an area works in these four kinds, so the steps are done here one by one.
            for (const std::uint16_t kind : {kKindDirection, kKindSkeletal, kKindMuscle, kKindSpine})
                SetDocumentWindowsCursor(kind, "Render");
            ToolMode = kToolModeRenderArea;
            return true;
        }
        UncheckButton(ButtonBarWindow(), kDirectionRenderTool);
        RunDialog(FrameWindow(), RenderSettingsDlgProc, "DlgRenderSettings");
        return true;
    case kRenderStartField:
    case kRenderEndField:
        // Only a committed entry is read. Notifications sent while the user is still typing are
        // taken here without effect, and the same holds for the other edit fields.
        if (code == EditCommitCode)
            ReadRenderRange();
        return true;
    case kPreviousFrameTool:
    case kNextFrameTool:
        StepFrame(command);
        return true;
    case kFrameField:
        if (code == EditCommitCode)
            StepFrame(command);
        return true;
    case kDirectionEditTool:
        EnterMode(command, kToolModeEdit, "WakeUp");
        return true;
    case kDirectionAddTool:
        if (!RightOrShiftHeld()) {
            EnterMode(command, kToolModeTemporaryAdd, "Add");
            return true;
        }
        {
            // Permanent adding starts from a clean state: the pending point is dropped and no
            // point is current. The braces end the feedback object before the current point is
            // cleared and the mode changes.
            DirectionWindowsFeedback feedback;
            DropPendingPoint(feedback);
        }
        CurrentPathPoint = nullptr;
        EnterMode(command, kToolModePermanentAdd, "Add");
        // EnterMode does not touch addMode, so bit 0 is set here, after the mode is entered; the
        // other bits stay as they were.
        addMode |= 1u;
        return true;
    case kDirectionPeakTool:
        PeakSelection();
        return true;
    case kDirectionSmoothTool:
        SmoothSelection();
        return true;
    case kDirectionHideTool: {
        DirectionWindowsFeedback feedback;
        // The windows are redrawn and the scene marked only if the toggle changed something. The
        // panel is filled in either case, so that its buttons agree with the scene again after the
        // click.
        if (ToggleHideUnselected(Scene(), feedback)) {
            RedrawDirectionWindows();
            SetModified(true);
        }
        FillToolsPanel();
        return true;
    }
    case kDirectionFixTool:
        // Fixing needs both a selected path and a current point on hand; without either the click
        // does nothing.
        if (SelectedPath == nullptr || CurrentPathPoint == nullptr)
            return true;
        UncheckButton(ToolsPanelWindow(), kDirectionFixTool);
        // Only a dialog result of 1 applies the fixed points; any other leaves the scene unmarked.
        if (RunDialog(FrameWindow(), FixControlPointDlgProc, "DlgFrameFixCP") == 1) {
            ApplyFixedControlPoints();
            SetModified(true);
        }
        return true;
    case kEditFigureTool:
        EditSelectedFigure();
        return true;
    case kItemChannelTool:
        ShowItemChannel(this);
        return true;
    default:
        return false;
    }
}

// Commands that add, attach or remove the scene's items. Whatever they do, RunCommand brings the
// Attributes panel up to date afterwards, so the cases only redraw the windows and mark the scene.
bool DirectionWindow::RunSceneItemCommand(std::uint16_t command) {
    ChoreographyRecord& scene = Scene();
    // Read once at the start, before any question is shown, so that letting go of Shift while a
    // message box is open cannot turn a removal into an addition.
    const bool right = RightOrShiftHeld();
    switch (command) {
    case kCameraTool:
    case kCameraTargetTool: {
        const bool attached = right ? false
                              : command == kCameraTool ? AttachCameraToPath(scene)
                                                       : AttachCameraTargetToPath(scene);
        if (attached)
            SetModified(true);
        RedrawDirectionWindows();
        return true;
    }
    case kLightTool:
        if (!right) {
            if (AddLight(scene) != nullptr) {
                SetModified(true);
                RedrawDirectionWindows();
            }
            return true;
        }
        // The scene keeps at least one light. This is tested before the selection, so the user is
        // told even when no light is selected.
        if (HasOnlyOneLight(scene)) {
            MessageBoxById(kProductCaption, kOnlyLight, kBoxInformation);
            return true;
        }
        if (SelectedLight != nullptr &&
            Confirm(kRemoveLightText, SelectedLight->channels->name, kQuestionEnd)) {
            RemoveSelectedLight(scene);
            RedrawDirectionWindows();
            SetModified(true);
        }
        return true;
    case kLightTargetTool:
        if (!right) {
            if (AddLightTarget(scene)) {
                SetModified(true);
                RedrawDirectionWindows();
            }
            return true;
        }
        // The question is asked only if there is a target to remove. The redraw below is made
        // whatever the answer.
        if (SelectedLight != nullptr && SelectedLight->targetChannels != nullptr &&
            Confirm(kRemoveLightTargetText, SelectedLight->targetChannels->name, kQuestionEnd)) {
            RemoveLightTarget(SelectedLight);
            SetModified(true);
        }
        RedrawDirectionWindows();
        return true;
    case kFigureTool:
        if (right)
            RemoveFigure();
        else
            AddFigureToPath();
        return true;
    case kFigureTargetTool:
        // Adding and removing a target both work on the selected figure; without one the command
        // is taken and nothing happens.
        if (SelectedFigure == nullptr)
            return true;
        if (!right) {
            if (AddFigureTarget(scene)) {
                SetModified(true);
                RedrawDirectionWindows();
            }
            return true;
        }
        // A figure's target is the set chained behind the figure's own, so a figure without
        // channels cannot have one.
        if (SelectedFigure->channels != nullptr && SelectedFigure->channels->chained != nullptr &&
            Confirm(kRemoveFigureTargetText, SelectedFigure->channels->chained->name,
                    kQuestionEnd)) {
            RemoveFigureTarget(SelectedFigure);
            SetModified(true);
            RedrawDirectionWindows();
        }
        return true;
    default:
        return false;
    }
}

// Commands of the info panel: the path's name, the axis limits, the bias tools and the point
// fields. This is the last group RunCommand tries, and its result is not used there.
bool DirectionWindow::RunInfoCommand(std::uint16_t command, std::uint16_t code) {
    switch (command) {
    case kPathNameField:
        if (code != EditCommitCode)
            return true;
        // Three outcomes: without any path the user is told to add one, with paths but none
        // selected nothing is renamed, and with a selected path the typed name is tried.
        if (Scene().Paths == nullptr) {
            MessageBoxById(kProductCaption, kFirstAddAPath, kBoxInformation);
        } else if (SelectedPath != nullptr) {
            ReadPathNameField();
            if (RenamePath(Scene().Paths, SelectedPath, CurrentPathName))
                SetModified(true);
        }
        // Runs after every commit, so a name that was refused or had no path to go to is replaced
        // in the field by the one in force.
        ShowPathName();
        return true;
    case kLimitXTool:
        // Each click flips the axis's bit and leaves the other display flags alone. The limits are
        // independent, so X and Z can be on while Y is off.
        DirectionDisplayFlags ^= kDirectionLimitX;
        return true;
    case kLimitYTool:
        DirectionDisplayFlags ^= kDirectionLimitY;
        return true;
    case kLimitZTool:
        DirectionDisplayFlags ^= kDirectionLimitZ;
        return true;
    case kAlphaTool:
    case kGammaTool:
    case kMagnitudeTool: {
        // The bias is named twice over: as a PathBias for the right action, which resets it on the
        // selection, and below as a tool mode for the left one. The final branch of both choices
        // stands for the magnitude, so another bias tool needs its own branch in each.
        const PathBias kind = command == kAlphaTool   ? PathBias::kAlpha
                              : command == kGammaTool ? PathBias::kGamma
                                                      : PathBias::kMagnitude;
        if (!RightOrShiftHeld()) {
            EnterMode(command, command == kAlphaTool   ? kToolModeAlpha
                               : command == kGammaTool ? kToolModeGamma
                                                       : kToolModeMagnitude,
                      "Bias");
            return true;
        }
        ResetSelectedBias(kind);
        RedrawDirectionWindows();
        RefreshPointFields();
        SetModified(true);
        // The right action enters no mode, so the mark that the click put on the button is taken
        // off.
        UncheckButton(InfoPanelWindow(), command);
        return true;
    }
    case kPointXField:
    case kPointYField:
    case kPointZField:
        if (code == EditCommitCode)
            CommitPointPosition(this);
        return true;
    case kAlphaField:
    case kGammaField:
    case kMagnitudeField:
        // One call serves the three fields; the command tells it which bias was typed.
        if (code == EditCommitCode)
            CommitBiasField(this, command);
        return true;
    default:
        return false;
    }
}

// ---- the operations behind the commands -------------------------------------------------

void DirectionWindow::PeakSelection() {
    // False means that no point was changed; the windows are then not redrawn, and the scene is
    // not marked for a click without effect.
    if (PeakSelectedPathPoints()) {
        RedrawDirectionWindows();
        SetModified(true);
    }
}

void DirectionWindow::SmoothSelection() {
    if (SmoothSelectedPathPoints()) {
        RedrawDirectionWindows();
        SetModified(true);
    }
}

// Adds a character and ties it to the selected path. The path is required first, so that the user
// is not taken through the dialog for a figure that would have nothing to follow.
void DirectionWindow::AddFigureToPath() {
    if (SelectedPath == nullptr) {
        MessageBoxById(kProductCaption, kFirstAddAPath, kBoxInformation);
        return;
    }
    Figure* figure = RunAddCharacterDialog(this);
    // Without a figure from the dialog nothing has been changed yet, so the scene is left as it
    // was.
    if (figure == nullptr)
        return;
    SelectedFigure = figure;
    // The path has to be set before SelectItemsOnSelectedPath below, which goes by the path to
    // find the items; set later, the new figure would not be among them.
    if (figure->channels != nullptr)
        figure->channels->path = SelectedPath;
    figure->trackingMode = kTrackNormal;
    InvalidateModel();
    RedrawDirectionWindows();
    SelectItemsOnSelectedPath(Scene());
    SetModified(true);
}

// Takes the selected figure out of the scene after two questions, whether to remove it and whether
// to save it. Both come before the first change, so stopping at either leaves the figure and its
// windows as they were.
void DirectionWindow::RemoveFigure() {
    Figure* figure = SelectedFigure;
    if (figure == nullptr) {
        MessageBoxById(kProductCaption, kNoFigureSelected, kBoxInformation);
        return;
    }
    String text = ResString(kRemoveFigureText);
    text.Append("\n\n");
    text.Append(figure->fileName.BaseName());
    if (MessageBoxText(kProductCaption, text, kBoxYesNo) != kAnswerYes)
        return;
    if (!ConfirmSaveFigure(figure))
        return;
    // The windows hold pointers to the figure and its segments, so they must be closed before the
    // figure leaves the scene. If the removal then fails, they stay closed and the scene is not
    // marked.
    CloseWindowsOfFigure(figure);
    if (!TakeFigureOutOfScene(Scene(), figure))
        return;
    InvalidateModel();
    RedrawDirectionWindows();
    SetModified(true);
}

void DirectionWindow::EditSelectedFigure() {
    if (SelectedFigure == nullptr) {
        MessageBoxById(kProductCaption, kNoFigureSelected, kBoxInformation);
        return;
    }
    // The character window opens at the frame the direction window is on. A result other than 0
    // means that it could not be opened.
    if (OpenCharacterWindow(SelectedFigure, CurrentFrame) != 0)
        MessageBoxById(kProductCaption, kCantOpenFigureWindow, kBoxInformation);
}

void DirectionWindow::SetDirectionView(std::uint16_t view) {
    // Numbers from kViewCount up name no view and change nothing; the list passes its index here
    // directly.
    if (view >= kViewCount)
        return;
    // Must run while viewNumber still names the view being left, so that the old pan and scale can
    // be exchanged for those of the new one. The rotation, the frame and the drawing follow once
    // the new number is in place.
    SwapViewPanScale(view);
    viewNumber = view;
    SetViewRotation(view);
    ViewChanged(view);
    LayoutCameraFrame(this);
    Draw(0);
}

// Builds a layout of several views: the other document windows are closed, this one takes ownView,
// and one new direction window is made for each entry of views. The minimized mark is on from here
// until FitAfterLayout clears it, so it covers the closing, the creating and the tiling.
void DirectionWindow::OpenMultipleViews(std::uint16_t ownView,
                                        std::initializer_list<std::uint16_t> views,
                                        std::uint16_t failure) {
    sizeFlags |= kSizeMinimized;
    ForEachDocumentWindow(0, this, nullptr, CloseForLayout);
    SetDirectionView(ownView);
    // A view that fails does not stop the rest; the failures are gathered here and give a single
    // message at the end, after the windows that did open have been laid out.
    bool opened = true;
    for (const std::uint16_t view : views) {
        DirectionWindow* other = RegisterDirectionWindow();
        if (other == nullptr) {
            opened = false;
            continue;
        }
        other->SetDefaultView();
        // Set before Create, since Windows sends a new window its first messages while it is still
        // being created, and again afterwards in case the creation altered it.
        other->sizeFlags |= kSizeMinimized;
        if (!other->Create(win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                           win::CW_USEDEFAULT, 0)) {
            // The window was registered before it was created. Left in the list, it would be
            // visited by FitAfterLayout below without a window to draw in.
            UnregisterWindow(other);
            opened = false;
            continue;
        }
        other->sizeFlags |= kSizeMinimized;
        other->SetDirectionView(view);
    }
    // Tiling passes over a minimized window, and a maximized one would cover the others, so this
    // window is first brought back to its normal size.
    if (win::IsIconic(window) || win::IsZoomed(window))
        win::ShowWindow(window, win::SW_RESTORE);
    TileMdiChildrenVertically();
    // Fitting depends on the window's final size, so it waits until the tiling is done.
    ForEachWindow(kKindDirection, nullptr, nullptr, FitAfterLayout);
    if (!opened)
        MessageBoxById(kProductCaption, failure, kBoxExclamation);
}

void DirectionWindow::OpenTwinView() {
    // This window becomes the top view, and one new window shows the front.
    OpenMultipleViews(kViewTop, {kViewFront}, kUnableToOpenTwinView);
}

void DirectionWindow::OpenQuadView() {
    // This window becomes the right view, and three new ones show the camera, the front and the
    // top, four in all.
    OpenMultipleViews(kViewRight, {kViewCamera, kViewFront, kViewTop}, kUnableToOpenQuadView);
}

void DirectionWindow::ToggleGrid() {
    DirectionDisplayFlags ^= kGridShown;
    Draw(0);
}

// Serves the previous and next tools and the typed frame number alike; the command tells them
// apart. The step comes first, because the frame field, the windows and the panel's values all
// show the frame it arrives at.
void DirectionWindow::StepFrame(std::uint16_t command) {
    StepDirectionFrame(this, command);
    ShowFrame();
    RedrawDirectionWindows();
    RefreshItemValues(this);
}
