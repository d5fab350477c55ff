#pragma once
// How long operations, running on the program's one thread, look into the message queue
// for the user's request to stop. Every message they look at is taken off the queue, so a
// click or key that stops an operation does not reach the windows afterwards.

#include <cstdint>

// A click, a key other than Shift or Ctrl, or, while a drag is under way, a mouse move.
bool UserAborted();
// Whether what UserAborted looks for waits in the queue, leaving it there for the windows: for
// pacing that must not swallow the user's next click, key or move.
bool InputWaiting();
// Set while a mouse drag is under way: the mouse modes set it when a button goes down and
// clear it when it comes up.
void SetMouseAbortArmed(bool armed);
bool IsMouseAbortArmed();
// A pending Esc; any key or left click while any key aborts.
bool EscapePressed();
void SetAnyKeyAborts(bool anyKey);
// Empties the queue, painting nothing; true as soon as an Esc key-down is met.
bool WaitForEscape();
// Takes, translates and dispatches one waiting message; 0 when none waits.
int PumpOneMessage();
// Sixtieths of a second since the program started.
std::int32_t GetTicks60();
