#pragma once
// The media control interface's "avivideo" device: movies played inside a window.
//
// MCI_OPEN with the device type alone opens the device itself; with a file element it opens
// the movie, which is decoded by the program's own movie reader (a file it cannot decode
// fails the open). MCI_PUT sets the rectangle the movie is drawn into (left, top, width and
// height, in the window's client coordinates), MCI_WINDOW the window. MCI_PLAY draws every
// frame into the window's surface in that rectangle at the movie's rate, from a timer of the
// message loop; with MCI_WAIT it returns when the movie ends, running the messages meanwhile,
// and with MCI_NOTIFY it posts MM_MCINOTIFY to the callback window at the end
// (MCI_NOTIFY_SUCCESSFUL), or when a stop or a new play cuts it short (MCI_NOTIFY_ABORTED,
// MCI_NOTIFY_SUPERSEDED); its lParam is the device. MCI_STOP keeps the frame shown, MCI_CLOSE
// forgets the movie.

#include "platform/WinTypes.h"

namespace win {

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_WINDOW = 0x0841;
constexpr UINT MCI_PUT = 0x0842;

constexpr DWORD MCI_NOTIFY = 0x00000001;
constexpr DWORD MCI_WAIT = 0x00000002;
constexpr DWORD MCI_FROM = 0x00000004;
constexpr DWORD MCI_TO = 0x00000008;
constexpr DWORD MCI_OPEN_ELEMENT = 0x00000200;
constexpr DWORD MCI_OPEN_TYPE = 0x00002000;
constexpr DWORD MCI_DGV_RECT = 0x00010000;
constexpr DWORD MCI_DGV_PUT_DESTINATION = 0x00040000;
constexpr DWORD MCI_DGV_WINDOW_HWND = 0x00010000;

constexpr UINT MM_MCINOTIFY = 0x03B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;

constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
constexpr MCIERROR MCIERR_OUT_OF_MEMORY = 264;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = 274;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = 275;
constexpr MCIERROR MCIERR_INVALID_FILE = 296;

struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback;
};

struct MCI_DGV_OPEN_PARMS {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
    DWORD dwStyle;
    HWND hWndParent;
};

struct MCI_DGV_RECT_PARMS {
    DWORD_PTR dwCallback;
    RECT rc;
};

struct MCI_DGV_WINDOW_PARMS {
    DWORD_PTR dwCallback;
    HWND hWnd;
    UINT nCmdShow;
    LPSTR lpstrText;
};

struct MCI_DGV_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};

// `parameters` points at the command's record; the device id goes out in MCI_OPEN's.
MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);
// The text of an error; FALSE for an unknown one (the buffer then holds a general text).
BOOL mciGetErrorString(MCIERROR error, LPSTR text, UINT length);

} // namespace win
