/*
 * Keeps a set of control points as a linked list with a hash index beside it, and moves or
 * projects such points. Selecting looks the point up, makes room in the index, then links the
 * entry, sets the flags and indexes it; deselecting undoes those steps. The kSelected flag lives
 * on the point, not in the list, so lists that share a point also share its flag. Moves read that
 * flag to shift a stack of attached points once.
 */
#include "action/Selection.h"

#include "base/Matrix4x3.h"
#include "base/ViewState.h"
#include "geometry/ControlPoint.h"
#include "geometry/ViewProjection.h"

#include <cstring>

namespace {

constexpr std::size_t kFirstCapacity = 16;

std::size_t SlotOf(const ControlPoint* point, std::size_t capacity) {
    // Pool records are 8-byte aligned; the multiplier spreads neighbouring records apart.
    const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(point) >> 3);
    // The mask stands in for a modulo, which works only while the capacity is a power of two.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (capacity - 1);
}

void ClearSelectedFlag(ControlPoint* point) {
    point->flags &= static_cast<std::uint16_t>(~kSelected);
}

} // namespace

// ---- the list -----------------------------------------------------------------------

SelectionList::~SelectionList() {
    FreeEntries();
}

void SelectionList::FreeEntries() {
    for (SelectionEntry* e = first; e != nullptr;) {
        SelectionEntry* next = e->next;
        FreeSelectionEntry(e);
        e = next;
    }
    first = last = nullptr;
    count = 0;
    PoolFree(slots);
    slots = nullptr;
    // A capacity of 0 makes Find return before it touches the freed slots, so the list can be
    // filled again.
    capacity = 0;
}

SelectionEntry* SelectionList::Find(const ControlPoint* point) const {
    if (capacity == 0)
        return nullptr;
    // The probe needs no counter because Grow leaves empty slots, and an empty slot hands back its
    // null entry as the answer.
    for (std::size_t i = SlotOf(point, capacity);; i = (i + 1) & (capacity - 1)) {
        if (slots[i].entry == nullptr || slots[i].point == point)
            return slots[i].entry;
    }
}

bool SelectionList::Grow() {
    // With 16 slots the eighth entry still fits, (7 + 1) * 2 = 16, and the ninth doubles the index
    // to 32.
    if ((count + 1) * 2 <= capacity)
        return true;
    const std::size_t wanted = capacity == 0 ? kFirstCapacity : capacity * 2;
    auto* grown = static_cast<Slot*>(PoolRecord::PoolAllocNoRecovery(wanted * sizeof(Slot)));
    if (grown == nullptr)
        return false;
    Slot* old = slots;
    const std::size_t oldCapacity = capacity;
    // The new capacity must be in place before the entries go back in, because a point's slot
    // depends on it.
    slots = grown;
    capacity = wanted;
    for (std::size_t i = 0; i < oldCapacity; ++i) {
        if (old[i].entry != nullptr)
            IndexInsert(old[i].point, old[i].entry);
    }
    PoolFree(old);
    return true;
}

void SelectionList::IndexInsert(const ControlPoint* point, SelectionEntry* entry) {
    std::size_t i = SlotOf(point, capacity);
    while (slots[i].entry != nullptr)
        i = (i + 1) & (capacity - 1);
    slots[i] = {point, entry};
}

void SelectionList::IndexErase(const ControlPoint* point) {
    // The point must be in the index: this search does not stop at an empty slot.
    std::size_t hole = SlotOf(point, capacity);
    while (slots[hole].point != point)
        hole = (hole + 1) & (capacity - 1);
    // Entries after the hole that would no longer be reached move back into it.
    for (std::size_t i = (hole + 1) & (capacity - 1); slots[i].entry != nullptr;
         i = (i + 1) & (capacity - 1)) {
        const std::size_t home = SlotOf(slots[i].point, capacity);
        // An entry stays when its home lies after the hole and no later than its own slot. With
        // the hole at 3, an entry at 4 whose home is 3 moves back and the hole becomes 4; one at 5
        // with home 5 stays. The second form serves a wrap, such as a hole at 15 and an entry at
        // 0.
        const bool reachable = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (!reachable) {
            slots[hole] = slots[i];
            hole = i;
        }
    }
    slots[hole] = {nullptr, nullptr};
}

