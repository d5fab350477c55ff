/*
 * Stores typed settings as text in one profile file, whose path comes from SettingsFilePath. A
 * typed read turns its default into text, fetches the entry or that default through ReadIniBuffer
 * and scans the result, so stored and default values take the same path; a typed write formats its
 * value and ends in WriteIniString. The custom colours instead live in a table in memory:
 * LoadCustomColors fills it, CustomColors hands out the table itself for editing, and
 * SaveCustomColors stores it. Loading has to come before the first save, or the table's initial
 * zeros are written.
 */
#include "base/Ini.h"

#include "base/CLocale.h"
#include "base/SettingsFile.h"
#include "base/StringTable.h"

#include <cstring>

namespace {

// Gives an empty text in place of a null CStr, which the string concatenation in SettingsFilePath
// could not take.
const char* TextOf(const String& s) {
    return s.CStr() != nullptr ? s.CStr() : "";
}

std::uint32_t customColors[kCustomColorCount];

} // namespace

std::string SettingsFilePath() {
    return UserConfigDirectory() + "/" + TextOf(ResString(6));
}

std::int16_t ReadIniBuffer(const char* section, const char* key, const char* defaultValue,
                           char* buffer) {
    const std::size_t n =
        ReadProfileString(section, key, defaultValue, buffer, kIniBufferSize, SettingsFilePath());
    return n == 0 ? 1 : 0;
}

std::int16_t ReadIniString(const String& section, const String& key, const String& defaultValue,
                           String* out) {
    char buffer[kIniBufferSize];
    // The argument texts are used up before *out is assigned, so out may point to the String
    // passed as defaultValue.
    const std::int16_t empty =
        ReadIniBuffer(TextOf(section), TextOf(key), TextOf(defaultValue), buffer);
    *out = String(buffer);
    return empty;
}

namespace {

// The value read with the default's text: *out is what the text scans to, or stays as it
// was when it does not scan.
template <class T>
std::int16_t ReadIniScanned(const char* section, const char* key, const char* fallback,
                            const char* format, T* out) {
    char buffer[kIniBufferSize];
    const std::int16_t empty = ReadIniBuffer(section, key, fallback, buffer);
    T value;
    // The answer speaks only of emptiness: a text such as "abc" read with "%d" returns 0 and
    // leaves *out alone, so a caller that needs a value presets it.
    if (CLocaleScan(buffer, format, &value) == 1)
        *out = value;
    return empty;
}

} // namespace

std::int16_t ReadIniFloat(const char* section, const char* key, float defaultValue, float* out) {
    char fallback[32];
    // "%g" keeps six significant digits, so an absent key yields the default rounded to them:
    // 0.1234567 comes back as 0.123457.
    CLocaleFormat(fallback, sizeof fallback, "%g", static_cast<double>(defaultValue));
    return ReadIniScanned(section, key, fallback, "%g", out);
}

std::int16_t ReadIniShort(const char* section, const char* key, std::int16_t defaultValue,
                          std::int16_t* out) {
    char fallback[16];
    CLocaleFormat(fallback, sizeof fallback, "%hd", defaultValue);
    return ReadIniScanned(section, key, fallback, "%hd", out);
}

std::int16_t ReadIniInt(const char* section, const char* key, std::int32_t defaultValue,
                        std::int32_t* out) {
    char fallback[16];
    CLocaleFormat(fallback, sizeof fallback, "%d", defaultValue);
    return ReadIniScanned(section, key, fallback, "%d", out);
}

float ReadIniFloatValue(const char* section, const char* key, float defaultValue) {
    // Preset so that an entry whose text does not scan still gives the default, here unrounded.
    float value = defaultValue;
    ReadIniFloat(section, key, defaultValue, &value);
    return value;
}

