// The skeletal window's panels: the control tables of its button bar, Tools panel and Info
// panel, and what the window shows in them.

#include "action/ActionEditState.h"
#include "action/Skeleton.h"
#include "action/ui/SkeletalWindow.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/Panels.h"
#include "base/StringTable.h"
#include "figure/CharacterTools.h"
#include "figure/FigureEditState.h"
#include "figure/ui/PanelTables.h"
#include "geometry/Segment.h"

#include <iterator>

namespace {

using namespace skeletal;

// View names are consecutive strings: the name of a view is string 308 plus its number.
constexpr std::uint16_t kFirstViewName = 308;
// Scales are stored as factors and shown as percentages, so 1.5 appears as 150.
constexpr float kPercent = 100.0f;

// The faces of the skeletal window's own buttons.
constexpr std::uint16_t kPlayFace = 20400;
constexpr std::uint16_t kSkeletalFace = 20401;
constexpr std::uint16_t kMuscleFace = 20402;
constexpr std::uint16_t kSpineFace = 20403;
constexpr std::uint16_t kPreviousKeyFace = 20404;
constexpr std::uint16_t kPreviousFrameFace = 20405;
constexpr std::uint16_t kNextFrameFace = 20406;
constexpr std::uint16_t kNextKeyFace = 20407;
constexpr std::uint16_t kAnchorFace = 20408;
constexpr std::uint16_t kLockFace = 20409;
constexpr std::uint16_t kStrideFace = 20410;
constexpr std::uint16_t kWheelFace = 20411;
constexpr std::uint16_t kChannelFace = 20412;

// Marks rows whose x is measured from the right edge, so a larger x lies further left. The step
// controls at 164, 141, 116, 72 and 49 therefore run from left to right: previous key, previous
// frame, frame field, next frame, next key.
constexpr std::uint16_t kRight = kControlFromRight;

// Each row gives the window class (null for the bar's own buttons), command, face, x, y, width,
// height, text and kind. Neighbouring buttons are 24 wide but 23 apart, as at 4, 27 and 50, so
// their edges overlap by one. A "First" kind opens a group that the following rows of that kind
// continue.
constexpr PanelRow kButtonBarRows[] = {
    {nullptr, kNewTool, 20006, 4, 3, 24, 22, "", kPanelPush},
    {nullptr, kOpenTool, 20009, 27, 3, 24, 22, "", kPanelPush},
    {nullptr, kSaveTool, 20013, 50, 3, 24, 22, "", kPanelPush},
    {nullptr, kZoomTool, 20018, 81, 3, 24, 22, "", kPanelModeFirst},
    {nullptr, kMoveTool, 20004, 104, 3, 24, 22, "", kPanelMode},
    {nullptr, kTurnTool, 20017, 127, 3, 24, 22, "", kPanelMode},
    {"COMBOBOX", kViewList, 0, 153, 4, 84, 180, "", kPanelViewList},
    {nullptr, kPreviewTool, 20125, 244, 3, 24, 22, "", kPanelMode},
    {nullptr, kRenderTool, 20131, 267, 3, 24, 22, "", kPanelMode},
    {nullptr, kPlayTool, kPlayFace, 298, 3, 24, 22, "", kPanelPush},
    {nullptr, kSkeletalViewTool, kSkeletalFace, 329, 3, 24, 22, "", kPanelRadioFirst},
    {nullptr, kMuscleViewTool, kMuscleFace, 352, 3, 24, 22, "", kPanelRadio},
    {nullptr, kSpineViewTool, kSpineFace, 375, 3, 24, 22, "", kPanelRadio},
    {"EDIT", kRenderEndField, 0, 256, 4, 40, 20, "", kPanelField, kRight},
    {"EDIT", kRenderStartField, 0, 212, 4, 40, 20, "", kPanelField, kRight},
    {nullptr, kPreviousKeyTool, kPreviousKeyFace, 164, 3, 24, 22, "", kPanelPush, kRight},
    {nullptr, kPreviousFrameTool, kPreviousFrameFace, 141, 3, 24, 22, "", kPanelPush, kRight},
    {"EDIT", kFrameField, 0, 116, 4, 40, 20, "", kPanelField, kRight},
    {nullptr, kNextFrameTool, kNextFrameFace, 72, 3, 24, 22, "", kPanelPush, kRight},
    {nullptr, kNextKeyTool, kNextKeyFace, 49, 3, 24, 22, "", kPanelPush, kRight},
};

// Two columns at x -1 and 30, with buttons 32 wide and rows 30 apart for a height of 31, so
// borders overlap by one both ways. A button moved or added must keep these steps to stay aligned.
constexpr PanelRow kToolsRows[] = {
    {nullptr, kEditTool, 20111, -1, -1, 32, 31, "", kPanelModeFirst},
    {nullptr, kAnchorTool, kAnchorFace, 30, -1, 32, 31, "", kPanelToggle},
    {nullptr, kTranslateTool, 20140, -1, 29, 32, 31, "", kPanelMode},
    {nullptr, kLockTool, kLockFace, 30, 29, 32, 31, "", kPanelToggle},
    {nullptr, kScaleTool, 20137, -1, 59, 32, 31, "", kPanelMode},
    {nullptr, kRotateTool, 20136, 30, 59, 32, 31, "", kPanelMode},
    {nullptr, kStrideTool, kStrideFace, -1, 89, 32, 31, "", kPanelMode},
    {nullptr, kWheelTool, kWheelFace, 30, 89, 32, 31, "", kPanelMode},
    {nullptr, kNoPanelCommand, 20099, -1, 119, 63, 6, "", kPanelDivider},
    {nullptr, kEditSegmentTool, 20113, -1, 124, 32, 31, "", kPanelPush},
    {nullptr, kChannelTool, kChannelFace, 30, 124, 32, 31, "", kPanelPush},
};

// The layout comes from the shared segment info rows; only the label and the control ids are the
// skeletal window's own.
constexpr auto kInfoRows = SegmentInfoRows("Segment:", kSkeletalInfoIds);

// The Tools panel's mode buttons and their modes.
struct ModeButton {
    std::uint16_t id;
    std::int16_t mode;
};
// FillToolsPanel lights buttons from this list alone, so a new mode button needs an entry here as
// well as a row in kToolsRows. The toggle and push buttons are absent because they do not stand
// for a mode.
constexpr ModeButton kModeButtons[] = {
    {kEditTool, kModeSkeletalEdit}, {kTranslateTool, kModeTranslate}, {kScaleTool, kModeScale},
    {kRotateTool, kModeRotate},     {kStrideTool, kModeMarkStride},   {kWheelTool, kModeMarkWheel}};

// The axis buttons in CharacterFlags bit order.
constexpr std::uint16_t kAxisButtons[] = {10660, 10661, 10662, 10670, 10671,
                                          10672, 10680, 10681, 10682};

// The fraction is cut off, not rounded: 12.9 shows as 12. The cast also matches the short that
// "%hd" expects. A panel without the control is passed over.
void ShowShort(win::HWND panel, std::uint16_t id, float value) {
    if (PanelHasControl(panel, id))
        SetEditBoxValueShort(panel, id, "%hd", static_cast<std::int16_t>(value));
}

} // namespace

