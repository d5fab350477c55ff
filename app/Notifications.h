#pragma once
// Building WinMessage records and reading the notification code of a WM_COMMAND: the high
// word of wParam, with the control id in the low word and the control's window in lParam.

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

void SetMessage(WinMessage* message, win::HWND window, win::UINT number, win::WPARAM wParam,
                win::LPARAM lParam);
// A WM_COMMAND to the dialog from its control with the id.
void SetCommand(WinMessage* message, win::HWND dialog, std::uint16_t id, std::uint16_t code);
// The WM_COMMAND a scroll message stands for: wParam the scroll bar's id, lParam the
// position in the low word and the scroll code in the high word.
WinMessage FromScroll(const WinMessage& scroll);

std::uint16_t NotifyCode(const WinMessage& message);
win::LPARAM MessageLParam(const WinMessage& message);

bool IsEditCommit(const WinMessage& message);
bool IsEditChange(const WinMessage& message);
bool IsKillFocus(const WinMessage& message);
bool IsSetFocus(const WinMessage& message);
bool IsSelChange(const WinMessage& message);
bool IsClicked(const WinMessage& message);
bool IsDoubleClick(const WinMessage& message);
