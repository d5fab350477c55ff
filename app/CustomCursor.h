#pragma once
// The program-wide custom cursor: while it is set, every window and control of the program
// shows it instead of its own (the busy cursor of long operations, the help cursor, mode
// cursors).

#include "platform/WinTypes.h"

// 0 when none is set.
win::HCURSOR GetCustomCursor();
// Replaces the custom cursor and shows it; 0 clears it and shows the standard arrow.
void SetCustomCursor(win::HCURSOR cursor);
// "WakeUp" clears the custom cursor, "Snooze" makes it the system hourglass, any other name
// the program's cursor resource of that name. Names are compared with case.
void SetCursorByName(const char* name);
void ShowCursorHandle(win::HCURSOR cursor);
