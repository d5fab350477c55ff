#pragma once
// The About box, modal over the frame.

#include "platform/WinTypes.h"

void ShowAboutBox();
win::LONG_PTR AboutDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                           win::LPARAM lParam);
