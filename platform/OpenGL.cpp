#include "platform/OpenGL.h"

#include "platform/GdiObjects.h"
#include "platform/HandleTable.h"

#include <unordered_map>

namespace win {

namespace {

using namespace detail;

struct GlContext {
    HDC dc = nullptr;
};

struct GlState {
    HandleTable<HGLRC, GlContext> contexts{0x6000};
    // DC handles are never reused, so a DC that is gone leaves an entry nobody finds again.
    std::unordered_map<HDC, int> formats;
    HGLRC current = nullptr;
    HDC currentDc = nullptr;
};

GlState& Gl() {
    static GlState state;
    return state;
}

constexpr int kOnlyFormat = 1;

bool IsWindowDc(HDC dc) {
    const DcData* data = FindDc(dc);
    return data != nullptr && !data->memory && data->window != nullptr;
}

} // namespace

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* wanted) {
    if (!IsWindowDc(dc) || wanted == nullptr)
        return 0;
    if ((wanted->dwFlags & PFD_DRAW_TO_WINDOW) == 0 || wanted->iPixelType != PFD_TYPE_RGBA ||
        wanted->iLayerType != PFD_MAIN_PLANE)
        return 0;
    return kOnlyFormat;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    if (!IsWindowDc(dc) || format != kOnlyFormat || GetPixelFormat(dc) != 0)
        return FALSE;
    Gl().formats[dc] = format;
    return TRUE;
}

int GetPixelFormat(HDC dc) {
    if (FindDc(dc) == nullptr)
        return 0;
    auto found = Gl().formats.find(dc);
    return found == Gl().formats.end() ? 0 : found->second;
}

HGLRC wglCreateContext(HDC dc) {
    if (GetPixelFormat(dc) == 0)
        return nullptr;
    return Gl().contexts.Add(GlContext{dc});
}

BOOL wglDeleteContext(HGLRC context) {
    GlState& gl = Gl();
    if (!gl.contexts.Remove(context))
        return FALSE;
    if (gl.current == context) {
        gl.current = nullptr;
        gl.currentDc = nullptr;
    }
    return TRUE;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context) {
    GlState& gl = Gl();
    if (context == nullptr) {
        gl.current = nullptr;
        gl.currentDc = nullptr;
        return TRUE;
    }
    if (gl.contexts.Find(context) == nullptr || GetPixelFormat(dc) == 0)
        return FALSE;
    gl.current = context;
    gl.currentDc = dc;
    return TRUE;
}

HGLRC wglGetCurrentContext() {
    return Gl().current;
}

HDC wglGetCurrentDC() {
    return Gl().currentDc;
}

} // namespace win
