#pragma once
// Program-wide handles that every window and dialog uses: the frame window, owner of the
// message boxes and modal requests, and the program font of every panel, bar and control.

#include "platform/Gdi.h"
#include "platform/WinTypes.h"

// 0 until the frame is created.
win::HWND FrameWindow();
void SetFrameWindow(win::HWND frame);

// "Modern", 12 pixels high, variable pitch, Swiss family; made once at start-up. 0 before it
// is made and after it is deleted.
win::HFONT ProgramFont();
void CreateProgramFont();
void DeleteProgramFont();
