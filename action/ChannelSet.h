#pragma once
// Channel sets: everything that moves over time keeps its values in one.
//
// A set is a named group of channels. Each channel is a key spline in the plane
// (frame - 1, value): a key at frame f with value v is a control point at (f - 1, v, 0), its
// tangents follow from its neighbours and its bias as on any spline, and the curve between
// two keys is the span the geometry draws between two points. Frames are floats counted
// from 1. A channel without keys answers its default.
//
// Keys of a channel are in increasing x, linked by prev and next, and never closed; the
// first key normally lies at frame 1. Sets, their channel arrays and their keys come from
// the allocator their maker is given and go back through the matching release function.

#include "action/ChannelKinds.h"
#include "base/String.h"
#include "geometry/ControlPoint.h"

#include <cstdint>

class Segment;
struct ActionEntry;
struct Path;

// ChannelSet::type. A holder whose set has another type holds no set.
inline constexpr std::uint8_t kChannelSetPresent = 2;

// Channel::flags.
inline constexpr std::uint16_t kChannelShown = 0x1;
inline constexpr std::uint16_t kChannelEditable = 0x2;

// The frame key navigation answers for "none".
inline constexpr std::int16_t kNoKeyFrame = 32000;

struct Channel {
    ControlPoint* firstKey = nullptr;
    std::uint16_t flags = 0;
    // Copied with the entry, never interpreted.
    std::uint32_t reserved = 0;
};

struct ChannelSet {
    std::uint8_t type = 0;
    std::uint8_t kind = 0;
    std::uint8_t channelCount = 0;
    Channel* channels = nullptr;
    // The channel the channel editor has current; null while no editor shows the set.
    Channel* currentChannel = nullptr;
    // One default a channel, not owned: the kind's table, or the maker's.
    const float* defaults = nullptr;
    // The path the item moves along, not owned; null when it follows none.
    Path* path = nullptr;
    String name;
    // A set that belongs with this one and is stored after it: a figure's set chains its
    // target's. Owned.
    ChannelSet* chained = nullptr;
    // Where the channel editor last stood: x, y, width and height in screen pixels.
    std::int16_t editorPlacement[4] = {-1, -1, -1, -1};
    // Read and written with the set, with no other use.
    std::int32_t reserved = 0;
    // The channel editor's view: horizontal offset in frames, vertical offset in values,
    // scale and vertical scale factor. A scale of -1 marks a set never shown there.
    float editorView[4] = {0.0f, 5.0f, -1.0f, 1.0f};
    std::int16_t currentChannelIndex = 0;
};

// ---- the key ids --------------------------------------------------------------------

// The program's running key id: its current value, then one more.
std::int32_t NextKeyId();

// ---- creation and release -----------------------------------------------------------

// A present set from the main pool: every channel shown and not editable, the defaults
// pointer kept as given, the editor placement and view as for a set never shown. Null, with
// nothing left allocated, when memory runs out.
ChannelSet* CreateChannelSet(const char* name, std::uint8_t channelCount, std::uint8_t kind,
                             const float* defaults);
ChannelSet* CreateChannelSetFromString(const String& name, std::uint8_t channelCount,
                                       std::uint8_t kind, const float* defaults);

// Told of every set about to be freed, its keys still there, so that the channel editors
// showing it let go of it first. The core installs none.
using ChannelSetFreed = void (*)(const ChannelSet* set);
void SetChannelSetFreedHook(ChannelSetFreed hook);

// Releases every key of a key spline: each key's vector block, then the key.
void FreeChannelKeys(ControlPoint* firstKey, PointDeallocator free);
// Releases the set with its keys, its channel array and its chained sets, and clears the
// holder. An empty holder is left alone.
void FreeChannelSet(ChannelSet** holder, PointDeallocator free);
// The same for a present set only; the holder is cleared either way.
void FreeChannelSetIfPresent(ChannelSet** holder, PointDeallocator free);

// ---- evaluation ---------------------------------------------------------------------

