#pragma once
// Numbers as text, in the forms the C library gives them in the C locale, byte for byte:
// "%g", "%.Ng" and "%f" of a float, integers, and strtof and strtol (base 10) for reading.
// The documents write and read hundreds of thousands of numbers, and the library's
// formatted forms cost several times more than these.

#include <cstddef>

// Room enough for any number these write ("%f" of the largest float takes 47).
inline constexpr std::size_t kNumberTextMax = 64;

// Each writes at `out` and returns the end of what it wrote; nothing ends it with a NUL.
char* FormatG(char* out, float value);                // "%g"
char* FormatG(char* out, float value, int precision); // "%.<precision>g"
char* FormatF(char* out, float value);                // "%f"
char* FormatInt(char* out, long value);               // "%d", "%ld", "%hd"

// As strtof and strtol (base 10) read a number in the C locale: the value, and the end of
// what was read, which is `text` itself when it does not start with a number.
const char* ParseFloat(const char* text, float* value);
const char* ParseLong(const char* text, long* value);
