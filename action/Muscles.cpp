/*
 * Keeps a registry of point records grouped by action and then by model, and plays them by
 * rewriting a segment's display points from its base points. Keying and file reading both look up
 * or make an action entry and a model record, then add a binding that joins the segment to that
 * record. ApplyMuscles later follows the segment's bindings to the records and evaluates their
 * channel sets. A bound binding sits on two lists, the segment's and the record's, so it has to
 * leave both before it is deleted, and a record has to lose its bindings before it goes. Steps
 * that fail midway undo just what they made themselves, which the "made" flags track.
 */
#include "action/Muscles.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/ChannelSetFile.h"
#include "action/LoadedAction.h"
#include "action/ModelPointIndex.h"
#include "action/MotionFileReferences.h"
#include "action/MotionFiles.h"
#include "base/Files.h"
#include "choreography/ActionEntry.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kMuscleTag = "MUSC";
// Magnitude channels are percentages of the base magnitude, so a value of 100 leaves it as it is.
constexpr float kPercent = 0.01f;

// Head of the list that owns the entries; RemoveLoadedMuscles is where they are unlinked and
// deleted.
constinit LoadedMuscles* loadedMuscles = nullptr;
// Files that opened but failed to parse, by action and segment. A file that could not be opened is
// not remembered.
MotionFileRegistry unreadMuscles;

// ---- the registry -------------------------------------------------------------------

void UnlinkBound(MuscleBinding* binding) {
    // A binding fresh from AddMuscleBinding has no record yet, so there may be no list to leave.
    if (binding->record != nullptr)
        UnlinkNode(&binding->record->bound, binding, &MuscleBinding::nextBound);
    binding->record = nullptr;
    binding->nextBound = nullptr;
}

void UnlinkFromSegment(MuscleBinding* binding) {
    if (binding->segment != nullptr)
        UnlinkNode(&binding->segment->muscles, binding);
    binding->segment = nullptr;
    binding->next = nullptr;
}

// Pushes at the front, so the record's list runs newest first; its order does not affect playback.
// The binding must not be in another record's list, because nothing is unlinked here.
void BindInto(MuscleBinding* binding, MuscleSegmentRecord* record) {
    binding->record = record;
    binding->nextBound = record->bound;
    record->bound = binding;
}

// Unbinds every segment bound into the record; their figures bind again later.
void UnbindRecord(MuscleSegmentRecord* record) {
    // FreeMuscleBinding takes the binding off this list, which is what moves the head on and ends
    // the loop.
    while (MuscleBinding* binding = record->bound) {
        // The segment is read from the binding, so the request has to come before the binding is
        // freed.
        RequestRebind(binding->segment);
        FreeMuscleBinding(binding);
    }
}

// The caller must already have taken the record off its entry's list, since that list is not
// touched here. Bindings go first because they point into the record.
void ReleaseSegmentRecord(MuscleSegmentRecord* record) {
    UnbindRecord(record);
    FreeMuscleRecords(&record->records);
    delete record;
}

MuscleSegmentRecord* NewSegmentRecord(const Segment* segment) {
    return NewModelRecord<MuscleSegmentRecord>(segment);
}

// The action's entry, made when there is none (*made tells); null when memory runs out.
LoadedMuscles* FindOrAppendEntry(const ActionEntry* entry, bool* made) {
    *made = false;
    // *made stays false for an entry that was already there, so a later failure does not remove
    // records that others play.
    if (LoadedMuscles* found = FindLoadedMuscles(entry->actionFile))
        return found;
    LoadedMuscles* appended = AppendLoadedMuscles();
    if (appended == nullptr)
        return nullptr;
    appended->actionFile = entry->actionFile;
    // A source name with text whose copy has none means the copy ran out of memory. The entry is
    // dropped, as no lookup by that name could find it again. A source without text passes.
    if (entry->actionFile.CStr() != nullptr && appended->actionFile.CStr() == nullptr) {
        RemoveLoadedMuscles(appended);
        return nullptr;
    }
    *made = true;
    return appended;
}

// Drops what binding made before it failed: the record and the entry.
void DropMade(LoadedMuscles* loaded, bool madeEntry, MuscleSegmentRecord* record, bool madeRecord) {
    // The record goes before the entry because unlinking it needs the entry's list. With an older
    // entry and a new record, only the record is dropped.
    if (madeRecord) {
        UnlinkNode(&loaded->segments, record);
        ReleaseSegmentRecord(record);
    }
    if (madeEntry)
        RemoveLoadedMuscles(loaded);
}

