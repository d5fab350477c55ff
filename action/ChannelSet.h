#pragma once
// Channel sets: the animated values of one scene item, one channel a value.
//
// A channel is unkeyed while its key list is empty and then answers its default value.

#include "base/Memory.h"
#include "base/String.h"

#include <cstdint>

struct ChannelKey;
struct Path;

// ChannelSet::type.
inline constexpr std::uint8_t kChannelSetPresent = 2;
// ChannelSet::kind.
inline constexpr std::uint8_t kChannelKindFigure = 1;
inline constexpr std::uint8_t kChannelKindLight = 4;
inline constexpr std::uint8_t kChannelKindSkeletal = 16;

struct Channel {
    ChannelKey* keys;
    float defaultValue;
};

struct ChannelSet : PoolRecord {
    ~ChannelSet();

    std::uint8_t type = 0;
    std::uint8_t kind = 0;
    std::uint16_t channelCount = 0;
    Channel* channels = nullptr;
    String name;
    // The path the item moves along; none when it stays where it is.
    Path* path = nullptr;
};

// A present set of that many unkeyed channels with default 0; null when out of memory.
ChannelSet* CreateChannelSet(std::uint16_t channelCount, std::uint8_t kind, const String& name);
