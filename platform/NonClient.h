#pragma once
// The non-client area the layer emulates around every window: a border, a dialog frame or
// a sizing frame by style, a caption, and a menu bar for a top-level window with a menu.
// The frame and caption sizes are those of Qt's MDI child title bars, so that MDI children
// show exactly the client area they report.
// Private to the layer.

#include "platform/WinTypes.h"

namespace win::detail {

struct NonClientMetrics {
    int border = 1;
    int dialogFrame = 3;
    int sizingFrame = 4;
    int caption = 20;
    int menuBar = 20;
};

// Measured once when the layer starts.
void MeasureNonClientMetrics();
const NonClientMetrics& Metrics();

struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

Insets NonClientInsets(DWORD style, bool hasMenuBar);
RECT ClientRectInWindow(const RECT& windowRect, DWORD style, bool hasMenuBar);
RECT WindowRectAroundClient(const RECT& clientRect, DWORD style, bool hasMenuBar);

} // namespace win::detail
