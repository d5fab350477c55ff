#pragma once
// The program's entry: the start-up chain, the message loop and the cleanup after it.

#include "platform/Message.h"
#include "platform/WinTypes.h"

// The wParam of the final WM_QUIT, or 0 when start-up stopped.
int WinMain(win::HINSTANCE instance, win::HINSTANCE previous, win::LPSTR commandLine,
            int showCommand);

// The window classes in the order of the class table; false at the first that fails, the
// ones before it staying registered.
bool RegisterProgramClasses();
// Everything before the message loop; false when start-up stops.
bool StartProgram(win::HINSTANCE instance);
// Until WM_QUIT; answers its wParam.
int RunMessageLoop();
// One message of the loop: the MDI keys, then "INITACCEL" against the frame, else translated
// and dispatched.
void ProcessMessage(win::MSG* message);
// What the loop leaves behind: the projects list, the palette and the font.
void EndProgram();
