/*
 * Values that change over time are stored as key splines, read back at a frame, keyed and searched
 * here. Every keying call ends in KeyChannel, which changes the key already at the frame or links
 * in a new one, and on failure takes back what it inserted. The skeletal calls first make sure
 * that the segment has a slot with a present set in it, then key through the same path. Reading
 * walks the span around the frame in straight pieces. The key id counter and the two editor hooks
 * are shared by all sets; a hook that is not installed is skipped.
 */
#include "action/ChannelSet.h"

#include "action/LoadedAction.h"
#include "base/Memory.h"
#include "geometry/Segment.h"
#include "geometry/SpanCurve.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// A span is read as this many straight pieces.
constexpr int kSpanSteps = 8;
constexpr float kDegreesToRadians = 0.0174532924f;

// Unsigned, so that running past the largest value wraps to 0 instead of overflowing.
std::uint32_t keyIdCounter = 0;
ChannelEditorRedraw editorRedraw = nullptr;
ChannelSetFreed setFreed = nullptr;

void Redraw(const ChannelSet* set) {
    if (editorRedraw != nullptr)
        editorRedraw(set);
}

// The one bounds check for channel indexes: a null set, a missing array and an index outside the
// set all answer null, which callers turn into a failure or a 0.
const Channel* ChannelOf(const ChannelSet* set, int index) {
    if (set == nullptr || set->channels == nullptr || index < 0 || index >= set->channelCount)
        return nullptr;
    return &set->channels[index];
}

// The cast only takes off the const that this overload put on, so the search is written once.
Channel* ChannelOf(ChannelSet* set, int index) {
    return const_cast<Channel*>(ChannelOf(static_cast<const ChannelSet*>(set), index));
}

float KeyX(const ControlPoint* key) {
    return key->position->x;
}

// A whole frame as a 16-bit number, however far out the key lies.
std::int16_t ToFrame(float frame) {
    // The negated test also catches NaN. Both limits are applied before the cast, because
    // converting a float outside the 16-bit range is undefined.
    if (!(frame > -32768.0f))
        return -32768;
    return static_cast<std::int16_t>(std::min(frame, 32767.0f));
}

// The span from key p to its next key n, walked from n back to p: the value at t from the
// first sample at or left of t, interpolated with the sample before it. The last sample is p
// itself, exactly, so a t right of p always finds one.
bool SampleSpan(const ControlPoint* p, const ControlPoint* n, float t, float* value) {
    // The ends and their tangents go in reversed, n first, so x falls from step to step. The
    // caller sees to it that t is not right of n; false comes back only when t lies left of p.
    ForwardDifferences walk;
    InitForwardDifferences(walk, *n->position, *p->position, *n->outTangent, *p->inTangent,
                           kSpanSteps);
    float x0 = walk.value.x;
    float y0 = walk.value.y;
    for (int step = 1; step <= kSpanSteps; ++step) {
        StepForwardDifferences(walk);
        // Repeated additions gather rounding error, and a last sample slightly right of p could
        // miss a t close to p.
        if (step == kSpanSteps)
            walk.value = *p->position;
        const float x1 = walk.value.x;
        const float y1 = walk.value.y;
        if (x1 <= t) {
            // Both samples on t: the first one reached, the one nearer n, holds.
            if (x0 == x1) {
                *value = y0;
                return true;
            }
            // Measured from the earlier sample, so that a frame on a key gives its value
            // exactly.
            *value = y0 - (x0 - t) / (x0 - x1) * (y0 - y1);
            return true;
        }
        x0 = x1;
        y0 = y1;
    }
    return false;
}

// Where new keys come from: the main pool through the geometry's inserts, or the caller.
struct KeyMemory {
    // Left empty, the pair means the main pool. A caller that gives an allocator must give its
    // matching free as well, since a failed keying releases keys through it.
    PointAllocator allocate = nullptr;
    PointDeallocator free = nullptr;

    bool Pooled() const { return allocate == nullptr; }
};

