#pragma once
// The keyboard, cursor and help behaviour of the controls made from control tables. Each
// subclass keeps the procedure it replaced and hands it every message it does not take.
//
// Buttons, list boxes and combo boxes never keep keys: their parent window gets them, and
// the focus. An edit box takes its text and keys itself, and tells its parent with
// EditCommitCode when the user leaves it after changing its text; Tab and Shift+Tab move
// along the table's tab stops, Enter leaves the box, and Esc puts back the text it had when
// it got the focus. In help mode a click on any of them asks the parent for its help.

#include "platform/WinTypes.h"

void SubclassEdit(win::HWND control);
void SubclassButton(win::HWND control);
void SubclassListBox(win::HWND control);
void SubclassComboBox(win::HWND control);

win::LRESULT EditSubclassProc(win::HWND control, win::UINT message, win::WPARAM wParam,
                              win::LPARAM lParam);
win::LRESULT ButtonSubclassProc(win::HWND control, win::UINT message, win::WPARAM wParam,
                                win::LPARAM lParam);
win::LRESULT ListBoxSubclassProc(win::HWND control, win::UINT message, win::WPARAM wParam,
                                 win::LPARAM lParam);
win::LRESULT ComboBoxSubclassProc(win::HWND control, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam);
