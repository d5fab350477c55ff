// The muscle and spine windows' panels: the control tables of their button bars, Tools and
// Info panels, and what the windows show in them.

#include "action/ActionEditState.h"
#include "action/Spine.h"
#include "action/ui/MuscleWindow.h"
#include "action/ui/SpineWindow.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/PanelPlacement.h"
#include "app/Panels.h"
#include "base/StringTable.h"
#include "figure/ui/PanelTables.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "sculpt/EditState.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/ui/SculptWindow.h"

#include <cmath>
#include <iterator>

namespace {

// String resource of the first view's name. FillCommonBar adds the view number to it, so the names
// must stand in the string table in view order without gaps: view 2 reads string 310.
constexpr std::uint16_t kFirstViewName = 308;
// Scales and magnitudes are kept as fractions and shown as percentages, so a stored 0.5 appears in
// its box as 50.
constexpr float kPercent = 100.0f;
// Marks the rows whose x counts from the bar's right edge instead of its left. The frame controls
// use it, so a wider bar moves them along with its edge.
constexpr std::uint16_t kRight = kControlFromRight;

// The faces the windows share with the modelling and skeletal windows, and the spine's own.
constexpr std::uint16_t kNewFace = 20006;
constexpr std::uint16_t kOpenFace = 20009;
constexpr std::uint16_t kSaveFace = 20013;
constexpr std::uint16_t kZoomFace = 20018;
constexpr std::uint16_t kMoveFace = 20004;
constexpr std::uint16_t kTurnFace = 20017;
constexpr std::uint16_t kPreviewFace = 20125;
constexpr std::uint16_t kRenderFace = 20131;
constexpr std::uint16_t kPlayFace = 20400;
constexpr std::uint16_t kSkeletalFace = 20401;
constexpr std::uint16_t kMuscleFace = 20402;
constexpr std::uint16_t kSpineFace = 20403;
constexpr std::uint16_t kPreviousKeyFace = 20404;
constexpr std::uint16_t kPreviousFrameFace = 20405;
constexpr std::uint16_t kNextFrameFace = 20406;
constexpr std::uint16_t kNextKeyFace = 20407;
constexpr std::uint16_t kChannelFace = 20412;
constexpr std::uint16_t kMakeSpineFace = 20413;
constexpr std::uint16_t kAddGroupFace = 20000;
constexpr std::uint16_t kRemoveGroupFace = 20019;
constexpr std::uint16_t kEditFace = 20111;
constexpr std::uint16_t kPivotFace = 20124;
constexpr std::uint16_t kGroupFace = 20118;
constexpr std::uint16_t kHideFace = 20119;
constexpr std::uint16_t kScaleFace = 20137;
constexpr std::uint16_t kRotateFace = 20136;
constexpr std::uint16_t kTranslateFace = 20140;
constexpr std::uint16_t kDividerFace = 20099;
constexpr std::uint16_t kEditSegmentFace = 20113;
constexpr std::uint16_t kPreviousSplineFace = 20010;
constexpr std::uint16_t kNextSplineFace = 20007;
constexpr std::uint16_t kAlphaFace = 20215;
constexpr std::uint16_t kGammaFace = 20216;
constexpr std::uint16_t kMagnitudeFace = 20217;

using namespace muscle;

// A row gives the window class, or nullptr for a button with a face, then the command, the face,
// x, y, width, height, caption and kind. Buttons 24 wide step by 23 within a run (4, 27, 50), so
// that neighbours share a border line. The height of a combo box includes its dropped list, hence
// 145 in a bar whose buttons are 22 high.
constexpr PanelRow kMuscleBarRows[] = {
    {nullptr, kNewTool, kNewFace, 4, 3, 24, 22, "", kPanelPush},
    {nullptr, kOpenTool, kOpenFace, 27, 3, 24, 22, "", kPanelPush},
    {nullptr, kSaveTool, kSaveFace, 50, 3, 24, 22, "", kPanelPush},
    {nullptr, kZoomTool, kZoomFace, 81, 3, 24, 22, "", kPanelModeFirst},
    {nullptr, kMoveTool, kMoveFace, 104, 3, 24, 22, "", kPanelMode},
    {nullptr, kTurnTool, kTurnFace, 127, 3, 24, 22, "", kPanelMode},
    {"COMBOBOX", kViewList, 0, 153, 4, 62, 145, "", kPanelViewList},
    {nullptr, kPreviewTool, kPreviewFace, 222, 3, 24, 22, "", kPanelMode},
    {nullptr, kRenderTool, kRenderFace, 245, 3, 24, 22, "", kPanelMode},
    {nullptr, kPlayTool, kPlayFace, 276, 3, 24, 22, "", kPanelPush},
    {nullptr, kSkeletalViewTool, kSkeletalFace, 307, 3, 24, 22, "", kPanelRadioFirst},
    {nullptr, kMuscleViewTool, kMuscleFace, 330, 3, 24, 22, "", kPanelRadio},
    {nullptr, kSpineViewTool, kSpineFace, 353, 3, 24, 22, "", kPanelRadio},
    {nullptr, kAddGroupTool, kAddGroupFace, 384, 3, 24, 12, "", kPanelPush},
    {nullptr, kRemoveGroupTool, kRemoveGroupFace, 384, 14, 24, 12, "", kPanelPush},
    {"COMBOBOX", kGroupList, 0, 411, 4, 84, 175, "", kPanelViewList},
    {"EDIT", kRenderEndField, 0, 256, 4, 40, 20, "", kPanelField, kRight},
    {"EDIT", kRenderStartField, 0, 212, 4, 40, 20, "", kPanelField, kRight},
    {nullptr, kPreviousKeyTool, kPreviousKeyFace, 164, 3, 24, 22, "", kPanelPush, kRight},
    {nullptr, kPreviousFrameTool, kPreviousFrameFace, 141, 3, 24, 22, "", kPanelPush, kRight},
    {"EDIT", kFrameField, 0, 116, 4, 40, 20, "", kPanelField, kRight},
    {nullptr, kNextFrameTool, kNextFrameFace, 72, 3, 24, 22, "", kPanelPush, kRight},
    {nullptr, kNextKeyTool, kNextKeyFace, 49, 3, 24, 22, "", kPanelPush, kRight},
};

// Two columns of buttons, 32 by 31, stepping 31 across and 30 down so that borders overlap by one.
// The last row ends at 94 + 31 = 125 and the right column at 30 + 32 = 62, which are the panel's
// measures in the MuscleWindow constructor. A row added here needs that height changed too.
constexpr PanelRow kMuscleToolsRows[] = {
    {nullptr, kEditTool, kEditFace, -1, -1, 32, 31, "", kPanelModeFirst},
    {nullptr, kPivotTool, kPivotFace, 30, -1, 32, 31, "", kPanelMode},
    {nullptr, kGroupTool, kGroupFace, -1, 29, 32, 31, "", kPanelMode},
    {nullptr, kHideTool, kHideFace, 30, 29, 32, 31, "", kPanelToggle},
    {nullptr, kScaleTool, kScaleFace, -1, 59, 32, 31, "", kPanelMode},
    {nullptr, kRotateTool, kRotateFace, 30, 59, 32, 31, "", kPanelMode},
    {nullptr, kNoPanelCommand, kDividerFace, -1, 89, 63, 6, "", kPanelDivider},
    {nullptr, kEditSegmentTool, kEditSegmentFace, -1, 94, 32, 31, "", kPanelPush},
    {nullptr, kChannelTool, kChannelFace, 30, 94, 32, 31, "", kPanelPush},
};

// Each framed group is 84 high and starts where the one above ends: Translate at 78, Bias at 162,
// Scale at 246, Rotate at 330. Moving one means moving all below it, and the panel height in the
// MuscleWindow constructor has to follow.
constexpr PanelRow kMuscleInfoRows[] = {
    {"STATIC", kNoPanelCommand, 0, 4, 1, 100, 17, "Segment:", kPanelLabel},
    {"COMBOBOX", kSegmentList, 0, 4, 17, 98, 120, "", kPanelSegmentList},
    {"STATIC", kNoPanelCommand, 0, 22, 38, 80, 17, "Point #", kPanelLabel},
    {nullptr, kPreviousSplineTool, kPreviousSplineFace, 4, 56, 14, 16, "", kPanelPush},
    {"EDIT", kPointNumberField, 0, 22, 54, 62, 20, "", kPanelField},
    {nullptr, kNextSplineTool, kNextSplineFace, 87, 56, 14, 16, "", kPanelPush},
    PANEL_AXIS_GROUP("Translate", 78, kTranslateLimitX, kPositionFieldX, kAxisFaces),
    {"BUTTON", kNoPanelCommand, 0, 3, 162, 100, 84, "Bias", kPanelFrame},
    {nullptr, kAlphaTool, kAlphaFace, 7, 176, 50, 22, "", kPanelMode},
    {"EDIT", kAlphaField, 0, 60, 177, 39, 20, "", kPanelField},
    {nullptr, kGammaTool, kGammaFace, 7, 197, 50, 22, "", kPanelMode},
    {"EDIT", kGammaField, 0, 60, 198, 39, 20, "", kPanelField},
    {nullptr, kMagnitudeTool, kMagnitudeFace, 7, 218, 50, 22, "", kPanelMode},
    {"EDIT", kMagnitudeField, 0, 60, 219, 39, 20, "", kPanelField},
    PANEL_AXIS_GROUP("Scale", 246, kScaleLimitX, kScaleFieldX, kAxisFaces),
    PANEL_AXIS_GROUP("Rotate", 330, kRotateLimitX, kRotateFieldX, kAxisFaces),
};

// New, Open, Save, Play and the three view buttons keep the muscle bar's command ids, while the
// other controls have ids of their own in the spine namespace. The view list is 22 wider than in
// the muscle bar (84 against 62), so the buttons from Preview to the view buttons stand 22 further
// right. There are no group controls.
constexpr PanelRow kSpineBarRows[] = {
    {nullptr, kNewTool, kNewFace, 4, 3, 24, 22, "", kPanelPush},
    {nullptr, kOpenTool, kOpenFace, 27, 3, 24, 22, "", kPanelPush},
    {nullptr, kSaveTool, kSaveFace, 50, 3, 24, 22, "", kPanelPush},
    {nullptr, spine::kZoomTool, kZoomFace, 81, 3, 24, 22, "", kPanelModeFirst},
    {nullptr, spine::kMoveTool, kMoveFace, 104, 3, 24, 22, "", kPanelMode},
    {nullptr, spine::kTurnTool, kTurnFace, 127, 3, 24, 22, "", kPanelMode},
    {"COMBOBOX", spine::kViewList, 0, 153, 4, 84, 180, "", kPanelViewList},
    {nullptr, spine::kPreviewTool, kPreviewFace, 244, 3, 24, 22, "", kPanelMode},
    {nullptr, spine::kRenderTool, kRenderFace, 267, 3, 24, 22, "", kPanelMode},
    {nullptr, kPlayTool, kPlayFace, 298, 3, 24, 22, "", kPanelPush},
    {nullptr, kSkeletalViewTool, kSkeletalFace, 329, 3, 24, 22, "", kPanelRadioFirst},
    {nullptr, kMuscleViewTool, kMuscleFace, 352, 3, 24, 22, "", kPanelRadio},
    {nullptr, kSpineViewTool, kSpineFace, 375, 3, 24, 22, "", kPanelRadio},
    {"EDIT", spine::kRenderEndField, 0, 256, 4, 40, 20, "", kPanelField, kRight},
    {"EDIT", spine::kRenderStartField, 0, 212, 4, 40, 20, "", kPanelField, kRight},
    {nullptr, spine::kPreviousKeyTool, kPreviousKeyFace, 164, 3, 24, 22, "", kPanelPush, kRight},
    {nullptr, spine::kPreviousFrameTool, kPreviousFrameFace, 141, 3, 24, 22, "", kPanelPush,
     kRight},
    {"EDIT", spine::kFrameField, 0, 116, 4, 40, 20, "", kPanelField, kRight},
    {nullptr, spine::kNextFrameTool, kNextFrameFace, 72, 3, 24, 22, "", kPanelPush, kRight},
    {nullptr, spine::kNextKeyTool, kNextKeyFace, 49, 3, 24, 22, "", kPanelPush, kRight},
};

// Follows the grid of the muscle Tools panel, with the cell to the right of Edit left empty. Make
// Spine is a push button and holds no state, so FillToolsPanel has nothing to set for it.
constexpr PanelRow kSpineToolsRows[] = {
    {nullptr, spine::kEditTool, kEditFace, -1, -1, 32, 31, "", kPanelModeFirst},
    {nullptr, spine::kTranslateTool, kTranslateFace, -1, 29, 32, 31, "", kPanelMode},
    {nullptr, spine::kMakeSpineTool, kMakeSpineFace, 30, 29, 32, 31, "", kPanelPush},
    {nullptr, spine::kScaleTool, kScaleFace, -1, 59, 32, 31, "", kPanelMode},
    {nullptr, spine::kRotateTool, kRotateFace, 30, 59, 32, 31, "", kPanelMode},
    {nullptr, kNoPanelCommand, kDividerFace, -1, 89, 63, 6, "", kPanelDivider},
    {nullptr, spine::kEditSegmentTool, kEditSegmentFace, -1, 94, 32, 31, "", kPanelPush},
    {nullptr, spine::kChannelTool, kChannelFace, 30, 94, 32, 31, "", kPanelPush},
};

// Without the point number and the Bias frame of the muscle panel, the three axis groups move up
// to 40, 124 and 208, still 84 apart.
constexpr PanelRow kSpineInfoRows[] = {
    {"STATIC", kNoPanelCommand, 0, 4, 1, 100, 17, "Segment:", kPanelLabel},
    {"COMBOBOX", spine::kSegmentList, 0, 4, 17, 98, 120, "", kPanelSegmentList},
    PANEL_AXIS_GROUP("Translate", 40, spine::kTranslateLimitX, spine::kPositionFieldX,
                     kAxisFaces),
    PANEL_AXIS_GROUP("Scale", 124, spine::kScaleLimitX, spine::kScaleFieldX, kAxisFaces),
    PANEL_AXIS_GROUP("Rotate", 208, spine::kRotateLimitX, spine::kRotateFieldX, kAxisFaces),
};

// Code common to both windows takes its ids from here through Controls(). The values are matched
// by position, so their order must stay that of the struct's fields. The list of nine pairs with
// bits 0 to 8 of SculptFlags, and the lists of three run x, y, z. These numbers must equal the ids
// that the axis groups of kMuscleInfoRows create.
constexpr ActionModelControls kMuscleControls = {
    kZoomTool,        kMoveTool,          kTurnTool,     kViewList,
    kPreviewTool,     kRenderTool,        kRenderStartField, kRenderEndField,
    kPreviousKeyTool, kPreviousFrameTool, kFrameField,   kNextFrameTool,
    kNextKeyTool,     kEditTool,          kScaleTool,    kRotateTool,
    kEditSegmentTool, kChannelTool,
    {10363, 10364, 10365, 10378, 10379, 10380, 10385, 10386, 10387},
    {10366, 10367, 10368},
    {10381, 10382, 10383},
    {10388, 10389, 10390},
    kSegmentList};

// The spine counterpart, in the same field order. The ids written as numbers are each 100 above
// those of the muscle window, so 10366 there is 10466 here.
constexpr ActionModelControls kSpineControls = {
    spine::kZoomTool,        spine::kMoveTool,          spine::kTurnTool,
    spine::kViewList,        spine::kPreviewTool,       spine::kRenderTool,
    spine::kRenderStartField, spine::kRenderEndField,   spine::kPreviousKeyTool,
    spine::kPreviousFrameTool, spine::kFrameField,      spine::kNextFrameTool,
    spine::kNextKeyTool,     spine::kEditTool,          spine::kScaleTool,
    spine::kRotateTool,      spine::kEditSegmentTool,   spine::kChannelTool,
    {10463, 10464, 10465, 10478, 10479, 10480, 10485, 10486, 10487},
    {10466, 10467, 10468},
    {10481, 10482, 10483},
    {10488, 10489, 10490},
    spine::kSegmentList};

// Shows a frame number without its fraction. It cuts toward zero and does not round, so 12.9 shows
// as 12. The whole part has to fit in 16 signed bits, as the "%hd" format and the cast both
// assume.
void ShowShort(win::HWND panel, std::uint16_t id, float value) {
    // A bar that lacks the box is passed over.
    if (PanelHasControl(panel, id))
        SetEditBoxValueShort(panel, id, "%hd", static_cast<std::int16_t>(std::trunc(value)));
}

// Writes x, y and z to the three boxes in the order of the ids, each times the factor. With
// kPercent a y of 0.5 puts 50 in the box of ids[1]. The boxes are looked up in whatever Info panel
// is open at the moment.
void ShowTriple(const std::uint16_t (&ids)[3], const Vector3& v, float factor = 1.0f) {
    const win::HWND panel = InfoPanelWindow();
    ShowPanelField(panel, ids[0], v.x * factor);
    ShowPanelField(panel, ids[1], v.y * factor);
    ShowPanelField(panel, ids[2], v.z * factor);
}

// The view list, the three view buttons with this window's pressed, and the frame boxes.
void FillCommonBar(MuscleWindow& window, std::uint16_t pressed) {
    // There is one button bar for the active window. Without it even the frame fields are skipped,
    // and with them the update of CurrentFrame.
    const win::HWND bar = ButtonBarWindow();
    if (bar == nullptr)
        return;
    const ActionModelControls& c = window.Controls();
    // The id comes from the window's own control table, so a bar built for the other kind of
    // window has no such list and is not filled.
    if (PanelHasControl(bar, c.viewList)) {
        // The list is emptied first, since the bar is filled again on every refresh and the names
        // would otherwise pile up.
        ComboReset(bar, c.viewList);
        for (std::uint16_t view = kViewFront; view <= kViewBirdsEye; ++view)
            ComboAddString(bar, c.viewList,
                           ResString(static_cast<std::uint16_t>(kFirstViewName + view)));
        // The view number serves directly as the list index, which holds only while the names are
        // added in view order from number 0. A view past the bird's eye has no entry, and -1
        // leaves the list with nothing selected.
        ComboSetSelection(bar, c.viewList, window.viewNumber <= kViewBirdsEye ? window.viewNumber : -1);
    }
    // Both bars use these three ids, so no lookup through Controls() is needed. Exactly the one
    // equal to pressed goes down and the other two come up.
    for (const std::uint16_t id : {kSkeletalViewTool, kMuscleViewTool, kSpineViewTool})
        SetPanelButton(bar, id, id == pressed);
    window.ShowFrameFields();
}

// The part of the Info panel that both windows have: the nine axis limit buttons and the segment
// list.
void FillLimitsAndSegments(MuscleWindow& window) {
    const win::HWND panel = InfoPanelWindow();
    if (panel == nullptr)
        return;
    const ActionModelControls& c = window.Controls();
    // Button n follows bit n of SculptFlags: a value of 0x10 presses limits[4] and releases the
    // other eight.
    for (int bit = 0; bit < 9; ++bit)
        SetPanelButton(panel, c.limits[bit], (SculptFlags & (1u << bit)) != 0);
    // The segment names come from the top figure, so without an edit state or a figure in it the
    // list is left as it was.
    if (PanelHasControl(panel, c.segmentList) && window.editState != nullptr &&
        window.editState->topFigure != nullptr)
        FillSegmentCombo(panel, c.segmentList, window.editState->topFigure, window.segment);
}

} // namespace

