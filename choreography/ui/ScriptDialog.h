#pragma once
// The Script dialog "DlgActionList": a figure's action script as a list, row by row, with the
// fields of the selected entry and the edits of the script; and the Add Action dialog
// "DlgAdd" that chooses an action file for it.

#include "base/String.h"
#include "choreography/ActionScript.h"
#include "platform/WinTypes.h"

#include <cstdint>

class Figure;
struct ActionEntry;

// The text of the list's separator line before each overload row.
inline constexpr const char* kOverloadLine = "-OVERLOAD-";

// The dialog procedure of "DlgActionList". It runs on the scene's figures and needs at
// least one.
win::LONG_PTR ActionListDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                win::LPARAM lParam);
// Runs the Script dialog over the owner; when it ended in Edit or a new action, the skeletal
// window opens on that entry once the dialog has gone.
void RunScriptDialog(win::HWND owner);
// The figure the Script dialog shows; null while none is open.
Figure* ScriptFigure();
// The entry at a line of the list: entries counted row by row, one line more before each
// overload row; null for a separator line or past the end.
ActionEntry* EntryAtListLine(ActionEntry* script, int line);

// The dialog procedure of "DlgAdd"; the result is in LastActionName and LastActionChoice.
win::LONG_PTR AddActionDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                               win::LPARAM lParam);
extern String LastActionName;
extern ActionChoice LastActionChoice;
// Runs the Add Action dialog on the action files beside the figure's file; how the file was
// chosen (kNone on Cancel) and its path in *chosen.
ActionChoice RunAddActionDialog(win::HWND owner, Figure* figure, String* chosen);
