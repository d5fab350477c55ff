#pragma once
// What the rest of the layer asks of the common dialogs.
// Private to the layer.

#include "platform/WinTypes.h"

#include <string>

namespace win::detail {

// The full stored name of an entry of a running file dialog's directory list.
bool DirectoryListEntry(HWND list, int index, std::string* path);
void SetCommonDialogError(DWORD error);

} // namespace win::detail
