#pragma once
// The Fix Control Point dialog "DlgFrameFixCP": the frames at which each item following the
// selected path must pass its current point, as text, one item at a time.

#include "platform/WinTypes.h"

// The dialog procedure; it works on SelectedPath and CurrentPathPoint, which must be there.
// The dialog ends with 1 on OK.
win::LONG_PTR FixControlPointDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                     win::LPARAM lParam);