// The table lives in static storage and is handed out by pointer, so all callers share one copy
// and must not free it. The built flag is kept beside it for SharedPanelTable. The Tools and Info
// tables work in the same way.
ControlSpec* SkeletalButtonBarTable() {
    static ControlSpec table[std::size(kButtonBarRows)];
    static bool built = false;
    return SharedPanelTable(kButtonBarRows, table, built);
}

ControlSpec* SkeletalToolsTable() {
    static ControlSpec table[std::size(kToolsRows)];
    static bool built = false;
    return SharedPanelTable(kToolsRows, table, built);
}

ControlSpec* SkeletalInfoTable() {
    static ControlSpec table[std::size(kInfoRows)];
    static bool built = false;
    return SharedPanelTable(kInfoRows, table, built);
}

void SkeletalWindow::FillButtonBar() {
    const win::HWND bar = ButtonBarWindow();
    if (bar == nullptr)
        return;
    if (PanelHasControl(bar, kViewList)) {
        ComboReset(bar, kViewList);
        // The names are added in view number order because viewNumber itself serves as the list
        // index below.
        for (std::uint16_t view = kViewFront; view <= kViewCamera; ++view)
            ComboAddString(bar, kViewList,
                           ResString(static_cast<std::uint16_t>(kFirstViewName + view)));
        // A view numbered above the camera view has no entry in the list, so -1 is passed in place
        // of an index.
        ComboSetSelection(bar, kViewList, viewNumber <= kViewCamera ? viewNumber : -1);
    }
    // These three buttons tell which kind of window is in front, so this one always lights the
    // skeletal button and puts out the other two.
    SetPanelButton(bar, kSkeletalViewTool, true);
    SetPanelButton(bar, kMuscleViewTool, false);
    SetPanelButton(bar, kSpineViewTool, false);
    ShowRenderFields();
    ShowFrameField();
}