// ---- the tables ---------------------------------------------------------------------------

ControlSpec* MuscleButtonBarTable() {
    // The array is static because its address goes into the PanelSpec of every MuscleWindow and
    // must outlive this call. All those windows share the one table, so nothing in it may be
    // specific to a window. The built flag lives as long as the array and tells SharedPanelTable
    // whether it has been filled.
    static ControlSpec table[std::size(kMuscleBarRows)];
    static bool built = false;
    return SharedPanelTable(kMuscleBarRows, table, built);
}

ControlSpec* MuscleToolsTable() {
    static ControlSpec table[std::size(kMuscleToolsRows)];
    static bool built = false;
    return SharedPanelTable(kMuscleToolsRows, table, built);
}

ControlSpec* MuscleInfoTable() {
    // std::size counts the rows after PANEL_AXIS_GROUP has expanded, so the array keeps pace with
    // the rows by itself.
    static ControlSpec table[std::size(kMuscleInfoRows)];
    static bool built = false;
    return SharedPanelTable(kMuscleInfoRows, table, built);
}

ControlSpec* SpineButtonBarTable() {
    static ControlSpec table[std::size(kSpineBarRows)];
    static bool built = false;
    return SharedPanelTable(kSpineBarRows, table, built);
}

ControlSpec* SpineToolsTable() {
    static ControlSpec table[std::size(kSpineToolsRows)];
    static bool built = false;
    return SharedPanelTable(kSpineToolsRows, table, built);
}

