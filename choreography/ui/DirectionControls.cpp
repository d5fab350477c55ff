/*
 * Holds the fixed layouts of the direction window's button bar, Tools panel and Info panel, and
 * answers which panel a control id belongs to. Each layout is a constant table of rows; the
 * matching spec array is what LinkControlRows fills from it when a panel's controls are asked for.
 * The rows never change, while the spec arrays are static and shared by successive calls. The
 * panel lookup searches the same tables, so a row added to one is both laid out and routed by that
 * single edit.
 */
#include "choreography/ui/DirectionControls.h"

#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/Panels.h"

#include <iterator>

namespace {

using K = ControlKind;

// Stands in the id column of labels and dividers. Several rows share it, so it can't pick out a
// single control.
constexpr std::uint16_t kNoCommand = 65535;
// Styles as the rows store them: a draw button's kind in the low bits (1 momentary, 2
// toggle, 4 radio), 0x8 sticky, 0x20000 a group's first, 0x10000 a tab stop; 0x200003 a
// drop-down list; 0x2 right-aligned text.
constexpr std::uint32_t kPush = 0x1;
constexpr std::uint32_t kToggle = 0x2;
constexpr std::uint32_t kRadio = 0x4;
constexpr std::uint32_t kRadioFirst = 0x20004;
// 0x4 | 0x8, a radio button that is also sticky; kModeFirst adds 0x20000 to open the group.
constexpr std::uint32_t kMode = 0xc;
constexpr std::uint32_t kModeFirst = 0x2000c;
constexpr std::uint32_t kDivider = 0x0;
constexpr std::uint32_t kList = 0x200003;
// 0x10000 | 0x2, a tab stop with its text right-aligned; kName drops the 0x2 and so stays
// left-aligned.
constexpr std::uint32_t kNumber = 0x10002;
constexpr std::uint32_t kName = 0x10000;
constexpr std::uint32_t kLabel = 0x20000;

// After the picture number come x, y, width and height. Neighbours in a run overlap by one pixel
// to share a border: the buttons are 24 wide but start at 4, 27 and 50. Preview and render stand
// beyond the list yet stay in the group that zoom opens, because no row between them carries
// 0x20000.
constexpr ControlRow kButtonBar[] = {
    {kDirectionNewTool, K::kButton, 20006, 4, 3, 24, 22, "", kPush},
    {kDirectionOpenTool, K::kButton, 20009, 27, 3, 24, 22, "", kPush},
    {kDirectionSaveTool, K::kButton, 20013, 50, 3, 24, 22, "", kPush},
    {kDirectionZoomTool, K::kButton, 20018, 81, 3, 24, 22, "", kModeFirst},
    {kDirectionMoveTool, K::kButton, 20004, 104, 3, 24, 22, "", kMode},
    {kDirectionTurnTool, K::kButton, 20017, 127, 3, 24, 22, "", kMode},
    {kDirectionViewList, K::kDropDown, 0, 153, 4, 84, 180, "", kList},
    {kDirectionPreviewTool, K::kButton, 20125, 244, 3, 24, 22, "", kMode},
    {kDirectionRenderTool, K::kButton, 20131, 267, 3, 24, 22, "", kMode},
    {kPlayAnimationTool, K::kButton, 20710, 298, 3, 24, 22, "", kPush},
    {kRenderStartField, K::kEdit, 0, 329, 4, 40, 20, "", kNumber},
    {kRenderEndField, K::kEdit, 0, 372, 4, 40, 20, "", kNumber},
    {kPreviousFrameTool, K::kButton, 20010, 421, 6, 14, 16, "", kPush},
    {kFrameField, K::kEdit, 0, 437, 4, 44, 20, "", kNumber},
    {kNextFrameTool, K::kButton, 20007, 483, 6, 14, 16, "", kPush},
};

// Two columns of 32 x 31 buttons, and the scene items in three narrower ones.
constexpr ControlRow kToolsPanel[] = {
    {kDirectionEditTool, K::kButton, 20111, -1, -1, 32, 31, "", kModeFirst},
    {kDirectionAddTool, K::kButton, 20100, 30, -1, 32, 31, "", kMode},
    {kDirectionPeakTool, K::kButton, 20123, -1, 29, 32, 31, "", kRadioFirst},
    {kDirectionSmoothTool, K::kButton, 20127, 30, 29, 32, 31, "", kRadio},
    {kDirectionFixTool, K::kButton, 20757, -1, 59, 32, 31, "", kPush},
    {kDirectionHideTool, K::kButton, 20119, 30, 59, 32, 31, "", kToggle},
    {kNoCommand, K::kButton, 20099, -1, 89, 63, 6, "", kDivider},
    {kEditFigureTool, K::kButton, 20113, -1, 94, 32, 31, "", kPush},
    {kItemChannelTool, K::kButton, 20762, 30, 94, 32, 31, "", kPush},
    {kNoCommand, K::kButton, 20099, -1, 124, 63, 6, "", kDivider},
    {kCameraTool, K::kButton, 20770, -1, 129, 22, 20, "", kPush},
    {kLightTool, K::kButton, 20772, 20, 129, 22, 20, "", kPush},
    {kFigureTool, K::kButton, 20774, 41, 129, 22, 20, "", kPush},
    {kCameraTargetTool, K::kButton, 20771, -1, 148, 22, 20, "", kPush},
    {kLightTargetTool, K::kButton, 20773, 20, 148, 22, 20, "", kPush},
    {kFigureTargetTool, K::kButton, 20775, 41, 148, 22, 20, "", kPush},
};

// Buttons 22 high step down by 21, at 56, 77 and 98, so their borders coincide. Each field sits
// one pixel below the top of its button and is 20 high, which centres it beside the button.
constexpr ControlRow kInfoPanel[] = {
    {kNoCommand, K::kStatic, 0, 4, 1, 100, 17, "Path:", kLabel},
    {kPathNameField, K::kEdit, 0, 4, 17, 98, 20, "", kName},
    {kNoCommand, K::kStatic, 0, 4, 40, 100, 17, "Position:", kLabel},
    {kLimitXTool, K::kButton, 20212, 7, 56, 19, 22, "", kToggle},
    {kPointXField, K::kEdit, 0, 29, 57, 70, 20, "", kNumber},
    {kLimitYTool, K::kButton, 20213, 7, 77, 19, 22, "", kToggle},
    {kPointYField, K::kEdit, 0, 29, 78, 70, 20, "", kNumber},
    {kLimitZTool, K::kButton, 20214, 7, 98, 19, 22, "", kToggle},
    {kPointZField, K::kEdit, 0, 29, 99, 70, 20, "", kNumber},
    {kNoCommand, K::kStatic, 0, 4, 122, 100, 17, "Bias:", kLabel},
    {kAlphaTool, K::kButton, 20215, 7, 138, 50, 22, "", kModeFirst},
    {kAlphaField, K::kEdit, 0, 60, 139, 39, 20, "", kNumber},
    {kGammaTool, K::kButton, 20216, 7, 159, 50, 22, "", kMode},
    {kGammaField, K::kEdit, 0, 60, 160, 39, 20, "", kNumber},
    {kMagnitudeTool, K::kButton, 20217, 7, 180, 50, 22, "", kMode},
    {kMagnitudeField, K::kEdit, 0, 60, 181, 39, 20, "", kNumber},
};

// Sized from the tables, so a new row gets its spec without a second edit. Static storage lets
// button states last from one call to the next.
ControlSpec buttonBarSpecs[std::size(kButtonBar)];
ControlSpec toolsPanelSpecs[std::size(kToolsPanel)];
ControlSpec infoPanelSpecs[std::size(kInfoPanel)];

// A linear search that stops at the first match; an empty span gives false.
bool HasRow(std::span<const ControlRow> rows, std::uint16_t id) {
    for (const ControlRow& row : rows)
        if (row.id == id)
            return true;
    return false;
}

} // namespace

