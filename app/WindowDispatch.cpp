#include "app/Window.h"

#include "app/Controls.h"
#include "app/CustomCursor.h"
#include "app/Notifications.h"
#include "app/WindowOpenGL.h"
#include "base/Memory.h"
#include "platform/Controls.h"
#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/Mdi.h"
#include "platform/Message.h"
#include "platform/Window.h"

namespace {

constexpr win::UINT kWmCompacting = 0x0041;
constexpr win::UINT kWmCtlColorFirst = 0x0132; // WM_CTLCOLORMSGBOX
constexpr win::UINT kWmCtlColorLast = 0x0138;  // WM_CTLCOLORSTATIC

// WM_MENUSELECT flags.
constexpr win::WORD kMenuSelectSeparator = 0x0800;
constexpr win::WORD kMenuSelectSystemMenu = 0x2000;
constexpr win::WORD kMenuSelectMouse = 0x8000;

// The 3-D controls library's brush for a control; there is no such library on this system,
// so the system's colours apply.
win::HBRUSH ThreeDControlColor(win::UINT, win::WPARAM, win::LPARAM) {
    return nullptr;
}

bool IsDirectionWindow(const Window* object) {
    return object->kind == kKindDirection;
}

// Status help first, then the cursor: the program-wide one, else the window's own over its
// client area, else the class cursor.
win::LRESULT SetWindowCursor(Window* object, const WinMessage* message) {
    const win::WORD hitTest = win::LOWORD(static_cast<std::uintptr_t>(message->lParam));
    const auto underCursor = reinterpret_cast<win::HWND>(message->wParam);
    if (object->WantsModeHelp() && underCursor == message->window) {
        if (hitTest == win::HTCLIENT) {
            object->ShowModeHelp();
        }
    } else if (const ControlSpec* spec = FindControlSpecOfWindow(underCursor)) {
        object->ShowControlHelp(win::GetParent(underCursor), spec->id);
    }
    if (const win::HCURSOR custom = GetCustomCursor()) {
        win::SetCursor(custom);
        return 0;
    }
    if (hitTest != win::HTCLIENT || object->ownCursor == nullptr) {
        return 1;
    }
    win::SetCursor(object->ownCursor);
    return 0;
}

// A right click in an inactive document window makes it the active one first.
void ActivateForRightClick(win::HWND window) {
    if ((win::GetWindowLongPtr(window, win::GWL_EXSTYLE) & win::WS_EX_MDICHILD) == 0) {
        return;
    }
    const win::HWND mdiClient = win::GetParent(window);
    const auto active =
        reinterpret_cast<win::HWND>(win::SendMessage(mdiClient, win::WM_MDIGETACTIVE, 0, 0));
    if (active != nullptr && active != window) {
        win::SendMessage(mdiClient, win::WM_MDIACTIVATE, reinterpret_cast<win::WPARAM>(window), 0);
    }
}

win::LRESULT HScrollAsCommand(Window* object, const WinMessage* message) {
    WinMessage command = WinMessage::FromScroll(*message);
    object->OnCommand(&command);
    return 1;
}

} // namespace

