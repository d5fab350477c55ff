#include "app/Window.h"

#include "platform/Controls.h"
#include "platform/Cursor.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/Mdi.h"
#include "platform/Message.h"
#include "platform/Window.h"

namespace {

constexpr win::UINT kWmCompacting = 0x0041;

// WM_MENUSELECT flags.
constexpr win::WORD kMenuSelectSeparator = 0x0800;
constexpr win::WORD kMenuSelectSystemMenu = 0x2000;
constexpr win::WORD kMenuSelectMouse = 0x8000;

win::LRESULT SetWindowCursor(Window* object, const WinMessage* message) {
    const win::WORD hitTest = win::LOWORD(static_cast<std::uintptr_t>(message->lParam));
    const auto underCursor = reinterpret_cast<win::HWND>(message->wParam);
    if (object->WantsModeHelp() && underCursor == message->window && hitTest == win::HTCLIENT) {
        object->ShowModeHelp();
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
    const auto scrollBar = reinterpret_cast<win::HWND>(message->lParam);
    const auto scroll = static_cast<std::uintptr_t>(message->wParam);
    WinMessage command{
        message->window, win::WM_COMMAND,
        static_cast<win::WPARAM>(static_cast<win::WORD>(win::GetDlgCtrlID(scrollBar))),
        win::MAKELPARAM(win::HIWORD(scroll), win::LOWORD(scroll))};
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
        return 0;
    case win::WM_DESTROY:
        object->OnDestroy();
        return 0;
    case win::WM_MOVE:
        object->OnMove();
        return 1;
    case win::WM_SIZE:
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
        // The renderer keeps nothing yet that it could rebuild.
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
        // The control colours among them: there is no 3-D controls library to give a brush,
        // so the controls keep the system's.
        return 1;
    }
}

namespace {

win::LRESULT ObjectWindowProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                              win::LPARAM lParam, win::WNDPROC defaultProc) {
    Window* object = FindWindowObject(window);
    if (object == nullptr && window != nullptr) {
        // A window of ours that finds no object is the one its object is being created for.
        object = FindUnboundWindowObject();
        if (object != nullptr) {
            object->window = window;
        }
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
