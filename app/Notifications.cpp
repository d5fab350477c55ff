#include "app/Notifications.h"

#include "platform/Dialog.h"
#include "platform/Message.h"

void SetMessage(WinMessage* message, win::HWND window, win::UINT number, win::WPARAM wParam,
                win::LPARAM lParam) {
    *message = WinMessage{window, number, wParam, lParam};
}

void SetCommand(WinMessage* message, win::HWND dialog, std::uint16_t id, std::uint16_t code) {
    SetMessage(message, dialog, win::WM_COMMAND, win::MAKEWPARAM(id, code),
               reinterpret_cast<win::LPARAM>(win::GetDlgItem(dialog, id)));
}

WinMessage FromScroll(const WinMessage& scroll) {
    const auto bar = reinterpret_cast<win::HWND>(scroll.lParam);
    const auto halves = static_cast<std::uintptr_t>(scroll.wParam);
    return WinMessage{scroll.window, win::WM_COMMAND,
                      static_cast<win::WPARAM>(static_cast<win::WORD>(win::GetDlgCtrlID(bar))),
                      win::MAKELPARAM(win::HIWORD(halves), win::LOWORD(halves))};
}

std::uint16_t NotifyCode(const WinMessage& message) {
    return win::HIWORD(static_cast<std::uintptr_t>(message.wParam));
}

win::LPARAM MessageLParam(const WinMessage& message) {
    return message.lParam;
}

bool IsEditCommit(const WinMessage& message) {
    return NotifyCode(message) == EditCommitCode;
}

bool IsEditChange(const WinMessage& message) {
    return NotifyCode(message) == EditChangeCode;
}

bool IsKillFocus(const WinMessage& message) {
    return NotifyCode(message) == KillFocusCode;
}

bool IsSetFocus(const WinMessage& message) {
    return NotifyCode(message) == SetFocusCode;
}

bool IsSelChange(const WinMessage& message) {
    return NotifyCode(message) == SelChangeCode;
}

bool IsClicked(const WinMessage& message) {
    return NotifyCode(message) == ClickedCode;
}

bool IsDoubleClick(const WinMessage& message) {
    return NotifyCode(message) == DoubleClickCode;
}
