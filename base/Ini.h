#pragma once
// The program's settings in zentor.ini.
//
// The file lies in the user's configuration folder under the name of string 6, looked up on
// every access; nothing is cached, so a value written is what the next read sees. Values are
// text: floats "%g", 16-bit integers "%hd", 32-bit integers "%d", switches "ON" or "OFF",
// always in the C locale.
//
// The reads answer 1 when the text obtained is empty (even when that is the value), else 0;
// an absent key yields the default. The writes answer whether the file was written.

#include "base/String.h"

#include <cstdint>
#include <string>

inline constexpr int kIniBufferSize = 256;

// The host path of zentor.ini.
std::string SettingsFilePath();

std::int16_t ReadIniString(const String& section, const String& key, const String& defaultValue,
                           String* out);
// buffer holds kIniBufferSize bytes; at most 255 characters of the value are read.
std::int16_t ReadIniBuffer(const char* section, const char* key, const char* defaultValue,
                           char* buffer);
// The default goes in as its "%g" text. A text that does not scan leaves *out as it was.
std::int16_t ReadIniFloat(const char* section, const char* key, float defaultValue, float* out);
std::int16_t ReadIniShort(const char* section, const char* key, std::int16_t defaultValue,
                          std::int16_t* out);
std::int16_t ReadIniInt(const char* section, const char* key, std::int32_t defaultValue,
                        std::int32_t* out);
// ReadIniFloat as a value, in the form the memory limit's start-up reader takes.
float ReadIniFloatValue(const char* section, const char* key, float defaultValue);

// A switch is on only when its text is exactly "ON".
bool ReadIniSwitch(const char* section, const char* key, bool defaultOn);

bool WriteIniEntry(const String& section, const String& key, const String& value);
bool WriteIniString(const char* section, const char* key, const char* value);
bool WriteIniSwitch(const char* section, const char* key, bool on);
bool WriteIniFloat(const char* section, const char* key, float value);
bool WriteIniShort(const char* section, const char* key, std::int16_t value);
bool WriteIniInt(const char* section, const char* key, std::int32_t value);

// The last file name chosen for a file type (a three-letter code such as SEG), in section
// FILES under "Last" + type + "Name".
String ReadLastFileName(const char* type, const String& defaultName);
bool WriteLastFileName(const char* type, const String& name);

// The sixteen custom colours of the colour chooser, red in the low byte, then green and
// blue; kept for the life of the program in section CUSTOMCOLORS.
inline constexpr int kCustomColorCount = 16;
// Reads keys red%d, green%d and blue%d as 16-bit values, each taken as one byte; colour i
// defaults to grey i x 16.
void LoadCustomColors();
// Writes the three bytes of each colour with "%u".
bool SaveCustomColors();
// The table handed to the colour chooser.
std::uint32_t* CustomColors();
