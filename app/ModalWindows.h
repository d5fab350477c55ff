#pragma once
// What every modal dialog and message box does to the program's windows around it: the
// panels, bars and document windows are inert while it runs, and no button or key stays
// recorded as held afterwards.

// Every registered window.
void DisableAllWindows();
void EnableAllWindows();
// MouseKeyState := 0.
void ClearMouseState();
