#pragma once
// The notification codes of a WM_COMMAND: the high word of wParam, with the control id in
// the low word and the control's window in lParam.

#include "app/Window.h"

#include <cstdint>

// The program's own code: the user changed an edit box's text and left it.
inline constexpr std::uint16_t EditCommitCode = 0x401;
inline constexpr std::uint16_t EditChangeCode = 0x300;
inline constexpr std::uint16_t KillFocusCode = 0x200;
inline constexpr std::uint16_t SetFocusCode = 0x100;
// A list or combo selection changed, or a tool button was clicked with the right button.
inline constexpr std::uint16_t SelChangeCode = 1;
// A button click or a menu command.
inline constexpr std::uint16_t ClickedCode = 0;
inline constexpr std::uint16_t DoubleClickCode = 2;

// Runs the command of a WM_COMMAND as run(command id, notification code). A drawn button's
// right click (code 1) runs as the command's right-button variant: MouseKeyState's right bit
// is set for the run and cleared after it. The run may close the window that handles it.
template <class Run> void RunCommandMessage(const WinMessage* message, Run run) {
    const auto command = static_cast<std::uint16_t>(message->wParam & 0xFFFF);
    const auto code = static_cast<std::uint16_t>((message->wParam >> 16) & 0xFFFF);
    const bool rightClick = code == SelChangeCode;
    if (rightClick)
        MouseKeyState |= kMouseRight;
    run(command, code);
    if (rightClick)
        MouseKeyState &= static_cast<std::uint16_t>(~kMouseRight);
}
