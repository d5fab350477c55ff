#pragma once
// The info panel's path name field (10779): the name of the selected path, and what was
// typed there.

#include "base/String.h"

// What the user last typed into the field.
extern String CurrentPathName;

// The name of SelectedPath into the field, or a blank when no path is selected.
void ShowPathName();
// The field's text into CurrentPathName.
void ReadPathNameField();
