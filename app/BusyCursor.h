#pragma once
// The busy cursor of long operations: the system hourglass over every window of the program
// until the operation ends.

extern bool IsSnoozing;

void SnoozeCursor();
void WakeUpCursor();