// Binds the segment to the records: a new binding at the end of its list. Null when memory
// runs out; then a record and an entry made for it are dropped again.
MuscleBinding* BindToRecord(Segment* segment, ActionEntry* entry, LoadedMuscles* loaded,
                            bool madeEntry, MuscleSegmentRecord* record, bool madeRecord) {
    MuscleBinding* binding = AddMuscleBinding(segment, entry);
    if (binding == nullptr) {
        // The new binding was never made, so there is nothing to take off the segment here.
        DropMade(loaded, madeEntry, record, madeRecord);
        return nullptr;
    }
    BindInto(binding, record);
    return binding;
}

// ---- keying -------------------------------------------------------------------------

// The binding keying goes into: the segment's binding of the action, else a new one.
MuscleBinding* KeyingBinding(Segment* segment, ActionEntry* entry) {
    // Two entries that name the same action file count as the same action, so keys go into one
    // binding. Bindings without a record are passed over because they have nowhere to store a key.
    for (MuscleBinding* b = segment->muscles; b != nullptr; b = b->next)
        if (b->record != nullptr && b->entry != nullptr &&
            (b->entry == entry || b->entry->actionFile.Equals(entry->actionFile)))
            return b;
    return BindSegmentMuscles(segment, entry);
}

// The point's record in the list, inserted in id order when it has none.
MuscleRecord* RecordFor(MuscleRecord** list, std::int32_t id, std::uint8_t kind) {
    // The link is the pointer that leads to the current record, so inserting at the head needs no
    // special case. With ids 3, 7 and 9, asking for 5 stops at the link to 7 and puts the new
    // record between 3 and 7. This relies on the list being in increasing id.
    MuscleRecord** link = list;
    while (*link != nullptr && (*link)->pointId < id)
        link = &(*link)->next;
    if (*link != nullptr && (*link)->pointId == id)
        return *link;
    auto* record = new MuscleRecord;
    if (record == nullptr)
        return nullptr;
    // Only a new record takes the kind; a record that was found keeps its own.
    record->kind = kind;
    record->pointId = id;
    record->next = *link;
    *link = record;
    return record;
}

// The set of the holder, made (named after the id as a 16-bit number) when there is none.
ChannelSet* SetFor(ChannelSet** holder, std::int32_t id, std::uint8_t count, std::uint8_t kind,
                   const float* defaults) {
    // A set of any other type counts as none and is replaced below.
    if (*holder != nullptr && (*holder)->type == kChannelSetPresent)
        return *holder;
    // Only the name is narrowed: id 70000 gives the name 4464, while the record keeps the full id.
    const String name = String::FromShort(static_cast<std::int16_t>(id));
    ChannelSet* set = CreateChannelSetFromString(name, count, kind, defaults);
    if (set == nullptr)
        return nullptr;
    // The old set is freed only once the new one exists, so running out of memory leaves the
    // holder as it was.
    FreeChannelSet(holder, PoolFreeAction);
    *holder = set;
    return set;
}

bool KeyMuscleSet(ChannelSet* set, int channel, float value, float frame, float restValue) {
    if (channel < 0 || channel >= set->channelCount)
        return false;
    // Gives the channel a starting point at rest. Keying 10 at frame 20 in an empty channel with
    // rest value 0 stores 0 at frame 1, then 10 at frame 20. A key at frame 1 itself needs no such
    // step.
    if (frame > 1.0f && !HasChannelKeyAt(set, channel, 1) &&
        !SetChannelKey(set, channel, 1.0f, restValue))
        return false;
    return SetChannelKey(set, channel, frame, value);
}

bool KeyMuscle(Segment* segment, int channel, const ControlPoint* point, float value, float frame,
               float restValue, ActionEntry* entry, bool translate) {
    // Written as a negated comparison so that a frame that is not a number is refused too.
    if (point == nullptr || !(frame >= 1.0f))
        return false;
    MuscleBinding* binding = KeyingBinding(segment, entry);
    if (binding == nullptr)
        return false;
    // A free point gets the full kind even when only its bias is keyed; an attached one starts as
    // bias only. The kind decides whether playback and the file writer look at the translate set
    // at all.
    const std::uint8_t kind =
        translate || point->attachedTo == nullptr ? kMuscleBiasAndTranslate : kMuscleBiasOnly;
    MuscleRecord* record = RecordFor(&binding->record->records, point->id, kind);
    if (record == nullptr)
        return false;
    // A point keyed for its bias first and then moved carries both from then on.
    if (translate)
        record->kind = kMuscleBiasAndTranslate;
    ChannelSet* set = translate ? SetFor(&record->translate, point->id, kMuscleChannelCount,
                                         kChannelKindMuscle, MuscleDefaults)
                                : SetFor(&record->bias, point->id, kBiasChannelCount,
                                         kChannelKindBias, BiasDefaults);
    return set != nullptr && KeyMuscleSet(set, channel, value, frame, restValue);
}

