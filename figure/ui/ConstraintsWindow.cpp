/*
 * Keeps one floating panel reachable through a global pointer, which is null while the panel is
 * closed. Opening works out a position, makes the window, publishes the pointer, then fills the
 * controls and shows them; closing saves the position and clears the pointer before the window is
 * destroyed. The panel holds no segment data: values are copied in from the character window's
 * edit state, and key presses and commands are passed on to the active document window.
 */
#include "figure/ui/ConstraintsWindow.h"

#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/PanelPlacement.h"
#include "app/Panels.h"
#include "app/ProgramHandles.h"
#include "base/StringTable.h"
#include "figure/CharacterTools.h"
#include "figure/FigureEditState.h"
#include "figure/JointLimitAdjust.h"
#include "figure/ui/CharacterPanels.h"
#include "figure/ui/CharacterWindow.h"
#include "geometry/Segment.h"

#include "platform/Window.h"

#include <algorithm>

ConstraintsWindow* ConstraintsWindowObject = nullptr;

namespace {

constexpr int kClientWidth = 107;
constexpr int kClientHeight = 214;
constexpr std::uint16_t kConstraintsCommand = 1434;
constexpr std::uint16_t kHideConstraintsText = 264;
constexpr std::uint16_t kShowConstraintsText = 265;
constexpr win::DWORD kStyle =
    win::WS_POPUP | win::WS_CLIPSIBLINGS | win::WS_CAPTION | win::WS_SYSMENU;
constexpr char kFieldFormat[] = "%.2f";

// The mode buttons and their modes.
struct ModeButton {
    std::uint16_t id;
    std::int16_t mode;
};
// RefreshConstraints walks this table to set the checks, so a further mode button needs an entry
// here to show its state.
constexpr ModeButton kModeButtons[] = {{kMinLatitudeTool, kModeMinLatitude},
                                       {kMaxLatitudeTool, kModeMaxLatitude},
                                       {kMinLongitudeTool, kModeMinLongitude},
                                       {kMaxLongitudeTool, kModeMaxLongitude}};

win::HWND OpenWindow() {
    return ConstraintsWindowObject != nullptr ? ConstraintsWindowObject->window : nullptr;
}

void SetMenuText(std::uint16_t textId) {
    SetMenuItemText(FrameWindow(), kConstraintsCommand, ResString(textId).CStr());
}

// Null when no window is active or the active one is not of a document kind; keys and commands are
// then dropped.
Window* ActiveDocument() {
    Window* active = ActiveWindowObject();
    return active != nullptr && IsDocumentKind(active->kind) ? active : nullptr;
}

} // namespace

ConstraintsWindow::ConstraintsWindow() {
    kind = kKindConstraintsPanel;
}

void ConstraintsWindow::OnKeyDown(std::uint16_t virtualKey) {
    if (Window* active = ActiveDocument())
        active->OnKeyDown(virtualKey);
}

void ConstraintsWindow::OnCommand(WinMessage* message) {
    if (Window* active = ActiveDocument())
        active->OnCommand(message);
}

// The position has to be read while the window still exists. The pointer is cleared before
// DestroyWindow, so field calls made during destruction find the panel closed.
void ConstraintsWindow::OnClose() {
    win::RECT rect{};
    win::GetWindowRect(window, &rect);
    SetConstraintsPanelPosition(static_cast<std::int16_t>(rect.left),
                                static_cast<std::int16_t>(rect.top));
    ConstraintsWindowObject = nullptr;
    SetMenuText(kShowConstraintsText);
    win::DestroyWindow(window);
}

// Expects the panel to be closed, because the pointer is not tested here; ToggleConstraintsWindow
// makes that test.
void CreateConstraintsWindow(CharacterWindow& window) {
    int x = 0;
    int y = 0;
    PanelPlacement& placement = ConstraintsPanelPlacement();
    PlacePanel(&placement, kClientWidth, kClientHeight, &x, &y);
    // A window left partly off the left or top edge could not be reached by its caption.
    x = std::max(x, 0);
    y = std::max(y, 0);
    // Stores the corrected position: a remembered y of -12 is kept as 0 from here on.
    SetConstraintsPanelPosition(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));

    auto* object = RegisterWindowObject<ConstraintsWindow>();
    if (object == nullptr)
        return;
    if (!CreateFloatingWindow(object, "Constraints", kStyle, x, y, kClientWidth, kClientHeight,
                              ConstraintsTable()))
        return;
    // Must come before RefreshConstraints, which finds the panel through this pointer and would
    // return without filling anything.
    ConstraintsWindowObject = object;
    SetMenuText(kHideConstraintsText);
    RefreshConstraints(window);
    win::ShowWindow(object->window, win::SW_SHOW);
    win::UpdateWindow(object->window);
}

void ToggleConstraintsWindow(CharacterWindow& window) {
    if (ConstraintsWindowObject != nullptr)
        CloseConstraintsWindow();
    else
        CreateConstraintsWindow(window);
}

void CloseConstraintsWindow() {
    if (ConstraintsWindowObject != nullptr)
        ConstraintsWindowObject->OnClose();
}

void ShowConstraintsField(std::uint16_t id, float value) {
    const win::HWND open = OpenWindow();
    if (open != nullptr && GetControl(open, id) != nullptr)
        SetEditBoxValueFloat(open, id, kFieldFormat, value);
}

// A control missing from the panel also gives 0.0, so a caller cannot tell that from a typed zero.
float ReadConstraintsField(std::uint16_t id) {
    float value = 0.0f;
    const win::HWND open = OpenWindow();
    if (open != nullptr && GetControl(open, id) != nullptr)
        GetEditBoxValueFloat(open, id, &value);
    return value;
}

void RefreshConstraints(CharacterWindow& window) {
    const win::HWND open = OpenWindow();
    if (open == nullptr)
        return;
    const Segment* s = window.editState != nullptr ? window.editState->selected : nullptr;
    ShowConstraintsField(kLatitudeMinField, s != nullptr ? s->latitudeMin : 0.0f);
    ShowConstraintsField(kLatitudeMaxField, s != nullptr ? s->latitudeMax : 0.0f);
    ShowConstraintsField(kLongitudeMinField, s != nullptr ? s->longitudeMin : 0.0f);
    ShowConstraintsField(kLongitudeMaxField, s != nullptr ? s->longitudeMax : 0.0f);
    // In any other tool mode no entry matches and all four buttons come up.
    for (const ModeButton& button : kModeButtons)
        SetButtonCheck(open, button.id, ToolMode == button.mode ? 1 : 0);
    // The fields do not follow x, y, z order: roll is z and longitude is y.
    const Vector3 cog = s != nullptr ? s->cogRotation : Vector3{};
    ShowConstraintsField(kCogLatitudeField, cog.x);
    ShowConstraintsField(kCogRollField, cog.z);
    ShowConstraintsField(kCogLongitudeField, cog.y);
    // These three checks come from the global CharacterFlags, not the segment, so they are right
    // even with nothing selected.
    SetButtonCheck(open, kCogLimitLatitude, (CharacterFlags & kCogLatitude) != 0 ? 1 : 0);
    SetButtonCheck(open, kCogLimitRoll, (CharacterFlags & kCogRoll) != 0 ? 1 : 0);
    SetButtonCheck(open, kCogLimitLongitude, (CharacterFlags & kCogLongitude) != 0 ? 1 : 0);
}
