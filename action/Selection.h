#pragma once
// Selection lists of control points.
//
// An entry names a point of a segment's base splines and, when there is one, the same point
// in the segment's display copy; both carry kSelected while the entry exists. The saved
// fields keep what a move undo restores.
//
// A list keeps its entries in the order the points were added, and beside them an index by
// point, so that selecting or deselecting one point takes the same time however long the
// list is. Entries join and leave a list only through the functions below.

#include "base/Memory.h"
#include "base/Vector3.h"

#include <cstddef>
#include <cstdint>

struct ControlPoint;
struct ViewState;

struct SelectionEntry : PoolRecord {
    ControlPoint* point = nullptr;
    ControlPoint* displayCopy = nullptr;
    Vector3 savedPosition;
    float savedBias[6] = {}; // alpha, gamma and magnitude in, then out
    std::uint32_t savedFlags = 0;
    SelectionEntry* next = nullptr;
    // The entry before, so that an entry leaves the middle of its list at once.
    SelectionEntry* prev = nullptr;
};

class SelectionList {
public:
    SelectionList() = default;
    // Frees the entries and the index without touching the points, which may be gone.
    ~SelectionList();
    SelectionList(const SelectionList&) = delete;
    SelectionList& operator=(const SelectionList&) = delete;

    SelectionEntry* First() const { return first; }
    SelectionEntry* Last() const { return last; }
    bool Empty() const { return first == nullptr; }
    std::size_t Count() const { return count; }
    // The point's entry, or null.
    SelectionEntry* Find(const ControlPoint* point) const;
    bool Contains(const ControlPoint* point) const { return Find(point) != nullptr; }

private:
    friend bool SelectPoint(SelectionList* list, ControlPoint* point, ControlPoint* displayCopy);
    friend void DeselectPoint(SelectionList* list, ControlPoint* point);
    friend void ClearPointSelection(SelectionList* list);

    // Room in the index for one entry more; false when the pool has none.
    bool Grow();
    void IndexInsert(const ControlPoint* point, SelectionEntry* entry);
    void IndexErase(const ControlPoint* point);
    void FreeEntries();

    SelectionEntry* first = nullptr;
    SelectionEntry* last = nullptr;
    std::size_t count = 0;
    // Open addressing with linear probing; the capacity is a power of two, at most half full.
    // Each slot keeps its point beside the entry, so that a search reads no entry.
    struct Slot {
        const ControlPoint* point;
        SelectionEntry* entry;
    };
    Slot* slots = nullptr;
    std::size_t capacity = 0;
};

// Appends an entry for the point unless it has one, setting kSelected on the point and on
// the display copy; false, with the list unchanged, when no entry can be had.
bool SelectPoint(SelectionList* list, ControlPoint* point, ControlPoint* displayCopy);
// Removes the point's entry and clears kSelected on the point and its display copy; a point
// without an entry changes nothing.
void DeselectPoint(SelectionList* list, ControlPoint* point);
// Clears kSelected on every entry's point and display copy and frees the entries.
void ClearPointSelection(SelectionList* list);
// Sets kSelected on every entry's point and display copy again, after a private list that
// shared its points was emptied.
void MarkSelectedAgain(const SelectionList& list);
void FreeSelectionEntry(SelectionEntry* entry);
bool IsPointSelected(const ControlPoint* point);

// True when a point above this one in its stack is selected: that point's entry moves the
// stack.
bool IsBelowSelectedPoint(const ControlPoint* point);
// Gives the position to every member of the point's stack.
void PlaceStack(ControlPoint* member, const Vector3& position);
// Gives the position to every member of the entry's stack and of its display copy's stack.
void PlaceEntryStacks(const SelectionEntry& entry, const Vector3& position);
// Adds the offset to the position of every entry's stack, in the base list and in the
// display copy, once per stack: an entry below a selected point of its stack is left to
// that point's entry.
void MoveSelectedPoints(const SelectionList& list, const Vector3& offset);

// The window pixel of a model-space point through the view; false, with the outputs
// untouched, for a perspective point before the near plane.
bool ProjectToWindow(const ViewState& view, const Vector3& point, std::int32_t* screenX,
                     std::int32_t* screenY);
