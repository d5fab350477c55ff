#pragma once
// What a view's template (rotoscope) picture is, as documents keep it: its file, where it
// sits in the view's model plane, and how a numbered sequence of pictures plays.

#include "base/String.h"

#include <cstdint>

struct TemplateSettings {
    String fileName; // empty: no template
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    float scale = 1.0f;
    std::int16_t wait = 0;
    std::int16_t start = 0;
    std::int16_t end = 0;
    std::int16_t step = 0;
    std::int16_t hold = 0;
    // 0 hold the last frame, 1 ping-pong, 2 repeat, 3 stop.
    std::uint16_t playMode = 0;
};