// ---- files --------------------------------------------------------------------------

// A presence line and the set it announces, kept with the kind's defaults.
bool ReadPresentSet(DocumentReader& lines, ChannelSet** holder, const float* defaults) {
    std::int16_t presence = 0;
    if (!lines.ReadShort(&presence))
        return false;
    // Any other value means that no set follows; the holder is left alone and reading goes on.
    if (presence != kChannelSetPresent)
        return true;
    // The set is read from the same stream the lines come from, so it must start right after the
    // presence line.
    if (!ReadChannelSet(lines.Stream(), holder, nullptr, PoolAllocAction, PoolFreeAction)) {
        FreeChannelSet(holder, PoolFreeAction);
        return false;
    }
    (*holder)->defaults = defaults;
    (*holder)->type = kChannelSetPresent;
    return true;
}

// The records of a muscle file into the list; what was read stays there for the caller.
bool ReadMuscleFile(std::FILE* file, MuscleRecord** list) {
    DocumentReader lines(file);
    std::int16_t count = 0;
    // A count of 0 is valid and gives an empty list; a negative one fails the file.
    if (!ReadMotionFileHeader(lines, kMuscleTag) || !lines.ReadShort(&count) || count < 0)
        return false;
    // Records are appended in file order without sorting. WriteMuscleChannels writes in list
    // order, so the order survives saving and loading.
    MuscleRecord** tail = list;
    for (std::int16_t i = 0; i < count; ++i) {
        std::int16_t kind = 0;
        std::int32_t id = 0;
        // The kind is checked before the id is read, because it decides which lines follow the id.
        if (!lines.ReadShort(&kind) ||
            (kind != kMuscleBiasOnly && kind != kMuscleBiasAndTranslate) || !ReadIdLine(lines, &id))
            return false;
        auto* record = new MuscleRecord;
        if (record == nullptr)
            return false;
        record->kind = static_cast<std::uint8_t>(kind);
        record->pointId = id;
        *tail = record;
        // The record is linked before its sets are read, so if one of them fails the caller frees
        // this record along with the earlier ones.
        tail = &record->next;
        if (!ReadPresentSet(lines, &record->bias, BiasDefaults))
            return false;
        // A bias-only record has no translate line; reading one would swallow the kind line of the
        // next record.
        if (kind == kMuscleBiasAndTranslate &&
            !ReadPresentSet(lines, &record->translate, MuscleDefaults))
            return false;
    }
    return true;
}

// "0" for no set, else the set's type and, for a present set, its record.
bool WriteSetLine(std::FILE* file, const ChannelSet* set) {
    if (set == nullptr) {
        WriteLine(file, "0");
        return true;
    }
    WriteLine(file, "%hd", static_cast<std::int16_t>(set->type));
    // A set of another type leaves only its type number in the file, which ReadPresentSet takes as
    // no set.
    return set->type != kChannelSetPresent || WriteChannelSet(file, set);
}

// The 0 for a missing set lies below frame 1, the lowest that can be keyed here, so it does not
// raise a maximum that starts at 1.
float LastKeyOf(const ChannelSet* set) {
    return set != nullptr && set->type == kChannelSetPresent ? LastKeyFrame(set) : 0.0f;
}

// ---- deformation --------------------------------------------------------------------

// The frame a binding plays at: the given one, or at frame 0 its action's local time.
float BindingFrame(const MuscleBinding* binding, float frame) {
    // Keys start at frame 1, which leaves 0 free to mean "use the local time". Bindings of
    // different actions can then play at different frames in one call.
    if (frame != 0.0f)
        return frame;
    return binding->entry != nullptr ? binding->entry->localTime : 0.0f;
}

