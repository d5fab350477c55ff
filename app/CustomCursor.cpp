/*
 * Keeps the one custom cursor handle of the program and puts cursors on screen. Both setters drop
 * the handle held so far before they store the next, then show the result through
 * ShowCursorHandle.
 */
#include "app/CustomCursor.h"

#include "platform/Cursor.h"
#include "platform/Program.h"

#include <cstring>

namespace {

win::HCURSOR customCursor = nullptr;

void DestroyCustomCursor() {
    if (customCursor != nullptr) {
        win::DestroyCursor(customCursor);
        customCursor = nullptr;
    }
}

} // namespace

win::HCURSOR GetCustomCursor() {
    return customCursor;
}

// Takes the handle over: a later change of cursor destroys it, so the caller must not destroy it
// as well.
void SetCustomCursor(win::HCURSOR cursor) {
    // The same handle again must not destroy what it is about to keep.
    if (cursor != customCursor) {
        DestroyCustomCursor();
    }
    customCursor = cursor;
    ShowCursorHandle(cursor != nullptr ? cursor : win::LoadCursor(nullptr, win::IDC_ARROW));
}

void SetCursorByName(const char* name) {
    DestroyCustomCursor();
    if (std::strcmp(name, "WakeUp") == 0) {
        // The custom cursor was already set to null above, so only the arrow is left to show.
        ShowCursorHandle(win::LoadCursor(nullptr, win::IDC_ARROW));
        return;
    }
    if (std::strcmp(name, "Snooze") == 0) {
        customCursor = win::LoadCursor(nullptr, win::IDC_WAIT);
    } else {
        customCursor = win::LoadCursor(win::ProgramInstance(), name);
    }
    ShowCursorHandle(customCursor);
}

void ShowCursorHandle(win::HCURSOR cursor) {
    win::SetCursor(cursor);
}
