// The direction window's panels: their descriptors, filling them from the scene and the shared
// state, which of them show, and the frame and render-range fields of the button bar.

#include "choreography/ui/DirectionPanels.h"

#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/PanelPlacement.h"
#include "app/Panels.h"
#include "base/StringTable.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/PathEditing.h"
#include "choreography/ui/DirectionAttributes.h"
#include "choreography/ui/DirectionControls.h"
#include "choreography/ui/DirectionModes.h"
#include "choreography/ui/DirectionPointFields.h"
#include "choreography/ui/DirectionWindow.h"
#include "choreography/ui/PathNameField.h"

namespace {

// The view names have consecutive string ids in the order of the view numbers, so view 2 is string
// 310.
constexpr std::uint16_t kFirstViewName = 308;
// Whole frames show without decimals and others with up to six significant digits: 12 gives "12"
// and 12.5 gives "12.5".
constexpr char kFrameFormat[] = "%g";

// Does nothing when the panel is closed or lacks the control, so the fill methods need not test
// each button.
void SetButton(win::HWND panel, std::uint16_t id, bool checked) {
    if (panel != nullptr && GetControl(panel, id) != nullptr)
        SetButtonCheck(panel, id, checked ? 1 : 0);
}

// The typed number, or the value as it was when the field holds none.
float FieldOr(win::HWND panel, std::uint16_t id, float value) {
    return PanelNumber(panel, id).value_or(value);
}

} // namespace

// With no button bar the field cannot be read either, and the current frame comes back.
float ReadFrameField() {
    return FieldOr(ButtonBarWindow(), kFrameField, DirectionFrame);
}

// Changes only DirectionFrame and invalidates the posed model. CurrentFrame and the field on the
// bar follow when ShowFrame runs.
void StepDirectionFrame(DirectionWindow* window, std::uint16_t control) {
    switch (control) {
    case kPreviousFrameTool:
        // Fractions are kept until the limit is reached: 2.5 steps to 1.5, and 1.5 would give 0.5
        // and so becomes 1.
        DirectionFrame = DirectionFrame - 1.0f < 1.0f ? 1.0f : DirectionFrame - 1.0f;
        break;
    case kNextFrameTool:
        DirectionFrame += 1.0f;
        break;
    default: {
        const float typed = ReadFrameField();
        // A typed 0 becomes 1. A field without a number gives the old frame back, which passes
        // through the same limit.
        DirectionFrame = typed < 1.0f ? 1.0f : typed;
        break;
    }
    }
    window->InvalidateModel();
}

void ShowFrame() {
    // Set before the bar is looked up, so the two frames agree even without a button bar.
    CurrentFrame = DirectionFrame;
    if (const win::HWND bar = ButtonBarWindow(); bar != nullptr)
        SetEditBoxValueFloat(bar, kFrameField, kFrameFormat, DirectionFrame);
}

void ReadRenderRange() {
    ChoreographyRecord& scene = *GetChoreography();
    // Each end falls back on its own value, so a bad start does not discard a good end.
    scene.RenderStart = FieldOr(ButtonBarWindow(), kRenderStartField, scene.RenderStart);
    scene.RenderEnd = FieldOr(ButtonBarWindow(), kRenderEndField, scene.RenderEnd);
}

void ShowRenderRange() {
    const win::HWND bar = ButtonBarWindow();
    if (bar == nullptr)
        return;
    const ChoreographyRecord& scene = *GetChoreography();
    SetEditBoxValueFloat(bar, kRenderStartField, kFrameFormat, scene.RenderStart);
    SetEditBoxValueFloat(bar, kRenderEndField, kFrameFormat, scene.RenderEnd);
}

void DirectionWindow::FillButtonBar() {
    const win::HWND bar = ButtonBarWindow();
    // A bar without the view list is not filled at all, and its other fields stay as they are.
    if (bar == nullptr || GetControl(bar, kDirectionViewList) == nullptr)
        return;
    // Emptied first, or each refill would add the names a second time.
    ComboReset(bar, kDirectionViewList);
    for (int view = 0; view < kViewCount; ++view)
        ComboAddString(bar, kDirectionViewList,
                       ResString(static_cast<std::uint16_t>(kFirstViewName + view)));
    // The names were added in view order, so the view number serves as the list index.
    ComboSetSelection(bar, kDirectionViewList, viewNumber);
    ShowRenderRange();
    ShowFrame();
}