// A new key at (x, y, 0) after `after`, or in front of `before` when there is no `after`, or
// alone; with its id. Null when memory runs out.
ControlPoint* NewKey(ControlPoint* after, ControlPoint* before, float x, float y,
                     const KeyMemory& memory) {
    ControlPoint* key = nullptr;
    if (memory.Pooled()) {
        if (after == nullptr && before != nullptr) {
            // The insert wants a spline to work on, so a temporary one stands in for the channel.
            // It is dropped afterwards, which is why the caller has to set the channel's firstKey
            // itself.
            Spline front{before, nullptr};
            key = InsertControlPointBefore(&front, before, {x, y, 0.0f});
        } else {
            key = InsertControlPoint(after, {x, y, 0.0f});
        }
    } else {
        // This insert is only told of the key in front, so with no such key the link to `before`
        // is made by hand and the tangents are computed again.
        key = InsertControlPointWithAllocator(after, x, y, memory.allocate, memory.free);
        if (key != nullptr && after == nullptr && before != nullptr) {
            key->next = before;
            before->prev = key;
            UpdateTangentsAround(key);
        }
    }
    if (key != nullptr)
        key->id = NextKeyId();
    return key;
}

void ReleaseKey(ControlPoint* key, const KeyMemory& memory) {
    if (memory.Pooled()) {
        FreeControlPoint(key);
    } else {
        // The vector block is a separate allocation reached through the key, so it goes first.
        memory.free(key->position);
        memory.free(key);
    }
}

// Takes a key just made out of its channel again.
void RemoveKey(Channel* channel, ControlPoint* key, const KeyMemory& memory) {
    // The neighbours are read before the key is released, since they are needed afterwards to
    // close the gap and refresh the tangents. One call on a remaining neighbour is enough, the
    // previous key if there is one.
    ControlPoint* prev = key->prev;
    ControlPoint* next = key->next;
    if (prev != nullptr)
        prev->next = next;
    if (next != nullptr)
        next->prev = prev;
    if (channel->firstKey == key)
        channel->firstKey = next;
    ReleaseKey(key, memory);
    if (prev != nullptr)
        UpdateTangentsAround(prev);
    else if (next != nullptr)
        UpdateTangentsAround(next);
}

// The caller needs to tell a changed key from an inserted one: only an inserted key may be taken
// out again when a later step fails.
enum class Keyed { kFailed, kChanged, kInserted };

Keyed KeyChannel(ChannelSet* set, int index, float frame, float value, const KeyMemory& memory,
                 ControlPoint** result) {
    *result = nullptr;
    // An index outside the set ends here, and so does a NaN frame, because the test below is
    // written in the negative.
    Channel* channel = ChannelOf(set, index);
    // The first key stays at frame 1: nothing is keyed below it.
    if (channel == nullptr || !(frame >= 1.0f))
        return Keyed::kFailed;
    const float t = frame - 1.0f;

    // The key of this whole frame takes the value; else the new key goes in before the first
    // key right of t, which keeps the keys in order even where one lies off a whole frame.
    ControlPoint* after = nullptr;
    ControlPoint* before = nullptr;
    for (ControlPoint* key = channel->firstKey; key != nullptr; key = key->next) {
        // For frame 11, t is 10 and a key with x from 9.5 up to just below 10.5 matches. This is
        // tested before the order, since a key at 10.4 lies right of t and still belongs to the
        // frame. A fractional t equals no truncated number, so it always leads to a new key.
        if (std::trunc(KeyX(key) + 0.5f) == t) {
            key->position->y = value;
            if (memory.Pooled())
                UpdateTangentsAround(key);
            *result = key;
            return Keyed::kChanged;
        }
        if (KeyX(key) > t) {
            before = key;
            break;
        }
        after = key;
    }

    // Remembered so that it can be removed again if the key asked for cannot be made; otherwise a
    // failed call would leave the empty channel with one key.
    ControlPoint* frameOne = nullptr;
    if (channel->firstKey == nullptr && t != 0.0f) {
        frameOne = NewKey(nullptr, nullptr, 0.0f, ChannelDefault(set, index), memory);
        if (frameOne == nullptr)
            return Keyed::kFailed;
        channel->firstKey = frameOne;
        after = frameOne;
    }
    ControlPoint* key = NewKey(after, before, t, value, memory);
    if (key == nullptr) {
        if (frameOne != nullptr)
            RemoveKey(channel, frameOne, memory);
        return Keyed::kFailed;
    }
    // No key in front means that the new one leads the channel, whether the channel was empty or
    // the key went in before its old first key.
    if (after == nullptr)
        channel->firstKey = key;
    *result = key;
    return Keyed::kInserted;
}

