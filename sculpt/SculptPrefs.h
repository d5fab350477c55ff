#pragma once
// The modelling preferences every model window shares: the axis limits of the edit tools,
// the grid, snapping, and whether structural edits keep an undo copy.
//
// Section SCULPTURE of the settings holds the defaults that Make Default writes: the grid,
// snapping and undo are read back at start-up, the grid spacing whenever a segment gets its
// edit state. Without keys the built-in values stand.

#include <cstdint>

// SculptFlags bits.
inline constexpr std::uint32_t kMoveX = 0x1;
inline constexpr std::uint32_t kMoveY = 0x2;
inline constexpr std::uint32_t kMoveZ = 0x4;
inline constexpr std::uint32_t kScaleX = 0x8;
inline constexpr std::uint32_t kScaleY = 0x10;
inline constexpr std::uint32_t kScaleZ = 0x20;
inline constexpr std::uint32_t kRotateX = 0x40;
inline constexpr std::uint32_t kRotateY = 0x80;
inline constexpr std::uint32_t kRotateZ = 0x100;
inline constexpr std::uint32_t kAllAxisLimits = 0x1FF;
inline constexpr std::uint32_t kGridVisible = 0x200;
inline constexpr std::uint32_t kSnapToGrid = 0x400;

// Grid hidden and snapping off at start; each new edit state allows every axis.
extern std::uint32_t SculptFlags;
// 1 at start. While 0, structural edits keep no copy of the splines to undo.
extern std::uint32_t UndoEnabled;

inline constexpr std::int16_t kDefaultGridSpacing = 20;

// What Make Default stores.
struct SculptDefaults {
    bool gridVisible = false;
    std::int16_t gridSpacing = kDefaultGridSpacing;
    bool snapToGrid = false;
    bool undo = true;
};

// SculptFlags' grid and snapping bits and UndoEnabled from the settings.
void LoadSculptPrefs();
// The spacing a new edit state starts with; a stored spacing below 1 counts as none.
std::int16_t DefaultGridSpacing();
// False when the settings file could not be written.
bool WriteSculptDefaults(const SculptDefaults& defaults);
// The lathe's cross sections a segment's first window starts with: Make Default's, else 8; a
// stored count below 1 counts as none.
std::int16_t DefaultLatheCrossSections();
bool WriteLatheCrossSections(std::int16_t count);
