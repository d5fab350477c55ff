/*
 * Switches the cursor by name and keeps IsSnoozing in step with it.
 */
#include "app/BusyCursor.h"

#include "app/CustomCursor.h"

bool IsSnoozing = false;

void SnoozeCursor() {
    SetCursorByName("Snooze");
    IsSnoozing = true;
}

void WakeUpCursor() {
    SetCursorByName("WakeUp");
    IsSnoozing = false;
}
