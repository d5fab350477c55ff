/*
 * Keys selected in a channel editor are copied into one program-wide chain of entries and inserted
 * again from there. Copying builds the new chain aside and swaps it in only once it is complete;
 * cutting is that copy followed by the delete. Pasting settles the channel and the x first, then
 * shifts later keys, inserts the copies and recomputes tangents. The entries own their key copies,
 * so the buffer stays usable after the source keys are gone.
 */
#include "action/ChannelPasteBuffer.h"

#include "action/ChannelEditor.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/ChannelSettings.h"
#include "geometry/ControlPoint.h"

namespace {

void FreeKeyChain(ControlPoint* key) {
    while (key != nullptr) {
        ControlPoint* next = key->next;
        FreeControlPoint(key);
        key = next;
    }
}

void FreeEntries(ChannelPasteEntry* entry) {
    while (entry != nullptr) {
        ChannelPasteEntry* next = entry->next;
        delete entry;
        entry = next;
    }
}

// The editor's own names win over the set's. Copy and paste both name channels through here, so an
// entry is matched by the same rule that labelled it.
const char* NameOfChannel(const ChannelEditorState& editor, int channel) {
    const char* const* names = ChannelEditorNames(editor);
    if (names != nullptr)
        return names[channel];
    return ChannelName(editor.set, channel);
}

// The entry of one channel's selected keys; null when it has none or memory runs out
// (*failed tells the two apart).
ChannelPasteEntry* CopyChannel(const ChannelEditorState& editor, int c, bool* failed) {
    const Channel& channel = editor.set->channels[c];
    ChannelPasteEntry* entry = nullptr;
    ControlPoint* last = nullptr;
    float firstX = 0.0f;
    float lastX = 0.0f;
    for (const ControlPoint* key = channel.firstKey; key != nullptr; key = key->next) {
        if (!IsPointSelected(key))
            continue;
        if (entry == nullptr) {
            entry = new ChannelPasteEntry;
            if (entry == nullptr) {
                *failed = true;
                return nullptr;
            }
            entry->channelName = String(NameOfChannel(editor, c));
            firstX = key->position->x;
        }
        ControlPoint* copy = AllocControlPoint();
        if (copy == nullptr) {
            // The copies made so far already hang on the entry, so its destructor frees them too.
            delete entry;
            *failed = true;
            return nullptr;
        }
        CopyPointValues(copy, key);
        copy->flags = static_cast<std::uint16_t>(key->flags & ~(kSelected | kHidden));
        // Keys at x 10 and 15 become 0 and 5; unselected keys between them leave only their
        // distance.
        copy->position->x -= firstX;
        copy->prev = last;
        if (last != nullptr)
            last->next = copy;
        else
            entry->keys = copy;
        last = copy;
        lastX = key->position->x;
    }
    // With copied keys at x 10 and 15 and the next key at 20 this gives 21 - 11 - 1 = 9, so a
    // paste shifts later keys by 10. With no key after 15 it gives 16 - 11 - 1 = 4, a shift of 5,
    // just the length of the copy. A lone key with none after it gives -1, and nothing shifts.
    if (entry != nullptr)
        entry->span = NextChannelKeyFrame(&channel, lastX + 1.0f) - (firstX + 1.0f) - 1.0f;
    return entry;
}

// The entry's keys into the channel at x: the later keys move right first. Answers the
// first key pasted.
ControlPoint* PasteInto(ChannelEditorState& editor, int c, const ChannelPasteEntry& entry,
                        float x) {
    ControlPoint* firstPasted = nullptr;
    ChannelSet* set = editor.set;
    Channel& channel = set->channels[c];
    // This must come before the inserts, or the pasted keys would be shifted too. A key exactly at
    // x stays where it is.
    for (ControlPoint* key = channel.firstKey; key != nullptr; key = key->next)
        if (key->position->x > x)
            key->position->x += entry.span + 1.0f;
    if (channel.firstKey == nullptr && x > 0.0f)
        InsertKeyAtX(set, c, 0.0f, ChannelDefault(set, c));
    for (const ControlPoint* copy = entry.keys; copy != nullptr; copy = copy->next) {
        ControlPoint* key = InsertKeyAtX(set, c, x + copy->position->x, copy->position->y);
        // When an insert fails, the keys already pasted stay and the tangents below are still
        // brought up to date.
        if (key == nullptr)
            break;
        CopyBias(key, copy);
        key->flags = static_cast<std::uint16_t>((key->flags & ~kSmooth) | (copy->flags & kSmooth));
        key->id = NextKeyId();
        SelectChannelKey(editor, key);
        if (firstPasted == nullptr)
            firstPasted = key;
    }
    // The shift above writes x directly, so the tangents along the whole channel are recomputed
    // once at the end.
    for (ControlPoint* key = channel.firstKey; key != nullptr; key = key->next)
        UpdateTangentsAround(key);
    return firstPasted;
}

int CountEntries(const ChannelPasteBuffer& buffer) {
    int count = 0;
    for (const ChannelPasteEntry* e = buffer.First(); e != nullptr; e = e->next)
        ++count;
    return count;
}

ChannelPasteBuffer pasteBuffer;

} // namespace

