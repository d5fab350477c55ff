/*
 * Keeps a region of client pixels that still need painting in each window record, with functions
 * that grow, shrink and report it. Additions end in Invalidate, which merges them into the record
 * and passes them to the client widget. Validation takes areas out of the record again.
 * UpdateWindow sends WM_PAINT at once if the region is not empty and the window is shown.
 */
#include "platform/Paint.h"

#include "platform/Message.h"
#include "platform/Placement.h"
#include "platform/Rects.h"

namespace win::detail {

namespace {

QRect ClientBounds(const WindowRecord& record) {
    RECT client = ClientAreaOf(record);
    return QRect(0, 0, Width(client), Height(client));
}

} // namespace

void Invalidate(WindowRecord& record, const QRegion& region, bool erase) {
    QRegion added = region & ClientBounds(record);
    if (added.isEmpty())
        return;
    record.update += added;
    // An erase request stays pending: a later call with erase false does not cancel it.
    record.erase = record.erase || erase;
    if (record.client != nullptr)
        record.client->update(added);
}

void InvalidateAll(WindowRecord& record, bool erase) {
    Invalidate(record, ClientBounds(record), erase);
}

void RepaintAfterResize(WindowRecord& record, int oldWidth, int oldHeight, bool stateChanged) {
    QRect bounds = ClientBounds(record);
    // Drops what now lies outside. A minimized window has an empty client area, so nothing stays
    // pending.
    record.update &= bounds;
    UINT classStyle = record.windowClass != nullptr ? record.windowClass->info.style : 0;
    bool whole = stateChanged || ((classStyle & CS_HREDRAW) && bounds.width() != oldWidth) ||
                 ((classStyle & CS_VREDRAW) && bounds.height() != oldHeight);
    // Growing from 100x50 to 120x50 without a full redraw adds only the 20x50 strip at x = 100;
    // shrinking adds nothing.
    if (whole)
        InvalidateAll(record);
    else
        Invalidate(record, QRegion(bounds) - QRegion(0, 0, oldWidth, oldHeight), true);
}

} // namespace win::detail

namespace win {

using namespace detail;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (window == nullptr) {
        // The rectangle is then read in the client coordinates of each window in turn.
        for (HWND each : AllWindows())
            InvalidateRect(each, rect, erase);
        return TRUE;
    }
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return FALSE;
    if (rect == nullptr)
        InvalidateAll(*record, erase != FALSE);
    else
        Invalidate(*record, ToQRect(*rect), erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return FALSE;
    if (rect == nullptr) {
        record->update = QRegion();
        record->erase = false;
    } else {
        record->update -= ToQRect(*rect);
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return FALSE;
    // A RECT's right edge is exclusive while QRect::right() is left + width - 1, so edges are
    // summed: left 10, width 5 gives 15.
    QRect bounds = record->update.boundingRect();
    if (rect != nullptr)
        *rect = bounds.isEmpty() ? RECT{0, 0, 0, 0}
                                 : RECT{bounds.left(), bounds.top(), bounds.left() + bounds.width(),
                                        bounds.top() + bounds.height()};
    return bounds.isEmpty() ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND window) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return FALSE;
    if (!record->update.isEmpty() && IsShown(window))
        SendMessage(window, WM_PAINT, 0, 0);
    return TRUE;
}

} // namespace win
