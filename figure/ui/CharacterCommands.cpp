// The character window's commands and keys: menu items, the tools of its panels and its keys
// all end in OnCommand.

#include "app/AboutBox.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/Notifications.h"
#include "app/Panels.h"
#include "app/ProgramHandles.h"
#include "app/ViewKeys.h"
#include "app/WindowHelp.h"
#include "choreography/ui/DirectionWindow.h"
#include "choreography/ui/Snapshots.h"
#include "figure/Figure.h"
#include "figure/FigureCommands.h"
#include "figure/FigureEditState.h"
#include "figure/FigureDrawing.h"
#include "figure/FigureExtents.h"
#include "figure/JointLimitAdjust.h"
#include "figure/SegmentEdit.h"
#include "figure/SegmentVisibility.h"
#include "figure/ui/AddSegmentDialog.h"
#include "figure/ui/CharacterPanels.h"
#include "figure/ui/CharacterWindow.h"
#include "figure/ui/ConstraintsWindow.h"
#include "figure/ui/SegmentAttributesDialog.h"
#include "geometry/Segment.h"
#include "geometry/SegmentWalk.h"
#include "geometry/Skin.h"
#include "sculpt/ui/SculptWindow.h"

#include "platform/Keyboard.h"
#include "platform/Window.h"

#include <utility>

namespace {

constexpr std::uint16_t kCutCommand = 1410;
constexpr std::uint16_t kPasteCommand = 1412;
constexpr std::uint16_t kDeleteCommand = 1414;
constexpr std::uint16_t kSelectAllCommand = 1416;
constexpr std::uint16_t kCopyCommand = 1417;
constexpr std::uint16_t kRevertCommand = 1420;
constexpr std::uint16_t kSaveFigureCommand = 1424;
constexpr std::uint16_t kSaveFigureAsCommand = 1426;
constexpr std::uint16_t kNewWindowCommand = 1430;
constexpr std::uint16_t kCloseCommand = 1432;
constexpr std::uint16_t kConstraintsCommand = 1434;
constexpr std::uint16_t kTutorialsCommand = 1962;
constexpr std::uint16_t kQuadViewCommand = 1963;
constexpr std::uint16_t kTwinViewCommand = 1964;
constexpr std::uint16_t kSnapshotCommand = 1965;
constexpr std::uint16_t kGlobalCommand = 1968;
constexpr std::uint16_t kUsingHelpCommand = 1972;
constexpr std::uint16_t kContentsCommand = 1974;
constexpr std::uint16_t kInfoPanelCommand = 1976;
constexpr std::uint16_t kAttributesPanelCommand = 1634;
constexpr std::uint16_t kToolPanelCommand = 1978;
constexpr std::uint16_t kAboutCommand = 1980;
constexpr std::uint16_t kCloseAllCommand = 1988;
constexpr std::uint16_t kExitCommand = 1990;
constexpr std::uint16_t kSaveChoreographyAsCommand = 1992;
constexpr std::uint16_t kSaveChoreographyCommand = 1994;
constexpr std::uint16_t kOpenChoreographyCommand = 1996;
constexpr std::uint16_t kNewChoreographyCommand = 1998;
constexpr std::uint16_t kHelpModeCommand = 9987;

constexpr std::uint16_t kCantOpenSegmentWindow = 45;
constexpr std::uint16_t kCantOpenFigureWindow = 134;
constexpr std::uint16_t kNoSegmentSelected = 136;
constexpr std::uint16_t kNoAxisEnabled = 259;
constexpr std::uint16_t kTutorialFileName = 548;


constexpr std::uint16_t kF2 = win::VK_F1 + 1;
constexpr std::uint16_t kF3 = win::VK_F1 + 2;

// The limit buttons of the keys 1 to 9 and their bits.
constexpr std::uint16_t kLimitKeyButtons[] = {10530, 10531, 10532, 10540, 10541,
                                              10542, 10550, 10551, 10552};

bool IsEditCommit(std::uint16_t code) {
    return code == EditCommitCode;
}

Segment* Selected(const CharacterWindow& window) {
    return window.editState->selected;
}

// The panel that holds the button.
win::HWND PanelOf(std::uint16_t id) {
    if (id >= kZoomTool && id <= kPreviewTool)
        return ButtonBarWindow();
    if (id >= kTranslateTool && id <= kProjectionMapsTool)
        return ToolsPanelWindow();
    return InfoPanelWindow();
}

void ShowHelpFrom(std::uint16_t fileNameId, bool (*show)(std::uint16_t)) {
    if (ToolMode == kToolModeHelp)
        LeaveHelpMode();
    if (!show(fileNameId))
        ShowHelpFailure();
}

} // namespace