ControlSpec* SpineInfoTable() {
    static ControlSpec table[std::size(kSpineInfoRows)];
    static bool built = false;
    return SharedPanelTable(kSpineInfoRows, table, built);
}

// Methods such as ShowFrameFields, ViewChanged and Render are written once for both kinds of
// window and reach their controls through this table. Naming a muscle id directly in them would
// miss the spine window's controls.
const ActionModelControls& MuscleWindow::Controls() const {
    return kMuscleControls;
}

const ActionModelControls& SpineWindow::Controls() const {
    return kSpineControls;
}

// ---- the muscle window ------------------------------------------------------------------

void MuscleWindow::ShowFrameFields() {
    if (actionState == nullptr)
        return;
    const win::HWND bar = ButtonBarWindow();
    const ActionModelControls& c = Controls();
    ShowShort(bar, c.renderStart, actionState->renderStart);
    ShowShort(bar, c.renderEnd, actionState->renderEnd);
    // Filling the boxes also makes this window's frame the program's current one. A caller that
    // must keep the old value has to save it first, as ChannelChanged does.
    CurrentFrame = actionState->currentFrame;
    ShowShort(bar, c.frame, CurrentFrame);
}

// Needs an edit state, since the name of the current group is read from it without a test.
void MuscleWindow::FillButtonBar() {
    FillCommonBar(*this, kMuscleViewTool);
    FillGroupList(kGroupList);
    // The selection follows the fill, because the name can only be found among entries already in
    // the list.
    SelectGroupInList(kGroupList, editState->currentGroupName);
}

