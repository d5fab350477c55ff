#pragma once
// PALETTE.PAL, the palette the installer's backdrop is drawn with: one logical palette as the
// system keeps it, a version word (0x300), a count word (256) and 256 entries of red, green,
// blue and flags, 1028 bytes in all. Anything else is no palette.

#include <array>
#include <cstdint>
#include <string_view>

struct PaletteColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
};

using PaletteColours = std::array<PaletteColour, 256>;

// The palette of the file (a stored name); false when it is missing or no palette.
bool ReadPaletteFile(std::string_view storedName, PaletteColours* colours);
