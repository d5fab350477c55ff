#pragma once
// The one open scene and the state the direction windows share.

#include <cstdint>

struct ChoreographyRecord {
    // The frame range a render of the scene covers.
    float renderStartFrame = 1.0f;
    float renderEndFrame = 1.0f;
};

ChoreographyRecord* GetChoreography();

// ChoreographyChanged bits.
inline constexpr std::uint8_t kChoreographyModified = 0x1;
// The figures are posed again before the next drawing.
inline constexpr std::uint8_t kChoreographyRepose = 0x4;

extern std::uint8_t ChoreographyChanged;
// The frame the direction windows show; every drawing of one copies it into CurrentFrame.
extern float DirectionFrame;
