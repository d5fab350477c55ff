#pragma once
// The control tables of the figure windows' panels, made from rows and shared by every window
// of a kind, and the small operations the windows fill their panels with.

#include "app/Window.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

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

// The control list of the rows, linked in order.
ControlSpec* BuildPanelTable(const PanelRow* rows, ControlSpec* table, std::size_t count);
void RefreshPanelClassNames();
// The tables live as long as the program: every window of a kind shares them, and the drawn
// buttons keep their state in them.
template <std::size_t N>
ControlSpec* SharedPanelTable(const PanelRow (&rows)[N], ControlSpec (&table)[N], bool& built) {
    if (!built) {
        BuildPanelTable(rows, table, N);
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
