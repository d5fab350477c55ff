#pragma once
// Formatted text in the C locale.
//
// Documents and settings write "%g", "%f" and "%hd" with '.' as the decimal point and read
// them back the same way, whatever locale the user runs (the window layer switches the
// process to the user's locale). These run the standard formatting and scanning under the
// C locale for the calling thread only, and leave the global locale alone.

#include "base/String.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#define ZENTOR_PRINTF(f, a) __attribute__((format(printf, f, a)))
#define ZENTOR_SCANF(f, a) __attribute__((format(scanf, f, a)))

// snprintf: the length the whole text needs; the buffer always ends with a NUL.
int CLocaleFormat(char* buffer, std::size_t size, const char* format, ...) ZENTOR_PRINTF(3, 4);
int CLocaleFormatV(char* buffer, std::size_t size, const char* format, std::va_list args);

// sscanf: the number of fields stored, EOF when the text ended before the first.
int CLocaleScan(const char* text, const char* format, ...) ZENTOR_SCANF(2, 3);

// fprintf: the bytes written, negative after an error.
int CLocalePrint(std::FILE* stream, const char* format, ...) ZENTOR_PRINTF(2, 3);
int CLocalePrintV(std::FILE* stream, const char* format, std::va_list args);

// The formatted text as a String, however long.
String CLocaleString(const char* format, ...) ZENTOR_PRINTF(1, 2);
