// The material window's commands, keys and mouse: the tools of its panels, its menu and its
// keys all end in OnCommand; the mouse tools are the character window's.

#include "action/ui/ChannelWindow.h"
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
#include "app/Window.h"
#include "choreography/ui/Snapshots.h"
#include "figure/FigureEditState.h"
#include "material/MaterialNode.h"
#include "material/MaterialTree.h"
#include "material/MaterialValueRows.h"
#include "material/ui/MaterialPanels.h"
#include "material/ui/MaterialWindow.h"

#include "platform/Keyboard.h"
#include "platform/Window.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::uint16_t kMaterialClearCommand = 1830;
constexpr std::uint16_t kMaterialRevertCommand = 1832;
constexpr std::uint16_t kMaterialSaveCommand = 1834;
constexpr std::uint16_t kMaterialSaveAsCommand = 1836;
constexpr std::uint16_t kNewWindowCommand = 1840;
constexpr std::uint16_t kQuadViewCommand = 1963;
constexpr std::uint16_t kTwinViewCommand = 1964;
constexpr std::uint16_t kSnapshotCommand = 1965;
constexpr std::uint16_t kGlobalCommand = 1968;
constexpr std::uint16_t kAttributesPanelCommand = 1634;
constexpr std::uint16_t kToolPanelCommand = 1978;

constexpr std::uint16_t kNoSegmentSelected = 136;
constexpr std::uint16_t kNoAxisEnabled = 259;
constexpr std::uint16_t kUnableToOpenMaterialWindow = 553;

// What every document window does alike, as the character window does it.
constexpr std::uint16_t kSharedCommands[] = {1432, 1634, 1962, 1963, 1964, 1965, 1966, 1968,
                                             1970, 1972, 1974, 1978, 1980, 1982, 1984, 1985,
                                             1986, 1988, 1990, 1992, 1994, 1996, 1998, 9987};

constexpr std::uint16_t kF3 = win::VK_F1 + 2;

// The axis buttons of the Tools panel and their bits.
constexpr struct {
    std::uint16_t id;
    std::uint32_t bit;
} kAxisButtons[] = {{10530, kTranslateX}, {10531, kTranslateX << 1}, {10532, kTranslateX << 2},
                    {10540, kScaleX},     {10541, kScaleX << 1},     {10542, kScaleX << 2}};

// A tool's second action: Shift, Ctrl or the right button.
bool SecondAction() {
    return (MouseKeyState & (kMouseRight | kMouseCtrl | kMouseShift)) != 0;
}

bool IsEditCommit(std::uint16_t code) {
    return code == EditCommitCode;
}

bool HasControl(win::HWND panel, std::uint16_t id) {
    return panel != nullptr && GetControl(panel, id) != nullptr;
}

// The panel that holds the button.
win::HWND PanelOf(std::uint16_t id) {
    if (id == kMaterialViewList || id == kMaterialChannelButton ||
        (id >= kStartFrameEdit && id <= kNodeList))
        return ButtonBarWindow();
    if (id >= kMaterialZoomTool && id <= kMaterialTranslateTool)
        return ToolsPanelWindow();
    return AttributesPanelWindow();
}

int DrawEveryDocumentWindow(Window* object, void*) {
    object->Draw(0);
    return 1;
}

std::int16_t ReadShortField(win::HWND panel, std::uint16_t id, std::int16_t fallback) {
    std::int16_t value = fallback;
    GetEditBoxValueShort(panel, id, &value);
    return value;
}

} // namespace

void MaterialWindow::OnCommand(WinMessage* message) {
    RunCommandMessage(message, [this, message](std::uint16_t command, std::uint16_t code) {
        RunCommand(command, code, static_cast<std::uintptr_t>(message->lParam));
    });
}

void MaterialWindow::RunCommand(std::uint16_t command, std::uint16_t code, std::uintptr_t lParam) {
    if (ToolMode == kToolModeHelp) {
        ShowCommandHelp(command);
        return;
    }
    if (RunToolCommand(command, code) || RunBarCommand(command, code) ||
        RunPanelCommand(command, code, lParam))
        return;
    switch (command) {
    case kMaterialClearCommand:
    case kMaterialRevertCommand:
    case kMaterialSaveCommand:
    case kMaterialSaveAsCommand:
        // Materials are read, never written.
        return;
    case kChannelPreferencesCommand:
        RunChannelPreferences(FrameWindow());
        return;
    case kNewWindowCommand:
        if (OpenMaterialWindowWithView(root, currentFrame, kViewFront, false) == nullptr)
            MessageBoxById(kProductCaption, kUnableToOpenMaterialWindow, kBoxExclamation);
        return;
    default:
        RunSharedCommand(command);
        return;
    }
}

