#include "app/WindowOpenGL.h"

win::HGLRC OpenGLContext = nullptr;

namespace {

win::HDC OpenGLContextDc = nullptr;

} // namespace

bool SetupOpenGLPixelFormat(win::HDC dc) {
    win::PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = win::PFD_DRAW_TO_WINDOW | win::PFD_SUPPORT_OPENGL;
    format.iPixelType = win::PFD_TYPE_RGBA;
    format.cColorBits = 24;
    format.cDepthBits = 32;
    format.iLayerType = win::PFD_MAIN_PLANE;
    const int chosen = win::ChoosePixelFormat(dc, &format);
    return chosen != 0 && win::SetPixelFormat(dc, chosen, &format);
}

// A second direction window would otherwise leave the first one's context behind for good.
void CreateOpenGLContext(win::HDC dc) {
    if (OpenGLContext != nullptr) {
        win::wglDeleteContext(OpenGLContext);
        OpenGLContext = nullptr;
        OpenGLContextDc = nullptr;
    }
    SetupOpenGLPixelFormat(dc);
    OpenGLContext = win::wglCreateContext(dc);
    if (OpenGLContext != nullptr) {
        OpenGLContextDc = dc;
    }
}

// Closing an older direction window leaves the context of the newer one alone.
void DeleteOpenGLContext(win::HDC dc) {
    if (OpenGLContext == nullptr || dc != OpenGLContextDc) {
        return;
    }
    win::wglDeleteContext(OpenGLContext);
    OpenGLContext = nullptr;
    OpenGLContextDc = nullptr;
}

void MakeOpenGLContextCurrent(win::HDC dc) {
    win::wglMakeCurrent(dc, OpenGLContext);
}