void SkeletalWindow::ShowRenderFields() {
    const win::HWND bar = ButtonBarWindow();
    if (actionState == nullptr)
        return;
    ShowShort(bar, kRenderStartField, actionState->renderStart);
    ShowShort(bar, kRenderEndField, actionState->renderEnd);
}

void SkeletalWindow::ShowFrameField() {
    if (actionState == nullptr)
        return;
    // This does more than show a number: it copies the action's frame into the global
    // CurrentFrame, which OnButtonDown and FillInfoPanel use to pose the figure. After
    // currentFrame changes, call this before relying on that pose.
    CurrentFrame = actionState->currentFrame;
    ShowShort(ButtonBarWindow(), kFrameField, CurrentFrame);
}

void SkeletalWindow::FillToolsPanel() {
    const win::HWND panel = ToolsPanelWindow();
    // Every button is set on each call, so the one for the old mode goes out. In a mode chosen
    // from the button bar, such as zoom, none of them is lit.
    for (const ModeButton& button : kModeButtons)
        SetPanelButton(panel, button.id, ToolMode == button.mode);
}

void SkeletalWindow::ShowValueBoxes() {
    const win::HWND panel = InfoPanelWindow();
    if (panel == nullptr)
        return;
    const Segment* s = editState->selected;
    // A copy of the pose is shown; with nothing selected the boxes get the values of a default
    // SegmentPose.
    const SegmentPose pose = s != nullptr ? s->pose : SegmentPose{};
    // The order must match the boxes array entry by entry. Rotation is listed as x, z, y because
    // its boxes run latitude, roll, longitude.
    const float values[9] = {pose.translation.x,
                             pose.translation.y,
                             pose.translation.z,
                             pose.scale.x * kPercent,
                             pose.scale.y * kPercent,
                             pose.scale.z * kPercent,
                             pose.rotation.x,
                             pose.rotation.z,
                             pose.rotation.y};
    const std::uint16_t boxes[9] = {10663, 10664, 10665, 10673, 10674,
                                    10675, kLatitudeField, kRollField, kLongitudeField};
    for (int i = 0; i < 9; ++i)
        ShowPanelField(panel, boxes[i], values[i]);
}

void SkeletalWindow::FillInfoPanel() {
    const win::HWND panel = InfoPanelWindow();
    if (panel == nullptr)
        return;
    Segment* selected = editState->selected;
    if (PanelHasControl(panel, kSegmentList))
        FillSegmentCombo(panel, kSegmentList, figure, selected);
    // The pose must be at the current frame before ShowValueBoxes reads it, or the boxes would
    // show the values of another frame.
    UpdateFigurePose(figure, CurrentFrame, true);
    ShowValueBoxes();
    if (selected != nullptr) {
        // The hidden bit shares the byte with the drawing mode. With it masked off, a hidden
        // segment still shows which mode it has, and the visibility button reports the bit
        // separately.
        const std::uint8_t mode = selected->displayMode & static_cast<std::uint8_t>(~kDisplayHidden);
        const std::uint16_t modeButtons[] = {0, kVectorButton, kBoundButton, kCurvedButton};
        // The mode indexes modeButtons, where slot 0 is only a filler, so this range check also
        // keeps the lookup within the table. The group is given by its first and last button ids,
        // which run from curved to bound.
        if (mode >= kDisplayVector && mode <= kDisplayCurved && PanelHasControl(panel, kCurvedButton))
            CheckRadioGroup(panel, kCurvedButton, kBoundButton, modeButtons[mode]);
        SetPanelButton(panel, kVisibilityButton, (selected->displayMode & kDisplayHidden) != 0);
    }
    const IkHandle* tip = TipHandle(selected);
    const win::HWND tools = ToolsPanelWindow();
    // Lock and anchor belong to the handle found for the selection, not to the segment. When there
    // is no such handle, both buttons are shown as off.
    SetPanelButton(tools, kLockTool, tip != nullptr && (tip->flags & kHandleLocked) != 0);
    SetPanelButton(tools, kAnchorTool, tip != nullptr && (tip->flags & kHandleAnchored) != 0);
    // The position in kAxisButtons is the bit number: bit 0 sets button 10660, bit 3 sets 10670
    // and bit 8 sets 10682. Reordering that array would tie the buttons to the wrong flags.
    for (std::size_t bit = 0; bit < std::size(kAxisButtons); ++bit)
        SetPanelButton(panel, kAxisButtons[bit], (CharacterFlags & (1u << bit)) != 0);
}
