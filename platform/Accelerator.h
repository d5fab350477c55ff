#pragma once
// Accelerator tables: keys that become commands before the key reaches a window.

#include "platform/WinTypes.h"

namespace win {

// An entry with FVIRTKEY matches a key-down of that virtual key with exactly the
// modifiers given; one without it matches the character (WM_CHAR, WM_SYSCHAR with FALT)
// whatever Shift and Ctrl did to make it.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// A table resource by name (see Resources.h); every call answers the same table.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
// On a match sends WM_COMMAND (id, code 1) to the window and answers TRUE; a match for an
// item that is disabled in the window's menu is taken without a command.
int TranslateAccelerator(HWND window, HACCEL table, MSG* message);

} // namespace win