// ToolMode holds a single mode, so pressing by comparison leaves at most one of these mode buttons
// down, and none when the mode belongs to another tool.
void MuscleWindow::FillToolsPanel() {
    const win::HWND panel = ToolsPanelWindow();
    SetPanelButton(panel, kEditTool, ToolMode == kModeEdit);
    SetPanelButton(panel, kPivotTool, ToolMode == kModePivot);
    SetPanelButton(panel, kGroupTool, ToolMode == kModeGroupRect);
    // Hiding is a state of the edit state and not a mode, so this button can be down together with
    // a mode button.
    SetPanelButton(panel, kHideTool, (editState->editFlags & POINTS_HIDDEN) != 0);
    SetPanelButton(panel, kScaleTool, ToolMode == kModeScale);
    SetPanelButton(panel, kRotateTool, ToolMode == kModeRotate);
}

void MuscleWindow::FillInfoPanel() {
    if (InfoPanelWindow() == nullptr)
        return;
    // The boxes hold offsets from rest, as they are typed.
    const Vector3 offset = FirstSelectedOffset(*editState);
    // Here the position boxes get the real offset of the first selected point, whereas
    // ShowTransformBoxes sets them to zero through a null position.
    ShowPointPosition(&offset);
    ShowCurrentPoint();
    // Scale and rotation are typed as changes to apply, so the boxes go back to the neutral
    // UnitScale and zero angles.
    ShowTriple(Controls().scaleFields, UnitScale, kPercent);
    ShowTriple(Controls().rotateFields, Vector3{});
    FillLimitsAndSegments(*this);
}

