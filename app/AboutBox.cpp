/*
 * Runs the About dialog modally over the frame window; its procedure centres the dialog as it
 * opens and ends it on OK or Cancel.
 */
#include "app/AboutBox.h"

#include "app/DialogLibrary.h"
#include "app/ProgramHandles.h"
#include "platform/Dialog.h"
#include "platform/Message.h"

void ShowAboutBox() {
    RunDialog(FrameWindow(), AboutDlgProc, "DlgAbout");
}

win::LONG_PTR AboutDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM) {
    switch (message) {
    case win::WM_INITDIALOG:
        CenterDialog(dialog);
        return win::TRUE;
    case win::WM_COMMAND: {
        const win::WORD id = win::LOWORD(wParam);
        // Esc arrives as IDCANCEL too, so it closes the box without a case of its own.
        if (id == win::IDOK || id == win::IDCANCEL) {
            win::EndDialog(dialog, id);
            return win::TRUE;
        }
        break;
    }
    default:
        break;
    }
    return win::FALSE;
}
