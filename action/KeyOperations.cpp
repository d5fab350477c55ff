/*
 * Deletes and shifts keys in the linked key lists of a set's channels. The entry points differ in
 * how they reach their sets: one given set, the skeletal sets of a segment branch through
 * WalkBranch, or the sets of muscle records whose point is selected. Each ends in
 * DeleteKeysAtFrame or ShiftKeys, which work channel by channel. Frames count from 1 and key
 * positions from 0, so keys are compared with frame - 1.
 */
#include "action/KeyOperations.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/Muscles.h"
#include "action/Selection.h"
#include "figure/Posing.h"
#include "geometry/Segment.h"

#include <cmath>

namespace {

// Truncation drops the fraction, so a key at x 4.7 gives 4 and counts for frame 5.
float WholeX(const ControlPoint* key) {
    return std::trunc(key->position->x);
}

// The null test comes first because the others read through the pointer; channels may be indexed
// only when all three hold.
bool Present(const ChannelSet* set) {
    return set != nullptr && set->type == kChannelSetPresent && set->channels != nullptr;
}

// Unlinks the key from its channel and gives its memory to `free`; the tangents next to it
// follow the keys that stay.
void DropKey(Channel& channel, ControlPoint* key, PointDeallocator free) {
    // Both neighbours are read before the key is freed, as its links are gone afterwards.
    ControlPoint* prev = key->prev;
    ControlPoint* next = key->next;
    if (prev != nullptr)
        prev->next = next;
    if (next != nullptr)
        next->prev = prev;
    // Without this the channel would keep pointing at freed memory; dropping the only key leaves
    // firstKey null.
    if (channel.firstKey == key)
        channel.firstKey = next;
    // The position is a separate block reached through the key, so it has to go first.
    free(key->position);
    free(key);
    if (prev != nullptr)
        UpdateTangentsAround(prev);
    else if (next != nullptr)
        UpdateTangentsAround(next);
}

ChannelSet* SkeletalSetForEdit(Segment* segment) {
    ChannelSet** slot = segment->skeletalSlot;
    return slot != nullptr && Present(*slot) ? *slot : nullptr;
}

// The segment and (unless onlyThis) its following siblings, each with what hangs below it.
template <class Apply> void WalkBranch(Segment* segment, bool onlyThis, Apply apply) {
    // With onlyThis the loop makes a single pass, but the recursion passes false, so everything
    // below the segment is still visited.
    for (Segment* s = segment; s != nullptr; s = onlyThis ? nullptr : s->nextSibling) {
        if (ChannelSet* set = SkeletalSetForEdit(s))
            apply(set);
        WalkBranch(SegmentBelow(s), false, apply);
    }
}

void DeleteChannelKeyAtFrame(const ChannelSet* set, int index, std::int16_t frame,
                             PointDeallocator free) {
    Channel& channel = set->channels[index];
    ControlPoint* first = channel.firstKey;
    if (first == nullptr)
        return;
    // Frame 1 takes the first key whatever its x is. While other keys follow, it is reset instead
    // of unlinked, so the channel keeps its starting key.
    if (frame == 1) {
        if (first->next == nullptr) {
            channel.firstKey = nullptr;
            free(first->position);
            free(first);
        } else {
            first->position->y = ChannelDefault(set, index);
            UpdateTangentsAround(first);
        }
        return;
    }
    const float t = static_cast<float>(frame - 1);
    for (ControlPoint* key = first; key != nullptr; key = key->next) {
        // Both sides are whole numbers that a float holds exactly, so == works. The walk must end
        // after DropKey, because the key it stands on has been freed.
        if (WholeX(key) == t) {
            DropKey(channel, key, free);
            return;
        }
    }
}

// With frame 5 and count -3, t is 4. Keys at x 0, 6 and 10 split into 0, which stays, and the
// rest, which move to 3 and 7; the key now at 3 is not past 4 and is dropped.
void ShiftChannel(Channel& channel, std::int16_t frame, std::int16_t count) {
    const float t = static_cast<float>(frame - 1);
    ControlPoint* before = nullptr;
    ControlPoint* key = channel.firstKey;
    while (key != nullptr && WholeX(key) <= t) {
        before = key;
        key = key->next;
    }
    if (key == nullptr)
        return;
    // One count for all of them keeps their order, so the list needs no sorting.
    for (ControlPoint* k = key; k != nullptr; k = k->next)
        k->position->x += static_cast<float>(count);
    // A key brought onto the frame or before it goes, while one before it stays to hold the
    // channel's start.
    while (key != nullptr && before != nullptr && WholeX(key) <= t) {
        ControlPoint* next = key->next;
        DropKey(channel, key, PoolFreeGeometry);
        key = next;
    }
    // The keys moved together: only the span that grew or shrank changes its tangents.
    if (key != nullptr)
        UpdateTangentsAround(key);
    // The dropped keys all lay behind this one, so it is still in the list.
    if (before != nullptr)
        UpdateTangentsAround(before);
}

} // namespace

void DeleteKeysAtFrame(ChannelSet* set, std::int16_t frame, PointDeallocator free) {
    // Absent sets are passed over here, which lets DeleteMuscleKeysAtFrame hand over a record's
    // sets untested.
    if (!Present(set))
        return;
    for (int i = 0; i < set->channelCount; ++i)
        DeleteChannelKeyAtFrame(set, i, frame, free);
}

void DeleteBranchKeysAtFrame(Segment* segment, std::int16_t frame, PointDeallocator free,
                             bool onlyThis) {
    WalkBranch(segment, onlyThis, [&](ChannelSet* set) { DeleteKeysAtFrame(set, frame, free); });
}

void ShiftKeys(ChannelSet* set, std::int16_t frame, std::int16_t count) {
    if (!Present(set) || count == 0)
        return;
    for (int i = 0; i < set->channelCount; ++i)
        ShiftChannel(set->channels[i], frame, count);
}

void ShiftBranchKeys(Segment* segment, std::int16_t frame, std::int16_t count, bool onlyThis) {
    WalkBranch(segment, onlyThis, [&](ChannelSet* set) { ShiftKeys(set, frame, count); });
}

void DeleteMuscleKeysAtFrame(Segment* segment, std::int16_t frame, PointDeallocator free,
                             const SelectionList& selection) {
    const MuscleBinding* binding = segment->muscles;
    if (binding == nullptr || binding->record == nullptr)
        return;
    for (MuscleRecord* r = binding->record->records; r != nullptr; r = r->next) {
        bool selected = false;
        // Stops at the first entry with the record's point id; entries without a point never
        // match.
        for (const SelectionEntry* e = selection.First(); e != nullptr && !selected; e = e->next)
            selected = e->point != nullptr && e->point->id == r->pointId;
        if (!selected)
            continue;
        DeleteKeysAtFrame(r->bias, frame, free);
        if (r->kind == kMuscleBiasAndTranslate)
            DeleteKeysAtFrame(r->translate, frame, free);
    }
}
