#pragma once
// The program's resources: those compiled from the resource script, which LoadMenu,
// LoadAccelerators, LoadCursor, LoadIcon, LoadBitmap and DialogBox find by name (without
// regard to case) or by number, and those a caller adds at run time, which come first.
// Adding a name again replaces it.

#include "platform/Accelerator.h"
#include "platform/Gdi.h"
#include "platform/WinTypes.h"

#include <cstdint>

namespace win {

// A string of the string table, cut to bufferSize - 1 bytes; answers its length, 0 when the
// id has none.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferSize);
// A new bitmap of the picture each call; the caller deletes it. A draw button's faces are
// the bitmaps N (normal), N + 4000 (pressed) and N + 8000 (disabled).
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

// One item of a menu template: MF_POPUP starts a popup whose items follow it, MF_END marks
// the last item of a menu or popup, MF_SEPARATOR has no text.
struct MenuTemplateItem {
    UINT flags;
    UINT id;
    LPCSTR text;
};

// The template must live as long as the program.
void AddMenuResource(LPCSTR name, const MenuTemplateItem* items);
void AddAcceleratorResource(LPCSTR name, const ACCEL* entries, int count);
// Pixels as 0xAARRGGBB, row by row from the top; they are copied.
void AddCursorResource(LPCSTR name, int width, int height, const std::uint32_t* pixels, int hotX,
                       int hotY);

} // namespace win
