/*
 * Gives the default answers to window messages, with 0 for those it has no case for and for
 * windows that no longer exist. Text messages work on the record's text, while painting goes
 * through BeginPaint, which sends WM_ERASEBKGND back to the window. Closing travels in steps, from
 * Alt+F4 to WM_SYSCOMMAND to WM_CLOSE to DestroyWindow, and each message passes through the
 * window's own procedure first, which can stop it there.
 */
#include "platform/Cursor.h"
#include "platform/GdiObjects.h"
#include "platform/HostWidgets.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/ProgramText.h"
#include "platform/Window.h"
#include "platform/WindowRecord.h"

#include <algorithm>
#include <cstring>

namespace win {

namespace {

using namespace detail;

constexpr LPARAM kAltDown = LPARAM{1} << 29;

// The parent may claim the cursor first; over the client area the class cursor shows.
LRESULT SetDefaultCursor(const WindowRecord& record, WPARAM wParam, LPARAM lParam) {
    // A parent that also uses this default asks its own parent in turn, so the outermost window
    // decides first. A nonzero answer ends the search.
    if (record.IsChild() && IsWindow(record.parent) &&
        SendMessage(record.parent, WM_SETCURSOR, wParam, lParam))
        return TRUE;
    // Outside the client area the cursor is left as it is, yet the message counts as handled.
    if (LOWORD(static_cast<std::uintptr_t>(lParam)) != HTCLIENT)
        return TRUE;
    const WindowRecord* current = Lookup(record.handle);
    HCURSOR cursor = current != nullptr && current->windowClass != nullptr
                         ? current->windowClass->info.hCursor
                         : nullptr;
    if (cursor == nullptr)
        return FALSE;
    SetCursor(cursor);
    return TRUE;
}

// A window never drawn on has no surface to erase: its widget shows the background itself.
LRESULT DefaultPaint(HWND window) {
    if (WindowSurface(window, false) == nullptr) {
        // Nothing is drawn, but the window must still be marked as painted or its update region
        // would remain.
        ValidateRect(window, nullptr);
        return 0;
    }
    PAINTSTRUCT paint;
    // The pair does all the work: BeginPaint validates the window and has the background erased.
    if (BeginPaint(window, &paint) != nullptr)
        EndPaint(window, &paint);
    return 0;
}

LRESULT EraseBackground(const WindowRecord& record, HDC dc) {
    HBRUSH brush = record.windowClass != nullptr ? record.windowClass->info.hbrBackground : nullptr;
    // Answering 0 for a class without a brush leaves fErase set in BeginPaint.
    if (brush == nullptr)
        return 0;
    RECT client;
    GetClientRect(record.handle, &client);
    FillRect(dc, &client, brush);
    return 1;
}

void SetText(WindowRecord& record, LPCSTR text) {
    // An integer resource is a number in a pointer's place and cannot be read as text, so it gives
    // an empty title, as null does.
    record.text = text != nullptr && !IS_INTRESOURCE(text) ? text : "";
    ApplyTitle(record);
}

} // namespace

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        if (const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam))
            SetText(*record, create->lpszName);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_SETTEXT:
        SetText(*record, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return CopyTextOut(record->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(record->text.size());
    case WM_PAINT:
        return DefaultPaint(window);
    case WM_ERASEBKGND:
        return EraseBackground(*record, reinterpret_cast<HDC>(wParam));
    case WM_SETCURSOR:
        return SetDefaultCursor(*record, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window))
            SetFocus(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command: 0xF063 is masked to 0xF060, which is
        // SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(window, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Closes the top-level window even when a child has the focus. Posting lets the key
        // message finish before the window starts to go.
        if (wParam == VK_F4 && (lParam & kAltDown))
            PostMessage(TopLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    default:
        return 0;
    }
}

} // namespace win