// Only this entry's keys go. The next entry is not followed, so a whole chain has to be released
// through FreeEntries.
ChannelPasteEntry::~ChannelPasteEntry() {
    FreeKeyChain(keys);
}

void ChannelPasteBuffer::Clear() {
    FreeEntries(first);
    first = nullptr;
}

// The old entries are freed first, so the chain handed in must not share any of them.
void ChannelPasteBuffer::Replace(ChannelPasteEntry* entries) {
    Clear();
    first = entries;
}

ChannelPasteBuffer& TheChannelPasteBuffer() {
    return pasteBuffer;
}

namespace {

// The buffer's new entries, nothing deselected; false when there are none.
bool CopyIntoBuffer(const ChannelEditorState& editor) {
    const ChannelSet* set = editor.set;
    if (set == nullptr || set->channels == nullptr || editor.selection.Empty())
        return false;
    ChannelPasteEntry* entries = nullptr;
    // Points at the link to fill next, which keeps the entries in channel order without a special
    // case for the first.
    ChannelPasteEntry** tail = &entries;
    for (int c = 0; c < set->channelCount; ++c) {
        if ((set->channels[c].flags & kChannelEditable) == 0)
            continue;
        bool failed = false;
        ChannelPasteEntry* entry = CopyChannel(editor, c, &failed);
        if (failed) {
            FreeEntries(entries);
            return false;
        }
        if (entry != nullptr) {
            *tail = entry;
            tail = &entry->next;
        }
    }
    if (entries == nullptr)
        return false;
    // The old contents go only here, after every channel was copied; each earlier return leaves
    // them in place.
    pasteBuffer.Replace(entries);
    return true;
}

} // namespace

bool CopySelectedKeys(ChannelEditorState& editor) {
    if (!CopyIntoBuffer(editor))
        return false;
    DeselectAllChannelKeys(editor);
    return true;
}

bool CutSelectedKeys(ChannelEditorState& editor) {
    // The copied keys stay selected, so that Delete takes them away.
    if (!CopyIntoBuffer(editor))
        return false;
    DeleteChannelSelection(editor);
    return true;
}

void DeleteChannelSelection(ChannelEditorState& editor) {
    DeleteSelectedKeys(editor);
    editor.undo.Clear();
}

bool PasteChannelKeys(ChannelEditorState& editor) {
    ChannelSet* set = editor.set;
    if (set == nullptr || set->channels == nullptr || pasteBuffer.Empty())
        return false;
    const bool single = CountEntries(pasteBuffer) == 1;
    const bool replaceSelection =
        !editor.selection.Empty() && (ChannelFlags & kChannelHighlight) == 0;
    int target = ChannelOfKey(set, editor.currentKey);
    // The current key may be among the keys about to be deleted, so a paste that replaces the
    // selection goes by the current channel.
    if (target < 0 || replaceSelection)
        target = CurrentChannelIndex(editor);
    // Tested before anything is deleted, so that a refused paste leaves the selected keys in
    // place.
    if (single && target < 0)
        return false;
    float x = 0.0f;
    if (replaceSelection) {
        // The pivot has to be read before the delete takes away the selection it comes from.
        x = SelectionPivot(editor);
        DeleteSelectedKeys(editor);
    } else if (editor.currentKey != nullptr) {
        x = editor.currentKey->position->x;
    } else {
        return false;
    }
    DeselectAllChannelKeys(editor);
    editor.currentKey = nullptr;
    // The first key pasted is the current key, so that a paste can follow it.
    if (single) {
        editor.currentKey = PasteInto(editor, target, *pasteBuffer.First(), x);
    } else {
        // Two editable channels with the entry's name both receive it, and an entry that matches
        // no channel is passed over.
        for (const ChannelPasteEntry* entry = pasteBuffer.First(); entry != nullptr; entry = entry->next)
            for (int c = 0; c < set->channelCount; ++c)
                if ((set->channels[c].flags & kChannelEditable) != 0 &&
                    entry->channelName.Equals(String(NameOfChannel(editor, c)))) {
                    ControlPoint* pasted = PasteInto(editor, c, *entry, x);
                    if (editor.currentKey == nullptr)
                        editor.currentKey = pasted;
                }
    }
    editor.undo.Clear();
    return true;
}
