/*
 * Moves values between the fields of the info and tools panels and the path points. PanelControls
 * wraps a panel's window and ignores controls that are not there, so a refresh also works with a
 * panel closed. The commit functions read a field, apply it to the points, and mark and redraw the
 * scene only when something changed.
 */
#include "choreography/ui/DirectionPointFields.h"

#include "app/Controls.h"
#include "app/Panels.h"
#include "base/String.h"
#include "choreography/PathEditing.h"
#include "choreography/ui/DirectionWindow.h"

#include <cmath>
#include <limits>

namespace {

bool HasControl(win::HWND panel, std::uint16_t id) {
    return panel != nullptr && GetControl(panel, id) != nullptr;
}

} // namespace

void PanelControls::SetText(std::uint16_t id, const char* text) {
    if (HasControl(panel, id))
        SetEditBoxText(panel, id, String(text));
}

void PanelControls::SetChecked(std::uint16_t id, bool checked) {
    if (HasControl(panel, id))
        SetButtonCheck(panel, id, checked ? 1 : 0);
}

std::optional<float> PanelControls::Number(std::uint16_t id) const {
    return PanelNumber(panel, id);
}

std::optional<float> PanelNumber(win::HWND panel, std::uint16_t id) {
    if (!HasControl(panel, id))
        return std::nullopt;
    // NaN marks the field as unread: if the call stores no number, the finite test below gives an
    // empty result.
    float typed = std::numeric_limits<float>::quiet_NaN();
    GetEditBoxValueFloat(panel, id, &typed);
    if (!std::isfinite(typed))
        return std::nullopt;
    return typed;
}

void RefreshPointFields() {
    PanelControls info(InfoPanelWindow());
    ShowPointFields(info);
    PanelControls tools(ToolsPanelWindow());
    ShowPeakSmoothState(tools);
}

void RefreshPointPosition() {
    PanelControls info(InfoPanelWindow());
    ShowPointPosition(info);
}

void CommitPointPosition(DirectionWindow* window) {
    PanelControls info(InfoPanelWindow());
    Vector3 place;
    SilentPathFeedback quiet;
    // A failed read skips the move altogether.
    if (ReadPointPosition(info, &place) && MovePointsToPosition(place, quiet)) {
        window->SetModified(true);
        RedrawDirectionWindows();
    }
    // Shown again in either case, so a rejected entry gives way to the actual position.
    ShowPointPosition(info);
}

void CommitBiasField(DirectionWindow* window, std::uint16_t field) {
    PanelControls info(InfoPanelWindow());
    SilentPathFeedback quiet;
    // An empty number is passed on as it is, leaving ApplyBiasField to decide.
    if (ApplyBiasField(field, info.Number(field), quiet)) {
        window->SetModified(true);
        RedrawDirectionWindows();
    }
    ShowPointFields(info);
}
