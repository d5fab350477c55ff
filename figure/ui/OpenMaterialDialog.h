#pragma once
// The Open Material dialog (template "DlgAdd"): the material files kept in the "material"
// folder beside the figure file, in byte order of their names with a preview of the one
// selected, or any material file found with Browse. The attributes panel adds the one chosen
// as a layer of the selected segment.

#include "base/String.h"
#include "platform/WinTypes.h"

class CharacterWindow;

// The file the dialog chose; empty after Cancel or when there was nothing to choose.
extern String LastMaterialName;
const String& OpenMaterialResult();

// Runs the dialog for the window's figure and answers OpenMaterialResult.
const String& RunOpenMaterialDialog(CharacterWindow& window);
win::LONG_PTR OpenMaterialDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                     win::LPARAM lParam);
// Lists the folder's material files (extension mat, letter case aside) by base name, sorted
// by their paths byte by byte, and selects the first.
void FillMaterialList(win::HWND dialog, const String& directory);
