#pragma once
// Program-wide handles that every window and dialog uses: the instance, the frame window
// (owner of the message boxes and modal requests) and its MDI client, the program font of
// every panel, bar and control, and the names of the program's window classes.

#include "base/String.h"
#include "platform/Gdi.h"
#include "platform/WinTypes.h"

#include <cstdint>

// The instance handle WinMain was given; the platform's until then.
win::HINSTANCE AppInstance();
void SetAppInstance(win::HINSTANCE instance);

// The stored name of the file of that name in the program file's directory.
String FileBesideProgram(const String& fileName);

// 0 until the frame is created.
win::HWND FrameWindow();
void SetFrameWindow(win::HWND frame);
// 0 until the frame has made it.
win::HWND MdiClientWindow();
void SetMdiClientWindow(win::HWND client);

// "Modern", 12 pixels high, variable pitch, Swiss family; made once at start-up. 0 before it
// is made and after it is deleted.
win::HFONT ProgramFont();
void CreateProgramFont();
void DeleteProgramFont();

// The class names carry the instance handle as a decimal number, so two running copies never
// share a class.
const char* FrameClassName();
const char* DirectClassName();
const char* CharactClassName();
const char* SculptClassName();
const char* ActionClassName();
const char* MaterialClassName();
const char* WndClassName();
const char* RenderClassName();
const char* MdiClientClassName();

// The MDI children as the MDI client counted their creation and destruction.
std::int16_t GetMdiChildCount();
void SetMdiChildCount(std::int16_t count);
