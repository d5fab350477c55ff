#pragma once
// Where the program's compiled resources are handed to the layer, so that LoadMenu,
// LoadAccelerators and LoadCursor find them by name (without regard to case). Adding a
// name again replaces it.

#include "platform/Accelerator.h"
#include "platform/WinTypes.h"

#include <cstdint>

namespace win {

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
