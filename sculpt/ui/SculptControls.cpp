/*
 * Describes three sets of controls as constant tables, one row per control, and offers each set in
 * two forms. The row accessors give a read-only view of a table; the control accessors pass the
 * same table to LinkControlRows with a writable spec array kept for that panel. Both forms start
 * from one table, so a change to position, id or style is made in a single row. Row order matters,
 * because a style's group bit marks the first control of a run that the following rows continue.
 */
#include "sculpt/ui/SculptControls.h"

#include <iterator>

namespace {

using K = ControlKind;

// Styles as the rows store them: a draw button's kind in the low bits (1 momentary, 2
// toggle, 4 radio), 0x8 sticky, 0x20000 a group's first, 0x10000 a tab stop; 0x200003 a
// drop-down list with a scroll bar, 0x40 scrolling text; 0x2 right-aligned text; 7 a frame.
constexpr ControlRow kButtonBar[] = {
    {10701, K::kButton, 20006, 4, 3, 24, 22, "", 0x1},
    {10702, K::kButton, 20009, 27, 3, 24, 22, "", 0x1},
    {10703, K::kButton, 20013, 50, 3, 24, 22, "", 0x1},
    {10211, K::kButton, 20018, 81, 3, 24, 22, "", 0x2000c},
    {10212, K::kButton, 20004, 104, 3, 24, 22, "", 0xc},
    {10213, K::kButton, 20017, 127, 3, 24, 22, "", 0xc},
    {10214, K::kDropDown, 0, 153, 4, 84, 180, "", 0x200003},
    {10245, K::kButton, 20125, 244, 3, 24, 22, "", 0xc},
    {10220, K::kButton, 20000, 275, 3, 24, 12, "", 0x1},
    {10221, K::kButton, 20019, 275, 14, 24, 12, "", 0x1},
    {10222, K::kDropDown, 0, 302, 4, 84, 175, "", 0x200003},
    {10232, K::kDropDown, 0, 393, 4, 84, 175, "", 0x200003},
    {10242, K::kDropDown, 0, 484, 4, 84, 175, "", 0x200003},
};

// Two columns of 32 x 31 buttons.
constexpr ControlRow kToolsPanel[] = {
    {10251, K::kButton, 20111, -1, -1, 32, 31, "", 0xc},
    {10252, K::kButton, 20100, 30, -1, 32, 31, "", 0xc},
    {10253, K::kButton, 20105, -1, 29, 32, 31, "", 0x1},
    {10266, K::kButton, 20139, 30, 29, 32, 31, "", 0x1},
    {10254, K::kButton, 20123, -1, 59, 32, 31, "", 0x20004},
    {10255, K::kButton, 20127, 30, 59, 32, 31, "", 0x4},
    {10256, K::kButton, 20118, -1, 89, 32, 31, "", 0x2000c},
    {10257, K::kButton, 20119, 30, 89, 32, 31, "", 0x2},
    {10267, K::kButton, 20137, -1, 119, 32, 31, "", 0xc},
    {10268, K::kButton, 20136, 30, 119, 32, 31, "", 0xc},
    {10260, K::kButton, 20115, -1, 149, 32, 31, "", 0xc},
    {10262, K::kButton, 20120, 30, 149, 32, 31, "", 0x1},
    {10258, K::kButton, 20124, -1, 179, 32, 31, "", 0xc},
    {10263, K::kButton, 20103, 30, 179, 32, 31, "", 0x1},
    {10264, K::kButton, 20102, -1, 209, 32, 31, "", 0xc},
    {10265, K::kButton, 20126, 30, 209, 32, 31, "", 0xc},
    {10269, K::kButton, 20149, -1, 239, 32, 31, "", 0x1},
    {65535, K::kButton, 20142, 30, 239, 32, 31, "", 0x1},
};

// Each frame row comes before the controls drawn inside it. Frames are 84 high and stacked without
// a gap: 78 + 84 = 162, then 246 and 330. Inside a frame, buttons start 14 below its top and edits
// 15, with 21 between lines, so the first frame's edits sit at 93, 114 and 135. Moving a frame
// means moving its six controls too. The id 65535 repeats on labels and frames, so it can't be
// used to find one row.
constexpr ControlRow kInfoPanel[] = {
    {65535, K::kStatic, 0, 4, 1, 200, 17, "Segment:", 0x20000},
    {10301, K::kDropDown, 0, 4, 17, 98, 120, "", 0x200043},
    {65535, K::kStatic, 0, 22, 38, 80, 17, "Point #", 0x20000},
    {10270, K::kButton, 20010, 4, 56, 14, 16, "", 0x1},
    {10271, K::kEdit, 0, 22, 54, 62, 20, "", 0x10000},
    {10272, K::kButton, 20007, 87, 56, 14, 16, "", 0x1},
    {65535, K::kFrame, 0, 3, 78, 100, 84, "Translate", 0x7},
    {10273, K::kButton, 20212, 7, 92, 19, 22, "", 0x2},
    {10276, K::kEdit, 0, 29, 93, 70, 20, "", 0x10002},
    {10274, K::kButton, 20213, 7, 113, 19, 22, "", 0x2},
    {10277, K::kEdit, 0, 29, 114, 70, 20, "", 0x10002},
    {10275, K::kButton, 20214, 7, 134, 19, 22, "", 0x2},
    {10278, K::kEdit, 0, 29, 135, 70, 20, "", 0x10002},
    {65535, K::kFrame, 0, 3, 162, 100, 84, "Bias", 0x7},
    {10280, K::kButton, 20215, 7, 176, 50, 22, "", 0xc},
    {10283, K::kEdit, 0, 60, 177, 39, 20, "", 0x10002},
    {10281, K::kButton, 20216, 7, 197, 50, 22, "", 0xc},
    {10284, K::kEdit, 0, 60, 198, 39, 20, "", 0x10002},
    {10282, K::kButton, 20217, 7, 218, 50, 22, "", 0xc},
    {10285, K::kEdit, 0, 60, 219, 39, 20, "", 0x10002},
    {65535, K::kFrame, 0, 3, 246, 100, 84, "Scale", 0x7},
    {10288, K::kButton, 20212, 7, 260, 19, 22, "", 0x2},
    {10291, K::kEdit, 0, 29, 261, 70, 20, "", 0x10002},
    {10289, K::kButton, 20213, 7, 281, 19, 22, "", 0x2},
    {10292, K::kEdit, 0, 29, 282, 70, 20, "", 0x10002},
    {10290, K::kButton, 20214, 7, 302, 19, 22, "", 0x2},
    {10293, K::kEdit, 0, 29, 303, 70, 20, "", 0x10002},
    {65535, K::kFrame, 0, 3, 330, 100, 84, "Rotate", 0x7},
    {10295, K::kButton, 20212, 7, 344, 19, 22, "", 0x2},
    {10298, K::kEdit, 0, 29, 345, 70, 20, "", 0x10002},
    {10296, K::kButton, 20213, 7, 365, 19, 22, "", 0x2},
    {10299, K::kEdit, 0, 29, 366, 70, 20, "", 0x10002},
    {10297, K::kButton, 20214, 7, 386, 19, 22, "", 0x2},
    {10300, K::kEdit, 0, 29, 387, 70, 20, "", 0x10002},
};

// Sized from the tables, so adding a row also adds its spec. Static storage keeps the specs in
// place after the accessor returns.
ControlSpec buttonBarSpecs[std::size(kButtonBar)];
ControlSpec toolsPanelSpecs[std::size(kToolsPanel)];
ControlSpec infoPanelSpecs[std::size(kInfoPanel)];

} // namespace

// The span views a static table, so it stays valid for the whole run and owns nothing.
std::span<const ControlRow> SculptButtonBarRows() {
    return kButtonBar;
}

// Buttons here are placed 30 apart but measure 32 x 31, so neighbours share a one-pixel edge: the
// left column covers x -1 to 30 and the right one starts at 30.
std::span<const ControlRow> SculptToolsPanelRows() {
    return kToolsPanel;
}

std::span<const ControlRow> SculptInfoPanelRows() {
    return kInfoPanel;
}

// Every call passes the same spec array, so callers don't get separate storage.
ControlSpec* SculptButtonBarControls() {
    return LinkControlRows(kButtonBar, buttonBarSpecs);
}

ControlSpec* SculptToolsPanelControls() {
    return LinkControlRows(kToolsPanel, toolsPanelSpecs);
}

ControlSpec* SculptInfoPanelControls() {
    return LinkControlRows(kInfoPanel, infoPanelSpecs);
}
