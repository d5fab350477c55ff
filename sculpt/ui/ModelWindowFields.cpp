// The Info panel's fields and the button bar's lists of the model windows: what they show of
// the current point, the segment's groups, decals and colour groups, and the values typed
// into them.

#include "app/ButtonBar.h"
#include "app/StatusBar.h"
#include "app/Controls.h"
#include "app/Panels.h"
#include "geometry/ControlPoint.h"
#include "geometry/Group.h"
#include "geometry/Segment.h"
#include "material/ImageCache.h"
#include "sculpt/ColorList.h"
#include "sculpt/Decal.h"
#include "sculpt/EditState.h"
#include "sculpt/ModelCommands.h"
#include "sculpt/ui/ModelWindow.h"
#include "sculpt/ui/SculptControls.h"
#include "sculpt/ui/SculptWindow.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Carries values between the edit state and the panels' controls in both directions. Typed values
// come in through InfoField, are scaled or truncated where the field needs it, and go to the
// core's commit functions together with a fresh edit context. Lists are rebuilt from the segment's
// linked chains in chain order, so a position in a list can be turned back into a group, decal or
// colour group by walking the same chain. Panels can be closed at any time, so the controls are
// looked up before they are touched.
constexpr std::uint16_t kPositionFields[] = {10276, 10277, 10278};
constexpr float kFromPercent = 0.01f;
// What the decal and material lists show when the segment has none.
constexpr char kNoDecals[] = "No Decals";
constexpr char kNoMaterials[] = "No Materials";

// The null test comes first, so a closed panel never reaches GetControl.
bool HasControl(win::HWND panel, std::uint16_t id) {
    return panel != nullptr && GetControl(panel, id) != nullptr;
}

// The field's number; 0 while the Info panel is closed or the text is no number.
float InfoField(std::uint16_t id) {
    float value = 0.0f;
    if (HasControl(InfoPanelWindow(), id))
        GetEditBoxValueFloat(InfoPanelWindow(), id, &value);
    return value;
}

void SetToolButton(std::uint16_t id, bool pressed) {
    if (HasControl(ToolsPanelWindow(), id))
        SetButtonCheck(ToolsPanelWindow(), id, pressed ? 1 : 0);
}

} // namespace

// Smooth is a flag on the point and peak is its absence, so at most one of the two buttons is
// down. Without an edit state or a current point both are up.
void ModelWindow::ShowPeakSmooth() {
    const ControlPoint* current = editState != nullptr ? editState->currentPoint : nullptr;
    const bool smooth = current != nullptr && (current->flags & kSmooth) != 0;
    SetToolButton(kSmoothTool, smooth);
    SetToolButton(kPeakTool, current != nullptr && !smooth);
}

float ModelWindow::AlphaField() {
    return InfoField(kAlphaField);
}

float ModelWindow::GammaField() {
    return InfoField(kGammaField);
}

// A typed 150 gives the factor 1.5. CommitPointField reads the field itself instead of calling
// this, because the core wants the 150.
float ModelWindow::MagnitudeField() {
    return InfoField(kMagnitudeField) * kFromPercent;
}

// The fraction is cut off towards zero, so 7.9 names point 7 and not point 8.
float ModelWindow::PointNumberField() {
    return std::trunc(InfoField(kPointNumberField));
}

void ModelWindow::ReadPositionFields(Vector3* position) {
    *position = Vector3{InfoField(kPositionFields[0]), InfoField(kPositionFields[1]),
                        InfoField(kPositionFields[2])};
    // Text that is no number was read as 0, so writing the values back shows the user what the
    // caller will really use.
    ShowPointPosition(position);
}

void ModelWindow::CommitPointField(std::uint16_t id) {
    EditContext context = Context();
    switch (id) {
    case kPointNumberField:
        CommitPointNumber(context, PointNumberField());
        return;
    case kAlphaField:
        CommitBiasField(context, BiasField::kAlpha, AlphaField());
        return;
    case kGammaField:
        CommitBiasField(context, BiasField::kGamma, GammaField());
        return;
    case kMagnitudeField:
        // The core takes the percent as typed.
        CommitBiasField(context, BiasField::kMagnitude, InfoField(kMagnitudeField));
        return;
    default:
        return;
    }
}

