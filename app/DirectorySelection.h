#pragma once
// The directory-selection dialog: the system's Open dialog on the program's template 1537,
// with a project name above the directory and drive lists. The user goes to a directory
// and names its project.

#include "base/String.h"

#include <cstdint>

// Opens in *directory with *projectName in the edit; true on OK with the edited name (ending
// with ':') and the directory the user went to.
bool RunDirectorySelection(std::uint16_t titleId, String* projectName, String* directory);