// The value of a key spline at a frame; the spline has at least one key. Below the first key
// it holds the first key's value, past the last the last key's. Allocates nothing.
float EvaluateChannel(const ControlPoint* firstKey, float frame);
// The channel's value at the frame: its keys', else its default; 0 for an index that is not
// a channel of the set.
float ChannelValueAt(const ChannelSet* set, int index, float frame);
// The same; *keyed tells whether keys gave the value.
float ChannelValueAndKeyed(const ChannelSet* set, int index, float frame, bool* keyed);

// The frame of the latest key over the set's channels (its chain left out); 0 without keys.
float LastKeyFrame(const ChannelSet* set);

// The segment's skeletal set when its slot holds a present one, else null.
const ChannelSet* SkeletalSetOf(const Segment* segment);

// ---- keying -------------------------------------------------------------------------

// The channel editor's redraw of every editor window showing the set, run after a key
// changed. The core installs none.
using ChannelEditorRedraw = void (*)(const ChannelSet* set);
void SetChannelEditorRedraw(ChannelEditorRedraw redraw);

// Keys the channel at the frame with the value. A key within half a frame of the whole frame
// takes the value and keeps its x; otherwise a new key goes in at the frame, and an empty
// channel first gets a frame-1 key holding its default. False, with the channel as it was,
// when memory runs out, for a frame below 1 and for an index that is not a channel.
bool SetChannelKey(ChannelSet* set, int index, float frame, float value);
// The same; *key is the key changed or made, null on failure.
bool SetChannelKeyAndGet(ChannelSet* set, int index, float frame, float value, ControlPoint** key);
// The same with the new keys from the caller's allocator and no redraw.
bool SetChannelKeyWithAllocator(ChannelSet* set, int index, float frame, float value,
                                PointAllocator allocate, PointDeallocator free);
// Whether the channel has a key exactly at the frame.
bool HasChannelKeyAt(const ChannelSet* set, int index, std::int16_t frame);

// Keys one channel of the segment's skeletal set for the action. `holder` is the segment's
// skeletal-set slot; without one the segment is bound to the action first, and an empty slot
// gets a new skeletal set named after the model's file name. Above frame 1 a channel without
// a frame-1 key first gets one holding the rest value. False, with nothing made, when memory
// runs out.
bool SetSkeletalKey(int index, ChannelSet** holder, float frame, float value, Segment* segment,
                    float restValue, ActionEntry* entry);
// The segment's skeletal set for the action as SetSkeletalKey makes it, without a key: bound
// and created when missing. Null without a segment or when memory runs out.
ChannelSet* SkeletalSetForKeying(Segment* segment, ActionEntry* entry);
// Keys the three orient channels at the frame with the bone direction of the latitude and
// longitude (degrees), the frame-1 keys with that of rest.x (latitude) and rest.y
// (longitude). Stops at the first key that cannot be set.
bool SetOrientKeys(ChannelSet** holder, float frame, float longitude, float latitude,
                   Segment* segment, const Vector3& rest, ActionEntry* entry);

// ---- key navigation -----------------------------------------------------------------

// Whole frames: a key counts for the frame its x truncates to, plus 1.
bool HasKeyAtFrame(const ChannelSet* set, std::int16_t frame);
// The nearest key frame after the frame over all channels; kNoKeyFrame when there is none.
std::int16_t NextKeyFrame(const ChannelSet* set, std::int16_t frame);
// The nearest key frame before the frame over all channels, the first keys left out; at
// least 1, and -1 for a set without channels.
std::int16_t PrevKeyFrame(const ChannelSet* set, std::int16_t frame);
// The same on the segment's skeletal set: "none" is 0 after and kNoKeyFrame before.
std::int16_t NextSegmentKeyFrame(const Segment* segment, std::int16_t frame);
std::int16_t PrevSegmentKeyFrame(const Segment* segment, std::int16_t frame);

// Fractional frames, for the channel editor: the next key's frame, or the frame itself when
// there is none; the previous key's, first key left out, or 1.
float NextChannelKeyFrame(const Channel* channel, float frame);
float PrevChannelKeyFrame(const Channel* channel, float frame);
float NextSetKeyFrame(const ChannelSet* set, float frame);
