#pragma once
// The menus' side of the layer: menu bars shown in Qt, and what MDI and accelerators ask.
// Private to the layer.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace win::detail {

// Shows the window's menu in its menu bar, as the menu is now.
void RebuildMenuBar(HWND window);
// Whether the command is a disabled item of the menu or of a popup inside it.
bool IsCommandDisabled(HMENU menu, UINT command);

struct ListedItem {
    UINT id;
    std::string text;
    bool checked;
};
// Replaces the items the layer appended to a window menu with a separator and these (none
// when the list is empty).
void SetWindowList(HMENU menu, const std::vector<ListedItem>& items);

// Whether the last input was the mouse (rather than a key), for WM_MENUSELECT.
void NoteInputDevice(bool mouse);

} // namespace win::detail