bool SelectPoint(SelectionList* list, ControlPoint* point, ControlPoint* displayCopy) {
    if (list->Find(point) != nullptr)
        return true;
    // Both allocations come before a flag or link changes, so a failure leaves at most a larger
    // index behind.
    if (!list->Grow())
        return false;
    auto* entry = new SelectionEntry;
    if (entry == nullptr)
        return false;
    entry->point = point;
    entry->displayCopy = displayCopy;
    point->flags |= kSelected;
    if (displayCopy != nullptr)
        displayCopy->flags |= kSelected;
    entry->prev = list->last;
    if (list->last != nullptr)
        list->last->next = entry;
    else
        list->first = entry;
    list->last = entry;
    ++list->count;
    list->IndexInsert(point, entry);
    return true;
}

void DeselectPoint(SelectionList* list, ControlPoint* point) {
    SelectionEntry* entry = list->Find(point);
    if (entry == nullptr)
        return;
    ClearSelectedFlag(entry->point);
    if (entry->displayCopy != nullptr)
        ClearSelectedFlag(entry->displayCopy);
    list->IndexErase(point);
    (entry->prev != nullptr ? entry->prev->next : list->first) = entry->next;
    (entry->next != nullptr ? entry->next->prev : list->last) = entry->prev;
    --list->count;
    FreeSelectionEntry(entry);
}

void ClearPointSelection(SelectionList* list) {
    // The flags are cleared through the entries before these are freed, so here the points must
    // still exist.
    for (SelectionEntry* e = list->first; e != nullptr; e = e->next) {
        ClearSelectedFlag(e->point);
        if (e->displayCopy != nullptr)
            ClearSelectedFlag(e->displayCopy);
    }
    list->FreeEntries();
}

void MarkSelectedAgain(const SelectionList& list) {
    for (const SelectionEntry* e = list.First(); e != nullptr; e = e->next) {
        e->point->flags |= kSelected;
        if (e->displayCopy != nullptr)
            e->displayCopy->flags |= kSelected;
    }
}

void FreeSelectionEntry(SelectionEntry* entry) {
    delete entry;
}

bool IsPointSelected(const ControlPoint* point) {
    return (point->flags & kSelected) != 0;
}

// ---- moving and projecting ----------------------------------------------------------

void PlaceStack(ControlPoint* member, const Vector3& position) {
    for (ControlPoint* m = StackTop(member); m != nullptr; m = m->attachedBelow)
        *m->position = position;
}

bool IsBelowSelectedPoint(const ControlPoint* point) {
    for (const ControlPoint* p = point->attachedTo; p != nullptr; p = p->attachedTo) {
        if (IsPointSelected(p))
            return true;
    }
    return false;
}

void PlaceEntryStacks(const SelectionEntry& entry, const Vector3& position) {
    PlaceStack(entry.point, position);
    if (entry.displayCopy != nullptr)
        PlaceStack(entry.displayCopy, position);
}

void MoveSelectedPoints(const SelectionList& list, const Vector3& offset) {
    for (const SelectionEntry* e = list.First(); e != nullptr; e = e->next) {
        // With two points of one stack selected and an offset of 2, the upper entry moves the
        // whole stack by 2; without this skip the lower one would add another 2.
        if (IsBelowSelectedPoint(e->point))
            continue;
        Vector3 moved;
        AddVectors(moved, *e->point->position, offset);
        // The display copy takes the base point's new position, not its own plus the offset, so
        // the two cannot drift apart.
        PlaceEntryStacks(*e, moved);
    }
}

bool ProjectToWindow(const ViewState& view, const Vector3& point, std::int32_t* screenX,
                     std::int32_t* screenY) {
    Vector3 v = point;
    TransformPoint(view.viewMatrix, v);
    return ProjectPoint(view, v, *screenX, *screenY);
}