bool ReadIniSwitch(const char* section, const char* key, bool defaultOn) {
    char buffer[kIniBufferSize];
    ReadIniBuffer(section, key, defaultOn ? "ON" : "OFF", buffer);
    // The comparison is exact, so a stored "on" or "1" reads as off even when defaultOn is true.
    return std::strcmp(buffer, "ON") == 0;
}

bool WriteIniString(const char* section, const char* key, const char* value) {
    return WriteProfileString(section, key, value, SettingsFilePath());
}

bool WriteIniEntry(const String& section, const String& key, const String& value) {
    return WriteIniString(TextOf(section), TextOf(key), TextOf(value));
}

bool WriteIniSwitch(const char* section, const char* key, bool on) {
    return WriteIniString(section, key, on ? "ON" : "OFF");
}

bool WriteIniFloat(const char* section, const char* key, float value) {
    char text[32];
    CLocaleFormat(text, sizeof text, "%g", static_cast<double>(value));
    return WriteIniString(section, key, text);
}

bool WriteIniShort(const char* section, const char* key, std::int16_t value) {
    char text[16];
    CLocaleFormat(text, sizeof text, "%hd", value);
    return WriteIniString(section, key, text);
}

bool WriteIniInt(const char* section, const char* key, std::int32_t value) {
    char text[16];
    CLocaleFormat(text, sizeof text, "%d", value);
    return WriteIniString(section, key, text);
}

namespace {

// Shared by the read and the write so that both reach the same entry; "SEG" gives "LastSEGName".
String LastFileNameKey(const char* type) {
    return CLocaleString("Last%sName", type);
}

} // namespace

String ReadLastFileName(const char* type, const String& defaultName) {
    String name;
    ReadIniString(String("FILES"), LastFileNameKey(type), defaultName, &name);
    return name;
}

bool WriteLastFileName(const char* type, const String& name) {
    return WriteIniEntry(String("FILES"), LastFileNameKey(type), name);
}

void LoadCustomColors() {
    for (int i = 0; i < kCustomColorCount; ++i) {
        const auto grey = static_cast<std::int16_t>(i * 16);
        // Each channel starts at the grey, which stands when a stored text does not scan; colour 2
        // starts at 32 in all three.
        std::int16_t red = grey;
        std::int16_t green = grey;
        std::int16_t blue = grey;
        char key[16];
        CLocaleFormat(key, sizeof key, "red%d", i);
        ReadIniShort("CUSTOMCOLORS", key, grey, &red);
        CLocaleFormat(key, sizeof key, "green%d", i);
        ReadIniShort("CUSTOMCOLORS", key, grey, &green);
        CLocaleFormat(key, sizeof key, "blue%d", i);
        ReadIniShort("CUSTOMCOLORS", key, grey, &blue);
        // Only the low byte of each 16-bit value counts: 300 gives 44 and -1 gives 255. Red 16,
        // green 32 and blue 48 pack to 0x302010.
        customColors[i] = (static_cast<std::uint32_t>(red) & 0xFF) |
                          (static_cast<std::uint32_t>(green) & 0xFF) << 8 |
                          (static_cast<std::uint32_t>(blue) & 0xFF) << 16;
    }
}

bool SaveCustomColors() {
    // One write of the file for all 48 values.
    const std::string path = SettingsFilePath();
    // Loaded before anything is set, so the colours are added to what the file already holds.
    ProfileFile file = ProfileFile::Load(path);
    for (int i = 0; i < kCustomColorCount; ++i) {
        const std::uint32_t c = customColors[i];
        const unsigned parts[3] = {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
        const char* names[3] = {"red", "green", "blue"};
        for (int p = 0; p < 3; ++p) {
            char key[16];
            char value[8];
            CLocaleFormat(key, sizeof key, "%s%d", names[p], i);
            CLocaleFormat(value, sizeof value, "%u", parts[p]);
            file.Set("CUSTOMCOLORS", key, value);
        }
    }
    return file.Save(path);
}

std::uint32_t* CustomColors() {
    return customColors;
}