// The result has length 1. Latitude 0 gives (0, -1, 0) whatever the longitude; latitude 90 gives
// (0, 0, 1) at longitude 0 and (-1, 0, 0) at longitude 90, up to rounding.
void OrientDirection(float latitude, float longitude, float out[3]) {
    const double lat = latitude * kDegreesToRadians;
    const double lon = longitude * kDegreesToRadians;
    out[0] = static_cast<float>(-std::sin(lon) * std::sin(lat));
    out[1] = static_cast<float>(-std::cos(lat));
    out[2] = static_cast<float>(std::sin(lat) * std::cos(lon));
}

} // namespace

// The segment itself must not be null. A slot holding a set of another type counts as empty.
const ChannelSet* SkeletalSetOf(const Segment* segment) {
    ChannelSet* const* slot = segment->skeletalSlot;
    if (slot == nullptr || *slot == nullptr || (*slot)->type != kChannelSetPresent)
        return nullptr;
    return *slot;
}

// ---- the key ids --------------------------------------------------------------------

std::int32_t NextKeyId() {
    return static_cast<std::int32_t>(keyIdCounter++);
}

// ---- creation and release -----------------------------------------------------------

ChannelSet* CreateChannelSet(const char* name, std::uint8_t channelCount, std::uint8_t kind,
                             const float* defaults) {
    void* memory = PoolAlloc(sizeof(ChannelSet));
    if (memory == nullptr)
        return nullptr;
    // Built in place in pool memory, so it can't be deleted: FreeChannelSet runs the destructor by
    // hand and gives the block back.
    auto* set = new (memory) ChannelSet{};
    set->type = kChannelSetPresent;
    set->kind = kind;
    // Only the pointer is kept, so the table has to outlive the set.
    set->defaults = defaults;
    set->name = String(name);
    if (channelCount > 0) {
        void* channels = PoolAlloc(sizeof(Channel) * channelCount);
        if (channels != nullptr) {
            set->channels = new (channels) Channel[channelCount];
            // The count is set only together with the array, so the release below never walks
            // channels that don't exist.
            set->channelCount = channelCount;
        }
    }
    // A name that was given but has no text afterwards means that its copy could not be allocated.
    if ((channelCount > 0 && set->channels == nullptr) ||
        (name != nullptr && set->name.CStr() == nullptr)) {
        // The ordinary release copes with the half-built set. It also runs the freed hook, which
        // can therefore see a set that was never handed out.
        FreeChannelSet(&set, PoolFree);
        return nullptr;
    }
    for (int i = 0; i < channelCount; ++i)
        set->channels[i].flags = kChannelShown;
    return set;
}

ChannelSet* CreateChannelSetFromString(const String& name, std::uint8_t channelCount,
                                       std::uint8_t kind, const float* defaults) {
    return CreateChannelSet(name.CStr(), channelCount, kind, defaults);
}

void FreeChannelKeys(ControlPoint* firstKey, PointDeallocator free) {
    for (ControlPoint* key = firstKey; key != nullptr;) {
        // Read before the key's memory is given back.
        ControlPoint* next = key->NextInWalk();
        free(key->position);
        free(key);
        key = next;
    }
}

void SetChannelSetFreedHook(ChannelSetFreed hook) {
    setFreed = hook;
}

void FreeChannelSet(ChannelSet** holder, PointDeallocator free) {
    // The holder is emptied before anything is released, so the hook can't reach the dying set
    // through it.
    ChannelSet* set = *holder;
    *holder = nullptr;
    // A chain can be long: walked, not recursed.
    while (set != nullptr) {
        // Saved now, because the set's memory is gone by the time the loop moves on. Every set of
        // the chain goes through the same `free`, so all must come from the matching allocator.
        ChannelSet* chained = set->chained;
        if (setFreed != nullptr)
            setFreed(set);
        if (set->channels != nullptr) {
            for (int i = 0; i < set->channelCount; ++i)
                FreeChannelKeys(set->channels[i].firstKey, free);
            free(set->channels);
        }
        // Releases what the members own, such as the name; the block itself goes back separately.
        set->~ChannelSet();
        free(set);
        set = chained;
    }
}

// A set of another type is not released here, only forgotten by this holder.
void FreeChannelSetIfPresent(ChannelSet** holder, PointDeallocator free) {
    if (*holder != nullptr && (*holder)->type == kChannelSetPresent)
        FreeChannelSet(holder, free);
    *holder = nullptr;
}

