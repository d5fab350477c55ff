#include "choreography/FixedPoints.h"

FixedControlPoint* AddFixedPoint(FixedControlPoint** list, ControlPoint* point, float frame) {
    auto* entry = new FixedControlPoint;
    if (entry == nullptr)
        return nullptr;
    entry->point = point;
    entry->frame = frame;
    while (*list != nullptr)
        list = &(*list)->next;
    *list = entry;
    return entry;
}

void FreeFixedPoints(FixedControlPoint** list) {
    for (FixedControlPoint* entry = *list; entry != nullptr;) {
        FixedControlPoint* next = entry->next;
        delete entry;
        entry = next;
    }
    *list = nullptr;
}
