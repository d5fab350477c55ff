#pragma once
// The actions loaded so far, shared by every figure that plays them.
//
// One entry per action file, kept in the order the actions were loaded. An entry holds one
// record per segment with that segment's skeletal set; a segment bound to the action points
// at the set field of its record (its skeletal-set slot).

#include "base/Memory.h"
#include "base/String.h"

class Segment;
struct ActionEntry;
struct ChannelSet;

struct ActionSegmentChannels : PoolRecord {
    ~ActionSegmentChannels();

    ActionSegmentChannels* next = nullptr;
    // The segment's model file name.
    String segmentName;
    // Owned; from the action pool.
    ChannelSet* set = nullptr;
};

struct LoadedAction : PoolRecord {
    LoadedAction* next = nullptr;
    // As the action entry names it; compared without regard to case.
    String fileName;
    ActionSegmentChannels* segments = nullptr;
    // Handed back to every entry that binds to the action again.
    float referenceLength = 0.0f;
    // The tween whose sets these are, made from the poses around it; never found by name.
    const ActionEntry* tween = nullptr;
};

LoadedAction* FirstLoadedAction();
// A new zeroed entry at the end of the registry; null when memory runs out.
LoadedAction* AppendLoadedAction();
// The entry of the action file, names compared without regard to case; null when none.
LoadedAction* FindLoadedAction(const String& fileName);
// The sets made for the tween, or null.
LoadedAction* FindTweenAction(const ActionEntry* tween);
// A new entry at the end of the registry named after the action entry's file, with its
// reference size; null when memory runs out.
LoadedAction* NewLoadedAction(const ActionEntry* entry);
// Binds the segment's skeletal motion to the action: a new record named after the segment's
// model file in the action's entry, made when the registry has none. The segment's skeletal
// entry becomes the action entry. The record's set field, or null when memory runs out (with
// an entry made here removed again).
ChannelSet** BindSegmentToAction(Segment* segment, ActionEntry* entry);

// Releases every record with its set and clears the list.
void FreeActionSegmentList(ActionSegmentChannels** list);
// Unlinks the entry and releases it with its records.
void RemoveLoadedAction(LoadedAction* action);
// The same for the entry of that file, when there is one.
void RemoveLoadedActionByName(const String& fileName);
// Empties the registry.
void ClearLoadedActions();