void CharacterWindow::OnCommand(WinMessage* message) {
    RunCommandMessage(message, [this, message](std::uint16_t command, std::uint16_t code) {
        // The panel's sliders need the scroll code and thumb the message carries.
        if (ToolMode != kToolModeHelp && RunAttributesCommand(command, code, message->lParam))
            return;
        RunCommand(command, code);
    });
}

void CharacterWindow::RunCommand(std::uint16_t command, std::uint16_t code) {
    if (ToolMode == kToolModeHelp) {
        ShowCommandHelp(command);
        return;
    }
    if (!RunMenuCommand(command) && !RunToolCommand(command, code))
        RunPanelField(command, code);
}

bool CharacterWindow::RunDocumentMenuCommand(std::uint16_t command) {
    if (ArrangeMdiChildrenByCommand(command) || RunSettingsDialogByCommand(command))
        return true;
    switch (command) {
    case kTutorialsCommand:
        ShowHelpFrom(kTutorialFileName, ShowHelpContents);
        return true;
    case kQuadViewCommand:
        QuadView();
        return true;
    case kTwinViewCommand:
        TwinView();
        return true;
    case kUsingHelpCommand:
        ShowHelpFrom(kHelpFileNameId, ShowHelpOnHelp);
        return true;
    case kContentsCommand:
        ShowHelpFrom(kHelpFileNameId, ShowHelpContents);
        return true;
    case kInfoPanelCommand:
        ToggleInfoPanel();
        return true;
    case kToolPanelCommand:
        ToggleToolsPanel();
        return true;
    case kAboutCommand:
        if (ToolMode == kToolModeHelp)
            LeaveHelpMode();
        ShowAboutBox();
        return true;
    case kExitCommand:
        CloseFrameWindow();
        return true;
    case kCloseAllCommand:
    case kSaveChoreographyAsCommand:
        ForwardToDirectionWindow(command);
        return true;
    case kSaveChoreographyCommand:
    case kSaveChoreographyTool:
        ForwardToDirectionWindow(kSaveChoreographyCommand);
        return true;
    case kOpenChoreographyCommand:
    case kOpenChoreographyTool:
        ForwardToDirectionWindow(kOpenChoreographyCommand);
        return true;
    case kNewChoreographyCommand:
    case kNewChoreographyTool:
        ForwardToDirectionWindow(kNewChoreographyCommand);
        return true;
    case kHelpModeCommand:
        EnterHelpMode();
        return true;
    default:
        return false;
    }
}

bool CharacterWindow::RunMenuCommand(std::uint16_t command) {
    if (RunDocumentMenuCommand(command))
        return true;
    switch (command) {
    case kCutCommand:
        CutSegment(editFigure);
        return true;
    case kPasteCommand:
        StartPaste();
        return true;
    case kDeleteCommand:
        DeleteSegment(editFigure);
        return true;
    case kSelectAllCommand:
        editState->selected = editFigure->root;
        editState->parent = nullptr;
        SelectionChanged();
        InvalidateView(*this);
        return true;
    case kCopyCommand:
        CopySegment(editFigure);
        return true;
    case kRevertCommand:
        RevertFigure(figure);
        return true;
    case kSaveFigureCommand:
        SaveCharacterFigure(figure);
        return true;
    case kSaveFigureAsCommand:
        if (SaveFigureAs(figure))
            RetitleFigureWindows(*this);
        return true;
    case kNewWindowCommand:
        if (figure != nullptr && OpenCharacterWindow(figure, CurrentFrame) != 0)
            MessageBoxById(kProductCaption, kCantOpenFigureWindow, kBoxInformation);
        return true;
    case kCloseCommand:
        OnClose();
        return true;
    case kConstraintsCommand:
        ToggleConstraintsWindow(*this);
        return true;
    case kAttributesPanelCommand:
        ToggleAttributesPanel();
        return true;
    default:
        return false;
    }
}

