#pragma once
// The bias drags: alpha, gamma or magnitude of the selected points follows the mouse's
// horizontal motion, on the side of the current span.
//
// Alpha and gamma change a degree a pixel within -180 .. 180, the magnitude a hundredth a
// pixel down to 0.05. At a limit the drag starts again from the mouse, so that moving back
// changes the value at once.

#include "sculpt/ModelCommands.h"

#include <cstdint>

struct EditContext;

inline constexpr float kBiasAngleLimit = 180.0f;
inline constexpr float kSmallestMagnitude = 0.05f;
inline constexpr float kMagnitudePerPixel = 0.01f;

// One drag at a time; the window keeps it from press to release.
struct BiasDragState {
    BiasField kind = BiasField::kAlpha;
    // Where the drag started or was last held at a limit, and the value it started from.
    std::int16_t anchorX = 0;
    float start = 0.0f;
    bool active = false;
};

void BeginBiasDrag(EditContext& context, BiasDragState& drag, BiasField kind, std::int16_t mouseX);
void BiasDragTo(EditContext& context, BiasDragState& drag, std::int16_t mouseX);
void EndBiasDrag(EditContext& context, BiasDragState& drag);