void ApplyRecord(const MuscleRecord* record, const ModelPointIndex::Twin& twin, float frame) {
    AddBiasChannelValues(record->bias, twin.base, twin.display, frame);
    // Without a present translate set the display position is left as it is, not reset to rest.
    if (record->kind != kMuscleBiasAndTranslate || record->translate == nullptr ||
        record->translate->type != kChannelSetPresent)
        return;
    const ChannelSet* t = record->translate;
    // Channels 0, 1 and 2 are the x, y and z offsets. They are added to the base position, not the
    // display one, so repeated calls do not accumulate: base x 4 with offset 1.5 gives 5.5 each
    // time.
    const Vector3 position{twin.base->position->x + ChannelValueAt(t, 0, frame),
                           twin.base->position->y + ChannelValueAt(t, 1, frame),
                           twin.base->position->z + ChannelValueAt(t, 2, frame)};
    for (ControlPoint* p = twin.display; p != nullptr; p = p->attachedBelow)
        *p->position = position;
}

} // namespace

// Deleting a record is therefore enough to release its sets, which FreeMuscleRecords relies on.
MuscleRecord::~MuscleRecord() {
    FreeChannelSet(&bias, PoolFreeAction);
    FreeChannelSet(&translate, PoolFreeAction);
}

// ---- the registry -------------------------------------------------------------------

LoadedMuscles* FirstLoadedMuscles() {
    return loadedMuscles;
}

LoadedMuscles* AppendLoadedMuscles() {
    return AppendNewEntry(&loadedMuscles);
}

LoadedMuscles* FindLoadedMuscles(const String& actionFile) {
    return FindActionEntry(loadedMuscles, actionFile);
}

// MuscleRecordsOf, RemoveSegmentMuscles and ReadMuscleChannels pass the result of
// FindLoadedMuscles straight in, so a null entry has to give null here.
MuscleSegmentRecord* FindMuscleSegmentRecord(LoadedMuscles* entry, const Segment* segment) {
    return FindModelRecord(entry, segment);
}

const MuscleRecord* MuscleRecordsOf(const String& actionFile, const Segment* segment) {
    const MuscleSegmentRecord* r = FindMuscleSegmentRecord(FindLoadedMuscles(actionFile), segment);
    return r != nullptr ? r->records : nullptr;
}

void FreeMuscleSegmentList(MuscleSegmentRecord** list) {
    while (MuscleSegmentRecord* record = *list) {
        *list = record->next;
        ReleaseSegmentRecord(record);
    }
}

void RemoveLoadedMuscles(LoadedMuscles* entry) {
    // The entry leaves the registry before its bindings are dropped, so a lookup made meanwhile
    // cannot return it.
    UnlinkNode(&loadedMuscles, entry);
    FreeMuscleSegmentList(&entry->segments);
    delete entry;
}

void ClearLoadedMuscles() {
    while (loadedMuscles != nullptr)
        RemoveLoadedMuscles(loadedMuscles);
    unreadMuscles.Clear();
}

void RemoveSegmentMuscles(const String& actionFile, Segment* segment) {
    LoadedMuscles* entry = FindLoadedMuscles(actionFile);
    MuscleSegmentRecord* record = FindMuscleSegmentRecord(entry, segment);
    // Also covers an action without an entry, so the entry is not null below.
    if (record == nullptr)
        return;
    UnlinkNode(&entry->segments, record);
    // The record is shared, so other segments of the same model lose their binding to this action
    // as well.
    ReleaseSegmentRecord(record);
}

// ---- bindings -----------------------------------------------------------------------

MuscleBinding* AddMuscleBinding(Segment* segment, ActionEntry* entry) {
    auto* binding = new MuscleBinding;
    if (binding == nullptr)
        return nullptr;
    binding->entry = entry;
    binding->segment = segment;
    // Appending keeps playback order: ApplyMuscles lets later bindings overwrite earlier ones, and
    // MuscleLastKeyFrame looks at the first one only.
    MuscleBinding** tail = &segment->muscles;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = binding;
    return binding;
}

MuscleBinding* BindSegmentMuscles(Segment* segment, ActionEntry* entry) {
    // Asked before anything is made, so that a failure further down removes the loaded action only
    // if this call created it.
    const bool hadAction = FindLoadedAction(entry->actionFile) != nullptr;
    bool madeEntry = false;
    LoadedMuscles* loaded = FindOrAppendEntry(entry, &madeEntry);
    if (loaded == nullptr)
        return nullptr;
    MuscleSegmentRecord* record = FindMuscleSegmentRecord(loaded, segment);
    // Stays true even if the allocation below fails; that case returns before the flag is used to
    // drop anything.
    const bool madeRecord = record == nullptr;
    if (madeRecord && (record = NewSegmentRecord(segment)) != nullptr)
        AppendList(&loaded->segments, record);
    // Only the entry can have been made by now, so it alone may need undoing.
    if (record == nullptr) {
        if (madeEntry)
            RemoveLoadedMuscles(loaded);
        return nullptr;
    }
    // Muscles keyed into a new action make the action known, so that it is saved with them.
    LoadedAction* action = nullptr;
    if (!hadAction && (action = NewLoadedAction(entry)) == nullptr) {
        DropMade(loaded, madeEntry, record, madeRecord);
        return nullptr;
    }
    MuscleBinding* binding = BindToRecord(segment, entry, loaded, madeEntry, record, madeRecord);
    // BindToRecord has already dropped a new entry and record, which leaves the action. The
    // pointer is null when the action was loaded before.
    if (binding == nullptr && action != nullptr)
        RemoveLoadedAction(action);
    return binding;
}

