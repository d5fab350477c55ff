#pragma once
// Texts inside the program are Windows-1252 bytes, as the documents store them; the file
// system and the resource script speak UTF-8. These convert at that boundary.

#include <string>
#include <string_view>

// Every byte has a character: the five bytes Windows-1252 leaves undefined stand for the
// control characters of the same value, so that no name is lost on its way out.
std::string Windows1252ToUtf8(std::string_view text);
// The Unicode character of one byte, by the same rule.
char32_t Windows1252Character(unsigned char byte);

// A character Windows-1252 cannot hold, and a byte that is not valid UTF-8, become '?';
// `lossless` (when given) says whether that never happened.
std::string Utf8ToWindows1252(std::string_view text, bool* lossless = nullptr);
