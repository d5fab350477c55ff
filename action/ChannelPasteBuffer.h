#pragma once
// The channel editors' paste buffer, one for the whole program: the keys last copied, one
// entry a channel, so that keys move between channels, sets and editors.

#include "base/Memory.h"
#include "base/String.h"

struct ChannelEditorState;
struct ControlPoint;

struct ChannelPasteEntry : PoolRecord {
    ChannelPasteEntry() = default;
    ChannelPasteEntry(const ChannelPasteEntry&) = delete;
    ChannelPasteEntry& operator=(const ChannelPasteEntry&) = delete;
    ~ChannelPasteEntry();

    // Copies of the channel's copied keys, x relative to the first of them.
    ControlPoint* keys = nullptr;
    // The channel the keys came from.
    String channelName;
    ChannelPasteEntry* next = nullptr;
    // Frames from the first copied key to the key after the copy, less 1: what the later
    // keys of a channel move right by, with 1 more, when the keys are pasted.
    float span = 0.0f;
};

class ChannelPasteBuffer {
public:
    ChannelPasteBuffer() = default;
    ChannelPasteBuffer(const ChannelPasteBuffer&) = delete;
    ChannelPasteBuffer& operator=(const ChannelPasteBuffer&) = delete;
    ~ChannelPasteBuffer() { Clear(); }

    void Clear();
    bool Empty() const { return first == nullptr; }
    const ChannelPasteEntry* First() const { return first; }
    // Takes over the entries.
    void Replace(ChannelPasteEntry* entries);

private:
    ChannelPasteEntry* first = nullptr;
};

ChannelPasteBuffer& TheChannelPasteBuffer();

// Copy: the buffer holds each editable channel's selected keys, then nothing is selected.
// False, with the buffer as it was, when nothing is selected or memory runs out.
bool CopySelectedKeys(ChannelEditorState& editor);
// Cut: the selected keys are copied and then deleted as Delete does.
bool CutSelectedKeys(ChannelEditorState& editor);
// Paste at the current key, or where the selection was when keys are selected and none is
// highlighted (the selection is deleted first): one entry into the current key's channel or
// the current channel, several each into the editable channels of its name. Later keys move
// right to make room, the copies come in with new ids and are selected, and the history is
// cleared. False when nothing was pasted.
bool PasteChannelKeys(ChannelEditorState& editor);
// Delete as the Delete command does it: the gap closes, and the history is cleared, for no
// step could put the moved keys back.
void DeleteChannelSelection(ChannelEditorState& editor);
