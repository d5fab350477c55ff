#pragma once
// The control tables of the figure windows' panels, made from rows and shared by every window
// of a kind, and the small operations the windows fill their panels with.

#include "app/Window.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

class Figure;
class Segment;

// One control of a panel's table; a null class is a draw button.
struct PanelRow {
    const char* className;
    std::uint16_t id;
    std::uint16_t bitmap;
    std::int16_t x, y, width, height;
    const char* text;
    std::uint32_t style;
    // ControlSpec flags: kControlFromRight places it from the right edge.
    std::uint16_t flags = 0;
};

// Style words: a drawn button's kind in the low bits, sticky tool buttons, radio groups; the
// system's styles for the lists, fields, labels and frames.
inline constexpr std::uint32_t kPanelPush = 0x1;
inline constexpr std::uint32_t kPanelToggle = 0x2;
inline constexpr std::uint32_t kPanelRadio = 0x4;
inline constexpr std::uint32_t kPanelRadioFirst = 0x20004;
inline constexpr std::uint32_t kPanelMode = 0xc;
inline constexpr std::uint32_t kPanelModeFirst = 0x2000c;
inline constexpr std::uint32_t kPanelDivider = 0x0;
inline constexpr std::uint32_t kPanelViewList = 0x200003;
inline constexpr std::uint32_t kPanelSegmentList = 0x200043;
inline constexpr std::uint32_t kPanelField = 0x10002;
inline constexpr std::uint32_t kPanelLabel = 0x20000;
inline constexpr std::uint32_t kPanelFrame = 0x7;
inline constexpr std::uint16_t kNoPanelCommand = 65535;

// The faces of an Info panel's axis buttons: x, y, z, and latitude, roll, longitude.
inline constexpr std::uint16_t kAxisFaces[3] = {20212, 20213, 20214};
inline constexpr std::uint16_t kAngleFaces[3] = {20218, 20219, 20220};

// The id the offset on from the first.
constexpr std::uint16_t PanelId(std::uint16_t first, int offset) {
    return static_cast<std::uint16_t>(first + offset);
}

// The rows of an Info panel's frame at the height: three axis buttons with the faces, each
// with its value field on the right; the buttons' ids and the fields' ids run on by one.
// clang-format off
#define PANEL_AXIS_GROUP(title, top, firstButton, firstField, faces)                             \
    {"BUTTON", kNoPanelCommand, 0, 3, (top), 100, 84, title, kPanelFrame},                       \
    {nullptr, PanelId(firstButton, 0), (faces)[0], 7, (top) + 14, 19, 22, "", kPanelToggle},     \
    {"EDIT", PanelId(firstField, 0), 0, 29, (top) + 15, 70, 20, "", kPanelField},                \
    {nullptr, PanelId(firstButton, 1), (faces)[1], 7, (top) + 35, 19, 22, "", kPanelToggle},     \
    {"EDIT", PanelId(firstField, 1), 0, 29, (top) + 36, 70, 20, "", kPanelField},                \
    {nullptr, PanelId(firstButton, 2), (faces)[2], 7, (top) + 56, 19, 22, "", kPanelToggle},     \
    {"EDIT", PanelId(firstField, 2), 0, 29, (top) + 57, 70, 20, "", kPanelField}
// clang-format on

// The ids of the segment controls of the character and skeletal windows' Info panels. Each
// axis group is three buttons (x, y, z or latitude, roll, longitude) followed by their three
// value fields.
struct SegmentInfoIds {
    std::uint16_t translateAxis;
    std::uint16_t scaleAxis;
    std::uint16_t rotateAxis;
    std::uint16_t segmentList;
    std::uint16_t visibilityButton;
    std::uint16_t boundButton;
    std::uint16_t vectorButton;
    std::uint16_t curvedButton;
};

// Their Info panel: the label over the segment list, the draw-mode buttons and the visibility
// button, and the Translate, Scale and Rotate frames.
constexpr std::array<PanelRow, 27> SegmentInfoRows(const char* label, const SegmentInfoIds& ids) {
    return {{
        {"STATIC", kNoPanelCommand, 0, 4, 1, 100, 17, label, kPanelLabel},
        {"COMBOBOX", ids.segmentList, 0, 4, 17, 98, 120, "", kPanelSegmentList},
        {nullptr, ids.curvedButton, 20202, 5, 40, 20, 22, "", kPanelRadioFirst},
        {nullptr, ids.vectorButton, 20208, 28, 40, 20, 22, "", kPanelRadio},
        {nullptr, ids.boundButton, 20201, 51, 40, 20, 22, "", kPanelRadio},
        {nullptr, ids.visibilityButton, 20203, 80, 40, 20, 22, "", kPanelToggle},
        PANEL_AXIS_GROUP("Translate", 64, ids.translateAxis, PanelId(ids.translateAxis, 3),
                         kAxisFaces),
        PANEL_AXIS_GROUP("Scale", 148, ids.scaleAxis, PanelId(ids.scaleAxis, 3), kAxisFaces),
        PANEL_AXIS_GROUP("Rotate", 232, ids.rotateAxis, PanelId(ids.rotateAxis, 3), kAngleFaces),
    }};
}

// The control list of the rows, linked in order.
ControlSpec* BuildPanelTable(const PanelRow* rows, ControlSpec* table, std::size_t count);
void RefreshPanelClassNames();
// The tables live as long as the program: every window of a kind shares them, and the drawn
// buttons keep their state in them.
template <class Rows, std::size_t N>
ControlSpec* SharedPanelTable(const Rows& rows, ControlSpec (&table)[N], bool& built) {
    if (!built) {
        BuildPanelTable(std::data(rows), table, N);
        built = true;
    }
    RefreshPanelClassNames();
    return &table[0];
}

// A panel's control, pressed or not, shown ("%.2f") or read (0 when it reads no number);
// nothing happens for a control the panel lacks.
bool PanelHasControl(win::HWND panel, std::uint16_t id);
void SetPanelButton(win::HWND panel, std::uint16_t id, bool pressed);
void ShowPanelField(win::HWND panel, std::uint16_t id, float value);
float ReadPanelField(win::HWND panel, std::uint16_t id);

// The combo box lists every segment of the figure and its sub-figures in tree order, each
// indented a blank for each level, the segment selected.
void FillSegmentCombo(win::HWND window, std::uint16_t id, Figure* figure, const Segment* selected);
