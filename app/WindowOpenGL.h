#pragma once
// The program's one OpenGL context, made for the direction window on its own DC.

#include "platform/Gdi.h"
#include "platform/OpenGL.h"

// 0 while there is none.
extern win::HGLRC OpenGLContext;

// Draws to the window with OpenGL, no double buffer: RGBA, 24 colour and 32 depth bits, no
// alpha, accumulation or stencil bits, main plane. False when the DC cannot have it.
bool SetupOpenGLPixelFormat(win::HDC dc);
// Sets the pixel format on the DC and makes the context for it, in place of any older one.
void CreateOpenGLContext(win::HDC dc);
// Only the window the context was made for deletes it.
void DeleteOpenGLContext(win::HDC dc);
void MakeOpenGLContextCurrent(win::HDC dc);
