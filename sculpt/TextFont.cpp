#include "sculpt/TextFont.h"

#include "base/Ini.h"

#include <cstring>

namespace {

TextFontRecord TextFont;
char TextFontStyle[kTextFontStyleSize] = {};

// The byte fields are stored as 16-bit numbers; their low byte is the value.
std::uint8_t ReadByteField(const char* key, std::int16_t defaultValue) {
    std::int16_t value = defaultValue;
    ReadIniShort("FONT", key, defaultValue, &value);
    return static_cast<std::uint8_t>(value & 0xFF);
}

// A byte field as the signed byte it is stored as.
bool WriteByteField(const char* key, std::uint8_t value) {
    return WriteIniInt("FONT", key, static_cast<std::int8_t>(value));
}

} // namespace

TextFontRecord* GetTextFont() {
    return &TextFont;
}

char* GetTextFontStyle() {
    return TextFontStyle;
}

void LoadFontSettings() {
    ReadIniInt("FONT", "Height", -13, &TextFont.height);
    ReadIniInt("FONT", "Width", 0, &TextFont.width);
    ReadIniInt("FONT", "Escapement", 0, &TextFont.escapement);
    ReadIniInt("FONT", "Orientation", 0, &TextFont.orientation);
    ReadIniInt("FONT", "Weight", 400, &TextFont.weight);
    TextFont.italic = ReadByteField("Italic", 0);
    TextFont.underline = ReadByteField("Underline", 0);
    TextFont.strikeOut = ReadByteField("Strikeout", 0);
    TextFont.charSet = ReadByteField("Charset", 0);
    TextFont.outPrecision = ReadByteField("Outprecision", 3);
    TextFont.clipPrecision = ReadByteField("Clipprecision", 2);
    TextFont.quality = ReadByteField("Quality", 1);
    TextFont.pitchAndFamily = ReadByteField("Pitchandfamily", 18);
    char buffer[kIniBufferSize] = {};
    ReadIniBuffer("FONT", "Facename", "Arial", buffer);
    std::strncpy(TextFont.faceName, buffer, sizeof TextFont.faceName - 1);
    TextFont.faceName[sizeof TextFont.faceName - 1] = '\0';
    ReadIniBuffer("FONT", "Style", "Regular", TextFontStyle);
}

bool SaveFontSettings() {
    bool written = WriteIniInt("FONT", "Height", TextFont.height);
    written &= WriteIniInt("FONT", "Width", TextFont.width);
    written &= WriteIniInt("FONT", "Escapement", TextFont.escapement);
    written &= WriteIniInt("FONT", "Orientation", TextFont.orientation);
    written &= WriteIniInt("FONT", "Weight", TextFont.weight);
    written &= WriteByteField("Italic", TextFont.italic);
    written &= WriteByteField("Underline", TextFont.underline);
    written &= WriteByteField("Strikeout", TextFont.strikeOut);
    written &= WriteByteField("Charset", TextFont.charSet);
    written &= WriteByteField("Outprecision", TextFont.outPrecision);
    written &= WriteByteField("Clipprecision", TextFont.clipPrecision);
    written &= WriteByteField("Quality", TextFont.quality);
    written &= WriteByteField("Pitchandfamily", TextFont.pitchAndFamily);
    written &= WriteIniString("FONT", "Facename", TextFont.faceName);
    written &= WriteIniString("FONT", "Style", TextFontStyle);
    return written;
}
