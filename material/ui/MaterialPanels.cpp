// The material window's panels: the control tables of its button bar, Tools panel and
// Attributes panel.

#include "material/ui/MaterialPanels.h"

#include "action/ChannelKinds.h"
#include "figure/ui/PanelTables.h"
#include "material/MaterialValueRows.h"

#include <iterator>

namespace {

// Given to the captions and the divider, which have no id of their own.
constexpr std::uint16_t kNoCommand = kNoPanelCommand;

// The character window's panels' style words, and the few of this window's own.
constexpr std::uint32_t kPush = kPanelPush;
constexpr std::uint32_t kToggle = kPanelToggle;
constexpr std::uint32_t kMode = kPanelMode;
constexpr std::uint32_t kModeFirst = kPanelModeFirst;
constexpr std::uint32_t kDivider = kPanelDivider;
constexpr std::uint32_t kListStyle = kPanelViewList;
constexpr std::uint32_t kFieldStyle = kPanelField;
constexpr std::uint32_t kNameStyle = 0x10000;
constexpr std::uint32_t kLabelStyle = kPanelLabel;
constexpr std::uint32_t kFrameStyle = kPanelFrame;
constexpr std::uint32_t kPushStyle = 0x10000;
constexpr std::uint32_t kScrollStyle = 0x10000;
// An owner-drawn button: the Attributes panel paints it (DrawAttributeSwatch).
constexpr std::uint32_t kSwatchStyle = 0xb;

// A row holds the window class, the id, a number that is zero wherever a class is named, then x,
// y, width and height, the text and the style. Positions are absolute, so widening one control
// means moving those to its right: the node list starts at 392 and is 130 wide, ending at 522, six
// short of the button at 528.
constexpr PanelRow kButtonBarRows[] = {
    {"COMBOBOX", kMaterialViewList, 0, 4, 4, 84, 180, "", kListStyle},
    {"STATIC", kNoCommand, 0, 94, 8, 42, 14, "Range:", kLabelStyle},
    {"EDIT", kStartFrameEdit, 0, 136, 5, 34, 20, "", kFieldStyle},
    {"EDIT", kEndFrameEdit, 0, 172, 5, 34, 20, "", kFieldStyle},
    {"STATIC", kNoCommand, 0, 214, 8, 42, 14, "Frame:", kLabelStyle},
    {nullptr, kFrameBackButton, 20010, 256, 3, 24, 22, "", kPush},
    {"EDIT", kFrameEdit, 0, 282, 5, 40, 20, "", kFieldStyle},
    {nullptr, kFrameForwardButton, 20007, 324, 3, 24, 22, "", kPush},
    {"STATIC", kNoCommand, 0, 356, 8, 36, 14, "Node:", kLabelStyle},
    {"COMBOBOX", kNodeList, 0, 392, 4, 130, 180, "", kListStyle},
    {"BUTTON", kMaterialChannelButton, 0, 528, 4, 104, 22, "Material Channel", kPushStyle},
};

// Two columns of mode buttons whose edges overlap by one pixel: the first spans -1 to 31, the
// second 30 to 62, and 62 is kMaterialToolsWidth. Rows step by 30 with buttons 31 high for the
// same reason. Below the divider the toggles stand three to a row, 19 wide, at 2, 21 and 40.
constexpr PanelRow kToolsRows[] = {
    {nullptr, kMaterialEditTool, 20111, -1, -1, 32, 31, "", kModeFirst},
    {nullptr, kMaterialTranslateTool, 20140, 30, -1, 32, 31, "", kMode},
    {nullptr, kMaterialScaleTool, 20137, -1, 29, 32, 31, "", kMode},
    {nullptr, kMaterialZoomTool, 20018, 30, 29, 32, 31, "", kMode},
    {nullptr, kMaterialMoveTool, 20004, -1, 59, 32, 31, "", kMode},
    {nullptr, kMaterialTurnTool, 20017, 30, 59, 32, 31, "", kMode},
    {nullptr, kMaterialQuickTool, 20125, -1, 89, 32, 31, "", kMode},
    {nullptr, kMaterialRenderTool, 20131, 30, 89, 32, 31, "", kMode},
    {nullptr, kNoCommand, 20099, -1, 119, 63, 6, "", kDivider},
    {nullptr, 10530, 20212, 2, 127, 19, 22, "", kToggle},
    {nullptr, 10531, 20213, 21, 127, 19, 22, "", kToggle},
    {nullptr, 10532, 20214, 40, 127, 19, 22, "", kToggle},
    {nullptr, 10540, 20212, 2, 150, 19, 22, "", kToggle},
    {nullptr, 10541, 20213, 21, 150, 19, 22, "", kToggle},
    {nullptr, 10542, 20214, 40, 150, 19, 22, "", kToggle},
};

// Shown above whichever value group is up. The lowest control ends at 27 + 20 = 47, so the groups
// can begin at kGroupTop, 52.
constexpr PanelRow kHeadRows[] = {
    {"STATIC", kNoCommand, 0, 4, 6, 40, 14, "Type:", kLabelStyle},
    {"COMBOBOX", kNodeTypeList, 0, 46, 2, 138, 120, "", kListStyle},
    {"STATIC", kNoCommand, 0, 4, 30, 40, 14, "Name:", kLabelStyle},
    {"EDIT", kNodeNameEdit, 0, 46, 27, 138, 20, "", kNameStyle},
};

// The colour groups of an attribute node, one above the other: a frame, the swatch and its
// button, and the rows of its three channels.
constexpr PanelRow kColourRows[] = {
    {"BUTTON", kColourFrame, 0, 3, 52, 182, 100, "Color", kFrameStyle},
    {"BUTTON", kMaterialColourSwatch, 0, 8, 66, 46, 22, "", kSwatchStyle},
    {"BUTTON", kMaterialColourButton, 0, 58, 66, 31, 22, "Set", kPushStyle},
    {"BUTTON", kSpecularFrame, 0, 3, 154, 182, 100, "Specular", kFrameStyle},
    {"BUTTON", kMaterialSpecularSwatch, 0, 8, 168, 46, 22, "", kSwatchStyle},
    {"BUTTON", kMaterialSpecularButton, 0, 58, 168, 31, 22, "Set", kPushStyle},
};

// The labelled rows of the Spherical and Particle groups start level with the colour frame, so the
// groups occupy the same area and must not be visible together.
constexpr std::int16_t kGroupTop = 52;
// The specular frame ends at 154 + 100 = 254; the labelled rows of the attribute group follow four
// below it.
constexpr std::int16_t kFractionTop = 258;
constexpr std::int16_t kRowStep = 36;
constexpr std::int16_t kFractionStep = 32;
// Just under the swatch, which ends at 66 + 22 = 88. The three rows fall at 91, 110 and 129, and
// the last ends at 147, inside the frame's end at 152.
constexpr std::int16_t kColourRowTop = 91;
// As far below the first colour row as the specular frame is below the colour frame: 102.
constexpr std::int16_t kSpecularRowTop = 193;
constexpr std::int16_t kColourRowStep = 19;

// Every row of every group: a label, an edit and a scroll bar each, but the six colour rows,
// which their frames name.
constexpr std::size_t kColourValueRows = 6;
// Each channel counts as three controls, and one is taken off again for each of the six colour
// rows, which get no label. The count must equal what MaterialAttributesTable writes, since the
// filling has no bounds check and the whole array becomes the table.
constexpr std::size_t kAttributesCount =
    std::size(kHeadRows) + std::size(kColourRows) +
    3 * (kAttributeChannelCount + kSphericalChannelCount + kParticleChannelCount) -
    kColourValueRows;

// Appends the controls of one value group to out and moves n past them, so successive calls lay
// the groups one after another in the array.
void AddValueRows(int row, PanelRow* out, std::size_t& n) {
    const MaterialValueGroup group = MaterialValueGroupOf(row);
    const char* const* names = MaterialRowChannelNames(row);
    // Counts labelled rows only, so the colour rows ahead of them in the attribute group leave no
    // gap in the positions.
    int labelled = 0;
    for (int i = 0; i < group.count; ++i) {
        const MaterialValueRow& r = group.rows[i];
        // Here y comes from the index itself, so the rows without a label must be the group's
        // first six, colour before specular. Index 4 gives 193 + 1 * 19 = 212, the second specular
        // row.
        if (r.label == 0) {
            // Three colour rows in each of the two frames.
            const auto y = static_cast<std::int16_t>((i < 3 ? kColourRowTop : kSpecularRowTop) +
                                                     (i % 3) * kColourRowStep);
            out[n++] = {"EDIT", r.edit, 0, 8, y, 30, 18, "", kFieldStyle};
            out[n++] = {"SCROLLBAR", r.scroll, 0, 42, static_cast<std::int16_t>(y + 1), 136, 16,
                        "", kScrollStyle};
            continue;
        }
        const bool fraction = row == kAttributeRow;
        // The second labelled row of the attribute group lands at 258 + 32 = 290, that of another
        // group at 52 + 36 = 88.
        const auto y = static_cast<std::int16_t>(
            (fraction ? kFractionTop : kGroupTop) + labelled++ * (fraction ? kFractionStep : kRowStep));
        // The caption is looked up by the row's channel, not by its place in the group, so the
        // rows may be in another order than the names.
        out[n++] = {"STATIC", r.label, 0, 4, y, 150, 14, names[r.channel], kLabelStyle};
        out[n++] = {"EDIT", r.edit, 0, 4, static_cast<std::int16_t>(y + 14), 40, 20, "",
                    kFieldStyle};
        out[n++] = {"SCROLLBAR", r.scroll, 0, 48, static_cast<std::int16_t>(y + 16), 134, 16, "",
                    kScrollStyle};
    }
}

} // namespace

// The table and its flag are static, so each call hands SharedPanelTable the same storage.
ControlSpec* MaterialButtonBarTable() {
    static ControlSpec table[std::size(kButtonBarRows)];
    static bool built = false;
    return SharedPanelTable(kButtonBarRows, table, built);
}

ControlSpec* MaterialToolsTable() {
    static ControlSpec table[std::size(kToolsRows)];
    static bool built = false;
    return SharedPanelTable(kToolsRows, table, built);
}

// Unlike the other two, this table's rows are put together at run time from the head, the colour
// groups and the value rows, so the row array is static too.
ControlSpec* MaterialAttributesTable() {
    static PanelRow rows[kAttributesCount];
    static ControlSpec table[kAttributesCount];
    static bool built = false;
    // n starts from zero on each filling, so a repeated one would write the same rows over
    // themselves rather than run past the end.
    if (!built) {
        std::size_t n = 0;
        for (const PanelRow& r : kHeadRows)
            rows[n++] = r;
        for (const PanelRow& r : kColourRows)
            rows[n++] = r;
        for (const int row : {kAttributeRow, kSphericalRow, kParticleRow})
            AddValueRows(row, rows, n);
    }
    return SharedPanelTable(rows, table, built);
}