// Any one of the three fields commits all three, since a position is set as a whole. In pivot mode
// the flag passed on is true, otherwise false.
void ModelWindow::CommitPositionFields() {
    Vector3 typed;
    ReadPositionFields(&typed);
    EditContext context = Context();
    ::CommitPositionFields(context, typed, ToolMode == kModePivot);
}

void ModelWindow::FillGroupList(std::uint16_t listId) {
    const win::HWND bar = ButtonBarWindow();
    if (!HasControl(bar, listId))
        return;
    ComboReset(bar, listId);
    for (const Group* g = segment->groups; g != nullptr; g = g->next)
        ComboAddString(bar, listId, g->name.FileNamePart());
}

void ModelWindow::SelectGroupInList(std::uint16_t listId, const String& name) {
    const win::HWND bar = ButtonBarWindow();
    if (!HasControl(bar, listId))
        return;
    // An empty name matches no group, not even one without a name. When nothing matches, the loop
    // runs out and index equals the number of groups, one past the last entry: 3 for three groups.
    int index = 0;
    for (const Group* g = segment->groups; g != nullptr; g = g->next, ++index) {
        if (name.Length() > 0 && g->name.Equals(name))
            break;
    }
    ComboSetSelection(bar, listId, index);
}

void ModelWindow::ClearCurrentGroup(std::uint16_t listId) {
    // The name is emptied before the refill and the selection is then set to -1, so the list and
    // the edit state agree that no group is current.
    editState->currentGroupName = String("");
    FillGroupList(listId);
    if (HasControl(ButtonBarWindow(), listId))
        ComboSetSelection(ButtonBarWindow(), listId, -1);
}

void ModelWindow::FillDecalList() {
    const win::HWND bar = ButtonBarWindow();
    if (!HasControl(bar, kDecalList))
        return;
    ComboReset(bar, kDecalList);
    if (segment->decals == nullptr)
        ComboAddString(bar, kDecalList, String(kNoDecals));
    for (const Decal* d = segment->decals; d != nullptr; d = d->next) {
        // A decal without an image still gets an entry, an empty one. Skipping it would shift the
        // later entries away from their decals' indexes.
        const String name = d->image != nullptr ? d->image->fileName.FileNamePart() : String("");
        ComboAddString(bar, kDecalList, name);
    }
    // With no current decal the first is made current in the edit state as well as in the list. On
    // a segment without decals, entry 0 is the placeholder text.
    if (editState->currentDecal == nullptr) {
        SelectDecalByIndex(*segment, *editState, 0);
        ComboSetSelection(bar, kDecalList, 0);
        return;
    }
    ComboSetSelection(bar, kDecalList, CurrentDecalIndex(*segment, *editState));
}

void ModelWindow::FillMaterialList() {
    const win::HWND bar = ButtonBarWindow();
    if (!HasControl(bar, kMaterialList))
        return;
    ComboReset(bar, kMaterialList);
    if (segment->colorGroups == nullptr)
        ComboAddString(bar, kMaterialList, String(kNoMaterials));
    for (const ColorGroup* g = segment->colorGroups; g != nullptr; g = g->next) {
        // A group of a material without a file name shows its own name, so that every group
        // keeps its entry.
        const bool material = g->IsMaterialGroup() && g->materialFile.Length() > 0;
        ComboAddString(bar, kMaterialList,
                       material ? g->materialFile.BaseName() : g->name.FileNamePart());
    }
    // The same rule as for decals: index 0 is selected in the edit state and in the list together,
    // so the two can't disagree.
    if (editState->currentColorGroup == nullptr) {
        SelectColorGroupByIndex(*segment, *editState, 0);
        ComboSetSelection(bar, kMaterialList, 0);
        return;
    }
    ComboSetSelection(bar, kMaterialList, CurrentColorGroupIndex(*segment, *editState));
}

// A decal scale of 0.25 is shown as 25.000000, and 0 stands in when no decal is current. The text
// is cut at 79 characters by the buffer's size.
void ShowGluePlacement(const ModelWindow& window) {
    const Decal* decal = window.editState->currentDecal;
    char text[80];
    std::snprintf(text, sizeof text, "X: %d Y: %d Scale: %f", window.mouseX + window.glueOffsetX,
                  window.mouseY + window.glueOffsetY,
                  decal != nullptr ? static_cast<double>(decal->scale) * 100.0 : 0.0);
    SetStatusMeter(String(text), 0);
}

void ClearStatusMeter() {
    SetStatusMeter(String(" "), -1);
}
