/*
 * Turns the compact rows that describe a panel into the linked ControlSpec list its window is
 * built from, and moves values between the program and the panel's controls. The button and field
 * helpers first check that the control exists, so windows whose panels differ can share them.
 */
#include "figure/ui/PanelTables.h"

#include "app/Controls.h"
#include "app/DrawButton.h"
#include "geometry/Segment.h"
#include "geometry/SegmentWalk.h"

#include "platform/Window.h"

#include <cstring>

namespace {

constexpr char kFieldFormat[] = "%.2f";

// Carries the combo box through the void pointer of the segment walk.
struct SegmentCombo {
    win::HWND window;
    std::uint16_t id;
};

// Called by ForEachSegment; a segment at depth 2 gets two blanks before its base name.
void AddSegmentLine(void* list, Segment* segment, int depth, void*) {
    String line;
    for (int i = 0; i < depth; ++i)
        line.Append(" ");
    line.Append(segment->fileName.BaseName());
    const auto* combo = static_cast<const SegmentCombo*>(list);
    ComboAddString(combo->window, combo->id, line);
}

} // namespace

ControlSpec* BuildPanelTable(const PanelRow* rows, ControlSpec* table, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const PanelRow& r = rows[i];
        ControlSpec& c = table[i];
        c = ControlSpec{};
        c.next = i + 1 < count ? &table[i + 1] : nullptr;
        c.className = r.className != nullptr ? r.className : DrawButtonClassName();
        c.id = r.id;
        c.bitmapOrValue = r.bitmap;
        c.x = r.x;
        c.y = r.y;
        c.width = r.width;
        c.height = r.height;
        // The entry was zeroed above, so copying at most one byte less than the buffer leaves the
        // text terminated, with longer text cut.
        std::strncpy(c.text, r.text, sizeof c.text - 1);
        c.style = r.style;
        c.flags = r.flags;
    }
    return &table[0];
}

void RefreshPanelClassNames() {
    // The class name carries the instance, which a new start of the program may change.
    DrawButtonClassName();
}

bool PanelHasControl(win::HWND panel, std::uint16_t id) {
    return panel != nullptr && GetControl(panel, id) != nullptr;
}

void SetPanelButton(win::HWND panel, std::uint16_t id, bool pressed) {
    if (PanelHasControl(panel, id))
        SetButtonCheck(panel, id, pressed ? 1 : 0);
}

void ShowPanelField(win::HWND panel, std::uint16_t id, float value) {
    if (PanelHasControl(panel, id))
        SetEditBoxValueFloat(panel, id, kFieldFormat, value);
}

float ReadPanelField(win::HWND panel, std::uint16_t id) {
    float value = 0.0f;
    if (PanelHasControl(panel, id))
        GetEditBoxValueFloat(panel, id, &value);
    return value;
}

void FillSegmentCombo(win::HWND window, std::uint16_t id, Figure* figure, const Segment* selected) {
    ComboReset(window, id);
    SegmentCombo combo{window, id};
    // Lines are added in walk order, which is what lets SegmentIndexInFigure serve as the line to
    // select.
    ForEachSegment(&combo, figure, 0, nullptr, AddSegmentLine);
    if (selected != nullptr)
        ComboSetSelection(window, id, SegmentIndexInFigure(figure, selected));
}

