#pragma once
// The render settings and preview settings dialogs: their handlers are the document views'
// RenderSettingsDialog and QuickRenderSettingsDialog, reached through the dialogs' window
// procedures (RenderSettingsDlgProc, QuickRenderSettingsDlgProc).

#include "base/String.h"
#include "platform/WinTypes.h"

// The output name being edited while the render settings dialog is open.
extern String RenderDialogOutputName;
// The type of that name while the dialog is open: "avi", "tga", "dxf", "qtm" or "qt", or the
// type the file dialog chose.
const char* RenderFormatExtension();

// "Make Default": the dialog's controls into sections RENDER and AVI, and QUICKRENDER.
void SaveRenderDefaults(win::HWND dialog);
void SaveQuickRenderDefaults(win::HWND dialog);
