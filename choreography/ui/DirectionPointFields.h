#pragma once
// The current path point's fields in the direction windows' Info panel and the Tools panel's
// Peak and Smooth buttons, shown and typed into.

#include "choreography/PathPointFields.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <optional>

class DirectionWindow;

// A panel's boxes and buttons as the point fields and pages read and show them; a box or
// button the panel lacks (or a closed panel) takes nothing and holds no number.
class PanelControls final : public PanelFields {
public:
    explicit PanelControls(win::HWND panel) : panel(panel) {}
    void SetText(std::uint16_t id, const char* text) override;
    void SetChecked(std::uint16_t id, bool checked) override;
    std::optional<float> Number(std::uint16_t id) const override;

private:
    win::HWND panel;
};

// The number in a box of the panel; none when its text is not a finite number.
std::optional<float> PanelNumber(win::HWND panel, std::uint16_t id);

// The current point's place and bias in the Info panel, and Peak or Smooth on the Tools panel.
void RefreshPointFields();
// Its place alone, as a drag or a nudge moves it.
void RefreshPointPosition();
// A place typed into a position box: the selected points move there and every direction
// window shows them; the boxes show the place again either way.
void CommitPointPosition(DirectionWindow* window);
// A bias typed into its box, for the selected points; the box shows the current point's
// value again either way.
void CommitBiasField(DirectionWindow* window, std::uint16_t field);
