#pragma once
// The program's entry: main hands over to RunProgram, which starts the window system and
// calls the program's WinMain with the instance handle (the process id, so that two running
// copies have distinct class names), no previous instance, the command line after the
// program name and SW_SHOWDEFAULT. WinMain's result is the process's exit code.

#include "platform/WinTypes.h"

namespace win {

using WinMainFunction = int (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
                                int showCommand);

int RunProgram(int argc, char** argv, WinMainFunction winMain);
// The same for a program of which one copy runs at a time: its WinMain is told of a copy
// that runs already through a previous instance (see ClaimSingleInstance).
int RunProgram(int argc, char** argv, WinMainFunction winMain, const char* instanceLock);

// Takes the lock of the name in $XDG_RUNTIME_DIR for the rest of the process: null when it
// was free, else the instance handle of the copy that holds it. A lock that cannot be made
// stops nobody.
HINSTANCE ClaimSingleInstance(const char* name);

// The instance handle given to WinMain.
HINSTANCE ProgramInstance();

} // namespace win