// ---- evaluation ---------------------------------------------------------------------

float EvaluateChannel(const ControlPoint* firstKey, float frame) {
    const float t = frame - 1.0f;
    const ControlPoint* p = firstKey;
    // Catches frames up to 1, frames at or before the first key, and NaN. From here on t lies
    // right of p, which SampleSpan relies on to find a sample.
    if (!(t > 0.0f) || t <= KeyX(p))
        return p->position->y;
    for (; p->next != nullptr; p = p->next) {
        const ControlPoint* n = p->next;
        float value = 0.0f;
        if (KeyX(n) >= t && SampleSpan(p, n, t, &value))
            return value;
    }
    // Reached when t lies past every key; p has advanced to the last one by then.
    return p->position->y;
}

float LastKeyFrame(const ChannelSet* set) {
    float last = 0.0f;
    if (set->channels == nullptr)
        return last;
    for (int i = 0; i < set->channelCount; ++i) {
        const ControlPoint* key = set->channels[i].firstKey;
        if (key == nullptr)
            continue;
        // Keys are in increasing x, so the end of the list is the latest key of the channel.
        while (key->next != nullptr)
            key = key->next;
        last = std::max(last, KeyX(key) + 1.0f);
    }
    return last;
}

float ChannelValueAt(const ChannelSet* set, int index, float frame) {
    bool keyed = false;
    return ChannelValueAndKeyed(set, index, frame, &keyed);
}

float ChannelValueAndKeyed(const ChannelSet* set, int index, float frame, bool* keyed) {
    *keyed = false;
    // An index that is not a channel and an empty channel both leave *keyed false; only the value
    // tells 0 from the default.
    const Channel* channel = ChannelOf(set, index);
    if (channel == nullptr)
        return 0.0f;
    if (channel->firstKey == nullptr)
        return ChannelDefault(set, index);
    *keyed = true;
    return EvaluateChannel(channel->firstKey, frame);
}

// ---- keying -------------------------------------------------------------------------

void SetChannelEditorRedraw(ChannelEditorRedraw redraw) {
    editorRedraw = redraw;
}

bool SetChannelKey(ChannelSet* set, int index, float frame, float value) {
    ControlPoint* key = nullptr;
    return SetChannelKeyAndGet(set, index, frame, value, &key);
}

bool SetChannelKeyAndGet(ChannelSet* set, int index, float frame, float value, ControlPoint** key) {
    // The empty KeyMemory selects the main pool. The redraw waits for success, so a failed call
    // leaves the editor windows alone.
    if (KeyChannel(set, index, frame, value, KeyMemory{}, key) == Keyed::kFailed)
        return false;
    Redraw(set);
    return true;
}

bool SetChannelKeyWithAllocator(ChannelSet* set, int index, float frame, float value,
                                PointAllocator allocate, PointDeallocator free) {
    ControlPoint* key = nullptr;
    return KeyChannel(set, index, frame, value, KeyMemory{allocate, free}, &key) != Keyed::kFailed;
}

bool HasChannelKeyAt(const ChannelSet* set, int index, std::int16_t frame) {
    const Channel* channel = ChannelOf(set, index);
    if (channel == nullptr)
        return false;
    // An exact comparison, stricter than the rounding in KeyChannel: a key at x 0.2 is not at
    // frame 1 here, yet keying frame 1 would change it.
    const float x = static_cast<float>(frame - 1);
    for (const ControlPoint* key = channel->firstKey; key != nullptr; key = key->next)
        if (KeyX(key) == x)
            return true;
    return false;
}

