#include "action/ChannelSettings.h"

#include "base/Ini.h"

std::uint16_t ChannelFlags = 0;
std::int16_t ChannelUndoLevels = 5;

namespace {

void SetFlag(std::uint16_t bit, const char* key) {
    if (ReadIniSwitch("CHANNEL", key, true)) {
        ChannelFlags = static_cast<std::uint16_t>(ChannelFlags | bit);
    } else {
        ChannelFlags = static_cast<std::uint16_t>(ChannelFlags & ~bit);
    }
}

} // namespace

void LoadChannelSettings() {
    ReadIniShort("CHANNEL", "UndoLevels", 5, &ChannelUndoLevels);
    if (ReadIniSwitch("CHANNEL", "UnlimitedUndo", true)) {
        ChannelUndoLevels = static_cast<std::int16_t>(-ChannelUndoLevels);
    }
    SetFlag(kChannelGrid, "Grid");
    SetFlag(kChannelInterface, "Interface");
    SetFlag(kChannelRulers, "Rulers");
    SetFlag(kChannelCrossHairs, "CrossHairs");
    SetFlag(kChannelShowTools, "ShowTools");
}