bool CharacterWindow::RunToolCommand(std::uint16_t command, std::uint16_t code) {
    switch (command) {
    case kZoomTool:
        if (!RightOrShiftHeld()) {
            EnterMode(kZoomTool, kModeZoom, "Zoom");
            return true;
        }
        ZoomToFitFigure(*this, figure, kind == kKindSkeletal, CurrentFrame);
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
            win::SetFocus(FrameWindow());
            const std::int16_t view = ComboGetSelection(ButtonBarWindow(), kViewList);
            if (view >= 0)
                SetView(static_cast<std::uint16_t>(view));
        }
        return true;
    case kPreviewTool:
        if (!RightOrShiftHeld()) {
            EnterMode(kPreviewTool, kToolModePreviewArea, "Quick");
            return true;
        }
        UncheckButton(ButtonBarWindow(), kPreviewTool);
        RunDialog(FrameWindow(), QuickRenderSettingsDlgProc, "DlgQuickRenderSettings");
        return true;
    case kTranslateTool:
    case kScaleTool:
    case kRotateTool: {
        if (!RequireSelection(kBoxInformation)) {
            BackToEdit();
            return true;
        }
        const std::uint32_t axes = command == kTranslateTool ? kTranslateAxes
                                   : command == kScaleTool   ? kScaleAxes
                                                             : kRotateAxes;
        if ((CharacterFlags & axes) == 0) {
            MessageBoxById(kProductCaption, kNoAxisEnabled, kBoxInformation);
            BackToEdit();
            return true;
        }
        if (command == kTranslateTool)
            EnterMode(command, kModeTranslate, "Translate");
        else if (command == kScaleTool)
            EnterMode(command, kModeScale, "Scale");
        else
            EnterMode(command, kModeRotate, "Rotate");
        return true;
    }
    case kEditTool:
        EnterMode(kEditTool, kModeCharacterEdit, "WakeUp");
        return true;
    case kAddSegmentTool:
        if (RightOrShiftHeld())
            RunCommand(kDeleteCommand, 0);
        else
            RunAddSegmentDialog(*this);
        return true;
    case kGhostTool:
        AddGhostSegment(editFigure);
        return true;
    case kFindSkinTool:
        if (!RightOrShiftHeld()) {
            FindSkin();
            return true;
        }
        if (!RequireSelection(kBoxInformation))
            return true;
        FreeSkin(&Selected(*this)->skins);
        figure->changeBits |= kFigureSkinChanged;
        InvalidateModel();
        InvalidateView(*this);
        return true;
    case kCogTool:
        if (!RightOrShiftHeld()) {
            EnterMode(kCogTool, kModeRotateCog, "RotateCOG");
            return true;
        }
        if (!RequireSelection(kBoxInformation))
            return true;
        AlignCogToChild(*Selected(*this));
        ShowCogFields();
        BackToEdit();
        InvalidateView(*this);
        SetModified(true);
        return true;
    case kEditSegmentTool:
        EditSelectedSegment();
        return true;
    case kProjectionMapsTool:
        if (RequireSelection(kBoxExclamation))
            RunSegmentAttributesDialog(*this);
        return true;
    default:
        return false;
    }
}

bool CharacterWindow::RunSegmentInfoControl(std::uint16_t command, std::uint16_t code,
                                            const SegmentInfoIds& ids,
                                            const TakeInfoField& take) {
    const std::uint16_t axes[3] = {ids.translateAxis, ids.scaleAxis, ids.rotateAxis};
    const std::uint32_t firstBits[3] = {kTranslateX, kScaleX, kRotateLatitude};
    for (int group = 0; group < 3; ++group) {
        if (command >= axes[group] && command < axes[group] + 3) {
            CharacterFlags ^= firstBits[group] << (command - axes[group]);
            return true;
        }
        if (command >= axes[group] + 3 && command < axes[group] + 6) {
            if (IsEditCommit(code))
                take(group, command);
            return true;
        }
    }
    if (command == ids.segmentList) {
        if (code == SelChangeCode) {
            win::SetFocus(FrameWindow());
            SelectSegmentByIndex(ComboGetSelection(InfoPanelWindow(), ids.segmentList));
        }
        return true;
    }
    if (command == ids.visibilityButton) {
        PressVisibilityButton(editFigure, CtrlHeld(), RightOrShiftHeld());
        return true;
    }
    const std::pair<std::uint16_t, std::uint8_t> drawModes[3] = {
        {ids.boundButton, kDisplayBound},
        {ids.vectorButton, kDisplayVector},
        {ids.curvedButton, kDisplayCurved}};
    for (const auto& [button, mode] : drawModes) {
        if (command == button) {
            PressDrawModeButton(editFigure, mode, RightOrShiftHeld());
            return true;
        }
    }
    return false;
}

