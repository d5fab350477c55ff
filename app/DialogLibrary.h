#pragma once
// Running the program's modal dialogs from the templates of the resources.

#include "platform/Dialog.h"
#include "platform/WinTypes.h"

#include <cstdint>

// Forgets the buttons and keys held when the dialog opens, then runs it modally; answers
// its end value (-1 when it cannot be made).
win::LONG_PTR RunDialog(win::HWND owner, win::DLGPROC procedure, const char* templateName);
// To the middle of the full-screen work area.
void CenterDialog(win::HWND window);
// As if the user pressed OK.
void PostOk(win::HWND dialog);
void CloseFrameWindow();

// Placeholders for the preview control of a dialog and a button that does nothing yet.
int AttachPreviewControl(win::HWND dialog, std::uint16_t id);
void DetachPreviewControl(win::HWND dialog, std::uint16_t id);
int ReturnZeroStub();
