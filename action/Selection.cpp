#include "action/Selection.h"

#include "geometry/ControlPoint.h"

bool SelectPoint(SelectionEntry** list, ControlPoint* point, ControlPoint* displayCopy) {
    SelectionEntry** link = list;
    for (; *link != nullptr; link = &(*link)->next) {
        if ((*link)->point == point)
            return true;
    }
    auto* entry = new SelectionEntry;
    if (entry == nullptr)
        return false;
    entry->point = point;
    entry->displayCopy = displayCopy;
    point->flags |= kSelected;
    if (displayCopy != nullptr)
        displayCopy->flags |= kSelected;
    *link = entry;
    return true;
}

void DeselectPoint(SelectionEntry** list, ControlPoint* point) {
    for (SelectionEntry** link = list; *link != nullptr; link = &(*link)->next) {
        SelectionEntry* entry = *link;
        if (entry->point != point)
            continue;
        entry->point->flags &= static_cast<std::uint16_t>(~kSelected);
        if (entry->displayCopy != nullptr)
            entry->displayCopy->flags &= static_cast<std::uint16_t>(~kSelected);
        *link = entry->next;
        FreeSelectionEntry(entry);
        return;
    }
}

void FreeSelectionEntry(SelectionEntry* entry) {
    delete entry;
}

bool IsPointSelected(const ControlPoint* point) {
    return (point->flags & kSelected) != 0;
}
