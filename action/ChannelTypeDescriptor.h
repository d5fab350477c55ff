#pragma once
// The rows of set types an owner offers the channel editor, so that the user switches
// between, for example, the skeletal sets of every segment of a figure in one editor.
//
// Each owner supplies a static array of rows. A row names its type, the channel names of
// its sets, and two functions: a walk over the type's items and the set of an item. Items
// are the owner's own records (a segment, a light, a material node); the editor only hands
// them back.

#include <cstdint>

struct ChannelSet;

// What ChannelItemWalk is asked for.
// The item to show when the type is chosen: the owner's current one. Context: the owner.
inline constexpr int kChannelItemCurrent = 0;
// The item after the one given. Context: that item.
inline constexpr int kChannelItemNext = 1;
// The first item. Context: the owner.
inline constexpr int kChannelItemFirst = 2;
// The user chose the item in the editor: the owner may make it its own current item.
// Context: that item; the answer is ignored.
inline constexpr int kChannelItemSelect = 4;

// The owner passed as context is the owner window (a View), opaque here. The answer is an
// item, or null at the end or when there is none.
using ChannelItemWalk = void* (*)(void* context, int mode);
// The item's set, or null for an item without one.
using ChannelItemSet = ChannelSet* (*)(void* item);

struct ChannelTypeDescriptor {
    // Shown in the editor's Type box.
    const char* typeName;
    // As many names as the type's sets have channels.
    const char* const* channelNames;
    std::int32_t reserved;
    ChannelItemWalk itemWalk;
    ChannelItemSet itemSet;
};
