#include "action/ChannelSet.h"

ChannelSet::~ChannelSet() {
    PoolFreeAction(channels);
}

ChannelSet* CreateChannelSet(std::uint16_t channelCount, std::uint8_t kind, const String& name) {
    auto* set = new ChannelSet;
    if (set == nullptr)
        return nullptr;
    set->channels = static_cast<Channel*>(PoolAllocAction(sizeof(Channel) * channelCount));
    set->name = name;
    if ((channelCount > 0 && set->channels == nullptr) ||
        (name.CStr() != nullptr && set->name.CStr() == nullptr)) {
        delete set;
        return nullptr;
    }
    set->type = kChannelSetPresent;
    set->kind = kind;
    set->channelCount = channelCount;
    return set;
}
