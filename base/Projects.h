#pragma once
// Projects and the current project directory.

#include "base/String.h"

// The temporary directory of this run: where the error log and temporary frame files go.
void SetCurrentProjectPath(const String& path);
const String& GetCurrentProjectPath();