bool CharacterWindow::RunPanelField(std::uint16_t command, std::uint16_t code) {
    const auto take = [this](int group, std::uint16_t id) {
        if (group == 0)
            TakePositionFields();
        else if (group == 1)
            TakeScaleField(id);
        else
            TakeRotationField(id);
    };
    if (RunSegmentInfoControl(command, code, kCharacterInfoIds, take))
        return true;
    switch (command) {
    case kCogLimitLatitude:
        CharacterFlags ^= kCogLatitude;
        return true;
    case kCogLimitRoll:
        CharacterFlags ^= kCogRoll;
        return true;
    case kCogLimitLongitude:
        CharacterFlags ^= kCogLongitude;
        return true;
    case kCogLatitudeField:
    case kCogRollField:
    case kCogLongitudeField:
        if (IsEditCommit(code))
            TakeCogField(command);
        return true;
    case kMinLatitudeTool:
        EnterMode(command, kModeMinLatitude, "MinLatitude");
        return true;
    case kMaxLatitudeTool:
        EnterMode(command, kModeMaxLatitude, "MaxLatitude");
        return true;
    case kMinLongitudeTool:
        EnterMode(command, kModeMinLongitude, "MinLongitude");
        return true;
    case kMaxLongitudeTool:
        EnterMode(command, kModeMaxLongitude, "MaxLongitude");
        return true;
    case kLatitudeMinField:
    case kLatitudeMaxField:
    case kLongitudeMinField:
    case kLongitudeMaxField:
        if (IsEditCommit(code))
            TakeJointLimitField(command);
        return true;
    default:
        // The surface attributes come with their panel.
        return false;
    }
}

void CharacterWindow::BackToEdit() {
    if (const win::HWND panel = ToolsPanelWindow();
        panel != nullptr && GetControl(panel, kEditTool) != nullptr)
        CheckButton(panel, kEditTool);
    RunCommand(kEditTool, 0);
}

void CharacterWindow::EnterMode(std::uint16_t button, std::int16_t mode, const char* cursor) {
    UncheckToolButtons(button);
    // The tools that change the figure show their cursor in its windows only.
    const bool figureTool = mode == kModeTranslate || mode == kModePasteSegment ||
                            mode == kModeRotateCog || mode == kModeRotate || mode == kModeScale ||
                            IsJointLimitMode(mode);
    SetDocumentWindowsCursor(figureTool ? kKindCharacter : 0, cursor);
    ToolMode = mode;
}

bool CharacterWindow::RequireSelection(std::int16_t boxType) {
    if (Selected(*this) != nullptr)
        return true;
    MessageBoxById(kProductCaption, kNoSegmentSelected, boxType);
    return false;
}

void CharacterWindow::ForwardToDirectionWindow(std::uint16_t command) {
    SendDirectionCommand(command);
}

void CharacterWindow::EditSelectedSegment() {
    if (!RequireSelection(kBoxExclamation)) {
        BackToEdit();
        return;
    }
    if (OpenSculptWindow(Selected(*this)) != 0) {
        MessageBoxById(kProductCaption, kCantOpenSegmentWindow, kBoxInformation);
        BackToEdit();
    }
}

void CharacterWindow::StartPaste() {
    switch (BeginPasteSegment(editFigure)) {
    case PasteStart::Empty:
        return;
    case PasteStart::Cancelled:
        ToolMode = kModeCharacterEdit;
        return;
    case PasteStart::Ready:
        UncheckToolButtons(0);
        SetDocumentWindowsCursor(kKindCharacter, "Paste");
        ToolMode = kModePasteSegment;
        return;
    }
}

// ---- selection ------------------------------------------------------------------------

void CharacterWindow::SelectSegmentByIndex(int index) {
    Segment* segment = index >= 0 ? SegmentAtIndex(figure, static_cast<std::int16_t>(index))
                                  : nullptr;
    if (segment != nullptr)
        editState->selected = segment;
    SelectionChanged();
    InvalidateView(*this);
}

void CharacterWindow::SelectNextSegment() {
    if (!SelectNextInTreeOrder(editFigure))
        return;
    SelectionChanged();
    InvalidateView(*this);
}

void CharacterWindow::SelectPrevSegment() {
    if (!SelectPreviousInTreeOrder(editFigure))
        return;
    SelectionChanged();
    InvalidateView(*this);
}

// ---- keys -----------------------------------------------------------------------------

void CharacterWindow::PressButton(win::HWND panel, std::uint16_t id) {
    if (panel != nullptr && GetControl(panel, id) != nullptr)
        CheckButton(panel, id);
    RunCommand(id, 0);
}

void CharacterWindow::ToggleButtonAndRun(win::HWND panel, std::uint16_t id) {
    if (panel != nullptr && GetControl(panel, id) != nullptr)
        ToggleButton(panel, id);
    RunCommand(id, 0);
}