void FreeMuscleBinding(MuscleBinding* binding) {
    UnlinkBound(binding);
    UnlinkFromSegment(binding);
    delete binding;
}

void DetachSegmentMuscles(Segment* segment) {
    while (segment->muscles != nullptr)
        FreeMuscleBinding(segment->muscles);
}

void FreeSegmentMuscles(Segment* segment) {
    // The emptied model records stay in the registry, so other segments bound to them also lose
    // this motion. If two bindings share a record, the second finds its list already empty.
    for (MuscleBinding* b = segment->muscles; b != nullptr; b = b->next)
        if (b->record != nullptr)
            FreeMuscleRecords(&b->record->records);
    DetachSegmentMuscles(segment);
}

void FreeMuscleRecords(MuscleRecord** holder) {
    while (MuscleRecord* record = *holder) {
        *holder = record->next;
        delete record;
    }
}

void MuscleListLastKeyFrame(const MuscleRecord* records, float* max) {
    for (const MuscleRecord* r = records; r != nullptr; r = r->next)
        *max = std::max({*max, LastKeyOf(r->bias), LastKeyOf(r->translate)});
}

float MuscleLastKeyFrame(const Segment* segment) {
    // Starting at 1 gives a segment without keys a length of one frame; last keys at 12 and 30
    // give 30.
    float last = 1.0f;
    const MuscleBinding* first = segment->muscles;
    if (first != nullptr && first->record != nullptr)
        MuscleListLastKeyFrame(first->record->records, &last);
    return last;
}

// ---- keying -------------------------------------------------------------------------

bool SetMuscleTranslateKey(Segment* segment, int channel, const ControlPoint* point, float value,
                           float frame, float restValue, ActionEntry* entry) {
    return KeyMuscle(segment, channel, point, value, frame, restValue, entry, true);
}

bool SetMuscleBiasKey(Segment* segment, int channel, const ControlPoint* point, float value,
                      float frame, float restValue, ActionEntry* entry) {
    return KeyMuscle(segment, channel, point, value, frame, restValue, entry, false);
}

// ---- files --------------------------------------------------------------------------

bool ReadMuscleChannels(const String& fileName, Segment* segment, ActionEntry* entry) {
    LoadedMuscles* loaded = FindLoadedMuscles(entry->actionFile);
    // Loaded records win over the file, which is then not opened, so unsaved keys are not
    // replaced. Both flags are false because nothing was made here that a failure should drop.
    if (MuscleSegmentRecord* record = FindMuscleSegmentRecord(loaded, segment))
        return BindToRecord(segment, entry, loaded, false, record, false) != nullptr;

    // The whole file is read before anything is bound, so a damaged one leaves nothing.
    MuscleRecord* records = nullptr;
    {
        if (fileName.CStr() == nullptr)
            return false;
        const ScopedStream file(OpenProjectStream(fileName.CStr(), "r"));
        if (file == nullptr)
            return false;
        if (!ReadMuscleFile(file.get(), &records)) {
            FreeMuscleRecords(&records);
            // Remembering the name lets UnreadMuscleFile report a file that exists but did not
            // load.
            unreadMuscles.Remember(entry->actionFile, segment, fileName);
            return false;
        }
    }
    bool madeEntry = false;
    loaded = FindOrAppendEntry(entry, &madeEntry);
    // No second search for a model record is needed, as the lookup at the top found none.
    MuscleSegmentRecord* record = loaded != nullptr ? NewSegmentRecord(segment) : nullptr;
    if (record == nullptr) {
        FreeMuscleRecords(&records);
        if (madeEntry)
            RemoveLoadedMuscles(loaded);
        return false;
    }
    // Ownership passes to the record here. If binding fails, dropping the record frees these too,
    // so the branch below has nothing left to release.
    record->records = records;
    AppendList(&loaded->segments, record);
    if (BindToRecord(segment, entry, loaded, madeEntry, record, true) == nullptr)
        return false;
    // Clears a failure remembered from an earlier attempt, and only once the segment is really
    // bound.
    unreadMuscles.Forget(entry->actionFile, segment);
    return true;
}

