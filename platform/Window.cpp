#include "platform/Window.h"

#include "platform/Activation.h"
#include "platform/GdiObjects.h"
#include "platform/HostWidgets.h"
#include "platform/Layer.h"
#include "platform/MdiClient.h"
#include "platform/Menu.h"
#include "platform/MenuBar.h"
#include "platform/Message.h"
#include "platform/MessageQueue.h"
#include "platform/NonClient.h"
#include "platform/Placement.h"
#include "platform/WindowClass.h"

#include <algorithm>

namespace win::detail {

namespace {

constexpr int kDefaultPositions = 8;

// CW_USEDEFAULT places an overlapped window a step down and right of the previous one, at
// three quarters of the work area; it means 0 for any other window.
RECT ResolveRect(DWORD style, int x, int y, int width, int height) {
    bool overlapped = !(style & (WS_CHILD | WS_POPUP));
    if (overlapped && x == CW_USEDEFAULT) {
        static int placed = 0;
        RECT area = WorkArea();
        int step = (Metrics().caption + Metrics().sizingFrame) * (placed++ % kDefaultPositions);
        x = area.left + step;
        y = area.top + step;
    }
    if (overlapped && width == CW_USEDEFAULT) {
        RECT area = WorkArea();
        width = (area.right - area.left) * 3 / 4;
        height = (area.bottom - area.top) * 3 / 4;
    }
    if (x == CW_USEDEFAULT)
        x = 0;
    if (y == CW_USEDEFAULT)
        y = 0;
    if (width == CW_USEDEFAULT)
        width = 0;
    if (height == CW_USEDEFAULT)
        height = 0;
    return {x, y, x + std::max(0, width), y + std::max(0, height)};
}

void SendMinMaxInfo(HWND window) {
    WindowRecord* record = Lookup(window);
    Insets insets = NonClientInsets(record->style, HasMenuBar(*record));
    RECT area = WorkArea();
    MINMAXINFO info{};
    info.ptMaxSize = {area.right - area.left + insets.left + insets.right,
                      area.bottom - area.top + insets.left + insets.bottom};
    info.ptMaxPosition = {-insets.left, -insets.left};
    info.ptMinTrackSize = {insets.left + insets.right + 1, insets.top + insets.bottom + 1};
    info.ptMaxTrackSize = info.ptMaxSize;
    SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    record = Lookup(window);
    if (record == nullptr)
        return;
    record->minTrackSize = info.ptMinTrackSize;
    if (record->host != nullptr && record->hostKind != HostKind::Child)
        record->host->setMinimumSize(
            std::max(0, info.ptMinTrackSize.x - insets.left - insets.right),
            std::max(0, info.ptMinTrackSize.y - insets.top - insets.bottom));
}

std::vector<HWND> OwnedWindows(HWND owner) {
    std::vector<HWND> owned;
    for (HWND top : TopLevelWindows()) {
        const WindowRecord* record = Lookup(top);
        if (record != nullptr && record->owner == owner)
            owned.push_back(top);
    }
    return owned;
}

void SendDestroy(HWND window) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return;
    record->destroying = true;
    SendMessage(window, WM_DESTROY, 0, 0);
    record = Lookup(window);
    if (record == nullptr)
        return;
    std::vector<HWND> children = record->children;
    for (HWND child : children)
        SendDestroy(child);
}

// WM_NCDESTROY, children first, and the window is gone.
void FinishDestroy(HWND window) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return;
    record->destroying = true;
    std::vector<HWND> children = record->children;
    for (HWND child : children)
        FinishDestroy(child);
    SendMessage(window, WM_NCDESTROY, 0, 0);
    record = Lookup(window);
    if (record == nullptr)
        return;
    WindowGoingAway(window);
    DropMessagesFor(window);
    ForgetWindowDrawing(window);
    HMENU menu = record->IsChild() ? nullptr : record->menu;
    if (record->windowClass != nullptr)
        --record->windowClass->windowCount;
    DiscardHostWidgets(*record);
    RemoveWindow(window);
    if (menu != nullptr)
        DestroyMenu(menu);
}

} // namespace

void DiscardAllWindows() {
    std::vector<HWND> all = AllWindows();
    // Children first, so that each widget is deleted by its own record.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (WindowRecord* record = Lookup(*it)) {
            if (record->windowClass != nullptr)
                --record->windowClass->windowCount;
            ForgetWindowDrawing(*it);
            DiscardHostWidgets(*record);
            RemoveWindow(*it);
        }
    }
}

} // namespace win::detail

