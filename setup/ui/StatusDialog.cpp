// The status dialog shown while the install runs, and the message pump of the install loops,
// which stop when the user has confirmed an abort there.

#include "setup/ui/Setup.h"
#include "setup/ui/SetupTexts.h"


#include "platform/MessageBox.h"
#include "platform/MeterBar.h"
#include "platform/Window.h"

win::LONG_PTR StatusDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                            win::LPARAM) {
    switch (message) {
    case win::WM_INITDIALOG:
        TitleAndPlaceHigh(dialog);
        return win::TRUE;
    case win::WM_SHOWWINDOW:
        if (wParam) {
            win::EnableWindow(win::GetDlgItem(dialog, win::IDCANCEL), win::TRUE);
            win::SetDlgItemText(dialog, kStatusStep, "");
            win::SetDlgItemText(dialog, kStatusItem, "");
            ShowProgress(dialog, 0);
            ShowRange(dialog, 0);
        }
        return win::FALSE;
    case win::WM_COMMAND:
        if (win::LOWORD(wParam) == win::IDCANCEL || win::LOWORD(wParam) == win::IDOK) {
            // A disabled Cancel is the abort that every install loop looks for.
            if (win::MessageBox(dialog, Text(kTextAbortInstall).c_str(), Text(kCaptionSetup).c_str(),
                                win::MB_ICONQUESTION | win::MB_YESNO) == win::IDYES)
                win::EnableWindow(win::GetDlgItem(dialog, win::IDCANCEL), win::FALSE);
            return win::TRUE;
        }
        return win::FALSE;
    default:
        return win::FALSE;
    }
}

void ShowStep(win::HWND statusDialog, win::UINT textId) {
    win::SetDlgItemText(statusDialog, kStatusStep, Text(textId).c_str());
}

void ShowItem(win::HWND statusDialog, const std::string& text) {
    win::SetDlgItemText(statusDialog, kStatusItem, text.c_str());
}

void ShowProgress(win::HWND statusDialog, int position) {
    win::SendDlgItemMessage(statusDialog, kStatusMeter, win::MTR_SETPOS,
                            static_cast<win::WPARAM>(position), 0);
}

void ShowRange(win::HWND statusDialog, int range) {
    win::SendDlgItemMessage(statusDialog, kStatusMeter, win::MTR_SETRANGE,
                            static_cast<win::WPARAM>(range), 0);
}

void PumpMessages(win::HWND statusDialog) {
    win::MSG message{};
    while (win::PeekMessage(&message, nullptr, 0, 0, win::PM_REMOVE)) {
        if (message.message == win::WM_QUIT) {
            // Left for the main loop, which ends the program with it.
            win::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (statusDialog != nullptr && win::IsDialogMessage(statusDialog, &message))
            continue;
        win::TranslateMessage(&message);
        win::DispatchMessage(&message);
    }
}

bool PumpAndTestAbort(win::HWND statusDialog) {
    PumpMessages(statusDialog);
    return !win::IsWindowEnabled(win::GetDlgItem(statusDialog, win::IDCANCEL));
}
