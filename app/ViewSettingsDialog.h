#pragma once
// The view settings dialog "DlgViewSettings": the view's angles, pan and zoom typed in. The
// window class reads the boxes back in its DocumentView::ApplyViewSettings.

#include "base/ViewState.h"
#include "platform/WinTypes.h"

#include <cstdint>

// The boxes, in degrees, model units and percent.
inline constexpr std::uint16_t kViewRollBox = 101;
inline constexpr std::uint16_t kViewTiltBox = 102;
inline constexpr std::uint16_t kViewSwivelBox = 103;
inline constexpr std::uint16_t kViewZoomBox = 104;
inline constexpr std::uint16_t kViewPanXBox = 105;
inline constexpr std::uint16_t kViewPanYBox = 106;

// True once an angle box was changed since the dialog was filled.
extern bool ViewAnglesEdited;

void FillViewSettingsDialog(const ViewState& view, win::HWND dialog);
// The zoom the percent box holds, ClampZoom'd: a typed 0 or less is the smallest zoom. The
// zoom given when the text does not scan as a number. For the classes' ApplyViewSettings.
float ReadViewSettingsZoom(win::HWND dialog, float zoom);
