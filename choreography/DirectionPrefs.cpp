/*
 * Reads the DIRECTION section of the settings into the two display flag words and the grid
 * spacing, and writes a set of defaults back to the same section. Writing takes its values from
 * the struct it is given and leaves the flags in memory as they are.
 */
#include "choreography/DirectionPrefs.h"

#include "base/Ini.h"
#include "base/ViewState.h"

#include <cstdio>

std::uint32_t DirectionDisplayFlags = 0;
float DirectionGridSpacing = 200.0f;

namespace {

// Both outcomes write the bit, so a switch that is off also clears what an earlier load had set;
// the other bits of the word stay.
template <class Flags> void SetFlag(Flags* flags, Flags bit, const char* key, bool defaultOn) {
    if (ReadIniSwitch("DIRECTION", key, defaultOn)) {
        *flags = static_cast<Flags>(*flags | bit);
    } else {
        *flags = static_cast<Flags>(*flags & ~bit);
    }
}

} // namespace

void LoadDirectionPrefs() {
    SetFlag(&DirectionDisplayFlags, kDirectionRotoscope, "RotoScope", true);
    SetFlag(&DirectionDisplayFlags, kDirectionLightCones, "LightCones", true);
    SetFlag(&DirectionDisplayFlags, kDirectionFogCones, "FogCones", true);
    SetFlag(&ViewDisplayFlags, kShowTvSafe, "TVSafe", true);
    SetFlag(&ViewDisplayFlags, kShowTitleSafe, "TitleSafe", false);
    SetFlag(&DirectionDisplayFlags, kDirectionCameraCone, "CameraCone", true);
    SetFlag(&DirectionDisplayFlags, kDirectionGrid, "Grid", true);
    ReadIniFloat("DIRECTION", "GridSpacing", 200.0f, &DirectionGridSpacing);
}

void WriteDirectionDefaults(const DirectionDefaults& defaults) {
    WriteIniSwitch("DIRECTION", "LightCones", defaults.lightCones);
    WriteIniSwitch("DIRECTION", "FogCones", defaults.fogCones);
    WriteIniSwitch("DIRECTION", "TVSafe", defaults.tvSafe);
    WriteIniSwitch("DIRECTION", "TitleSafe", defaults.titleSafe);
    WriteIniSwitch("DIRECTION", "Grid", defaults.grid);
    WriteIniSwitch("DIRECTION", "CameraCone", defaults.cameraCone);
    // The longest 16-bit number, "-32768", takes six characters and the terminator, so 8 bytes
    // hold it.
    char spacing[8];
    std::snprintf(spacing, sizeof spacing, "%hd", defaults.gridSpacing);
    WriteIniString("DIRECTION", "GridSpacing", spacing);
}