void MaterialWindow::RunSharedCommand(std::uint16_t command) {
    if (std::find(std::begin(kSharedCommands), std::end(kSharedCommands), command) !=
            std::end(kSharedCommands) ||
        ArrangeMdiChildrenByCommand(command))
        RunMenuCommand(command);
}

bool MaterialWindow::RunToolCommand(std::uint16_t command, std::uint16_t) {
    for (const auto& axis : kAxisButtons) {
        if (axis.id == command) {
            CharacterFlags ^= axis.bit;
            return true;
        }
    }
    switch (command) {
    case kMaterialZoomTool:
        if (!SecondAction()) {
            EnterMode(command, kModeZoom, "Zoom");
            return true;
        }
        ResetView();
        ViewChanged(viewNumber);
        Draw(0);
        BackToEdit();
        return true;
    case kMaterialMoveTool:
        EnterMode(command, kModeMove, "Move");
        return true;
    case kMaterialTurnTool:
        EnterMode(command, kModeTurn, "Turn");
        return true;
    case kMaterialQuickTool:
        if (!SecondAction()) {
            EnterMode(command, kToolModePreviewArea, "Quick");
            return true;
        }
        UncheckButton(ToolsPanelWindow(), command);
        RunDialog(FrameWindow(), QuickRenderSettingsDlgProc, "DlgQuickRenderSettings");
        BackToEdit();
        return true;
    case kMaterialRenderTool:
        if (!SecondAction()) {
            EnterMode(command, kToolModeRenderArea, "Render");
            return true;
        }
        UncheckButton(ToolsPanelWindow(), command);
        RunDialog(FrameWindow(), RenderSettingsDlgProc, "DlgRenderSettings");
        BackToEdit();
        return true;
    case kMaterialEditTool:
        EnterMode(command, kModeCharacterEdit, "WakeUp");
        return true;
    case kMaterialTranslateTool:
    case kMaterialScaleTool: {
        if (command == kMaterialTranslateTool && SecondAction()) {
            LayOutPreviews();
            Draw(0);
            BackToEdit();
            return true;
        }
        if (editState->selected == nullptr) {
            MessageBoxById(kProductCaption, kNoSegmentSelected, kBoxInformation);
            BackToEdit();
            return true;
        }
        const bool translate = command == kMaterialTranslateTool;
        if ((CharacterFlags & (translate ? kTranslateAxes : kScaleAxes)) == 0) {
            MessageBoxById(kProductCaption, kNoAxisEnabled, kBoxInformation);
            BackToEdit();
            return true;
        }
        if (translate)
            EnterMode(command, kModeTranslate, "Translate");
        else
            EnterMode(command, kModeScale, "Scale");
        return true;
    }
    default:
        return false;
    }
}

bool MaterialWindow::RunBarCommand(std::uint16_t command, std::uint16_t code) {
    const win::HWND bar = ButtonBarWindow();
    switch (command) {
    case kMaterialViewList:
        if (code == SelChangeCode) {
            win::SetFocus(FrameWindow());
            const std::int16_t view = ComboGetSelection(bar, kMaterialViewList);
            if (view >= 0)
                SetView(static_cast<std::uint16_t>(view));
        }
        return true;
    case kStartFrameEdit:
        if (IsEditCommit(code))
            startFrame = ReadShortField(bar, command, static_cast<std::int16_t>(startFrame));
        return true;
    case kEndFrameEdit:
        if (IsEditCommit(code))
            endFrame = ReadShortField(bar, command, static_cast<std::int16_t>(endFrame));
        return true;
    case kFrameBackButton:
        SetFrame(SteppedMaterialFrame(currentFrame, -1));
        return true;
    case kFrameForwardButton:
        SetFrame(SteppedMaterialFrame(currentFrame, 1));
        return true;
    case kFrameEdit:
        if (IsEditCommit(code)) {
            float typed = currentFrame;
            GetEditBoxValueFloat(bar, command, &typed);
            SetFrame(TypedMaterialFrame(typed));
        }
        return true;
    case kNodeList:
        if (code == SelChangeCode) {
            win::SetFocus(FrameWindow());
            SelectNode(MaterialNodeAt(root, ComboGetSelection(bar, kNodeList)));
        }
        return true;
    case kMaterialChannelButton:
        ShowNodeChannel();
        return true;
    default:
        return false;
    }
}

bool MaterialWindow::RunPanelCommand(std::uint16_t command, std::uint16_t code,
                                     std::uintptr_t lParam) {
    const win::HWND panel = AttributesPanelWindow();
    switch (command) {
    case kNodeTypeList:
        if (code == SelChangeCode) {
            const std::int16_t row = ComboGetSelection(panel, kNodeTypeList);
            if (row == kParticleRow || row == selected->ChannelTypeIndex() ||
                !ChangeSelectedKind(row))
                shownRow = row == kParticleRow ? row : selected->ChannelTypeIndex();
            FillAttributesPanel();
        }
        return true;
    case kNodeNameEdit:
        if (IsEditCommit(code))
            RenameSelectedSet();
        return true;
    case kMaterialColourButton:
    case kMaterialSpecularButton:
        ChooseSwatchColour(command == kMaterialSpecularButton);
        return true;
    default:
        break;
    }
    if (FindValueRowByEdit(shownRow, command) != nullptr) {
        if (IsEditCommit(code))
            TakeTypedValue(command);
        return true;
    }
    if (FindValueRowByScroll(shownRow, command) != nullptr) {
        TakeScrolledValue(command, lParam);
        return true;
    }
    return false;
}

