#include "app/Polls.h"

#include "platform/Keyboard.h"
#include "platform/Message.h"

#include <chrono>

namespace {

bool mouseAbortArmed = false;
bool anyKeyAborts = false;

const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

// A quit is answered whatever is asked for; a poll must leave it for the message loop.
bool KeepQuit(const win::MSG& message) {
    if (message.message != win::WM_QUIT) {
        return false;
    }
    win::PostQuitMessage(static_cast<int>(message.wParam));
    return true;
}

bool TakeMessage(win::UINT number, win::MSG* message) {
    if (!win::PeekMessage(message, nullptr, number, number, win::PM_REMOVE)) {
        return false;
    }
    return !KeepQuit(*message);
}

bool TakeAnyMessage(win::MSG* message) {
    if (!win::PeekMessage(message, nullptr, 0, 0, win::PM_REMOVE)) {
        return false;
    }
    return !KeepQuit(*message);
}

// A message of the number waits; it stays in the queue.
bool Waiting(win::UINT number, win::MSG* message) {
    return win::PeekMessage(message, nullptr, number, number, win::PM_NOREMOVE) != win::FALSE;
}

} // namespace

bool InputWaiting() {
    win::MSG message{};
    for (const win::UINT click : {win::WM_RBUTTONDOWN, win::WM_RBUTTONDBLCLK, win::WM_NCLBUTTONDOWN,
                                  win::WM_LBUTTONDOWN, win::WM_LBUTTONDBLCLK}) {
        if (Waiting(click, &message))
            return true;
    }
    if (Waiting(win::WM_KEYDOWN, &message) && message.wParam != win::VK_SHIFT &&
        message.wParam != win::VK_CONTROL)
        return true;
    return mouseAbortArmed && Waiting(win::WM_MOUSEMOVE, &message);
}

bool UserAborted() {
    win::MSG message{};
    for (const win::UINT click : {win::WM_RBUTTONDOWN, win::WM_RBUTTONDBLCLK, win::WM_NCLBUTTONDOWN,
                                  win::WM_LBUTTONDOWN, win::WM_LBUTTONDBLCLK}) {
        if (TakeMessage(click, &message)) {
            return true;
        }
    }
    if (TakeMessage(win::WM_KEYDOWN, &message)) {
        return message.wParam != win::VK_SHIFT && message.wParam != win::VK_CONTROL;
    }
    if (!mouseAbortArmed) {
        return false;
    }
    if (TakeMessage(win::WM_LBUTTONUP, &message)) {
        // The drag ended as it should.
        mouseAbortArmed = false;
        return false;
    }
    // During a drag a move interrupts the redraw, so that the display can follow the mouse.
    return TakeMessage(win::WM_MOUSEMOVE, &message);
}

void SetMouseAbortArmed(bool armed) {
    mouseAbortArmed = armed;
}

bool IsMouseAbortArmed() {
    return mouseAbortArmed;
}

bool EscapePressed() {
    win::MSG message{};
    if (TakeMessage(win::WM_KEYDOWN, &message) &&
        (message.wParam == win::VK_ESCAPE || anyKeyAborts)) {
        return true;
    }
    return TakeMessage(win::WM_LBUTTONDOWN, &message) && anyKeyAborts;
}

void SetAnyKeyAborts(bool anyKey) {
    anyKeyAborts = anyKey;
}

bool WaitForEscape() {
    win::MSG message{};
    while (TakeAnyMessage(&message)) {
        if (message.message == win::WM_KEYDOWN && message.wParam == win::VK_ESCAPE) {
            return true;
        }
        if (message.message == win::WM_PAINT) {
            win::ValidateRect(message.hwnd, nullptr);
        }
    }
    return false;
}

int PumpOneMessage() {
    win::MSG message{};
    if (!TakeAnyMessage(&message)) {
        return 0;
    }
    win::TranslateMessage(&message);
    win::DispatchMessage(&message);
    return 1;
}

std::int32_t GetTicks60() {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - programStart);
    return static_cast<std::int32_t>(elapsed.count() * 60 / 1000);
}
