#include "app/Palette.h"

#include "app/Window.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr win::BYTE kCubeLevels[] = {12, 60, 108, 156, 204, 252};

std::array<PaletteColor, kProgramPaletteSize> MakeColors() {
    std::array<PaletteColor, kProgramPaletteSize> colors{};
    for (int i = 0; i < kProgramPaletteGreys; ++i) {
        const auto level = static_cast<win::BYTE>(std::lround(i * 255.0 / 19.0));
        colors[static_cast<std::size_t>(i)] = {level, level, level};
    }
    std::size_t index = kProgramPaletteGreys;
    for (win::BYTE red : kCubeLevels) {
        for (win::BYTE green : kCubeLevels) {
            for (win::BYTE blue : kCubeLevels) {
                colors[index++] = {red, green, blue};
            }
        }
    }
    return colors;
}

} // namespace

const std::array<PaletteColor, kProgramPaletteSize>& ProgramPaletteColors() {
    static const std::array<PaletteColor, kProgramPaletteSize> colors = MakeColors();
    return colors;
}

void CreateProgramPalette() {
    if (ProgramPalette != nullptr) {
        return;
    }
    // The header holds the first entry; the rest follow it.
    std::vector<std::uint8_t> block(sizeof(win::LOGPALETTE) +
                                    (kProgramPaletteSize - 1) * sizeof(win::PALETTEENTRY));
    auto* palette = reinterpret_cast<win::LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = kProgramPaletteSize;
    win::PALETTEENTRY* entries = palette->palPalEntry;
    const auto& colors = ProgramPaletteColors();
    for (int i = 0; i < kProgramPaletteSize; ++i) {
        const PaletteColor& color = colors[static_cast<std::size_t>(i)];
        entries[i] = {color.red, color.green, color.blue, win::PC_NOCOLLAPSE};
    }
    ProgramPalette = win::CreatePalette(palette);
}

win::HPALETTE GetProgramPalette() {
    return ProgramPalette;
}

void DeleteProgramPalette() {
    if (ProgramPalette != nullptr) {
        win::DeleteObject(ProgramPalette);
        ProgramPalette = nullptr;
    }
}
