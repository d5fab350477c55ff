#pragma once
// Modal dialogs from the dialog templates of the resources, and the calls a dialog
// procedure makes on its controls.
//
// A template gives the dialog's client size and its controls' places in dialog units: a
// quarter of the layer font's average character width across, an eighth of its height
// down. DialogBox disables the owner, makes the dialog and its controls, sends
// WM_INITDIALOG, and runs a message loop of its own until EndDialog; Tab and Shift+Tab move
// between the WS_TABSTOP controls, Enter presses the default button (or the push button
// that has the focus), Esc presses IDCANCEL, and closing the window does the same. Dialogs
// may nest.

#include "platform/Controls.h"
#include "platform/Message.h"
#include "platform/WinTypes.h"

namespace win {

constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Answers TRUE for a message it handled; FALSE hands it to the default dialog processing.
// For WM_INITDIALOG, TRUE asks the layer to focus the first tab stop.
using DLGPROC = LONG_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// `templateName` is a name or MAKEINTRESOURCE(number). Answers the EndDialog value, or -1
// when the dialog cannot be made.
LONG_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam);
LONG_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure);
// A modeless dialog: made, given WM_INITDIALOG and shown when its template has WS_VISIBLE,
// then left to the caller's message loop (which hands its messages to IsDialogMessage) until
// the caller destroys it. Null when it cannot be made.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                       LPARAM initParam);
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure);
BOOL EndDialog(HWND dialog, LONG_PTR result);
// What a dialog's message loop does with a message: dialog keys for a message to the dialog
// or its controls; FALSE for any other message, which the caller dispatches itself.
BOOL IsDialogMessage(HWND dialog, MSG* message);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int bufferSize);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `checkId` and unchecks every other button from `firstId` to `lastId`.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
// The next (or previous) WS_TABSTOP control that is visible and enabled, wrapping around.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels, for the dialog's font.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The layer font's base units: the average width in the low word, the height in the high.
LONG GetDialogBaseUnits();

// The selection of a list box of names: "[name]" is a directory and gives "name\", a
// directory of the file dialog's directory list gives its full name and '\'; both answer
// TRUE. A file name answers FALSE and gains a '.' when it has no extension.
BOOL DlgDirSelectEx(HWND dialog, LPSTR buffer, int bufferSize, int listId);

} // namespace win
