#pragma once
// The string table: every message, caption and prompt the user sees, by 16-bit id, as the
// resource script gives them (Windows-1252 bytes).
//
// A missing id is not an error the program stops for: its text becomes "GRS Failed #<id>"
// and a line feed, so the message box shows that instead.

#include "base/String.h"

#include <cstdint>

inline constexpr int kResStringBufferSize = 256;

// The table's text, or null when the id has none.
const char* FindResString(std::uint16_t id);

// The text, cut to size - 1 bytes; 1. A missing id gives the "GRS Failed" text, which also
// goes to the debug sink, and 0.
std::int16_t LoadResBuffer(std::uint16_t id, char* buffer, int size);
// Through a buffer of kResStringBufferSize, with the same result.
std::int16_t LoadResString(std::uint16_t id, String* out);
String ResString(std::uint16_t id);
