#pragma once
// The DIRECTION settings the direction windows draw with, read at start-up, and the defaults
// the preferences dialog writes.

#include <cstdint>

// DirectionDisplayFlags bits.
inline constexpr std::uint32_t kDirectionHideUnselected = 0x1;
// The axis limits of path moves: X, Y and Z.
inline constexpr std::uint32_t kDirectionLimitX = 0x2;
inline constexpr std::uint32_t kDirectionLimitY = 0x4;
inline constexpr std::uint32_t kDirectionLimitZ = 0x8;
inline constexpr std::uint32_t kDirectionAxisLimits =
    kDirectionLimitX | kDirectionLimitY | kDirectionLimitZ;
inline constexpr std::uint32_t kDirectionRotoscope = 0x10;
inline constexpr std::uint32_t kDirectionFogCones = 0x20;
inline constexpr std::uint32_t kDirectionLightCones = 0x80;
inline constexpr std::uint32_t kDirectionCurrentPointMarked = 0x100;
inline constexpr std::uint32_t kDirectionGrid = 0x200;
// The last click lay on the side the path continues to from the current point: new points go
// after it and the bias tools change its in side; clear, before it and the out side.
inline constexpr std::uint32_t kDirectionTangentSide = 0x400;
inline constexpr std::uint32_t kDirectionCameraCone = 0x800;

extern std::uint32_t DirectionDisplayFlags;
extern float DirectionGridSpacing;

// `RotoScope`, `LightCones`, `FogCones`, `CameraCone` and `Grid` (each default ON) into
// DirectionDisplayFlags, `TVSafe` (ON) and `TitleSafe` (OFF) into ViewDisplayFlags, and
// `GridSpacing` (200.0). A switch is on only when it reads exactly "ON".
void LoadDirectionPrefs();

// What Make Default of the preferences dialog writes.
struct DirectionDefaults {
    bool lightCones = true;
    bool fogCones = true;
    bool tvSafe = true;
    bool titleSafe = false;
    bool grid = true;
    bool cameraCone = true;
    std::int16_t gridSpacing = 200;
};
// The six switches as "ON" or "OFF" and `GridSpacing` as a whole number.
void WriteDirectionDefaults(const DirectionDefaults& defaults);