namespace {

// The slot of the segment's skeletal set for the action, bound first when the segment has
// none, with a present set in it (a new one named after the model's file name when it held
// none); *made tells whether the set is new. Null when memory runs out.
ChannelSet** PresentSkeletalSlot(ChannelSet** holder, Segment* segment, ActionEntry* entry,
                                 bool* made) {
    *made = false;
    ChannelSet** slot = holder;
    if (slot == nullptr) {
        slot = BindSegmentToAction(segment, entry);
        if (slot == nullptr)
            return nullptr;
        // Kept on the segment, so that later calls find the slot instead of binding again.
        segment->skeletalSlot = slot;
    }
    if (*slot == nullptr || (*slot)->type != kChannelSetPresent) {
        const String name = segment->fileName.FileNamePart();
        // A file name that exists but yields no file name part is taken as memory running out.
        if (segment->fileName.CStr() != nullptr && name.CStr() == nullptr)
            return nullptr;
        ChannelSet* set = CreateChannelSetFromString(name, kSkeletalChannelCount,
                                                     kChannelKindSkeletal, SkeletalDefaults);
        if (set == nullptr)
            return nullptr;
        // The new set already exists at this point, so a failure above leaves the slot's contents
        // alone. The release also clears the slot, hence the new set is stored after it.
        FreeChannelSet(slot, PoolFreeAction);
        *slot = set;
        *made = true;
    }
    return slot;
}

} // namespace

ChannelSet* SkeletalSetForKeying(Segment* segment, ActionEntry* entry) {
    if (segment == nullptr)
        return nullptr;
    bool made = false;
    ChannelSet** slot = PresentSkeletalSlot(segment->skeletalSlot, segment, entry, &made);
    return slot != nullptr ? *slot : nullptr;
}

bool SetSkeletalKey(int index, ChannelSet** holder, float frame, float value, Segment* segment,
                    float restValue, ActionEntry* entry) {
    // Rejected before the slot is prepared, so a bad frame or a negative index neither binds the
    // segment nor creates a set.
    if (!(frame >= 1.0f) || index < 0)
        return false;
    bool made = false;
    ChannelSet** slot = PresentSkeletalSlot(holder, segment, entry, &made);
    if (slot == nullptr)
        return false;

    ChannelSet* set = *slot;
    ControlPoint* frameOne = nullptr;
    bool keyed = true;
    // Keying 0.8 at frame 20 with a rest value of 0.3 in an empty channel gives keys (1, 0.3) and
    // (20, 0.8), so the movement starts from rest. This runs first because KeyChannel would
    // otherwise fill frame 1 with the channel's default.
    if (frame > 1.0f && !HasChannelKeyAt(set, index, 1)) {
        const Keyed first = KeyChannel(set, index, 1.0f, restValue, KeyMemory{}, &frameOne);
        keyed = first != Keyed::kFailed;
        // A key near frame 1 that only took the rest value was there before this call, so it must
        // not be removed below.
        if (first != Keyed::kInserted)
            frameOne = nullptr;
    }
    ControlPoint* key = nullptr;
    if (keyed && KeyChannel(set, index, frame, value, KeyMemory{}, &key) == Keyed::kFailed) {
        // The index is known to be valid here, since KeyChannel has just inserted a key with it.
        if (frameOne != nullptr)
            RemoveKey(&set->channels[index], frameOne, KeyMemory{});
        keyed = false;
    }
    if (!keyed) {
        // Only a set made by this call is released, which leaves the slot empty again. The segment
        // stays bound to the action.
        if (made)
            FreeChannelSet(slot, PoolFreeAction);
        return false;
    }
    // KeyChannel does no redraw of its own, so one call covers both keys.
    Redraw(set);
    return true;
}

bool SetOrientKeys(ChannelSet** holder, float frame, float longitude, float latitude,
                   Segment* segment, const Vector3& rest, ActionEntry* entry) {
    float direction[3];
    float restDirection[3];
    OrientDirection(latitude, longitude, direction);
    OrientDirection(rest.x, rest.y, restDirection);
    ChannelSet** slot = holder;
    for (int i = 0; i < 3; ++i) {
        // The direction's x, y and z go to channels 6, 7 and 8. Keys set before a failure stay in
        // place.
        if (!SetSkeletalKey(6 + i, slot, frame, direction[i], segment, restDirection[i], entry))
            return false;
        // Without a holder the first call bound the segment and stored the slot there; the
        // remaining channels use it rather than bind again.
        if (slot == nullptr)
            slot = segment->skeletalSlot;
    }
    return true;
}

// ---- key navigation -----------------------------------------------------------------

bool HasKeyAtFrame(const ChannelSet* set, std::int16_t frame) {
    // Truncation differs from the rounding used when keying: a key at x 9.6 counts for frame 10
    // here, while KeyChannel takes it for frame 11.
    const float t = static_cast<float>(frame - 1);
    for (int i = 0; i < set->channelCount && set->channels != nullptr; ++i)
        for (const ControlPoint* key = set->channels[i].firstKey; key != nullptr; key = key->next)
            if (std::trunc(KeyX(key)) == t)
                return true;
    return false;
}

