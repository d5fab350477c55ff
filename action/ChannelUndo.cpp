#include "action/ChannelUndo.h"

#include "action/ChannelEditor.h"
#include "action/ChannelSet.h"
#include "action/ChannelSettings.h"
#include "geometry/ControlPoint.h"

#include <utility>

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

// ---- the steps ------------------------------------------------------------------------

namespace {

constexpr std::uint16_t kSwappedFlags = static_cast<std::uint16_t>(~kSelected);

ControlPoint* CopyKey(const ControlPoint* key) {
    ControlPoint* copy = AllocControlPoint();
    if (copy == nullptr)
        return nullptr;
    CopyPointValues(copy, key);
    copy->flags = key->flags;
    return copy;
}

void SwapKeyData(ControlPoint* saved, ControlPoint* live) {
    std::swap(*saved->position, *live->position);
    std::swap(saved->alphaIn, live->alphaIn);
    std::swap(saved->gammaIn, live->gammaIn);
    std::swap(saved->magnitudeIn, live->magnitudeIn);
    std::swap(saved->alphaOut, live->alphaOut);
    std::swap(saved->gammaOut, live->gammaOut);
    std::swap(saved->magnitudeOut, live->magnitudeOut);
    const std::uint16_t liveSelected = live->flags & kSelected;
    const std::uint16_t savedFlags = saved->flags;
    saved->flags = static_cast<std::uint16_t>((live->flags & kSwappedFlags) | (saved->flags & kSelected));
    live->flags = static_cast<std::uint16_t>((savedFlags & kSwappedFlags) | liveSelected);
}

// Move, Scale and Bias: the same record undoes and redoes by trading places with the keys.
class KeySwapUndo : public UndoRecord {
public:
    KeySnapshot snapshot;

    UndoRecord* Undo(ChannelEditorState& editor) override {
        snapshot.SwapWithLive(editor.set);
        return this;
    }
    UndoRecord* Redo(ChannelEditorState& editor) override { return Undo(editor); }
};

class MoveUndo final : public KeySwapUndo {
public:
    const char* Name() const override { return "Move"; }
};

class ScaleUndo final : public KeySwapUndo {
public:
    const char* Name() const override { return "Scale"; }
};

class BiasUndo final : public KeySwapUndo {
public:
    const char* Name() const override { return "Bias"; }
};

class AddUndo final : public UndoRecord {
public:
    AddUndo(const Vector3& position, std::int32_t id, std::int16_t channel)
        : position(position), id(id), channelIndex(channel) {}

    UndoRecord* Undo(ChannelEditorState& editor) override {
        DeselectAllChannelKeys(editor);
        DeleteKeyById(editor, channelIndex, id);
        return this;
    }
    UndoRecord* Redo(ChannelEditorState& editor) override {
        if (ControlPoint* key = InsertKeyAtX(editor.set, channelIndex, position.x, position.y))
            key->id = id;
        return this;
    }
    const char* Name() const override { return "Add"; }

private:
    Vector3 position;
    std::int32_t id;
    std::int16_t channelIndex;
};

class DeleteUndo final : public UndoRecord {
public:
    KeySnapshot snapshot;

    UndoRecord* Undo(ChannelEditorState& editor) override {
        for (const KeySnapshotGroup* group = snapshot.Groups(); group != nullptr; group = group->next)
            for (const ControlPoint* saved = group->keys; saved != nullptr; saved = saved->next) {
                ControlPoint* key =
                    InsertKeyAtX(editor.set, group->channelIndex, saved->position->x, saved->position->y);
                if (key == nullptr)
                    continue;
                CopyBias(key, saved);
                key->id = saved->id;
                key->flags = static_cast<std::uint16_t>((saved->flags & kSwappedFlags) |
                                                        (key->flags & kSelected));
                UpdateTangentsAround(key);
            }
        return this;
    }
    UndoRecord* Redo(ChannelEditorState& editor) override {
        for (const KeySnapshotGroup* group = snapshot.Groups(); group != nullptr; group = group->next)
            for (const ControlPoint* saved = group->keys; saved != nullptr; saved = saved->next)
                DeleteKeyById(editor, group->channelIndex, saved->id);
        return this;
    }
    const char* Name() const override { return "Delete"; }
};

template <class Step> bool PushSnapshotStep(ChannelEditorState& editor, std::int16_t levels) {
    Step* step = new Step;
    if (step == nullptr)
        return false;
    if (!step->snapshot.Take(editor)) {
        delete step;
        return false;
    }
    editor.undo.Push(step, true, levels);
    return true;
}

} // namespace

