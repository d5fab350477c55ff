#pragma once
// OpenGL rendering contexts on a window's DC, with GDI pixel formats.
//
// The program keeps one context for the direction window but draws nothing through it, so a
// context here is a record: it knows the DC it was made for, and it can be made current only
// on a DC whose pixel format supports OpenGL. A DC's pixel format is set once.

#include "platform/Gdi.h"
#include "platform/WinTypes.h"

namespace win {

struct GlContextHandle;
using HGLRC = GlContextHandle*;

constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_DRAW_TO_BITMAP = 0x00000008;
constexpr DWORD PFD_SUPPORT_GDI = 0x00000010;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_TYPE_COLORINDEX = 1;
constexpr BYTE PFD_MAIN_PLANE = 0;

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};

// The one pixel format there is, 1, answers every RGBA request that draws to a window in the
// main plane; anything else gets 0.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* wanted);
// Fails for a DC that is not a window's, for a format other than 1, and for a DC that
// already has a pixel format.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
// 0 while none is set.
int GetPixelFormat(HDC dc);

// 0 when the DC has no pixel format.
HGLRC wglCreateContext(HDC dc);
// A context that is current stops being so.
BOOL wglDeleteContext(HGLRC context);
// Null for both makes no context current; otherwise the context must be live and the DC
// have a pixel format, or nothing changes and the answer is FALSE.
BOOL wglMakeCurrent(HDC dc, HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();

} // namespace win
