// A frame with MDI children, a menu and accelerators, on the layer alone: for a look at it
// under a real display. Ctrl+N or File > New opens another child; Exit closes it all.

#include "platform/Accelerator.h"
#include "platform/Cursor.h"
#include "platform/Mdi.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/Program.h"
#include "platform/Window.h"

#include <cstdint>
#include <cstdio>

namespace {

using namespace win;

constexpr UINT kNew = 1998;
constexpr UINT kExit = 1990;
constexpr UINT kTile = 1901;
constexpr UINT kTileRows = 1902;
constexpr UINT kCascade = 1903;
constexpr UINT kArrangeIcons = 1904;
constexpr UINT kFirstChild = 9990;

HINSTANCE instance = nullptr;
HWND mdiClient = nullptr;
HMENU windowMenu = nullptr;
int childrenMade = 0;
char frameClass[64];
char childClass[64];

void NewChild() {
    char title[32];
    std::snprintf(title, sizeof title, "Document %d", ++childrenMade);
    MDICREATESTRUCT create{
        childClass,    title, instance, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, 0,     0};
    SendMessage(mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create));
}

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        CLIENTCREATESTRUCT create{windowMenu, kFirstChild};
        mdiClient =
            CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0,
                         window, reinterpret_cast<HMENU>(std::uintptr_t{1}), instance, &create);
        return 0;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kNew:
            NewChild();
            return 0;
        case kTile:
            SendMessage(mdiClient, WM_MDITILE, MDITILE_VERTICAL, 0);
            return 0;
        case kTileRows:
            SendMessage(mdiClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
            return 0;
        case kCascade:
            SendMessage(mdiClient, WM_MDICASCADE, 0, 0);
            return 0;
        case kArrangeIcons:
            SendMessage(mdiClient, WM_MDIICONARRANGE, 0, 0);
            return 0;
        case kExit:
            SendMessage(window, WM_CLOSE, 0, 0);
            return 0;
        default:
            break;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefFrameProc(window, mdiClient, message, wParam, lParam);
}

LRESULT ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefMDIChildProc(window, message, wParam, lParam);
}

HMENU MakeMenu() {
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kNew, "&New\tCtrl+N");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, kExit, "E&xit\tAlt+F4");
    windowMenu = CreatePopupMenu();
    AppendMenu(windowMenu, MF_STRING, kTile, "&Tile");
    AppendMenu(windowMenu, MF_STRING, kTileRows, "Tile &Horizontally");
    AppendMenu(windowMenu, MF_STRING, kCascade, "&Cascade");
    AppendMenu(windowMenu, MF_STRING, kArrangeIcons, "Arrange &Icons");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(windowMenu), "&Window");
    return bar;
}

int DemoMain(HINSTANCE programInstance, HINSTANCE, LPSTR, int) {
    instance = programInstance;
    int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(instance));
    std::snprintf(frameClass, sizeof frameClass, "DemoFrameClass%d", id);
    std::snprintf(childClass, sizeof childClass, "DemoChildClass%d", id);
    WNDCLASS frame{CS_HREDRAW | CS_VREDRAW,
                   FrameProc,
                   0,
                   0,
                   instance,
                   nullptr,
                   LoadCursor(nullptr, IDC_ARROW),
                   reinterpret_cast<HBRUSH>(std::uintptr_t{COLOR_APPWORKSPACE + 1}),
                   nullptr,
                   frameClass};
    WNDCLASS child{CS_HREDRAW | CS_VREDRAW,
                   ChildProc,
                   0,
                   0,
                   instance,
                   nullptr,
                   LoadCursor(nullptr, IDC_CROSS),
                   reinterpret_cast<HBRUSH>(std::uintptr_t{COLOR_WINDOW + 1}),
                   nullptr,
                   childClass};
    if (!RegisterClass(&frame) || !RegisterClass(&child))
        return 0;
    const ACCEL keys[] = {{0, 14, kNew}};
    HACCEL accelerators = CreateAcceleratorTable(keys, 1);
    HWND window = CreateWindow(frameClass, "Platform demo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               CW_USEDEFAULT, 0, 800, 600, nullptr, MakeMenu(), instance, nullptr);
    if (window == nullptr)
        return 0;
    ShowWindow(window, SW_SHOW);
    NewChild();
    NewChild();
    MSG message;
    while (GetMessage(&message, nullptr, 0, 0)) {
        if (TranslateMDISysAccel(mdiClient, &message) ||
            TranslateAccelerator(window, accelerators, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace

int main(int argc, char** argv) {
    return win::RunProgram(argc, argv, DemoMain);
}
