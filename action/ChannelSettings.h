#pragma once
// The channel editors' program-wide settings, read at start-up from section CHANNEL.

#include <cstdint>

// ChannelFlags bits set from the settings.
inline constexpr std::uint16_t kChannelCrossHairs = 0x20;
inline constexpr std::uint16_t kChannelRulers = 0x40;
inline constexpr std::uint16_t kChannelInterface = 0x80;
inline constexpr std::uint16_t kChannelGrid = 0x100;
inline constexpr std::uint16_t kChannelShowTools = 0x200;

// Shared by every channel editor.
extern std::uint16_t ChannelFlags;
// The undo steps each editor keeps: 0 none, negative without limit.
extern std::int16_t ChannelUndoLevels;

// `UndoLevels` (5), negated when `UnlimitedUndo` (ON) is on, and the switches `Grid`,
// `Interface`, `Rulers`, `CrossHairs` and `ShowTools` (each ON). A switch is on only when it
// reads exactly "ON".
void LoadChannelSettings();
