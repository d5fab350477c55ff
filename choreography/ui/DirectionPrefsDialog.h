#pragma once
// The dialog "DlgDirectPrefs": the light cones, fog cone, TV-safe and title-safe frames, the
// grid and its spacing, and the camera cone of every direction window. OK or the close box
// apply and redraw, Cancel drops, Make Default writes the DIRECTION settings.

#include "platform/WinTypes.h"

#include <cstdint>

inline constexpr std::uint16_t kDirectionCameraConeBox = 13161;
inline constexpr std::uint16_t kDirectionSpacingField = 13162;
inline constexpr std::uint16_t kDirectionLightConesBox = 13166;
inline constexpr std::uint16_t kDirectionTvSafeBox = 13167;
inline constexpr std::uint16_t kDirectionTitleSafeBox = 13168;
inline constexpr std::uint16_t kDirectionGridBox = 13169;
inline constexpr std::uint16_t kDirectionFogConeBox = 13170;
inline constexpr std::uint16_t kDirectionMakeDefault = 13171;

// The boxes from the flags; the spacing as a whole number.
void InitDirectionPrefsDialog(win::HWND dialog);
// The boxes into the flags, the spacing read back as a float.
void ReadDirectionPrefsDialog(win::HWND dialog);
// Make Default: the switches from the boxes, the spacing from the field as a whole number.
void SaveDirectionPrefs(win::HWND dialog);