// Puts the boxes back to neutral after a change, and then reads the bias values and point number
// afresh.
void MuscleWindow::ShowTransformBoxes() {
    ShowTriple(Controls().scaleFields, UnitScale, kPercent);
    ShowTriple(Controls().rotateFields, Vector3{});
    ShowPointPosition(nullptr);
    ShowCurrentPoint();
}

// A null position stands for zero in all three boxes.
void MuscleWindow::ShowPointPosition(const Vector3* position) {
    ShowTriple(Controls().position, position != nullptr ? *position : Vector3{});
}

void MuscleWindow::ShowCurrentPoint() {
    if (editState == nullptr)
        return;
    // One call picks the reference point and returns its three bias values and its number
    // together, so the four boxes describe the same point.
    const ShownBias shown = ReferenceBias(*editState);
    ShowAlpha(shown.alpha);
    ShowGamma(shown.gamma);
    ShowMagnitude(shown.magnitude);
    ShowPointNumber(shown.number);
}

void MuscleWindow::ShowPointNumber(std::int32_t number) {
    // The spine window's Info panel has no point number box, hence the test. The "%ld" format fits
    // a 32-bit value because long has 32 bits on Windows.
    if (const win::HWND panel = InfoPanelWindow(); PanelHasControl(panel, kPointNumberField))
        SetEditBoxValueLong(panel, kPointNumberField, "%ld", number);
}