std::span<const ControlRow> DirectionButtonBarRows() {
    return kButtonBar;
}

std::span<const ControlRow> DirectionToolsPanelRows() {
    return kToolsPanel;
}

std::span<const ControlRow> DirectionInfoPanelRows() {
    return kInfoPanel;
}

// Returns the shared static array, not a fresh copy, so two callers work on the same specs.
ControlSpec* DirectionButtonBarControls() {
    return LinkControlRows(kButtonBar, buttonBarSpecs);
}

ControlSpec* DirectionToolsPanelControls() {
    return LinkControlRows(kToolsPanel, toolsPanelSpecs);
}

ControlSpec* DirectionInfoPanelControls() {
    return LinkControlRows(kInfoPanel, infoPanelSpecs);
}

// The tables are tried in turn, and an id found in none of them falls through to the Attributes
// panel without a range check. So 10733 gives the button bar and 10780 the Info panel, while 10820
// is in no table and gives the Attributes panel. A control missing from its table would be looked
// for in the wrong window.
win::HWND DirectionPanelOf(std::uint16_t id) {
    if (HasRow(kButtonBar, id))
        return ButtonBarWindow();
    if (HasRow(kToolsPanel, id))
        return ToolsPanelWindow();
    if (HasRow(kInfoPanel, id))
        return InfoPanelWindow();
    return AttributesPanelWindow();
}
