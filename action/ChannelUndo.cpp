#include "action/ChannelUndo.h"

#include "action/ChannelEditor.h"
#include "geometry/ControlPoint.h"

// ---- key snapshots ------------------------------------------------------------------

KeySnapshotGroup::~KeySnapshotGroup() {
    for (ControlPoint* key = keys; key != nullptr;) {
        ControlPoint* next = key->next;
        FreeControlPoint(key);
        key = next;
    }
}

KeySnapshot::~KeySnapshot() {
    Free();
}

void KeySnapshot::Free() {
    for (KeySnapshotGroup* group = groups; group != nullptr;) {
        KeySnapshotGroup* next = group->next;
        delete group;
        group = next;
    }
    groups = nullptr;
}

// ---- the list -----------------------------------------------------------------------

UndoList::~UndoList() {
    Clear();
}

void UndoList::Push(UndoRecord* record, bool clearRedo, std::int16_t levels) {
    record->next = undoTop;
    undoTop = record;
    ++count;
    // A level count lowered below the steps kept drops the oldest until the stack fits.
    while (levels >= 0 && count > levels && undoTop != nullptr) {
        UndoRecord** link = &undoTop;
        while ((*link)->next != nullptr)
            link = &(*link)->next;
        delete *link;
        *link = nullptr;
        --count;
    }
    if (clearRedo)
        ClearRedo();
}

UndoRecord* UndoList::PopUndo() {
    UndoRecord* record = undoTop;
    if (record == nullptr)
        return nullptr;
    undoTop = record->next;
    record->next = nullptr;
    --count;
    return record;
}

void UndoList::PushRedo(UndoRecord* record) {
    record->next = redoTop;
    redoTop = record;
}

UndoRecord* UndoList::PopRedo() {
    UndoRecord* record = redoTop;
    if (record == nullptr)
        return nullptr;
    redoTop = record->next;
    record->next = nullptr;
    return record;
}

void UndoList::ClearUndo() {
    while (UndoRecord* record = PopUndo())
        delete record;
    count = 0;
}

void UndoList::ClearRedo() {
    while (UndoRecord* record = PopRedo())
        delete record;
}
