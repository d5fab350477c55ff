/*
 * Keeps the shared modelling switches in two globals and moves their defaults to and from the
 * settings. Loading offers each switch's current value as the fallback, so a missing key changes
 * nothing. The grid spacing and the lathe count are read when asked for, and a value below 1 gives
 * way to the built-in one.
 */
#include "sculpt/SculptPrefs.h"

#include "base/Ini.h"
#include "sculpt/Extrude.h"

std::uint32_t SculptFlags = 0;
std::uint32_t UndoEnabled = 1;

namespace {

constexpr char kSection[] = "SCULPTURE";

void SetSculptFlag(std::uint32_t bit, bool on) {
    SculptFlags = on ? SculptFlags | bit : SculptFlags & ~bit;
}

} // namespace

void LoadSculptPrefs() {
    SetSculptFlag(kGridVisible, ReadIniSwitch(kSection, "Grid", (SculptFlags & kGridVisible) != 0));
    SetSculptFlag(kSnapToGrid,
                  ReadIniSwitch(kSection, "SnapMouse", (SculptFlags & kSnapToGrid) != 0));
    UndoEnabled = ReadIniSwitch(kSection, "Undo", UndoEnabled != 0) ? 1 : 0;
}

std::int16_t DefaultGridSpacing() {
    std::int16_t spacing = kDefaultGridSpacing;
    ReadIniShort(kSection, "GridSpacing", kDefaultGridSpacing, &spacing);
    return spacing >= 1 ? spacing : kDefaultGridSpacing;
}

bool WriteSculptDefaults(const SculptDefaults& defaults) {
    bool written = WriteIniSwitch(kSection, "Grid", defaults.gridVisible);
    // The write stands left of && so that it runs even when an earlier key failed; one failure
    // still makes the result false.
    written = WriteIniShort(kSection, "GridSpacing", defaults.gridSpacing) && written;
    written = WriteIniSwitch(kSection, "SnapMouse", defaults.snapToGrid) && written;
    return WriteIniSwitch(kSection, "Undo", defaults.undo) && written;
}

std::int16_t DefaultLatheCrossSections() {
    std::int16_t count = kDefaultLatheCrossSections;
    ReadIniShort(kSection, "LatheCrossSections", kDefaultLatheCrossSections, &count);
    return count >= 1 ? count : kDefaultLatheCrossSections;
}

bool WriteLatheCrossSections(std::int16_t count) {
    return WriteIniShort(kSection, "LatheCrossSections", count);
}
