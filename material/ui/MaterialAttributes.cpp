// What the material window shows in its panels and how it keys what is typed, scrolled and
// chosen there: the bar's view, frames and nodes, the Tools panel's modes and axes, and the
// Attributes panel's type, name and value group of the selected node at the window's frame.

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "app/ButtonBar.h"
#include "app/ColorChooser.h"
#include "app/Controls.h"
#include "app/MessageBoxes.h"
#include "app/PanelPlacement.h"
#include "app/Panels.h"
#include "base/StringTable.h"
#include "figure/FigureEditState.h"
#include "material/MaterialNode.h"
#include "material/MaterialTree.h"
#include "material/MaterialValueRows.h"
#include "material/ui/MaterialPanels.h"
#include "material/ui/MaterialWindow.h"

#include "platform/Message.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

constexpr std::uint16_t kFirstViewName = 308;
constexpr std::uint16_t kLowMemory = 3;
constexpr char kFrameFormat[] = "%hd";

struct ModeButton {
    std::uint16_t id;
    std::int16_t mode;
};
constexpr ModeButton kModeButtons[] = {
    {kMaterialEditTool, kModeCharacterEdit}, {kMaterialTranslateTool, kModeTranslate},
    {kMaterialScaleTool, kModeScale},        {kMaterialZoomTool, kModeZoom},
    {kMaterialMoveTool, kModeMove},          {kMaterialTurnTool, kModeTurn},
    {kMaterialQuickTool, kToolModePreviewArea}, {kMaterialRenderTool, kToolModeRenderArea},
};

// The Tools panel's axis buttons, in CharacterFlags bit order.
constexpr std::uint16_t kAxisButtons[] = {10530, 10531, 10532, 10540, 10541, 10542};

// The colour groups' controls besides their rows.
constexpr std::uint16_t kColourControls[] = {kColourFrame,   kMaterialColourSwatch,   kMaterialColourButton,
                                             kSpecularFrame, kMaterialSpecularSwatch, kMaterialSpecularButton};

bool HasControl(win::HWND panel, std::uint16_t id) {
    return panel != nullptr && GetControl(panel, id) != nullptr;
}

win::HWND Panel() {
    return AttributesPanelWindow();
}

// The whole numbers a "%hd" or "%d" field shows, held in what the field can hold.
std::int32_t Whole(float value, std::int32_t limit) {
    if (std::isnan(value))
        return 0;
    return static_cast<std::int32_t>(std::clamp(value, static_cast<float>(-limit),
                                                 static_cast<float>(limit)));
}

void ShowField(win::HWND panel, const MaterialValueRow& row, float value) {
    if (!HasControl(panel, row.edit))
        return;
    switch (row.format) {
    case ValueFormat::kShort:
        SetEditBoxValueShort(panel, row.edit, ValueFormatText(row.format),
                             static_cast<std::int16_t>(Whole(value, 32767)));
        break;
    case ValueFormat::kLong:
        SetEditBoxValueLong(panel, row.edit, ValueFormatText(row.format),
                            Whole(value, 2147483520));
        break;
    case ValueFormat::kFloat:
        SetEditBoxValueFloat(panel, row.edit, ValueFormatText(row.format), value);
        break;
    }
}

// The name a node goes by: its set's, or for a node without one its own.
String NodeName(const MaterialNode& node) {
    if (node.channels != nullptr)
        return node.channels->name;
    return node.name.FileNamePart();
}

// A value a row shows for a node that is not of the row's kind: the kind's default.
float RowDefault(int row, int channel) {
    if (row == kParticleRow && channel < kParticleChannelCount)
        return ParticleDefaults[channel];
    return 0.0f;
}

void RepaintControl(win::HWND panel, std::uint16_t id) {
    if (!HasControl(panel, id))
        return;
    const win::HWND control = GetControl(panel, id);
    win::InvalidateRect(control, nullptr, win::FALSE);
    win::UpdateWindow(control);
}

} // namespace

// ---- the panels as a whole -----------------------------------------------------------------

void MaterialWindow::ShowPanels() {
    attributesPanel.height = MaterialValueGroupOf(shownRow).panelHeight;
    CreateButtonBar();
    if (ToolsPanelVisible())
        CreateToolsPanel();
    if (AttributesPanelVisible())
        CreateAttributesPanel();
}

void MaterialWindow::RefreshPanels() {
    FillButtonBar();
    FillToolsPanel();
    FillAttributesPanel();
}