void MuscleWindow::ShowAlpha(float value) {
    ShowPanelField(InfoPanelWindow(), kAlphaField, value);
}

void MuscleWindow::ShowGamma(float value) {
    ShowPanelField(InfoPanelWindow(), kGammaField, value);
}

// Shown as a percentage, unlike alpha and gamma, which appear as stored: a magnitude of 0.75 reads
// 75.
void MuscleWindow::ShowMagnitude(float value) {
    ShowPanelField(InfoPanelWindow(), kMagnitudeField, value * kPercent);
}

std::uint16_t MuscleWindow::HideButtonId() const {
    return kHideTool;
}

std::uint16_t MuscleWindow::GroupListId() const {
    return kGroupList;
}

// The button bar is made every time, the two panels only if they were open when HidePanels last
// recorded them or have been turned on since.
void MuscleWindow::ShowPanels() {
    CreateButtonBar();
    if (ToolsPanelVisible())
        CreateToolsPanel();
    if (InfoPanelVisible())
        CreateInfoPanel();
}

void MuscleWindow::RefreshPanels() {
    FillButtonBar();
    FillToolsPanel();
    FillInfoPanel();
}

void MuscleWindow::HidePanels() {
    // Whether each panel is open is recorded before the panels are closed. Afterwards both handles
    // would be gone, and ShowPanels would not bring the panels back.
    SetToolsPanelVisible(ToolsPanelWindow() != nullptr);
    SetInfoPanelVisible(InfoPanelWindow() != nullptr);
    CloseToolsPanel();
    CloseInfoPanel();
    CloseButtonBar();
}

