#pragma once
// The channel editor without its window: a curve editor of one channel set at a time.
//
// Every channel of the set is a curve of value over frames. The state below is what one
// editor holds; the functions are its rules: where the graph lies in the window, how keys
// map to pixels, picking, moving, scaling, bias edits, the paste buffer, the selection
// commands, choosing type, item and channel, and drawing. The window feeds them its client
// size, mouse, keys and canvas. Keys are edited in place; the editor keeps no copy of them.

#include "action/ChannelUndo.h"
#include "action/Selection.h"

#include <cstdint>
#include <vector>

struct ActionEditState;
struct ChannelSet;
struct ChannelTypeDescriptor;
struct ControlPoint;

// ChannelFlags bits of the editors themselves; the settings' bits are in ChannelSettings.h.
// The current key is highlighted.
inline constexpr std::uint16_t kChannelHighlight = 0x1;
// Bias edits go to the in side of the keys, else to the out side.
inline constexpr std::uint16_t kChannelBiasIn = 0x2;
// Keys may move along the frame axis, along the value axis.
inline constexpr std::uint16_t kChannelMoveFrames = 0x4;
inline constexpr std::uint16_t kChannelMoveValues = 0x8;

// Where the graph lies in the client area, its right and bottom edges included, and the
// pixel of frame 1, value 0 before the view's offsets.
struct ChannelGraph {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
    std::int16_t originX = 0;
    std::int16_t originY = 0;
};

struct ChannelEditorState {
    ChannelEditorState() = default;
    ChannelEditorState(const ChannelEditorState&) = delete;
    ChannelEditorState& operator=(const ChannelEditorState&) = delete;

    // The selected keys; only keys of editable channels are selected.
    SelectionList selection;
    // The set shown; null while there is none (its item has no set, or it was freed).
    ChannelSet* set = nullptr;
    // The key last picked or added; null when none.
    ControlPoint* currentKey = nullptr;
    // With rows, the owner's set types; without, the channel names of the one set.
    const ChannelTypeDescriptor* rows = nullptr;
    const char* const* channelNames = nullptr;
    std::uint16_t rowCount = 0;
    std::int16_t typeIndex = 0;
    std::int16_t itemIndex = 0;
    // The items of the current type that have a set, in the owner's walk order.
    std::vector<void*> items;
    // The window kind of the owner and its action edit state, or null for an owner
    // without one.
    std::uint16_t ownerKind = 0;
    ActionEditState* ownerState = nullptr;
    UndoList undo;

    std::int16_t clientWidth = 0;
    std::int16_t clientHeight = 0;
    ChannelGraph graph;
    // The view: offsets in frames and values, pixels per frame, and the factor that makes
    // pixels per value out of pixels per frame.
    float offsetX = 0.0f;
    float offsetY = 5.0f;
    float scale = 31.0f;
    float factor = 1.0f / 31.0f;
};
