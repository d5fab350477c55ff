#pragma once
// The scene's item types as rows for the channel editor: the camera, its target, the lights,
// the lights' targets, the figures and the figures' targets, each with the channel names of
// its sets, a walk over the scene's items of the type and the set of an item.

#include "action/ChannelTypeDescriptor.h"

#include <cstdint>

inline constexpr std::uint16_t kDirectionItemTypeCount = 6;

// The six rows, filled on first use.
const ChannelTypeDescriptor* DirectionItemTypes();
