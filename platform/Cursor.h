#pragma once
// Mouse cursors. Every cursor the layer hands out is shared and lives as long as the
// program, so destroying one is harmless.

#include "platform/WinTypes.h"

namespace win {

inline LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline LPCSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline LPCSTR IDC_SIZEALL = MAKEINTRESOURCE(32646);

// The system cursors with a null instance; the program's cursor resources by name
// otherwise (see Resources.h). 0 when there is none.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Shows the cursor where the mouse is (0 hides it) and answers the previous one. The
// shape stays until the next WM_SETCURSOR changes it.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL DestroyCursor(HCURSOR cursor);
// The mouse position in screen coordinates.
BOOL GetCursorPos(POINT* point);

} // namespace win
