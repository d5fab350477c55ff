/*
 * Runs modal dialogs from the program's resource templates and offers their procedures help with
 * placing and closing. The preview functions and the zero stub do no work and give fixed answers.
 */
#include "app/DialogLibrary.h"

#include "app/Controls.h"
#include "app/ModalWindows.h"
#include "app/ProgramHandles.h"

#include "platform/Message.h"
#include "platform/Program.h"
#include "platform/Window.h"

win::LONG_PTR RunDialog(win::HWND owner, win::DLGPROC procedure, const char* templateName) {
    ClearMouseState();
    return win::DialogBox(win::ProgramInstance(), templateName, owner, procedure);
}

// The size given is one pixel more each way than the window's, as the program always had it.
void CenterDialog(win::HWND window) {
    win::RECT rect{};
    if (!win::GetWindowRect(window, &rect)) {
        return;
    }
    std::int16_t screenWidth = 0;
    std::int16_t screenHeight = 0;
    GetScreenSize(&screenWidth, &screenHeight);
    // For a window 400 wide on a screen area of 1024 the width becomes 401 and x is 623 / 2 = 311.
    const auto width = static_cast<std::int16_t>(rect.right - rect.left + 1);
    const auto height = static_cast<std::int16_t>(rect.bottom - rect.top + 1);
    const auto x = static_cast<std::int16_t>((screenWidth - width) / 2);
    const auto y = static_cast<std::int16_t>((screenHeight - height) / 2);
    MoveWindowTo(window, x, y, width, height);
}

void PostOk(win::HWND dialog) {
    // Posted, not sent, so the caller's message handler finishes before the dialog acts on OK.
    win::PostMessage(dialog, win::WM_COMMAND, win::MAKEWPARAM(win::IDOK, 0),
                     reinterpret_cast<win::LPARAM>(win::GetDlgItem(dialog, win::IDOK)));
}

void CloseFrameWindow() {
    // Sent, so the frame window has handled the close request when this returns.
    win::SendMessage(FrameWindow(), win::WM_CLOSE, 0, 0);
}

int AttachPreviewControl(win::HWND, std::uint16_t) {
    return 1;
}

void DetachPreviewControl(win::HWND, std::uint16_t) {}

int ReturnZeroStub() {
    return 0;
}
