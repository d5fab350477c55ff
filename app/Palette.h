#pragma once
// The program palette: 236 colours that every window realizes before it draws, 20 greys and
// a 6 x 6 x 6 colour cube, each entry kept apart from the others.

#include "platform/Gdi.h"

#include <array>

inline constexpr int kProgramPaletteSize = 236;
inline constexpr int kProgramPaletteGreys = 20;

struct PaletteColor {
    win::BYTE red;
    win::BYTE green;
    win::BYTE blue;
};

// The colour as the realized program palette matches it.
constexpr win::COLORREF PaletteRelative(win::COLORREF colour) {
    return win::PALETTERGB(win::GetRValue(colour), win::GetGValue(colour), win::GetBValue(colour));
}

const std::array<PaletteColor, kProgramPaletteSize>& ProgramPaletteColors();
// Made once at start-up and deleted after the message loop; GetProgramPalette answers 0
// outside that time.
void CreateProgramPalette();
win::HPALETTE GetProgramPalette();
void DeleteProgramPalette();