void MaterialWindow::HidePanels() {
    SetToolsPanelVisible(ToolsPanelWindow() != nullptr);
    SetAttributesPanelVisible(AttributesPanelWindow() != nullptr);
    CloseToolsPanel();
    CloseAttributesPanel();
    CloseButtonBar();
}

void MaterialWindow::FillButtonBar() {
    const win::HWND bar = ButtonBarWindow();
    if (!HasControl(bar, kMaterialViewList))
        return;
    ComboReset(bar, kMaterialViewList);
    for (std::uint16_t view = kViewFront; view <= kViewBirdsEye; ++view)
        ComboAddString(bar, kMaterialViewList,
                       ResString(static_cast<std::uint16_t>(kFirstViewName + view)));
    ComboSetSelection(bar, kMaterialViewList, viewNumber <= kViewBirdsEye ? viewNumber : -1);
    SetEditBoxValueShort(bar, kStartFrameEdit, kFrameFormat,
                         static_cast<std::int16_t>(Whole(startFrame, 32767)));
    SetEditBoxValueShort(bar, kEndFrameEdit, kFrameFormat,
                         static_cast<std::int16_t>(Whole(endFrame, 32767)));
    SetEditBoxValueShort(bar, kFrameEdit, kFrameFormat,
                         static_cast<std::int16_t>(Whole(currentFrame, 32767)));
    if (!HasControl(bar, kNodeList))
        return;
    ComboReset(bar, kNodeList);
    for (MaterialNode* n = root; n != nullptr; n = NextInMaterialTree(root, n))
        ComboAddString(bar, kNodeList, NodeName(*n));
    ComboSetSelection(bar, kNodeList, MaterialNodeIndex(root, selected));
}

void MaterialWindow::FillToolsPanel() {
    const win::HWND panel = ToolsPanelWindow();
    if (panel == nullptr)
        return;
    for (const ModeButton& b : kModeButtons)
        if (HasControl(panel, b.id))
            SetButtonCheck(panel, b.id, ToolMode == b.mode ? 1 : 0);
    for (std::size_t bit = 0; bit < std::size(kAxisButtons); ++bit)
        if (HasControl(panel, kAxisButtons[bit]))
            SetButtonCheck(panel, kAxisButtons[bit], (CharacterFlags & (1u << bit)) != 0 ? 1 : 0);
}

void MaterialWindow::FillAttributesPanel() {
    const win::HWND panel = Panel();
    if (panel == nullptr || selected == nullptr)
        return;
    if (HasControl(panel, kNodeTypeList)) {
        ComboReset(panel, kNodeTypeList);
        for (int row = 0; row < kMaterialRowCount; ++row)
            ComboAddString(panel, kNodeTypeList, String(MaterialRowName(row)));
        ComboSetSelection(panel, kNodeTypeList, shownRow);
    }
    if (HasControl(panel, kNodeNameEdit))
        SetEditBoxText(panel, kNodeNameEdit, NodeName(*selected));
    ShowValueGroup(shownRow);
    ShowValues();
}

// ---- the value group ------------------------------------------------------------------------

void MaterialWindow::ShowValueGroup(int row) {
    const win::HWND panel = Panel();
    if (panel == nullptr)
        return;
    // A Particle group chosen for a node of another kind only shows what a particle
    // material would hold.
    const bool enabled = selected != nullptr && selected->ChannelTypeIndex() == row;
    for (const int group : {kAttributeRow, kSphericalRow, kParticleRow}) {
        const MaterialValueGroup g = MaterialValueGroupOf(group);
        for (int i = 0; i < g.count; ++i) {
            for (const std::uint16_t id : {g.rows[i].edit, g.rows[i].scroll, g.rows[i].label}) {
                if (id == 0 || !HasControl(panel, id))
                    continue;
                ShowControlIf(panel, id, group == row);
                EnableControl(panel, id, enabled);
            }
            if (HasControl(panel, g.rows[i].scroll))
                SetScrollBarRange(panel, g.rows[i].scroll, g.rows[i].minimum, g.rows[i].maximum,
                                  false);
        }
    }
    for (const std::uint16_t id : kColourControls)
        if (HasControl(panel, id))
            ShowControlIf(panel, id, row == kAttributeRow);
    // The panel takes the group's height.
    const std::int16_t height = MaterialValueGroupOf(row).panelHeight;
    attributesPanel.height = height;
    win::RECT outer{};
    win::RECT client{};
    win::GetWindowRect(panel, &outer);
    win::GetClientRect(panel, &client);
    if (client.bottom - client.top == height)
        return;
    const auto frame = static_cast<std::int16_t>((outer.bottom - outer.top) - (client.bottom - client.top));
    MoveWindowTo(panel, static_cast<std::int16_t>(outer.left), static_cast<std::int16_t>(outer.top),
                 static_cast<std::int16_t>(outer.right - outer.left),
                 static_cast<std::int16_t>(height + frame));
}