// Nothing of the object is touched after an operation that may have destroyed its window.
win::LRESULT DispatchWindowMessage(Window* object, WinMessage* message) {
    const win::HWND window = message->window;
    const win::UINT number = message->message & 0xFFFF;
    switch (number) {
    case win::WM_CREATE:
        object->dc = win::GetDC(window);
        if (IsDirectionWindow(object)) {
            CreateOpenGLContext(object->dc);
        }
        return 0;
    case win::WM_DESTROY:
        if (IsDirectionWindow(object)) {
            DeleteOpenGLContext(object->dc);
        }
        object->OnDestroy();
        return 0;
    case win::WM_MOVE:
        object->OnMove();
        return 1;
    case win::WM_SIZE:
        if (IsDirectionWindow(object)) {
            MakeOpenGLContextCurrent(object->dc);
        }
        object->sizeFlags &= static_cast<std::uint16_t>(~(kSizeMinimized | kSizeMaximized));
        if (message->wParam == win::SIZE_MINIMIZED) {
            object->sizeFlags |= kSizeMinimized;
        } else if (message->wParam == win::SIZE_MAXIMIZED) {
            object->sizeFlags |= kSizeMaximized;
        }
        object->OnSize();
        return 1;
    case win::WM_SETFOCUS:
        object->OnFocus(1);
        return 1;
    case win::WM_KILLFOCUS:
        object->OnFocus(0);
        return 1;
    case win::WM_PAINT: {
        win::PAINTSTRUCT paint{};
        win::BeginPaint(window, &paint);
        object->OnPaint();
        if (IsDirectionWindow(object)) {
            MakeOpenGLContextCurrent(object->dc);
        }
        win::EndPaint(window, &paint);
        return 0;
    }
    case win::WM_CLOSE:
        object->OnClose();
        return 0;
    case win::WM_SETCURSOR:
        return SetWindowCursor(object, message);
    case win::WM_GETMINMAXINFO:
        object->OnGetMinMaxInfo(message);
        return 1;
    case win::WM_DRAWITEM:
        object->OnDrawItem(message);
        return 0;
    case kWmCompacting:
        // The memory the renderer can rebuild.
        RunPurge();
        return 0;
    case win::WM_KEYDOWN:
        object->HandleKeyDown(static_cast<std::uint16_t>(message->wParam));
        return 0;
    case win::WM_KEYUP:
        object->HandleKeyUp(static_cast<std::uint16_t>(message->wParam));
        return 0;
    case win::WM_COMMAND:
        object->OnCommand(message);
        return 0;
    case win::WM_HSCROLL:
        return HScrollAsCommand(object, message);
    case win::WM_MENUSELECT: {
        const win::WORD flags = win::HIWORD(static_cast<std::uintptr_t>(message->wParam));
        if ((flags & kMenuSelectMouse) &&
            (flags & (kMenuSelectSystemMenu | kMenuSelectSeparator)) == 0) {
            object->OnMenuSelect(message->wParam);
        }
        return 1;
    }
    case win::WM_MOUSEMOVE:
        object->mouseX = static_cast<std::int16_t>(win::GET_X_LPARAM(message->lParam));
        object->mouseY = static_cast<std::int16_t>(win::GET_Y_LPARAM(message->lParam));
        if (ToolMode != kToolModeHelp) {
            object->OnMouseMove();
        }
        return 0;
    case win::WM_LBUTTONDOWN:
        object->OnLButtonDown(message);
        return 0;
    case win::WM_LBUTTONUP:
        object->OnLButtonUp(message);
        return 0;
    case win::WM_LBUTTONDBLCLK:
        object->OnLButtonDblClk(message);
        return 0;
    case win::WM_RBUTTONDOWN:
        ActivateForRightClick(window);
        object->OnRButtonDown(message);
        return 0;
    case win::WM_RBUTTONUP:
        object->OnRButtonUp(message);
        return 0;
    case win::WM_RBUTTONDBLCLK:
        object->OnRButtonDblClk(message);
        return 0;
    case win::WM_MDIACTIVATE: {
        const auto activated = reinterpret_cast<win::HWND>(message->lParam);
        const auto deactivated = reinterpret_cast<win::HWND>(message->wParam);
        object->OnMdiActivate(activated == window ? 1 : 0, FindWindowObject(activated),
                              FindWindowObject(deactivated));
        return 0;
    }
    default:
        if (number >= kWmCtlColorFirst && number <= kWmCtlColorLast) {
            const win::HBRUSH brush = ThreeDControlColor(number, message->wParam, message->lParam);
            return brush != nullptr ? reinterpret_cast<win::LRESULT>(brush) : 1;
        }
        return 1;
    }
}

namespace {

win::LRESULT ObjectWindowProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                              win::LPARAM lParam, win::WNDPROC defaultProc) {
    Window* object = FindWindowObject(window);
    if (object == nullptr) {
        object = BindWindowBeingCreated(window);
    }
    if (object != nullptr) {
        WinMessage record{window, message, wParam, lParam};
        const win::LRESULT result = DispatchWindowMessage(object, &record);
        if (result != 1) {
            return result;
        }
    }
    return defaultProc(window, message, wParam, lParam);
}

} // namespace

win::LRESULT PanelWindowProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                             win::LPARAM lParam) {
    return ObjectWindowProc(window, message, wParam, lParam, win::DefWindowProc);
}

win::LRESULT ChildWindowProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                             win::LPARAM lParam) {
    return ObjectWindowProc(window, message, wParam, lParam, win::DefMDIChildProc);
}