void MaterialWindow::EnterMode(std::uint16_t button, std::int16_t mode, const char* cursor) {
    UncheckToolButtons(button);
    // The tools that move a preview show their cursor in the material windows only.
    const bool previewTool = mode == kModeTranslate || mode == kModeScale;
    SetDocumentWindowsCursor(previewTool ? kKindMaterial : 0, cursor);
    ToolMode = mode;
}

void MaterialWindow::BackToEdit() {
    PressTool(kMaterialEditTool);
}

void MaterialWindow::PressTool(std::uint16_t id) {
    if (const win::HWND panel = PanelOf(id); HasControl(panel, id))
        CheckButton(panel, id);
    RunCommand(id, 0, 0);
}

// ---- keys -----------------------------------------------------------------------------------

void MaterialWindow::OnKeyDown(std::uint16_t virtualKey) {
    if (const int view = KeypadView(virtualKey); view >= 0) {
        SetView(static_cast<std::uint16_t>(view));
        return;
    }
    const bool ctrl = CtrlHeld();
    if (virtualKey >= '1' && virtualKey <= '9') {
        if (!ctrl)
            return;
        if (ShiftHeld() && virtualKey == '2')
            RunCommand(kTwinViewCommand, 0, 0);
        else if (ShiftHeld() && virtualKey == '4')
            RunCommand(kQuadViewCommand, 0, 0);
        else
            RecallSnapshot(virtualKey - '1');
        return;
    }
    switch (virtualKey) {
    case win::VK_ESCAPE:
        if (ToolMode == kToolModeHelp)
            LeaveHelpMode();
        else
            BackToEdit();
        return;
    case win::VK_SPACE:
        if (ShiftHeld())
            ForEachDocumentWindow(0, nullptr, nullptr, DrawEveryDocumentWindow);
        else
            Draw(0);
        return;
    case 'G':
        if (ctrl)
            RunCommand(kGlobalCommand, 0, 0);
        return;
    case 'H':
        if (ctrl)
            RunCommand(kSnapshotCommand, 0, 0);
        return;
    case 'R':
        if (ctrl)
            RunCommand(kAttributesPanelCommand, 0, 0);
        return;
    case 'T':
        if (ctrl)
            RunCommand(kToolPanelCommand, 0, 0);
        PressTool(kMaterialTurnTool);
        return;
    case 'M':
        PressTool(kMaterialMoveTool);
        return;
    case 'Z':
        PressTool(kMaterialZoomTool);
        return;
    case 'Q':
        PressTool(kMaterialQuickTool);
        return;
    case win::VK_OEM_3:
        PressTool(kMaterialRenderTool);
        return;
    case 'N':
        if (!ctrl)
            PressTool(kMaterialTranslateTool);
        return;
    case 'S':
        if (!ctrl)
            PressTool(kMaterialScaleTool);
        return;
    case kF3:
        RunCommand(kMaterialChannelButton, 0, 0);
        return;
    case win::VK_OEM_PLUS:
    case win::VK_ADD:
        SetFrame(SteppedMaterialFrame(currentFrame, 1));
        return;
    case win::VK_OEM_MINUS:
    case win::VK_SUBTRACT:
        SetFrame(SteppedMaterialFrame(currentFrame, -1));
        return;
    case win::VK_OEM_6:
        SelectNode(NextMaterialNode(root, selected));
        return;
    case win::VK_OEM_4:
        SelectNode(PreviousMaterialNode(root, selected));
        return;
    default:
        return;
    }
}

// ---- the mouse --------------------------------------------------------------------------

void MaterialWindow::OnButtonDown() {
    CurrentFrame = currentFrame;
    CharacterWindow::OnButtonDown();
}

void MaterialWindow::OnMouseMove() {
    CurrentFrame = currentFrame;
    CharacterWindow::OnMouseMove();
}

void MaterialWindow::OnButtonUp() {
    CurrentFrame = currentFrame;
    CharacterWindow::OnButtonUp();
    // Every tool acts for one drag; the edit tool is the one shown afterwards.
    if (const win::HWND tools = ToolsPanelWindow(); HasControl(tools, kMaterialEditTool))
        CheckButton(tools, kMaterialEditTool);
    CurrentFrame = currentFrame;
}