// ---- the spine window -------------------------------------------------------------------

void SpineWindow::FillButtonBar() {
    // The spine bar has no group list, so the common part is all there is to fill.
    FillCommonBar(*this, kSpineViewTool);
}

void SpineWindow::FillToolsPanel() {
    const win::HWND panel = ToolsPanelWindow();
    SetPanelButton(panel, spine::kEditTool, ToolMode == kModeEdit);
    SetPanelButton(panel, spine::kTranslateTool, ToolMode == kModeSpineTranslate);
    SetPanelButton(panel, spine::kScaleTool, ToolMode == kModeScale);
    SetPanelButton(panel, spine::kRotateTool, ToolMode == kModeRotate);
}

void SpineWindow::FillInfoPanel() {
    if (InfoPanelWindow() == nullptr)
        return;
    FillLimitsAndSegments(*this);
    ShowTransformBoxes();
}

// Shows the pose of the current spine point. The angles are reordered for the boxes: a rotation of
// x 10, y 20, z 30 reads 10, 30, 20. Code that reads the boxes back has to swap y and z again.
void SpineWindow::ShowTransformBoxes() {
    const SpinePoint* point = CurrentSpinePoint();
    const SegmentPose pose = point != nullptr ? point->pose : SegmentPose{};
    const ActionModelControls& c = Controls();
    ShowTriple(c.position, pose.translation);
    // Without a current point the scale boxes show 0 and not a neutral 100, whatever scale a
    // default pose carries.
    ShowTriple(c.scaleFields, point != nullptr ? pose.scale : Vector3{}, kPercent);
    // The X box shows the first angle, the Y box the third, the Z box the second.
    ShowTriple(c.rotateFields, Vector3{pose.rotation.x, pose.rotation.z, pose.rotation.y});
}

void SpineWindow::ShowPointPosition(const Vector3* position) {
    ShowTriple(Controls().position, position != nullptr ? *position : Vector3{});
}
