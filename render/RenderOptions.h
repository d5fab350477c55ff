#pragma once
// Which render settings word a draw uses.

#include "render/RenderSettings.h"

#include <cstdint>

// The tool mode of the preview area, in which the quick-render word is the one in use.
inline constexpr std::int16_t kPreviewToolMode = 20;

inline std::uint16_t RenderOptionsInUse(std::int16_t toolMode) {
    return toolMode == kPreviewToolMode ? QuickRenderOptions : RenderOptions;
}
