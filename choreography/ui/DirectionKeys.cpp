// The direction window's keys. Most check a tool's button on its panel and send the tool's
// command, so that the panels show the mode the key chose; Shift then gives the tool its right
// action, as the command handler takes Shift for the right button. A key with a Ctrl action
// takes it while Ctrl is held; the others ignore Ctrl.

#include "app/Controls.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "choreography/AttributeItems.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/FixedPoints.h"
#include "choreography/PathEditing.h"
#include "choreography/SceneCommands.h"
#include "choreography/ui/DirectionAttributes.h"
#include "choreography/ui/DirectionControls.h"
#include "choreography/ui/DirectionModes.h"
#include "choreography/ui/DirectionPointFields.h"
#include "choreography/ui/DirectionWindow.h"
#include "choreography/ui/Snapshots.h"

#include "platform/Keyboard.h"

#include <iterator>

namespace {

// What + and - send with Shift; no command answers them.
constexpr std::uint16_t kShiftedNextFrame = 10735;
constexpr std::uint16_t kShiftedPreviousFrame = 10731;

constexpr std::uint16_t kF2 = win::VK_F1 + 1;
constexpr std::uint16_t kF3 = win::VK_F1 + 2;
constexpr std::uint16_t kF5 = win::VK_F1 + 4;
constexpr std::uint16_t kF7 = win::VK_F1 + 6;
constexpr std::uint16_t kF8 = win::VK_F1 + 7;
constexpr std::uint16_t kF9 = win::VK_F1 + 8;

// The numeric pad's keys 0 to 8 and their views.
constexpr std::uint16_t kPadViews[] = {kViewBottom, kViewCamera, kViewFront, kViewLight,
                                       kViewLeft,   kViewTop,    kViewRight, kViewBirdsEye,
                                       kViewBack};

// Returns quietly when the panel has no such control, and the caller's command still goes out.
void Check(std::uint16_t id) {
    if (const win::HWND panel = DirectionPanelOf(id); GetControl(panel, id) != nullptr)
        CheckButton(panel, id);
}

// Callback for Shift+Space, which passes a null pointer as the unused second argument.
int DrawDocumentWindow(Window* object, void*) {
    object->Draw(0);
    return 1;
}

} // namespace