void MaterialWindow::ShowValues() {
    const win::HWND panel = Panel();
    if (panel == nullptr || selected == nullptr)
        return;
    const MaterialValueGroup group = MaterialValueGroupOf(shownRow);
    const bool own = selected->ChannelTypeIndex() == shownRow;
    for (int i = 0; i < group.count; ++i) {
        const MaterialValueRow& row = group.rows[i];
        const float value = own ? ChannelValueAt(selected->channels, row.channel, currentFrame)
                                : RowDefault(shownRow, row.channel);
        ShowField(panel, row, value);
        if (HasControl(panel, row.scroll))
            SetScrollBarPos(panel, row.scroll, ValueRowPosition(row, value), true);
    }
    RepaintSwatches();
}

void MaterialWindow::RepaintSwatches() {
    if (shownRow != kAttributeRow)
        return;
    RepaintControl(Panel(), kMaterialColourSwatch);
    RepaintControl(Panel(), kMaterialSpecularSwatch);
}

bool MaterialWindow::AttributeSwatchColour(std::uint16_t id, std::uint32_t* colour) {
    if ((id != kMaterialColourSwatch && id != kMaterialSpecularSwatch) || selected == nullptr ||
        selected->ChannelTypeIndex() != kAttributeRow)
        return false;
    *colour = MaterialSwatchColour(selected->channels, currentFrame, id == kMaterialSpecularSwatch);
    return true;
}

std::uint16_t MaterialWindow::AttributesHelpId(std::uint16_t controlId) {
    const MaterialValueGroup spherical = MaterialValueGroupOf(kSphericalRow);
    const std::uint16_t first = spherical.rows[0].label;
    const std::uint16_t last = spherical.rows[spherical.count - 1].scroll;
    if (controlId >= first && controlId <= last)
        return static_cast<std::uint16_t>(controlId + kSphericalHelpOffset);
    return controlId;
}

// ---- keying ---------------------------------------------------------------------------------

void MaterialWindow::KeyValue(int channel, float value) {
    if (selected == nullptr || selected->channels == nullptr)
        return;
    CurrentFrame = currentFrame;
    if (!SetChannelKey(selected->channels, channel, currentFrame, value))
        MessageBoxById(kProductCaption, kLowMemory, kBoxExclamation);
    root->UpdateToFrame(currentFrame);
    ShowValues();
    Draw(0);
}

void MaterialWindow::TakeTypedValue(std::uint16_t edit) {
    const MaterialValueRow* row = FindValueRowByEdit(shownRow, edit);
    if (row == nullptr || selected->ChannelTypeIndex() != shownRow)
        return;
    float typed = 0.0f;
    if (GetEditBoxValueFloat(Panel(), edit, &typed) == 0)
        return;
    KeyValue(row->channel, typed);
}

void MaterialWindow::TakeScrolledValue(std::uint16_t scroll, std::uintptr_t lParam) {
    const MaterialValueRow* row = FindValueRowByScroll(shownRow, scroll);
    if (row == nullptr || selected->ChannelTypeIndex() != shownRow)
        return;
    const int position = ScrolledValueRowPosition(*row, win::HIWORD(lParam),
                                                  static_cast<std::int16_t>(win::LOWORD(lParam)),
                                                  GetScrollBarPos(Panel(), scroll));
    KeyValue(row->channel, static_cast<float>(position));
}

void MaterialWindow::ChooseSwatchColour(bool specular) {
    if (selected == nullptr || selected->ChannelTypeIndex() != kAttributeRow)
        return;
    win::COLORREF colour = MaterialSwatchColour(selected->channels, currentFrame, specular);
    if (ChooseColorDialog(&colour) == 0)
        return;
    CurrentFrame = currentFrame;
    if (!KeySwatchColour(selected->channels, currentFrame, specular, colour))
        MessageBoxById(kProductCaption, kLowMemory, kBoxExclamation);
    root->UpdateToFrame(currentFrame);
    ShowValues();
    Draw(0);
}

void MaterialWindow::RenameSelectedSet() {
    if (selected == nullptr || selected->channels == nullptr)
        return;
    String name;
    if (GetEditBoxString(Panel(), kNodeNameEdit, &name) < 0 || name.CStr() == nullptr)
        return;
    selected->channels->name = name;
    FillButtonBar();
}