std::int16_t NextKeyFrame(const ChannelSet* set, std::int16_t frame) {
    const float t = static_cast<float>(frame - 1);
    float next = kNoKeyFrame;
    for (int i = 0; i < set->channelCount && set->channels != nullptr; ++i) {
        for (const ControlPoint* key = set->channels[i].firstKey; key != nullptr; key = key->next) {
            const float whole = std::trunc(KeyX(key));
            // The first key past t is the nearest one in its channel, so the search goes on with
            // the next channel. From frame 10 a key at x 9.6 truncates to 9 and is passed, and one
            // at 12.3 answers 13.
            if (whole > t) {
                next = std::min(next, whole + 1.0f);
                break;
            }
        }
    }
    return ToFrame(next);
}

std::int16_t PrevKeyFrame(const ChannelSet* set, std::int16_t frame) {
    if (set->channelCount == 0 || set->channels == nullptr)
        return -1;
    const float t = static_cast<float>(frame - 1);
    // With keys at x 0, 4.7 and 11, frame 12 gives t = 11 and the answer 5. The first key is never
    // compared; this starting value of 1 stands in for it.
    float prev = 1.0f;
    for (int i = 0; i < set->channelCount; ++i) {
        const ControlPoint* first = set->channels[i].firstKey;
        for (const ControlPoint* key = first != nullptr ? first->next : nullptr; key != nullptr;
             key = key->next) {
            const float whole = std::trunc(KeyX(key));
            if (whole < t)
                prev = std::max(prev, whole + 1.0f);
        }
    }
    return ToFrame(prev);
}

std::int16_t NextSegmentKeyFrame(const Segment* segment, std::int16_t frame) {
    const ChannelSet* set = SkeletalSetOf(segment);
    if (set == nullptr)
        return 0;
    const std::int16_t next = NextKeyFrame(set, frame);
    // The "none" of NextKeyFrame is turned into 0, so callers can't take 32000 for a frame.
    return next == kNoKeyFrame ? 0 : next;
}

std::int16_t PrevSegmentKeyFrame(const Segment* segment, std::int16_t frame) {
    const ChannelSet* set = SkeletalSetOf(segment);
    if (set == nullptr)
        return kNoKeyFrame;
    const std::int16_t prev = PrevKeyFrame(set, frame);
    // -1 comes back only for a set without channels; otherwise the answer is at least 1.
    return prev == -1 ? kNoKeyFrame : prev;
}

// Nothing is truncated: from frame 16 a key at x 20.5 answers 21.5. Getting the frame itself back
// means that no key follows, or that the next one lies at frame 32000 or later. CopyChannel builds
// its span on this.
float NextChannelKeyFrame(const Channel* channel, float frame) {
    const float t = frame - 1.0f;
    for (const ControlPoint* key = channel->firstKey; key != nullptr; key = key->next) {
        if (KeyX(key) > t) {
            const float next = KeyX(key) + 1.0f;
            return next < kNoKeyFrame ? next : frame;
        }
    }
    return frame;
}

float PrevChannelKeyFrame(const Channel* channel, float frame) {
    const float t = frame - 1.0f;
    float prev = 1.0f;
    // Lets the first match replace the starting 1 even when that key's own frame is lower; after
    // that only a later key wins.
    bool found = false;
    const ControlPoint* first = channel->firstKey;
    for (const ControlPoint* key = first != nullptr ? first->next : nullptr; key != nullptr;
         key = key->next) {
        if (KeyX(key) < t && (!found || KeyX(key) + 1.0f > prev)) {
            prev = KeyX(key) + 1.0f;
            found = true;
        }
    }
    return prev;
}

float NextSetKeyFrame(const ChannelSet* set, float frame) {
    float next = frame;
    for (int i = 0; i < set->channelCount && set->channels != nullptr; ++i) {
        const float candidate = NextChannelKeyFrame(&set->channels[i], frame);
        // A channel with no later key answers the frame itself, which is skipped, and next ==
        // frame means that nothing was found yet. From frame 5, answers of 5, 12 and 9 give 9.
        if (candidate > frame && (next == frame || candidate < next))
            next = candidate;
    }
    return next;
}