// The key is offered to SpecialKey, then to ModifiedKey, and only then to the plain actions below.
// Ctrl+Z, for example, is no special key, so ModifiedKey sends the undo and returns true, and the
// zoom tool under 'Z' is never reached.
void DirectionWindow::OnKeyDown(std::uint16_t virtualKey) {
    // The button of the tool checked, then its command.
    const auto checkAndSend = [this](std::uint16_t id) {
        // The button changes before the command is sent, so a handler that reads it finds the
        // state the key chose.
        Check(id);
        SendCommand(id);
    };
    // The same, and the button released again.
    const auto press = [this, checkAndSend](std::uint16_t id) {
        checkAndSend(id);
        if (const win::HWND panel = DirectionPanelOf(id); GetControl(panel, id) != nullptr)
            UncheckButton(panel, id);
    };
    const auto toggleAndSend = [this](std::uint16_t id) {
        if (const win::HWND panel = DirectionPanelOf(id); GetControl(panel, id) != nullptr)
            ToggleButton(panel, id);
        SendCommand(id);
    };
    // The order matters because the second call is skipped once the first has used the key.
    if (SpecialKey(virtualKey) || ModifiedKey(virtualKey))
        return;
    switch (virtualKey) {
    case win::VK_BACK:
    case win::VK_DELETE:
    case 'D':
        SendCommand(kDeleteCommand);
        return;
    case win::VK_TAB:
        SendCommand(kGroupConnectedCommand);
        return;
    case '1':
        toggleAndSend(kLimitXTool);
        return;
    case '2':
        toggleAndSend(kLimitYTool);
        return;
    case '3':
        toggleAndSend(kLimitZTool);
        return;
    case 'A':
        checkAndSend(kDirectionAddTool);
        return;
    case 'B':
        toggleAndSend(kFigureBoundButton);
        return;
    case 'C':
        toggleAndSend(kFigureCurvedButton);
        return;
    case 'F':
        // A one-shot action, so its button is released again after the command, unlike the mode
        // tools, which stay checked.
        press(kDirectionFixTool);
        return;
    case 'H':
        toggleAndSend(kDirectionHideTool);
        return;
    case 'I':
        toggleAndSend(kFigureHideButton);
        return;
    case 'J':
        // This flag is flipped here without a button or a command, so the redraw has to be asked
        // for here too.
        DirectionDisplayFlags ^= kDirectionLightCones;
        RedrawDirectionWindows();
        return;
    case 'K':
        checkAndSend(kDirectionPeakTool);
        return;
    case 'M':
        checkAndSend(kDirectionMoveTool);
        return;
    case 'O':
        checkAndSend(kDirectionSmoothTool);
        return;
    case 'Q':
        checkAndSend(kDirectionPreviewTool);
        return;
    case 'T':
        checkAndSend(kDirectionTurnTool);
        return;
    case 'U':
        SendCommand(kUndoCommand);
        return;
    case 'V':
        toggleAndSend(kFigureVectorButton);
        return;
    case 'X':
        ToggleAllFiguresHidden(*GetChoreography());
        // The hidden states change first and the model is invalidated before the redraw, so that
        // the views are not drawn from the old model.
        InvalidateModel();
        RedrawDirectionWindows();
        return;
    case 'Z':
        checkAndSend(kDirectionZoomTool);
        return;
    case win::VK_ADD:
    case win::VK_OEM_PLUS:
        if (ShiftHeld())
            SendCommand(kShiftedNextFrame);
        else
            press(kNextFrameTool);
        return;
    case win::VK_SUBTRACT:
    case win::VK_OEM_MINUS:
        if (ShiftHeld())
            SendCommand(kShiftedPreviousFrame);
        else
            press(kPreviousFrameTool);
        return;
    case kF2:
        SendCommand(kEditFigureTool);
        return;
    case kF3:
        SendCommand(kItemChannelTool);
        return;
    case win::VK_F4:
        press(kCameraTool);
        return;
    case kF5:
        press(kLightTool);
        return;
    case win::VK_F6:
        press(kFigureTool);
        return;
    case kF7:
        press(kCameraTargetTool);
        return;
    case kF8:
        press(kLightTargetTool);
        return;
    case kF9:
        press(kFigureTargetTool);
        return;
    // On a US keyboard this is the semicolon key, VK_OEM_3 the backquote, and VK_OEM_4 and
    // VK_OEM_6 the square brackets. Other layouts may print other characters on these keys.
    case win::VK_OEM_1:
        SendCommand(kComplementPointCommand);
        return;
    case win::VK_OEM_COMMA:
        SendCommand(kComplementSplineCommand);
        return;
    case win::VK_OEM_PERIOD:
        SendCommand(kComplementAllCommand);
        return;
    case win::VK_OEM_3:
        checkAndSend(kDirectionRenderTool);
        return;
    case win::VK_OEM_4:
        PreviousItem(this);
        return;
    case win::VK_OEM_6:
        NextItem(this);
        return;
    default:
        return;
    }
}

