#include "app/Notifications.h"

#include "platform/Dialog.h"
#include "platform/Message.h"

void WinMessage::Set(win::HWND toWindow, win::UINT number, win::WPARAM w, win::LPARAM l) {
    *this = WinMessage{toWindow, number, w, l};
}

void WinMessage::SetCommand(win::HWND dialog, std::uint16_t id, std::uint16_t code) {
    Set(dialog, win::WM_COMMAND, win::MAKEWPARAM(id, code),
        reinterpret_cast<win::LPARAM>(win::GetDlgItem(dialog, id)));
}

WinMessage WinMessage::FromScroll(const WinMessage& scroll) {
    const auto bar = reinterpret_cast<win::HWND>(scroll.lParam);
    const auto halves = static_cast<std::uintptr_t>(scroll.wParam);
    return WinMessage{scroll.window, win::WM_COMMAND,
                      static_cast<win::WPARAM>(static_cast<win::WORD>(win::GetDlgCtrlID(bar))),
                      win::MAKELPARAM(win::HIWORD(halves), win::LOWORD(halves))};
}

std::uint16_t WinMessage::NotifyCode() const {
    return win::HIWORD(static_cast<std::uintptr_t>(wParam));
}

bool WinMessage::IsEditCommit() const {
    return NotifyCode() == EditCommitCode;
}

bool WinMessage::IsEditChange() const {
    return NotifyCode() == EditChangeCode;
}

bool WinMessage::IsKillFocus() const {
    return NotifyCode() == KillFocusCode;
}

bool WinMessage::IsSetFocus() const {
    return NotifyCode() == SetFocusCode;
}

bool WinMessage::IsSelChange() const {
    return NotifyCode() == SelChangeCode;
}

bool WinMessage::IsClicked() const {
    return NotifyCode() == ClickedCode;
}

bool WinMessage::IsDoubleClick() const {
    return NotifyCode() == DoubleClickCode;
}
