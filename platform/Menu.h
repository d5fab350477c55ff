#pragma once
// Menus: menu bars and popups, their items, and the menu of a window.
//
// Item texts are the program's own: '&' marks the mnemonic and a tab puts the shortcut
// text that follows it in the right-hand column. Choosing an item posts WM_COMMAND with the
// item's id to the window whose menu it is; moving over the items sends it WM_MENUSELECT
// (the item's id, or its position for a popup, and the item's flags, 0x8000 when the mouse
// did it), and closing the menu WM_MENUSELECT with flags 0xFFFF and no menu.

#include "platform/WinTypes.h"

namespace win {

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_END = 0x0080;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_MOUSESELECT = 0x8000;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// `item` is the command id, or the popup's HMENU with MF_POPUP.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text);
// Replaces an item, found by command (searching the popups too) or by position.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
// Return the previous state of the item (its MF_GRAYED | MF_DISABLED or MF_CHECKED bits),
// -1 when there is no such item.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int bufferSize, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// Destroys the popups inside it too; a handle already destroyed fails harmlessly.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

HMENU GetMenu(HWND window);
// Changes the menu bar, and so the client height, of a top-level window.
BOOL SetMenu(HWND window, HMENU menu);
// Shows changes to the items of the menu bar itself; popups always open as they are.
BOOL DrawMenuBar(HWND window);

// A menu resource by name (see Resources.h), made anew on each call.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);

} // namespace win
