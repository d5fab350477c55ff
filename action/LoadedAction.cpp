/*
 * Keeps the loaded actions in one linked list whose head is private here, together with the
 * segment records each action owns. Entries named by file and entries made for a tween share the
 * list, and the tween field tells them apart. Binding a segment finds or makes the action, appends
 * a record and hands out the address of its set field, which holds until that record is deleted.
 */
#include "action/LoadedAction.h"

#include "action/ChannelSet.h"
#include "choreography/ActionEntry.h"
#include "geometry/Segment.h"

#include <utility>

namespace {

LoadedAction* loadedActions = nullptr;

// A copy of a text that was there but could not be had.
bool CopyFailed(const String& source, const String& copy) {
    // A source without text rightly gives a copy without text, so that case is no failure.
    return source.CStr() != nullptr && copy.CStr() == nullptr;
}

} // namespace

ActionSegmentChannels::~ActionSegmentChannels() {
    FreeChannelSetIfPresent(&set, PoolFreeAction);
}

LoadedAction* FirstLoadedAction() {
    return loadedActions;
}

LoadedAction* AppendLoadedAction() {
    auto* action = new LoadedAction;
    if (action == nullptr)
        return nullptr;
    // Walking the address of each link lets an empty list need no case of its own: tail is then
    // the head itself.
    LoadedAction** tail = &loadedActions;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = action;
    return action;
}

LoadedAction* FindLoadedAction(const String& fileName) {
    for (LoadedAction* action = loadedActions; action != nullptr; action = action->next)
        if (action->tween == nullptr && action->fileName.Equals(fileName))
            return action;
    return nullptr;
}

// The tween must not be null, since entries named by file carry a null tween and the first of them
// would match.
LoadedAction* FindTweenAction(const ActionEntry* tween) {
    for (LoadedAction* action = loadedActions; action != nullptr; action = action->next)
        if (action->tween == tween)
            return action;
    return nullptr;
}

LoadedAction* NewLoadedAction(const ActionEntry* entry) {
    // Copied before the entry is made, so a failed copy leaves the registry as it was.
    String name = entry->actionFile;
    if (CopyFailed(entry->actionFile, name))
        return nullptr;
    LoadedAction* action = AppendLoadedAction();
    if (action == nullptr)
        return nullptr;
    action->fileName = std::move(name);
    action->referenceLength = entry->referenceSize;
    return action;
}

ChannelSet** BindSegmentToAction(Segment* segment, ActionEntry* entry) {
    LoadedAction* action = FindLoadedAction(entry->actionFile);
    // Decides whether a later failure may remove the action: one found in the registry can already
    // hold other segments' records.
    const bool madeHere = action == nullptr;
    if (madeHere && (action = NewLoadedAction(entry)) == nullptr)
        return nullptr;
    auto* record = new ActionSegmentChannels;
    if (record != nullptr) {
        record->segmentName = segment->fileName;
        if (CopyFailed(segment->fileName, record->segmentName)) {
            delete record;
            record = nullptr;
        }
    }
    if (record == nullptr) {
        if (madeHere)
            RemoveLoadedAction(action);
        return nullptr;
    }
    // Appended without looking for the name, so two segments with the same model file each get
    // their own record.
    ActionSegmentChannels** tail = &action->segments;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = record;
    // Set only once the record is in place, so a failure leaves the segment's entry unchanged.
    segment->skeletalEntry = entry;
    return &record->set;
}

void FreeActionSegmentList(ActionSegmentChannels** list) {
    for (ActionSegmentChannels* record = *list; record != nullptr;) {
        ActionSegmentChannels* next = record->next;
        delete record;
        record = next;
    }
    *list = nullptr;
}

void RemoveLoadedAction(LoadedAction* action) {
    for (LoadedAction** link = &loadedActions; *link != nullptr; link = &(*link)->next) {
        if (*link == action) {
            *link = action->next;
            break;
        }
    }
    // Deleting the action does not release its records, so they go first.
    FreeActionSegmentList(&action->segments);
    delete action;
}

void RemoveLoadedActionByName(const String& fileName) {
    if (LoadedAction* action = FindLoadedAction(fileName))
        RemoveLoadedAction(action);
}

void ClearLoadedActions() {
    // Each call unlinks the head, which is what brings the loop to its end.
    while (loadedActions != nullptr)
        RemoveLoadedAction(loadedActions);
}
