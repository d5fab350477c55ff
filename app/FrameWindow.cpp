/*
 * Runs the main MDI window, from creating its client area to posting the quit message.
 * FrameWndProc sorts the messages, and the presence of an active window object decides where
 * commands and keys go: to that window, or to the small start menu handled here. Messages that are
 * not used up go on to DefFrameProc, which needs the client window stored during WM_CREATE.
 * Closing first passes RunExitSequence; a refusal there keeps the frame open, otherwise the
 * default handling destroys it and WM_DESTROY follows.
 */
#include "app/FrameWindow.h"

#include "app/AboutBox.h"
#include "app/Controls.h"
#include "app/CustomCursor.h"
#include "app/DialogLibrary.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/PanelPlacement.h"
#include "app/ProgramHandles.h"
#include "app/Window.h"
#include "app/WindowHelp.h"
#include "choreography/Choreography.h"
#include "choreography/ui/DirectionWindow.h"

#include "platform/Keyboard.h"
#include "platform/Mdi.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kNewCommand = 1998;
constexpr std::uint16_t kOpenCommand = 1996;
constexpr std::uint16_t kGlobalPreferencesCommand = 1968;
constexpr std::uint16_t kExitCommand = 1990;
constexpr std::uint16_t kContentsCommand = 1974;
constexpr std::uint16_t kUsingHelpCommand = 1972;
constexpr std::uint16_t kAboutCommand = 1980;
// The ids 10701 and 10702 run the same cases as 1998 and 1996, and the direction window is sent
// the 1998 or 1996 form either way.
constexpr std::uint16_t kNewButton = 10701;
constexpr std::uint16_t kOpenButton = 10702;

constexpr win::DWORD kMdiClientStyle = 0x52000000; // child, visible, clip-children
constexpr win::UINT kWmSysColorChange = 0x0015;
constexpr win::WORD kMenuMouseSelect = 0x8000;
constexpr win::WORD kMenuSystem = 0x2000;
constexpr win::WORD kMenuSeparator = 0x0800;

win::LRESULT DefaultFrame(win::HWND window, win::UINT message, win::WPARAM wParam,
                          win::LPARAM lParam) {
    return win::DefFrameProc(window, MdiClientWindow(), message, wParam, lParam);
}

// The viewer call comes in as a parameter, so contents and help on help share one file id and one
// failure message.
void ShowHelp(bool (*show)(std::uint16_t)) {
    if (!show(kHelpFileNameId)) {
        ShowHelpFailure();
    }
}

// The commands of "MenuInit"; false for every other id. New and Open are the direction
// window's, run on an object of its class that has no window.
bool RunStartMenuCommand(std::uint16_t command) {
    switch (command) {
    case kNewCommand:
    case kNewButton: {
        DirectionWindow direction;
        direction.SendCommand(kNewCommand);
        return true;
    }
    case kOpenCommand:
    case kOpenButton: {
        DirectionWindow direction;
        direction.SendCommand(kOpenCommand);
        return true;
    }
    case kGlobalPreferencesCommand:
        RunDialog(FrameWindow(), GlobalSettingsDlgProc, "DlgGlobalSettings");
        return true;
    case kExitCommand:
        CloseFrameWindow();
        return true;
    case kContentsCommand:
        ShowHelp(ShowHelpContents);
        return true;
    case kUsingHelpCommand:
        ShowHelp(ShowHelpOnHelp);
        return true;
    case kAboutCommand:
        ShowAboutBox();
        return true;
    default:
        return false;
    }
}

// The frame handle is stored first because WM_CREATE arrives before CreateWindow has returned it
// to its caller. The client starts with zero size; DefFrameProc fits it to the frame when WM_SIZE
// falls through to the default case.
win::LRESULT OnFrameCreate(win::HWND window) {
    SetFrameWindow(window);
    win::CLIENTCREATESTRUCT create{nullptr, kFirstMdiChildId};
    const win::HWND client = win::CreateWindow(
        MdiClientClassName(), nullptr, kMdiClientStyle, 0, 0, 0, 0, window,
        reinterpret_cast<win::HMENU>(std::uintptr_t{kMdiClientId}), AppInstance(), &create);
    SetMdiClientWindow(client);
    return 0;
}

// An active window object shuts the start menu out altogether: even when the MDI child is no
// longer a window, the command goes only to the default handling.
win::LRESULT OnFrameCommand(win::HWND window, win::WPARAM wParam, win::LPARAM lParam) {
    if (ActiveWindowObject() != nullptr) {
        if (win::IsWindow(ActiveMdiChild())) {
            win::SendMessage(ActiveMdiChild(), win::WM_COMMAND, wParam, lParam);
        }
        // Passed on whatever the child did with it, since DefFrameProc acts on the ids from
        // kFirstMdiChildId up that pick a child window.
        return DefaultFrame(window, win::WM_COMMAND, wParam, lParam);
    }
    if (RunStartMenuCommand(win::LOWORD(wParam))) {
        return 0;
    }
    return DefaultFrame(window, win::WM_COMMAND, wParam, lParam);
}