void DirectionWindow::FillToolsPanel() {
    const win::HWND tools = ToolsPanelWindow();
    if (tools == nullptr)
        return;
    // The checks are taken from the display flags and the tool mode, not from the buttons, so a
    // refill corrects a button that no longer agrees with them.
    SetButton(tools, kDirectionHideTool, (DirectionDisplayFlags & kDirectionHideUnselected) != 0);
    SetButton(tools, kDirectionEditTool, ToolMode == kToolModeEdit);
    SetButton(tools, kDirectionAddTool,
              ToolMode == kToolModeTemporaryAdd || ToolMode == kToolModePermanentAdd);
    PanelControls panel(tools);
    ShowPeakSmoothState(panel);
}

void DirectionWindow::FillInfoPanel() {
    const win::HWND info = InfoPanelWindow();
    if (info == nullptr)
        return;
    ShowPathName();
    SetButton(info, kLimitXTool, (DirectionDisplayFlags & kDirectionLimitX) != 0);
    SetButton(info, kLimitYTool, (DirectionDisplayFlags & kDirectionLimitY) != 0);
    SetButton(info, kLimitZTool, (DirectionDisplayFlags & kDirectionLimitZ) != 0);
    PanelControls fields(info);
    ShowPointFields(fields);
    // ToolMode holds a single value, so at most one of these three buttons is checked.
    SetButton(info, kAlphaTool, ToolMode == kToolModeAlpha);
    SetButton(info, kGammaTool, ToolMode == kToolModeGamma);
    SetButton(info, kMagnitudeTool, ToolMode == kToolModeMagnitude);
}

void DirectionWindow::ShowPanels() {
    // The descriptors are assigned before any panel is created. The button bar is then created
    // every time, the other three only when they are noted as visible.
    buttonBar.controls = DirectionButtonBarControls();
    toolsPanel.controls = DirectionToolsPanelControls();
    infoPanel.controls = DirectionInfoPanelControls();
    attributesPanel.controls = DirectionAttributesPanelControls();
    CreateButtonBar();
    if (ToolsPanelVisible())
        CreateToolsPanel();
    if (InfoPanelVisible())
        CreateInfoPanel();
    if (AttributesPanelVisible())
        CreateAttributesPanel();
}

void DirectionWindow::RefreshPanels() {
    FillButtonBar();
    FillToolsPanel();
    FillInfoPanel();
    FillAttributesPanel();
}

void DirectionWindow::HidePanels() {
    // Visibility is noted from the open windows before they are closed. After the closing, every
    // panel would be noted as hidden and ShowPanels would not bring it back.
    SetToolsPanelVisible(ToolsPanelWindow() != nullptr);
    SetInfoPanelVisible(InfoPanelWindow() != nullptr);
    SetAttributesPanelVisible(AttributesPanelWindow() != nullptr);
    CloseInfoPanel();
    CloseToolsPanel();
    CloseAttributesPanel();
    CloseButtonBar();
}

void DirectionWindow::ChannelChanged() {
    // The button bar is shared with other kinds of window, so the frame is written only while a
    // direction window is active.
    if (ActiveWindowObject() != nullptr && ActiveWindowObject()->kind == kKindDirection)
        if (const win::HWND bar = ButtonBarWindow(); bar != nullptr)
            SetEditBoxValueFloat(bar, kFrameField, kFrameFormat, DirectionFrame);
}

void DirectionWindow::ViewChanged(std::uint16_t view) {
    // The new view is kept even when another window is active. The list on the shared bar follows
    // only for the active window, while the title is updated in both cases.
    viewNumber = view;
    const win::HWND bar = ButtonBarWindow();
    if (bar != nullptr && GetControl(bar, kDirectionViewList) != nullptr &&
        ActiveWindowObject() == this)
        ComboSetSelection(bar, kDirectionViewList, view);
    UpdateTitle();
}
