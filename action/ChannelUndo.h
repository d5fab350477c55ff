#pragma once
// The channel editor's history of key edits: each editor keeps its own.
//
// A step is recorded before the edit (an Add right after it) and can put the keys back.
// Undo applies the latest step and moves it to the redo stack; Redo applies it again. Steps
// find the live keys by id, never by pointer, so a step outlives the keys it saw and a key
// made again by Redo is the same key to the steps below it.

#include "base/Memory.h"
#include "base/String.h"

#include <cstdint>

struct ChannelEditorState;
struct ChannelSet;
struct ControlPoint;

// The kinds RecordChannelUndo takes; any other clears the history.
inline constexpr int kChannelUndoClear = 0;
inline constexpr int kChannelUndoMove = 1;
inline constexpr int kChannelUndoAdd = 3;
inline constexpr int kChannelUndoDelete = 5;
inline constexpr int kChannelUndoBias = 8;
inline constexpr int kChannelUndoScale = 9;

class UndoRecord : public PoolRecord {
public:
    UndoRecord() = default;
    UndoRecord(const UndoRecord&) = delete;
    UndoRecord& operator=(const UndoRecord&) = delete;
    virtual ~UndoRecord() = default;
    // Each answers the record to push on the other stack.
    virtual UndoRecord* Undo(ChannelEditorState& editor) = 0;
    virtual UndoRecord* Redo(ChannelEditorState& editor) = 0;
    virtual const char* Name() const = 0;

    UndoRecord* next = nullptr;
};

// Copies of the selected keys of the editable channels, one group a channel, in index order.
// The copies are points of their own, linked into no channel.
struct KeySnapshotGroup : PoolRecord {
    KeySnapshotGroup() = default;
    KeySnapshotGroup(const KeySnapshotGroup&) = delete;
    KeySnapshotGroup& operator=(const KeySnapshotGroup&) = delete;
    ~KeySnapshotGroup();

    ControlPoint* keys = nullptr;
    std::int16_t channelIndex = 0;
    KeySnapshotGroup* next = nullptr;
};

class KeySnapshot {
public:
    KeySnapshot() = default;
    KeySnapshot(const KeySnapshot&) = delete;
    KeySnapshot& operator=(const KeySnapshot&) = delete;
    ~KeySnapshot();

    // Copies the editor's selected keys; false, with nothing kept, when there are none or
    // memory runs out.
    bool Take(const ChannelEditorState& editor);
    // Every saved key trades position, bias and flags (the selected bit stays live) with the
    // live key of its id; the live keys' tangents follow.
    void SwapWithLive(ChannelSet* set);
    const KeySnapshotGroup* Groups() const { return groups; }

private:
    void Free();

    KeySnapshotGroup* groups = nullptr;
};

class UndoList {
public:
    UndoList() = default;
    UndoList(const UndoList&) = delete;
    UndoList& operator=(const UndoList&) = delete;
    ~UndoList();

    // The record goes on top of the undo stack; then the oldest steps go until at most
    // `levels` remain (a negative count keeps every step).
    void Push(UndoRecord* record, bool clearRedo, std::int16_t levels);
    UndoRecord* PopUndo();
    void PushRedo(UndoRecord* record);
    UndoRecord* PopRedo();
    void ClearUndo();
    void ClearRedo();
    void Clear() {
        ClearUndo();
        ClearRedo();
    }

    // The steps on the undo stack.
    std::int16_t Count() const { return count; }
    const UndoRecord* TopUndo() const { return undoTop; }
    const UndoRecord* TopRedo() const { return redoTop; }

private:
    std::int16_t count = 0;
    UndoRecord* undoTop = nullptr;
    UndoRecord* redoTop = nullptr;
};

// Records a step of the kind in the editor's history, keeping at most `levels` steps; with
// levels 0 nothing is kept. Kinds 1 Move, 8 Bias and 9 Scale save the selected keys before
// the edit, 5 Delete before the keys go, 3 Add the current key after it was added; any other
// kind clears both stacks. False when no step was recorded.
bool RecordChannelUndo(ChannelEditorState& editor, int kind, std::int16_t levels);
// True when a step was undone or redone; an empty stack does nothing.
bool UndoChannelEdit(ChannelEditorState& editor);
bool RedoChannelEdit(ChannelEditorState& editor);

// The Edit menu's items: "Undo " with the name of the step it would undo and "\tCtrl-Z", or
// without a name when there is none, and likewise "Redo " with "\tCtrl-Y".
String UndoMenuText(const UndoList& list);
String RedoMenuText(const UndoList& list);