// Without a document window F1 still opens the contents, as the Help menu says; help mode
// (Shift+F1) needs a document window.
void OnStartKeyDown(win::WPARAM virtualKey) {
    // The high bit of GetKeyState means the key is down, so F1 with Shift held does nothing here.
    if (virtualKey == win::VK_F1 && (win::GetKeyState(win::VK_SHIFT) & 0x8000) == 0) {
        RunStartMenuCommand(kContentsCommand);
    }
}

void OnMenuSelect(win::WPARAM wParam) {
    const win::WORD flags = win::HIWORD(wParam);
    // Only a mouse selection of an ordinary item passes, such as flags 0x8080. When a menu closes
    // Windows sends 0xFFFF, and 0xFFFF & 0x2800 is not zero, so that message stops here too.
    if ((flags & kMenuMouseSelect) == 0 || (flags & (kMenuSystem | kMenuSeparator)) != 0) {
        return;
    }
    Window help;
    help.OnMenuSelect(wParam);
}

} // namespace

// A modified choreography asks through CanClose in any case; changed figures alone ask only while
// at least one MDI child exists. Without a direction window there is no question, and just the
// window state is saved.
bool RunExitSequence() {
    if (DirectionWindow* direction = FindDirectionWindow(); direction != nullptr) {
        ChoreographyRecord* scene = GetChoreography();
        if ((ChoreographyChanged & kChoreographyModified) != 0) {
            if (!direction->CanClose()) {
                return false;
            }
        } else if (AnyFigureChanged(scene->Figures) && GetMdiChildCount() != 0) {
            if (!direction->CanClose()) {
                return false;
            }
        }
        // Both change marks are cleared before the windows close, so code that runs during the
        // closing finds neither set. Only this one bit goes; the others in ChoreographyChanged
        // stay.
        ChoreographyChanged &= static_cast<std::uint8_t>(~kChoreographyModified);
        ClearFiguresChanged(scene->Figures);
        CloseAllDocumentWindows();
    }
    SaveWindowState();
    return true;
}

// A frame that overlaps the screen at all is left alone. On a 1024 by 768 screen, a frame at left
// 1100, top 100, right 1900, bottom 700 is 800 by 600, so left is clamped to 224 and top stays
// 100.
void MoveFrameOntoScreen() {
    win::WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!win::GetWindowPlacement(FrameWindow(), &placement)) {
        return;
    }
    std::int16_t screenWidth = 0;
    std::int16_t screenHeight = 0;
    GetScreenSize(&screenWidth, &screenHeight);
    win::RECT& rect = placement.rcNormalPosition;
    if (rect.right > 0 && rect.bottom > 0 && rect.left < screenWidth && rect.top < screenHeight) {
        return;
    }
    // The size is cut to the screen first, which keeps the upper bounds of the two clamps below
    // from going under zero.
    const int width = std::min<int>(rect.right - rect.left, screenWidth);
    const int height = std::min<int>(rect.bottom - rect.top, screenHeight);
    const int left = std::clamp<int>(rect.left, 0, screenWidth - width);
    const int top = std::clamp<int>(rect.top, 0, screenHeight - height);
    rect = win::RECT{left, top, left + width, top + height};
    win::SetWindowPlacement(FrameWindow(), &placement);
}

win::LRESULT FrameWndProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                          win::LPARAM lParam) {
    switch (message) {
    case win::WM_CREATE:
        return OnFrameCreate(window);
    case win::WM_DESTROY:
        // Help is closed while the frame handle still exists, since the quit call passes that
        // handle.
        CloseHelp(kHelpFileNameId);
        win::PostQuitMessage(0);
        return 0;
    case win::WM_CLOSE:
    case win::WM_QUERYENDSESSION:
        // Answering 0 stops the close, and for WM_QUERYENDSESSION it refuses the end of the
        // session.
        if (!RunExitSequence()) {
            return 0;
        }
        return DefaultFrame(window, message, wParam, lParam);
    case win::WM_SETCURSOR:
        // The message ends here when a custom cursor is set, as the default handling would put the
        // class cursor back.
        if (const win::HCURSOR cursor = GetCustomCursor(); cursor != nullptr) {
            ShowCursorHandle(cursor);
            return 0;
        }
        return DefaultFrame(window, message, wParam, lParam);
    case kWmSysColorChange:
        // The 3-D look is the layer's own and follows the system colours by itself.
        return 0;
    case win::WM_KEYDOWN:
        if (Window* active = ActiveWindowObject(); active != nullptr) {
            active->HandleKeyDown(static_cast<std::uint16_t>(wParam));
        } else {
            OnStartKeyDown(wParam);
        }
        return 0;
    case win::WM_KEYUP:
        if (Window* active = ActiveWindowObject(); active != nullptr) {
            active->HandleKeyUp(static_cast<std::uint16_t>(wParam));
        }
        return 0;
    case win::WM_COMMAND:
        return OnFrameCommand(window, wParam, lParam);
    case win::WM_MENUSELECT:
        OnMenuSelect(wParam);
        return DefaultFrame(window, message, wParam, lParam);
    default:
        return DefaultFrame(window, message, wParam, lParam);
    }
}
