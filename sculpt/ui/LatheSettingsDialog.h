#pragma once
// The dialog "DlgLatheSettings": how many cross sections the lathe makes. OK and the close
// box take the count, Cancel keeps the one there was, Make Default stores the count typed
// for the next segment's first window.

#include "platform/WinTypes.h"

#include <cstdint>

inline constexpr std::uint16_t kLatheCrossSectionsField = 1000;
inline constexpr std::uint16_t kLatheStartAngleField = 1001;
inline constexpr std::uint16_t kLatheSpanField = 1002;
inline constexpr std::uint16_t kLatheMakeDefault = 13171;

win::LONG_PTR LatheSettingsDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                      win::LPARAM lParam);