// The keys whose action depends on the mode, the mouse or Shift in their own way.
bool DirectionWindow::SpecialKey(std::uint16_t virtualKey) {
    // True means the key is used up and OnKeyDown stops, even when the action found nothing to do.
    switch (virtualKey) {
    case win::VK_RETURN:
        // Return finishes a marked area with the same two steps as a button release. During a
        // left-button drag it joins path ends instead, and otherwise it deselects everything.
        if (ToolMode == kToolModeRenderArea || ToolMode == kToolModePreviewArea) {
            EndRubberBand();
            BackToEdit();
        } else if (buttonHeld && (MouseKeyState & kMouseLeft) != 0) {
            // The undo step has to be taken before JoinPathEnds changes the paths.
            RecordUndo(kPathUndoJoin);
            if (CurrentPathPoint != nullptr && JoinPathEnds(*this, *GetChoreography())) {
                ApplyFixedControlPoints();
                RedrawDirectionWindows();
            }
        } else {
            SendCommand(kDeselectAllCommand);
        }
        return true;
    case win::VK_ESCAPE:
        if (ToolMode == kToolModeHelp)
            LeaveHelpMode();
        else
            BackToEdit();
        return true;
    case win::VK_SPACE:
        // Shift is tested first and so wins over Ctrl. Ctrl redraws just this window, and the
        // plain key goes through the direction windows.
        if (ShiftHeld())
            ForEachDocumentWindow(0, nullptr, nullptr, DrawDocumentWindow);
        else if (CtrlHeld())
            Draw(0);
        else
            RedrawDirectionWindows();
        return true;
    case win::VK_LEFT:
    case win::VK_RIGHT:
    case win::VK_UP:
    case win::VK_DOWN: {
        // Up is +1 in y, as in the mouse handlers, where view y grows upwards. The Left key gives
        // (-1, 0) and the Up key (0, 1).
        const int dx = virtualKey == win::VK_RIGHT ? 1 : virtualKey == win::VK_LEFT ? -1 : 0;
        const int dy = virtualKey == win::VK_UP ? 1 : virtualKey == win::VK_DOWN ? -1 : 0;
        DirectionWindowsFeedback feedback;
        // The scene is marked as modified only when the nudge reports a move, so an arrow key with
        // nothing to move leaves it unmodified.
        if (NudgeSelectedPathPoints(*this, dx, dy, feedback)) {
            RefreshPointPosition();
            SetModified(true);
        }
        return true;
    }
    case '3':
        // Shift+3 is taken here, before the plain '3' would toggle the Z limit. With Ctrl held as
        // well the key goes on to ModifiedKey, which recalls the snapshot with index 2.
        if (!CtrlHeld() && ShiftHeld()) {
            ToggleGrid();
            return true;
        }
        return false;
    default:
        // The table's size sets the upper bound, so pad key 9 is not taken. Pad key 5 picks entry
        // 5, kViewTop. Windows sends these codes only while Num Lock is on, so the order of the
        // table must follow the digits.
        if (virtualKey >= win::VK_NUMPAD0 && virtualKey < win::VK_NUMPAD0 + std::size(kPadViews)) {
            SetDirectionView(kPadViews[virtualKey - win::VK_NUMPAD0]);
            return true;
        }
        return false;
    }
}

// The keys with an action of their own while Ctrl is held; without Ctrl those with no plain
// action do nothing.
bool DirectionWindow::ModifiedKey(std::uint16_t virtualKey) {
    const bool ctrl = CtrlHeld();
    switch (virtualKey) {
    case '2':
    case '4':
        // These two must be caught before the digit range below, which would otherwise recall the
        // snapshot with index 1 or 3.
        if (ctrl && ShiftHeld()) {
            SendCommand(virtualKey == '2' ? kTwinViewCommand : kQuadViewCommand);
            return true;
        }
        break;
    case 'G':
    case 'L':
    case 'P':
    case 'R':
        // These letters have no plain action, so they are used up with or without Ctrl.
        if (ctrl)
            SendCommand(virtualKey == 'G'   ? kGlobalCommand
                        : virtualKey == 'L' ? kScriptCommand
                        : virtualKey == 'P' ? kPreferencesCommand
                                            : kAttributesPanelCommand);
        return true;
    case 'O':
        // Ctrl+O is used up without doing anything here, which keeps it from choosing the smooth
        // tool. Plain O returns false and goes on to OnKeyDown.
        return ctrl;
    default:
        break;
    }
    // Everything below needs Ctrl, and the plain keys go back to OnKeyDown.
    if (!ctrl)
        return false;
    // Snapshot indexes start at 0, so Ctrl+1 recalls index 0 and Ctrl+9 index 8.
    if (virtualKey >= '1' && virtualKey <= '9') {
        RecallSnapshot(virtualKey - '1');
        return true;
    }
    switch (virtualKey) {
    case 'A':
        SendCommand(kSelectAllCommand);
        return true;
    case 'H':
        SendCommand(kSnapshotCommand);
        return true;
    case 'I':
        SendCommand(kInfoPanelCommand);
        return true;
    case 'T':
        SendCommand(kToolsPanelCommand);
        return true;
    case 'Z':
        SendCommand(kUndoCommand);
        return true;
    default:
        // A key not listed here keeps its plain action under Ctrl, so Ctrl+M still chooses the
        // move tool and Ctrl+D still deletes.
        return false;
    }
}