namespace win {

using namespace detail;

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
    std::shared_ptr<ClassRecord> windowClass = FindClass(instance, className);
    if (windowClass == nullptr)
        return nullptr;
    bool child = (style & WS_CHILD) != 0;
    const WindowRecord* parentRecord = Lookup(parent);
    if ((child || parent != nullptr) && parentRecord == nullptr)
        return nullptr;

    auto record = std::make_unique<WindowRecord>();
    record->windowClass = windowClass;
    record->procedure = windowClass->info.lpfnWndProc;
    record->instance = instance;
    record->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    record->exStyle = exStyle;
    record->parent = child ? parent : nullptr;
    record->owner = child ? nullptr : TopLevelOf(parent);
    record->id = child ? reinterpret_cast<UINT_PTR>(menu) : 0;
    record->menu = child ? nullptr : menu;
    record->hostKind = !child                                                ? HostKind::TopLevel
                       : ((exStyle & WS_EX_MDICHILD) && IsMdiClient(parent)) ? HostKind::MdiChild
                                                                             : HostKind::Child;
    record->rect = ResolveRect(style, x, y, width, height);
    record->normalRect = record->rect;
    ++windowClass->windowCount;
    HWND window = AddWindow(std::move(record));
    BuildHostWidgets(*Lookup(window));
    if (menu != nullptr && !child)
        RebuildMenuBar(window);

    const RECT& rect = Lookup(window)->rect;
    CREATESTRUCT create{param,
                        instance,
                        menu,
                        parent,
                        rect.bottom - rect.top,
                        rect.right - rect.left,
                        rect.top,
                        rect.left,
                        static_cast<LONG>(style),
                        windowName,
                        className,
                        exStyle};
    if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)))
        SendMinMaxInfo(window);
    if (!IsWindow(window))
        return nullptr;
    if (!SendMessage(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        FinishDestroy(window);
        return nullptr;
    }
    if (WindowRecord* created = Lookup(window))
        ApplyGeometry(*created);
    else
        return nullptr;
    if (SendMessage(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    NotifyPlacement(window, true);
    WindowRecord* created = Lookup(window);
    if (created == nullptr)
        return nullptr;
    if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        ShowState state = (style & WS_MINIMIZE) ? ShowState::Minimized : ShowState::Maximized;
        PlaceWindow(window, RectForState(*created, state), state);
    }
    if ((style & WS_VISIBLE) && IsWindow(window))
        ShowWindow(window, child ? SW_SHOWNA : SW_SHOW);
    return IsWindow(window) ? window : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                          instance, param);
}

BOOL DestroyWindow(HWND window) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return FALSE;
    if (record->destroying)
        return TRUE;
    record->destroying = true;
    if (record->hostKind == HostKind::MdiChild)
        ForgetMdiChild(window);
    if (WindowRecord* hiding = Lookup(window); hiding != nullptr && hiding->IsVisible()) {
        hiding->style &= ~WS_VISIBLE;
        ApplyVisibility(*hiding);
    }
    WindowGoingAway(window);
    for (HWND owned : OwnedWindows(window))
        DestroyWindow(owned);
    SendDestroy(window);
    FinishDestroy(window);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    return Lookup(window) != nullptr ? TRUE : FALSE;
}

BOOL SetWindowText(HWND window, LPCSTR text) {
    if (!IsWindow(window))
        return FALSE;
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowText(HWND window, LPSTR buffer, int bufferSize) {
    if (buffer == nullptr || bufferSize <= 0)
        return 0;
    buffer[0] = 0;
    if (!IsWindow(window))
        return 0;
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(bufferSize),
                                        reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) {
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

HWND GetParent(HWND window) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return nullptr;
    return record->IsChild() ? record->parent : record->owner;
}

BOOL IsChild(HWND parent, HWND window) {
    if (parent == nullptr)
        return FALSE;
    for (const WindowRecord* record = Lookup(window); record != nullptr && record->IsChild();
         record = Lookup(record->parent)) {
        if (record->parent == parent)
            return TRUE;
    }
    return FALSE;
}

LONG_PTR GetWindowLongPtr(HWND window, int index) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(record->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(GetParent(window));
    case GWLP_ID:
        return static_cast<LONG_PTR>(record->id);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(record->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(record->exStyle);
    case GWLP_USERDATA:
        return record->userData;
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return 0;
    LONG_PTR previous = GetWindowLongPtr(window, index);
    switch (index) {
    case GWLP_WNDPROC:
        if (value != 0)
            record->procedure = reinterpret_cast<WNDPROC>(value);
        else
            previous = 0;
        break;
    case GWLP_ID:
        record->id = static_cast<UINT_PTR>(value);
        break;
    case GWL_STYLE:
        record->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        record->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        record->userData = value;
        break;
    default:
        return 0;
    }
    return previous;
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

} // namespace win
