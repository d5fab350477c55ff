#pragma once
// The font the text tool turns into splines, kept in section FONT of zentor.ini.

#include <cstdint>

// The system's logical-font record: the face name holds at most 31 characters.
struct TextFontRecord {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    char faceName[32] = {};
};

inline constexpr int kTextFontStyleSize = 256;

TextFontRecord* GetTextFont();
// The style name kept with the font, kTextFontStyleSize bytes.
char* GetTextFontStyle();

// Missing keys take the defaults: Arial Regular, 13 pixels, weight 400.
void LoadFontSettings();
// Every field as LoadFontSettings reads it: the numbers "%d", the byte fields as signed
// bytes (238 is written -18, whose low byte it reads back), the face and style names as they
// stand. False when the file could not be written.
bool SaveFontSettings();
