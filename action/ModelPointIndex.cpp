/*
 * A hash table from point id to a base point and its display twin, with linear probing. Build
 * walks both spline lists in step and inserts the pairs; Find probes from the same starting slot
 * and gives up at the first slot without the current stamp. Slots are never freed singly, so no
 * gap can cut a probe short.
 */
#include "action/ModelPointIndex.h"

#include "geometry/ControlPoint.h"

namespace {

// The slots stay at most half full, so that a probe ends soon.
constexpr std::size_t kSlotsPerPoint = 2;
// Must be a power of two: the probes mask with slots.size() - 1, and Grow only doubles.
constexpr std::size_t kFewestSlots = 16;

template <class Visit> void WalkTwins(const Spline* base, Spline* display, Visit visit) {
    for (; base != nullptr && display != nullptr; base = base->next, display = display->next) {
        const ControlPoint* b = base->first;
        ControlPoint* d = display->first;
        for (; b != nullptr && d != nullptr; b = b->NextInWalk(), d = d->NextInWalk())
            visit(b, d);
    }
}

} // namespace

void ModelPointIndex::Build(const Spline* base, Spline* display) {
    // When the stamp wraps round to 0, the mark of an unused slot, old slots could seem current,
    // so all are cleared.
    if (slots.empty() || ++stamp == 0)
        Reset(kFewestSlots);
    count = 0;
    WalkTwins(base, display, [this](const ControlPoint* b, ControlPoint* d) {
        // With 16 slots and 8 points in, the next gives 9 * 2 = 18 and the table grows to 32. A
        // free slot therefore remains to end each probe.
        if ((count + 1) * kSlotsPerPoint > slots.size())
            Grow();
        Insert(b->id, b, d);
    });
}

void ModelPointIndex::Reset(std::size_t size) {
    slots.assign(size, Slot{});
    stamp = 1;
    count = 0;
}

// Twice the slots, the points so far inserted again.
void ModelPointIndex::Grow() {
    std::vector<Slot> old;
    old.swap(slots);
    // Saved because Reset sets the stamp back to 1, while the old slots still carry this one.
    const std::uint32_t current = stamp;
    Reset(old.size() * 2);
    for (const Slot& slot : old)
        if (slot.stamp == current)
            Insert(slot.id, slot.twin.base, slot.twin.display);
}

std::size_t ModelPointIndex::SlotOf(std::int32_t id) const {
    // Unsigned, so negative ids and overflow simply wrap; the shift brings high bits down to where
    // the mask keeps them.
    std::uint32_t h = static_cast<std::uint32_t>(id) * 0x9E3779B1u;
    h ^= h >> 15;
    return h & (slots.size() - 1);
}

void ModelPointIndex::Insert(std::int32_t id, const ControlPoint* base, ControlPoint* display) {
    for (std::size_t i = SlotOf(id);; i = (i + 1) & (slots.size() - 1)) {
        Slot& slot = slots[i];
        if (slot.stamp != stamp) {
            slot = Slot{stamp, id, Twin{base, display}};
            ++count;
            return;
        }
        if (slot.id == id)
            return;
    }
}

const ModelPointIndex::Twin* ModelPointIndex::Find(std::int32_t id) const {
    // Before the first Build there is no slot to probe.
    if (slots.empty() || stamp == 0)
        return nullptr;
    for (std::size_t i = SlotOf(id);; i = (i + 1) & (slots.size() - 1)) {
        const Slot& slot = slots[i];
        if (slot.stamp != stamp)
            return nullptr;
        if (slot.id == id)
            return &slot.twin;
    }
}