void CharacterWindow::Nudge(int dx, int dy) {
    Segment* s = Selected(*this);
    if (s == nullptr)
        return;
    figure->changeBits |= kFigureFileChanged | kFigureRepose;
    UpdateFigurePose(figure, CurrentFrame, false);
    NotifyUpdate(kHintOwnMode, 2, s);
    NudgeSegment(*this, *editState, *s, dx, dy);
    NotifyUpdate(kHintOwnMode, 1, s);
    ShowPositionFields();
}

void CharacterWindow::OnKeyDown(std::uint16_t virtualKey) {
    if (const int view = KeypadView(virtualKey); view >= 0) {
        SetView(static_cast<std::uint16_t>(view));
        return;
    }
    const bool ctrl = CtrlHeld();
    // Pressing a button of a panel and letting it spring back, for the push buttons.
    auto pressOnce = [this](std::uint16_t id) {
        PressButton(PanelOf(id), id);
        if (const win::HWND panel = PanelOf(id); panel != nullptr && GetControl(panel, id) != nullptr)
            UncheckButton(panel, id);
    };
    auto pressOrCtrl = [&](std::uint16_t id, std::uint16_t ctrlCommand) {
        if (ctrl)
            RunCommand(ctrlCommand, 0);
        else
            PressButton(PanelOf(id), id);
    };
    if (virtualKey >= '1' && virtualKey <= '9') {
        if (!ctrl) {
            const std::uint16_t button = kLimitKeyButtons[virtualKey - '1'];
            ToggleButtonAndRun(PanelOf(button), button);
        } else if (ShiftHeld() && virtualKey == '2') {
            RunCommand(kTwinViewCommand, 0);
        } else if (ShiftHeld() && virtualKey == '4') {
            RunCommand(kQuadViewCommand, 0);
        } else {
            RecallSnapshot(virtualKey - '1');
        }
        return;
    }
    switch (virtualKey) {
    case win::VK_BACK:
    case win::VK_DELETE:
    case 'D':
        RunCommand(kDeleteCommand, 0);
        return;
    case win::VK_RETURN:
        if (ToolMode == kToolModePreviewArea) {
            EndRubberBand();
            BackToEdit();
        }
        return;
    case win::VK_ESCAPE:
        if (ToolMode == kToolModeHelp)
            LeaveHelpMode();
        else
            BackToEdit();
        return;
    case win::VK_SPACE:
        RedrawForSpaceKey();
        return;
    case win::VK_LEFT:
        Nudge(-1, 0);
        return;
    case win::VK_RIGHT:
        Nudge(1, 0);
        return;
    case win::VK_UP:
        Nudge(0, 1);
        return;
    case win::VK_DOWN:
        Nudge(0, -1);
        return;
    case 'A':
        if (ctrl)
            RunCommand(kSelectAllCommand, 0);
        else
            pressOnce(kAddSegmentTool);
        return;
    case 'B':
        PressButton(PanelOf(kBoundButton), kBoundButton);
        return;
    case 'C':
        pressOrCtrl(kCurvedButton, kCopyCommand);
        return;
    case 'F':
        pressOnce(kFindSkinTool);
        return;
    case 'G':
        if (ctrl)
            RunCommand(kGlobalCommand, 0);
        else
            pressOnce(kGhostTool);
        return;
    case 'H':
        if (ctrl)
            RunCommand(kSnapshotCommand, 0);
        return;
    case 'I':
        if (ctrl)
            RunCommand(kInfoPanelCommand, 0);
        else
            ToggleButtonAndRun(PanelOf(kHiddenButton), kHiddenButton);
        return;
    case 'M':
        PressButton(PanelOf(kMoveTool), kMoveTool);
        return;
    case 'N':
        if (!ctrl)
            PressButton(PanelOf(kTranslateTool), kTranslateTool);
        return;
    case 'P':
        PressButton(PanelOf(kCogTool), kCogTool);
        return;
    case 'Q':
        PressButton(PanelOf(kPreviewTool), kPreviewTool);
        return;
    case 'R':
        pressOrCtrl(kRotateTool, kConstraintsCommand);
        return;
    case 'S':
        if (!ctrl)
            PressButton(PanelOf(kScaleTool), kScaleTool);
        return;
    case 'T':
        pressOrCtrl(kTurnTool, kToolPanelCommand);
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
        PressButton(PanelOf(kZoomTool), kZoomTool);
        return;
    case kF2:
        RunCommand(kEditSegmentTool, 0);
        return;
    case kF3:
        RunCommand(kProjectionMapsTool, 0);
        return;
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