bool WriteMuscleChannels(const String& fileName, const MuscleRecord* first, std::int16_t frames,
                         const Vector3& boundsMin, const Vector3& boundsMax) {
    // Counted in a long so that a list too big for the file's 16-bit count is noticed before the
    // writer is opened. The limit is 32767 records.
    long count = 0;
    for (const MuscleRecord* r = first; r != nullptr; r = r->next)
        ++count;
    if (!FitsShort(count))
        return false;
    SafeFileWriter writer = OpenDocumentWriter(fileName);
    if (!writer.IsOpen())
        return false;
    std::FILE* file = writer.Stream();
    // Returning without Commit, here and below, is what leaves the old file in place.
    if (!WriteMotionFileHeader(file, kMuscleTag, kMuscleFileVersion, frames, boundsMin, boundsMax))
        return false;
    WriteLine(file, "%hd", static_cast<std::int16_t>(count));
    for (const MuscleRecord* r = first; r != nullptr; r = r->next) {
        WriteLine(file, "%hd", static_cast<std::int16_t>(r->kind));
        WriteLine(file, "%ld", static_cast<long>(r->pointId));
        if (r->kind != kMuscleBiasOnly && r->kind != kMuscleBiasAndTranslate)
            continue;
        // The translate line is written for the full kind only, matching what ReadMuscleFile
        // expects.
        if (!WriteSetLine(file, r->bias) ||
            (r->kind == kMuscleBiasAndTranslate && !WriteSetLine(file, r->translate)))
            return false;
    }
    // The results of WriteLine are not checked above, so the stream's error flag is what catches a
    // failed line before the commit.
    return std::ferror(file) == 0 && writer.Commit();
}

const String* UnreadMuscleFile(const String& actionFile, const Segment* segment) {
    return unreadMuscles.Find(actionFile, segment);
}

void ForgetActionMuscles(const String& actionFile) {
    unreadMuscles.ForgetAction(actionFile);
}

// ---- deformation --------------------------------------------------------------------

void AddBiasChannelValues(const ChannelSet* bias, const ControlPoint* base, ControlPoint* display,
                          float frame) {
    if (bias == nullptr || bias->type != kChannelSetPresent)
        return;
    display->alphaIn = base->alphaIn + ChannelValueAt(bias, 0, frame);
    display->gammaIn = base->gammaIn + ChannelValueAt(bias, 1, frame);
    // With a channel value of 150 and a base magnitude of 2 the result is 150 * 2 * 0.01 = 3.
    display->magnitudeIn = ChannelValueAt(bias, 2, frame) * base->magnitudeIn * kPercent;
    // The flag is taken from the base point. For a smooth point channels 3 to 5 are ignored, even
    // if they hold keys.
    if ((base->flags & kSmooth) != 0) {
        display->alphaOut = display->alphaIn;
        display->gammaOut = display->gammaIn;
        display->magnitudeOut = display->magnitudeIn;
        return;
    }
    display->alphaOut = base->alphaOut + ChannelValueAt(bias, 3, frame);
    display->gammaOut = base->gammaOut + ChannelValueAt(bias, 4, frame);
    display->magnitudeOut = ChannelValueAt(bias, 5, frame) * base->magnitudeOut * kPercent;
}

void ApplyMuscles(Segment* segment, float frame) {
    if (segment->muscles == nullptr || segment->baseSplines == nullptr)
        return;
    // One program thread: the index is kept between calls so that it allocates only to grow.
    static ModelPointIndex index;
    // Rebuilt on each call because the kept index may still describe another segment's points.
    index.Build(*segment->baseSplines, segment->displaySplines);
    for (const MuscleBinding* b = segment->muscles; b != nullptr; b = b->next) {
        // AddMuscleBinding alone leaves a binding without a record, and such a binding has nothing
        // to play.
        if (b->record == nullptr)
            continue;
        // Worked out per binding, since with frame 0 each one follows the local time of its own
        // action.
        const float at = BindingFrame(b, frame);
        for (const MuscleRecord* r = b->record->records; r != nullptr; r = r->next)
            if (const ModelPointIndex::Twin* twin = index.Find(r->pointId))
                ApplyRecord(r, *twin, at);
    }
}
