#pragma once
// Two outlets for what is not meant for a message box: the optional error log, into which
// the renderer and the loaders append what went wrong with the time, and the debug sink
// for internal diagnostics, which discards them.

#include "base/String.h"

#include <cstdint>

// Appends "message     time" to the file ERROR in the current project directory while the
// log is switched on; nothing happens when the file cannot be opened.
void LogError(const String& message);
void LogErrorText(const char* text);

void EnableErrorLog();
void DisableErrorLog();
bool IsErrorLogEnabled();

// Logs the bytes the counted heap holds.
void LogMemoryTotal();

// The debug sink: accepted and discarded.
void DebugTrace(String message);
void DebugTraceValue(std::int32_t value);
