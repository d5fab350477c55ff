#pragma once
// The Squash/Stretch Choreography dialog "DlgStretchChor": the scene's length, the new length
// and the factor in percent, each typed one following the other. OK stretches the whole scene
// in time by the factor.

#include "platform/WinTypes.h"

// The dialog ends with 1 when the scene was stretched.
win::LONG_PTR StretchChoreographyDialog(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                        win::LPARAM lParam);
