#pragma once
// The model windows' own dialogs get their messages with the active model window, whose
// segment and edit state they edit.

#include "platform/WinTypes.h"

class ModelWindow;
struct WinMessage;

using ModelDialog = win::LONG_PTR (*)(ModelWindow& window, WinMessage* message);

// The message packed for the dialog with the active model window; 0 (not handled) when no
// model window is active.
win::LONG_PTR ForwardToModelWindow(ModelDialog dialog, win::HWND window, win::UINT message,
                                   win::WPARAM wParam, win::LPARAM lParam);
