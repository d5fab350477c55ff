#pragma once
// The global preferences dialog "DlgGlobalSettings": the memory limit, the Bird's Eye
// perspective, the error log and the subdivision, with the quick-render and render
// settings dialogs a button away. OK and the close box take the values, Cancel drops them,
// and only "Make Default" writes them to the settings file.

#include "app/Window.h"
#include "platform/WinTypes.h"

void FillGlobalSettingsDialog(win::HWND dialog);
void ApplyGlobalSettings(win::HWND dialog);
void SaveGlobalDefaults(win::HWND dialog);
// The count buttons when on, the density when not.
void EnableSubdivisionControls(win::HWND dialog, bool on);

// The WM_COMMAND a scroll message stands for (FromScroll) moves the dialog's scroll bar by
// its scroll code within the bar's range; answers the new position.
int ScrollBarCommand(const WinMessage& message);