bool KeySnapshot::Take(const ChannelEditorState& editor) {
    Free();
    const ChannelSet* set = editor.set;
    if (set == nullptr || set->channels == nullptr || editor.selection.Empty())
        return false;
    KeySnapshotGroup** tail = &groups;
    for (int c = 0; c < set->channelCount; ++c) {
        if ((set->channels[c].flags & kChannelEditable) == 0)
            continue;
        KeySnapshotGroup* group = nullptr;
        ControlPoint* last = nullptr;
        for (const ControlPoint* key = set->channels[c].firstKey; key != nullptr; key = key->next) {
            if (!IsPointSelected(key))
                continue;
            if (group == nullptr) {
                group = new KeySnapshotGroup;
                if (group == nullptr) {
                    Free();
                    return false;
                }
                group->channelIndex = static_cast<std::int16_t>(c);
                *tail = group;
                tail = &group->next;
            }
            ControlPoint* copy = CopyKey(key);
            if (copy == nullptr) {
                Free();
                return false;
            }
            copy->prev = last;
            copy->next = nullptr;
            if (last != nullptr)
                last->next = copy;
            else
                group->keys = copy;
            last = copy;
        }
    }
    if (groups == nullptr)
        return false;
    return true;
}

void KeySnapshot::SwapWithLive(ChannelSet* set) {
    for (KeySnapshotGroup* group = groups; group != nullptr; group = group->next)
        for (ControlPoint* saved = group->keys; saved != nullptr; saved = saved->next)
            if (ControlPoint* live = FindKeyById(set, group->channelIndex, saved->id))
                SwapKeyData(saved, live);
    // Tangents follow once every key is back, so that each sees its neighbours' places.
    for (KeySnapshotGroup* group = groups; group != nullptr; group = group->next)
        for (ControlPoint* saved = group->keys; saved != nullptr; saved = saved->next)
            if (ControlPoint* live = FindKeyById(set, group->channelIndex, saved->id))
                UpdateTangentsAround(live);
}

bool RecordChannelUndo(ChannelEditorState& editor, int kind, std::int16_t levels) {
    if (levels == 0)
        return false;
    switch (kind) {
    case kChannelUndoMove:
        return PushSnapshotStep<MoveUndo>(editor, levels);
    case kChannelUndoScale:
        return PushSnapshotStep<ScaleUndo>(editor, levels);
    case kChannelUndoBias:
        return PushSnapshotStep<BiasUndo>(editor, levels);
    case kChannelUndoDelete:
        return PushSnapshotStep<DeleteUndo>(editor, levels);
    case kChannelUndoAdd: {
        const ControlPoint* key = editor.currentKey;
        const int channel = ChannelOfKey(editor.set, key);
        if (channel < 0)
            return false;
        auto* step = new AddUndo(*key->position, key->id, static_cast<std::int16_t>(channel));
        if (step == nullptr)
            return false;
        editor.undo.Push(step, true, levels);
        return true;
    }
    default:
        editor.undo.Clear();
        return false;
    }
}

bool UndoChannelEdit(ChannelEditorState& editor) {
    UndoRecord* record = editor.undo.PopUndo();
    if (record == nullptr)
        return false;
    UndoRecord* redo = record->Undo(editor);
    if (redo != nullptr)
        editor.undo.PushRedo(redo);
    if (redo != record)
        delete record;
    return true;
}

bool RedoChannelEdit(ChannelEditorState& editor) {
    UndoRecord* record = editor.undo.PopRedo();
    if (record == nullptr)
        return false;
    UndoRecord* undo = record->Redo(editor);
    if (undo != nullptr)
        editor.undo.Push(undo, false, ChannelUndoLevels);
    if (undo != record)
        delete record;
    return true;
}

namespace {

String MenuText(const char* verb, const UndoRecord* top, const char* key) {
    String text(verb);
    if (top != nullptr)
        text.Append(top->Name());
    text.Append(key);
    return text;
}

} // namespace

String UndoMenuText(const UndoList& list) {
    return MenuText("Undo ", list.TopUndo(), "\tCtrl-Z");
}

String RedoMenuText(const UndoList& list) {
    return MenuText("Redo ", list.TopRedo(), "\tCtrl-Y");
}
