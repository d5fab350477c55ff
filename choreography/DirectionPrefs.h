#pragma once
// The DIRECTION settings the direction windows draw with, read at start-up.

#include <cstdint>

// DirectionDisplayFlags bits set from the settings.
inline constexpr std::uint32_t kDirectionRotoscope = 0x10;
inline constexpr std::uint32_t kDirectionFogCones = 0x20;
inline constexpr std::uint32_t kDirectionLightCones = 0x80;
inline constexpr std::uint32_t kDirectionGrid = 0x200;
inline constexpr std::uint32_t kDirectionCameraCone = 0x800;

extern std::uint32_t DirectionDisplayFlags;
extern float DirectionGridSpacing;

// `RotoScope`, `LightCones`, `FogCones`, `CameraCone` and `Grid` (each default ON) into
// DirectionDisplayFlags, `TVSafe` (ON) and `TitleSafe` (OFF) into ViewDisplayFlags, and
// `GridSpacing` (200.0). A switch is on only when it reads exactly "ON".
void LoadDirectionPrefs();
