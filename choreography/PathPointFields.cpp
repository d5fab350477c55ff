/*
 * Fills the panel boxes from the current point and carries typed numbers back to the selected
 * points. Display reads CurrentPathPoint, while edits are written through PathPointSelection, so
 * an edit can reach many points though one is shown. A typed place passes through
 * ReadPointPosition and then MovePointsToPosition, which turns it into an offset; a bias passes
 * through ApplyBiasField to SetSelectedBias. Either edit ends by applying the fixed points.
 */
#include "choreography/PathPointFields.h"

#include "action/Selection.h"
#include "choreography/Choreography.h"
#include "choreography/FixedPoints.h"
#include "choreography/PathEditing.h"
#include "geometry/ControlPoint.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr char kFieldFormat[] = "%.2f";
constexpr float kPercent = 100.0f;

// Indexed by axis in the same order as Coordinate: 0 is x, 1 is y, 2 is z.
constexpr std::uint16_t kPositionFields[] = {kPointXField, kPointYField, kPointZField};

struct BiasBox {
    std::uint16_t field;
    PathBias kind;
    // What the box shows of the value, and what a typed number is divided by.
    float shown;
};
// A magnitude of 1.5 shows as 150.00, and a typed 150 is stored as 1.5; the angles pass through
// unscaled.
constexpr BiasBox kBiasBoxes[] = {
    {kAlphaField, PathBias::kAlpha, 1.0f},
    {kGammaField, PathBias::kGamma, 1.0f},
    {kMagnitudeField, PathBias::kMagnitude, kPercent},
};

void ShowNumber(PanelFields& panel, std::uint16_t id, float value) {
    char text[48] = {};
    std::snprintf(text, sizeof text, kFieldFormat, static_cast<double>(value));
    panel.SetText(id, text);
}

float Coordinate(const Vector3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

} // namespace

void ShowPointPosition(PanelFields& info) {
    const ControlPoint* point = CurrentPathPoint;
    for (int axis = 0; axis < 3; ++axis) {
        if (point == nullptr || point->position == nullptr)
            info.SetText(kPositionFields[axis], "");
        else
            ShowNumber(info, kPositionFields[axis], Coordinate(*point->position, axis));
    }
}

void ShowPointFields(PanelFields& info) {
    ShowPointPosition(info);
    for (const BiasBox& box : kBiasBoxes) {
        if (CurrentPathPoint == nullptr)
            info.SetText(box.field, "");
        else
            ShowNumber(info, box.field, CurrentPointBias(box.kind) * box.shown);
    }
}

bool ReadPointPosition(const PanelFields& info, Vector3* position) {
    const ControlPoint* point = CurrentPathPoint;
    if (point == nullptr || point->position == nullptr)
        return false;
    float read[3] = {};
    for (int axis = 0; axis < 3; ++axis) {
        const std::optional<float> typed = info.Number(kPositionFields[axis]);
        // An infinite or NaN entry counts as a blank box. With the point at (1, 2, 3) and only Y
        // typed, as 5, the result is (1, 5, 3).
        read[axis] = typed.has_value() && std::isfinite(*typed)
                         ? *typed
                         : Coordinate(*point->position, axis);
    }
    *position = Vector3{read[0], read[1], read[2]};
    return true;
}

bool MovePointsToPosition(const Vector3& position, PathFeedback& feedback) {
    const ControlPoint* point = CurrentPathPoint;
    if (point == nullptr || point->position == nullptr || PathPointSelection.Empty())
        return false;
    Vector3 move;
    SubtractVectors(move, position, *point->position);
    // A zero move leaves before RecordPathUndo, so the earlier undo step survives.
    if (!(move.x != 0.0f || move.y != 0.0f || move.z != 0.0f))
        return false;
    // Has to precede the move, because the step stores the positions as they are now.
    RecordPathUndo(kPathUndoMove);
    // Erases the figures at the old places; the second call draws them at the new ones, so the
    // selection must stay the same between the two and the tangents must be updated before the
    // second.
    XorSelection(feedback);
    MoveSelectedPoints(PathPointSelection, move);
    UpdateSelectedTangents(PathPointSelection.First());
    XorSelection(feedback);
    ApplyFixedControlPoints();
    return true;
}

bool ApplyBiasField(std::uint16_t field, std::optional<float> typed, PathFeedback& feedback) {
    if (!typed.has_value() || !std::isfinite(*typed) || PathPointSelection.Empty())
        return false;
    for (const BiasBox& box : kBiasBoxes) {
        if (box.field != field)
            continue;
        // The limits apply after the division: -50 percent becomes -0.5 and is then held to 0.
        SetSelectedBias(box.kind, *typed / box.shown, feedback);
        ApplyFixedControlPoints();
        return true;
    }
    return false;
}

void ShowPeakSmoothState(PanelFields& tools) {
    const ControlPoint* point = CurrentPathPoint;
    tools.SetChecked(kSmoothButton, point != nullptr && (point->flags & kSmooth) != 0);
    tools.SetChecked(kPeakButton, point != nullptr && (point->flags & kSmooth) == 0);
}
