#pragma once
// The fields of the current path point in the direction windows' Info panel, its place and
// the bias of the side the last click chose, and the Tools panel's Peak and Smooth buttons
// that tell how it is. What they show and what typing into them does to the selected points,
// through the panels the window hands in.

#include "base/Vector3.h"

#include <cstdint>
#include <optional>

class PathFeedback;

// The Info panel's boxes.
inline constexpr std::uint16_t kPointXField = 10783;
inline constexpr std::uint16_t kPointYField = 10784;
inline constexpr std::uint16_t kPointZField = 10785;
inline constexpr std::uint16_t kAlphaField = 10793;
inline constexpr std::uint16_t kGammaField = 10794;
inline constexpr std::uint16_t kMagnitudeField = 10795;
// The Tools panel's buttons.
inline constexpr std::uint16_t kPeakButton = 10753;
inline constexpr std::uint16_t kSmoothButton = 10754;

// The boxes and buttons of a panel: the window's own, or a test's record.
class PanelFields {
public:
    virtual void SetText(std::uint16_t id, const char* text) = 0;
    virtual void SetChecked(std::uint16_t id, bool checked) = 0;
    // The box's number; none when its text is not one.
    virtual std::optional<float> Number(std::uint16_t id) const = 0;

protected:
    ~PanelFields() = default;
};

// X, Y and Z of CurrentPathPoint ("%.2f"); blank without one.
void ShowPointPosition(PanelFields& info);
// The place, and Alpha, Gamma (degrees) and Magnitude (x 100) of the side
// kDirectionTangentSide chooses; blank without a current point.
void ShowPointFields(PanelFields& info);
// The place the three boxes give, a box without a number keeping the current point's
// coordinate; false without a current point.
bool ReadPointPosition(const PanelFields& info, Vector3* position);
// The selected points move by the way from the current point to the place, the move kept
// for undo; their tangents follow and the fixed points are applied. False when nothing moved.
bool MovePointsToPosition(const Vector3& position, PathFeedback& feedback);
// A number typed into a bias box goes to the chosen side of every selected point (both
// sides of a smooth one): the angles held to -180 .. 180, the magnitude in percent held to 0
// or more. False when it is no number, the box no bias box or no point is selected.
bool ApplyBiasField(std::uint16_t field, std::optional<float> typed, PathFeedback& feedback);
// Smooth checked for a smooth current point, Peak for another, neither without one.
void ShowPeakSmoothState(PanelFields& tools);
