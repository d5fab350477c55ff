/*
 * Bends a model's display points along a chain of spine points and keeps the channel sets that
 * drive the chain in a registry by action and model. Binding builds the chain along a base spline,
 * gives its points the addresses of the record's slots in order, and links each display point to
 * the spine point nearest its base twin. At a frame ApplySpine must evaluate the chain before
 * ApplySpineToPoints moves the display points. Segments own their chains while registry slots own
 * the sets, so a record lists its bound segments and detaches them before its slots go.
 */
#include "action/Spine.h"

#include "action/ActionFile.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/ChannelSetFile.h"
#include "action/LoadedAction.h"
#include "action/MotionFileReferences.h"
#include "action/MotionFiles.h"
#include "base/Files.h"
#include "choreography/ActionEntry.h"
#include "figure/Figure.h"
#include "figure/Posing.h"
#include "geometry/DocumentLines.h"
#include "geometry/SegFile.h"

#include <algorithm>
#include <new>

namespace {

constexpr const char* kSpineTag = "SPIN";
// Squared distances at or beyond this reach no spine point.
constexpr float kOutOfReach = 1e8f;

// Head of the registry list; entries are unlinked and deleted through RemoveLoadedSpines.
constinit LoadedSpines* loadedSpines = nullptr;
// Files that opened but whose header or id line could not be read, kept by action and segment
// until a later read succeeds or the action or the whole registry is cleared.
MotionFileRegistry unreadSpines;

Vector3 Times(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// An unbound point, an empty slot and a set of another type all come out as null. The set is
// looked up through the slot each time, so a set later put into or taken out of the slot is seen
// without binding again.
const ChannelSet* SetOf(const SpinePoint* point) {
    if (point->slot == nullptr || *point->slot == nullptr ||
        (*point->slot)->type != kChannelSetPresent)
        return nullptr;
    return *point->slot;
}

bool HasKeys(const ChannelSet* set) {
    return set != nullptr && set->type == kChannelSetPresent && !IsChannelSetEmpty(&set);
}

// ---- the registry -------------------------------------------------------------------

void FreeSlots(SpineSlot** slots) {
    // The head moves on before the delete, so the list never starts at a freed slot; the slot's
    // destructor frees its set.
    while (SpineSlot* slot = *slots) {
        *slots = slot->next;
        delete slot;
    }
}

void UnlinkSegment(SpineSegmentRecord* record, const Segment* segment) {
    // Walking the links rather than the nodes lets the first node be removed like the others.
    // Stopping at one match is enough because AddBound lists a segment once.
    for (SpineBoundSegment** link = &record->bound; *link != nullptr; link = &(*link)->next) {
        if ((*link)->segment == segment) {
            SpineBoundSegment* gone = *link;
            *link = gone->next;
            delete gone;
            return;
        }
    }
}

// The record the segment is bound to; null when none. Walks the registry, so that nothing
// of the segment's own (its entry may be gone) is followed.
SpineSegmentRecord* BoundRecordOf(const Segment* segment) {
    // The first match is the only one: both ways of binding take a segment off its former record.
    for (LoadedSpines* e = loadedSpines; e != nullptr; e = e->next)
        for (SpineSegmentRecord* r = e->segments; r != nullptr; r = r->next)
            for (const SpineBoundSegment* b = r->bound; b != nullptr; b = b->next)
                if (b->segment == segment)
                    return r;
    return nullptr;
}

// Detaches the segments still bound, then frees the slots and the record. The caller must have
// taken the record out of the registry first.
void ReleaseSegmentRecord(SpineSegmentRecord* record) {
    // The record is out of the registry already, so detaching a segment finds no record.
    while (SpineBoundSegment* bound = record->bound) {
        record->bound = bound->next;
        Segment* segment = bound->segment;
        delete bound;
        RequestRebind(segment);
        DetachSegmentSpine(segment);
    }
    // The chains whose points held addresses into these slots are gone by now; freeing the slots
    // earlier would leave those points dangling.
    FreeSlots(&record->slots);
    delete record;
}

void UnlinkRecord(LoadedSpines* entry, SpineSegmentRecord* record) {
    UnlinkNode(&entry->segments, record);
}

SpineSegmentRecord* NewSegmentRecord(const Segment* segment) {
    return NewModelRecord<SpineSegmentRecord>(segment);
}

// What finding or making the action's entry made, to be dropped again when a later step
// fails.
struct MadeEntry {
    LoadedSpines* entry = nullptr;
    // True only when this call appended the entry, so that Drop leaves an entry that was already
    // there.
    bool madeEntry = false;
    // Null when the action was already loaded or could not be made.
    LoadedAction* madeAction = nullptr;

    void Drop() {
        if (madeEntry)
            RemoveLoadedSpines(entry);
        if (madeAction != nullptr)
            RemoveLoadedAction(madeAction);
        entry = nullptr;
    }
};

// The action's entry, made (with the action's loaded entry when the loaded actions have
// none) when there is none; its entry null when memory runs out.
MadeEntry FindOrAppendEntry(const ActionEntry* action) {
    MadeEntry made;
    // Returned with nothing marked as made, so a later failure does not remove an entry that
    // others use.
    if ((made.entry = FindLoadedSpines(action->actionFile)) != nullptr)
        return made;
    if ((made.entry = AppendLoadedSpines()) == nullptr)
        return made;
    made.madeEntry = true;
    made.entry->actionFile = action->actionFile;
    // A null name in the copy counts as a failed copy only when the action's own name is not null;
    // an action without a name passes.
    if (action->actionFile.CStr() != nullptr && made.entry->actionFile.CStr() == nullptr) {
        made.Drop();
        return made;
    }
    if (FindLoadedAction(action->actionFile) == nullptr &&
        (made.madeAction = NewLoadedAction(action)) == nullptr)
        made.Drop();
    return made;
}

// ---- binding ------------------------------------------------------------------------

// The base spline whose first point has the id; null when none.
Spline* SplineStartingWith(Spline* list, std::int32_t id) {
    // Only the first point's id is compared, so the id of a point further along finds nothing;
    // splines without points are passed over.
    for (Spline* s = list; s != nullptr; s = s->next)
        if (s->first != nullptr && s->first->id == id)
            return s;
    return nullptr;
}

void ClearSpineLinks(Segment* segment) {
    for (Spline* spline = segment->displaySplines; spline != nullptr; spline = spline->next)
        for (ControlPoint* p = spline->first; p != nullptr; p = p->NextInWalk())
            p->spineLink = nullptr;
}

// Takes the chain away, keeping the spine spline: the links, the points and the binding.
void DropChain(Segment* segment) {
    // The display points' links point into the chain, so they are cleared before it is freed;
    // otherwise TransformPointToSpine would read freed memory.
    ClearSpineLinks(segment);
    FreeSpineChain(&segment->spineChain, PoolFreeAction);
    // Only the bound node goes. The record keeps its slots and sets, even without segments, for a
    // later binding.
    if (SpineSegmentRecord* record = BoundRecordOf(segment))
        UnlinkSegment(record, segment);
}

bool AddBound(SpineSegmentRecord* record, Segment* segment) {
    // A segment already listed counts as success, so binding again adds no second node.
    for (const SpineBoundSegment* b = record->bound; b != nullptr; b = b->next)
        if (b->segment == segment)
            return true;
    auto* bound = new SpineBoundSegment;
    if (bound == nullptr)
        return false;
    bound->segment = segment;
    bound->next = record->bound;
    record->bound = bound;
    return true;
}

// ---- files --------------------------------------------------------------------------

// The slot lines to the end of the file. A set that cannot be read leaves its slot empty and
// ends the reading: the lines after it would be read out of step.
bool ReadSlots(DocumentReader& lines, SpineSlot** slots) {
    // Appending at the tail keeps the file's order, which is all that ties a slot to its spine
    // point.
    SpineSlot** tail = slots;
    for (const char* line = lines.NextLine(); line != nullptr; line = lines.NextLine()) {
        std::int16_t presence = 0;
        // A line that does not start with a number ends the reading normally, keeping the slots
        // read so far.
        if (ScanNumbers(line, &presence) != 1)
            return true;
        auto* slot = new SpineSlot;
        if (slot == nullptr)
            return false;
        *tail = slot;
        // The slot joins the list before its set is read, so it keeps its place when the set is
        // absent or unreadable, and the caller can free it with the rest.
        tail = &slot->next;
        if (presence != kChannelSetPresent)
            continue;
        if (!ReadChannelSet(lines.Stream(), &slot->set, nullptr, PoolAllocAction, PoolFreeAction)) {
            FreeChannelSet(&slot->set, PoolFreeAction);
            return true;
        }
        // SetOf and HasKeys ignore a set without this type, so its keys would have no effect if
        // the type were not given here.
        slot->set->defaults = SpineDefaults;
        slot->set->type = kChannelSetPresent;
    }
    return true;
}

// The segment's spine plays from the action only once it is bound.
bool BindSpinePointsFor(Segment* segment, SpineSegmentRecord* record, ActionEntry* entry) {
    if (!BindSpinePoints(segment, record))
        return false;
    segment->spineEntry = entry;
    return true;
}

} // namespace

SpineSlot::~SpineSlot() {
    FreeChannelSet(&set, PoolFreeAction);
}

// ---- the chain ----------------------------------------------------------------------

bool BuildSpineChain(const ControlPoint* first, SpinePoint** chain) {
    *chain = nullptr;
    SpinePoint** tail = chain;
    for (const ControlPoint* p = first; p != nullptr; p = p->NextInWalk()) {
        // The points come from the action pool and are built in place, so they must go back
        // through FreeSpineChain with the matching PoolFreeAction.
        void* memory = PoolAllocAction(sizeof(SpinePoint));
        if (memory == nullptr) {
            // Each finished point is already linked and ends in a null next, so a partial chain
            // can be freed from its head.
            FreeSpineChain(chain, PoolFreeAction);
            return false;
        }
        auto* point = new (memory) SpinePoint{};
        point->restPosition = *p->position;
        *tail = point;
        tail = &point->next;
    }
    return true;
}

void FreeSpineChain(SpinePoint** head, PointDeallocator free) {
    for (SpinePoint* point = *head; point != nullptr;) {
        // Read before the point is freed. The destructor is called by hand because the point was
        // built in place, and `free` only returns the memory.
        SpinePoint* next = point->next;
        point->~SpinePoint();
        free(point);
        point = next;
    }
    *head = nullptr;
}

// Walks from the first point to the last, carrying the accumulated scale and the world matrix;
// each point depends on those before it, so a chain cannot be evaluated from the middle.
void ApplySpine(SpinePoint* chain, float frame) {
    Vector3 scale = UnitScale;
    Matrix4x3 world = IdentityMatrix;
    const SpinePoint* previous = nullptr;
    for (SpinePoint* point = chain; point != nullptr; point = point->next) {
        // Cleared so that the rotation of the last evaluation does not carry over into this one.
        point->pose.rotation = ZeroVector;
        Matrix4x3 local = IdentityMatrix;
        EvaluateSegmentChannel(point->pose, SetOf(point), local, frame);
        // Scales multiply along the chain: points with x scales 2, 1 and 3 accumulate 2, 2 and 6.
        scale = Times(scale, point->pose.scale);
        point->accumulatedScale = scale;
        // The step from the point before, in the scale so far, after the point's own move.
        Vector3 step = point->restPosition;
        // The first point has none before it, so its step is its whole rest position, measured
        // from the model's origin.
        if (previous != nullptr)
            SubtractVectors(step, point->restPosition, previous->restPosition);
        const Vector3 move = Times(scale, point->pose.translation);
        // With rest x 10 and 15, a scale of 2 on the first point only and no moves or rotation,
        // the steps become 20 and 10, so the second point lands at 30, twice its rest x.
        const Vector3 offset = Times(scale, step);
        // Elements 9 to 11 hold the translation; they are set after the evaluation and replace
        // whatever it left there.
        local.m[9] = move.x + offset.x;
        local.m[10] = move.y + offset.y;
        local.m[11] = move.z + offset.z;
        // The accumulated scale is kept beside the matrix, and TransformPointToSpine applies it to
        // a copy.
        MultiplyAffine34(world, local, point->matrix);
        world = point->matrix;
        previous = point;
    }
}

// Needs the matrices of a preceding ApplySpine. It changes display positions in place, so they
// must be at rest beforehand; running it twice on the same positions would bend them twice.
void ApplySpineToPoints(Segment* segment) {
    if (segment->spineSpline == nullptr || segment->spineChain == nullptr)
        return;
    segment->flags2 |= kSpineApplied;
    for (Spline* spline = segment->displaySplines; spline != nullptr; spline = spline->next)
        for (ControlPoint* p = spline->first; p != nullptr; p = p->NextInWalk())
            TransformPointToSpine(p);
}

void TransformPointToSpine(ControlPoint* point) {
    const SpinePoint* spine = point->spineLink;
    if (spine == nullptr)
        return;
    // Makes the position relative to the spine point's rest place, since the matrix puts that
    // place at its origin. With rest x 15, matrix x 30 and scale 2, a point at 16 becomes 1, then
    // 2, then 32.
    SubtractVectors(*point->position, *point->position, spine->restPosition);
    // A copy, because many display points can share this spine point and scaling its own matrix
    // would add up from one to the next.
    Matrix4x3 m = spine->matrix;
    ScaleMatrix(spine->accumulatedScale, m);
    TransformControlPoint(m, point);
}

SpinePoint* NearestSpinePoint(float x, float y, float z, SpinePoint* first) {
    SpinePoint* nearest = nullptr;
    float best = kOutOfReach;
    for (SpinePoint* point = first; point != nullptr; point = point->next) {
        const float dx = point->restPosition.x - x;
        const float dy = point->restPosition.y - y;
        const float dz = point->restPosition.z - z;
        const float distance = dx * dx + dy * dy + dz * dz;
        // Strictly less, so the earlier of two equally near points stays, and a point exactly
        // 10000 away, squared 1e8, is not taken.
        if (distance < best) {
            best = distance;
            nearest = point;
        }
    }
    return nearest;
}

// Walks both copies in step, so it relies on the display splines and points having the order of
// the base ones; where one side is longer, the rest is left as it was. Measuring from the base
// points keeps the links independent of how the display copy is bent.
void AttachPointsToSpine(const Spline* base, Spline* display, SpinePoint* chain) {
    for (; base != nullptr && display != nullptr; base = base->next, display = display->next) {
        const ControlPoint* b = base->first;
        ControlPoint* d = display->first;
        for (; b != nullptr && d != nullptr; b = b->NextInWalk(), d = d->NextInWalk())
            d->spineLink = NearestSpinePoint(b->position->x, b->position->y, b->position->z, chain);
    }
}

bool SpineHasKeys(const SpinePoint* chain) {
    for (const SpinePoint* p = chain; p != nullptr; p = p->next)
        if (HasKeys(SetOf(p)))
            return true;
    return false;
}

float SpineLastKeyFrame(const Segment* segment) {
    // Starting at 1 gives a segment without a chain, or without sets, a last frame of 1.
    float last = 1.0f;
    for (const SpinePoint* p = segment->spineChain; p != nullptr; p = p->next)
        if (const ChannelSet* set = SetOf(p))
            last = std::max(last, LastKeyFrame(set));
    return last;
}

// ---- the registry -------------------------------------------------------------------

LoadedSpines* FirstLoadedSpines() {
    return loadedSpines;
}

LoadedSpines* AppendLoadedSpines() {
    return AppendNewEntry(&loadedSpines);
}

LoadedSpines* FindLoadedSpines(const String& actionFile) {
    return FindActionEntry(loadedSpines, actionFile);
}

SpineSegmentRecord* FindSpineSegmentRecord(LoadedSpines* entry, const Segment* segment) {
    return FindModelRecord(entry, segment);
}

void FreeSpineSegmentList(SpineSegmentRecord** list) {
    while (SpineSegmentRecord* record = *list) {
        *list = record->next;
        // The list has already moved past the record, as ReleaseSegmentRecord needs: detaching its
        // segments searches the registry again.
        ReleaseSegmentRecord(record);
    }
}

void RemoveLoadedSpines(LoadedSpines* entry) {
    // Unlinked first, so the searches made while its records are released do not walk this entry.
    UnlinkNode(&loadedSpines, entry);
    FreeSpineSegmentList(&entry->segments);
    delete entry;
}

void ClearLoadedSpines() {
    // Each removal moves the head to the next entry, which is what ends the loop.
    while (loadedSpines != nullptr)
        RemoveLoadedSpines(loadedSpines);
    unreadSpines.Clear();
}

void RemoveSegmentSpine(const String& actionFile, Segment* segment) {
    LoadedSpines* entry = FindLoadedSpines(actionFile);
    SpineSegmentRecord* record = FindSpineSegmentRecord(entry, segment);
    if (record == nullptr)
        return;
    // The record is shared, so the other segments bound to it lose their spine too, not just the
    // one passed in.
    UnlinkRecord(entry, record);
    ReleaseSegmentRecord(record);
}

void SetSpineRecordPointId(const String& segmentName, std::int32_t id, const ActionEntry* entry) {
    LoadedSpines* loaded = FindLoadedSpines(entry->actionFile);
    if (loaded == nullptr)
        return;
    // Compares only the file name part, so the directory does not matter, and goes on after a
    // match. Chains already built stay as they are; the id counts when BindSpinePoints next meets
    // a segment without a spine spline.
    for (SpineSegmentRecord* r = loaded->segments; r != nullptr; r = r->next)
        if (SameFileName(r->segmentName.FindFileName(), segmentName.FindFileName()))
            r->spineId = id;
}

void ForgetFigureSpinePointIds(Figure* figure, const ActionEntry* entry) {
    // A local struct, since its static functions can call themselves; siblings are looped over and
    // children recursed into.
    struct Walk {
        static void Tree(const Segment* first, const ActionEntry* entry) {
            for (const Segment* s = first; s != nullptr; s = s->nextSibling) {
                SetSpineRecordPointId(s->fileName, kNoSpineId, entry);
                Tree(s->firstChild, entry);
            }
        }
        static void Figures(const Figure* figure, const ActionEntry* entry) {
            Tree(figure->root, entry);
            // Only sub-figures are followed through nextFigure, so the siblings of the figure
            // passed in are not touched.
            for (const Figure* f = figure->firstSubFigure; f != nullptr; f = f->nextFigure)
                Figures(f, entry);
        }
    };
    Walk::Figures(figure, entry);
}

// ---- binding ------------------------------------------------------------------------

bool BindSegmentSpine(Segment* segment, ActionEntry* entry) {
    // Works on the chain the segment already has: it hands out slots but builds no points and
    // links no display points, unlike BindSpinePoints.
    MadeEntry made = FindOrAppendEntry(entry);
    if (made.entry == nullptr)
        return false;
    SpineSegmentRecord* record = FindSpineSegmentRecord(made.entry, segment);
    // Remembered so that a failure removes the record only when it was made here.
    const bool madeRecord = record == nullptr;
    if (madeRecord) {
        if ((record = NewSegmentRecord(segment)) == nullptr) {
            made.Drop();
            return false;
        }
        AppendList(&made.entry->segments, record);
    }
    // A segment bound elsewhere leaves that record first.
    if (SpineSegmentRecord* old = BoundRecordOf(segment); old != nullptr && old != record)
        UnlinkSegment(old, segment);
    SpineSlot** tail = &record->slots;
    bool ok = AddBound(record, segment);
    for (SpinePoint* p = segment->spineChain; ok && p != nullptr; p = p->next) {
        // Existing slots are reused in order and missing ones appended empty: five points on a
        // record with three slots take those three and add two, while two points leave the third
        // slot untouched.
        if (*tail == nullptr && (*tail = new SpineSlot) == nullptr) {
            ok = false;
            break;
        }
        // The address of the slot's member, not the set itself, so segments sharing the record see
        // the same set change.
        p->slot = &(*tail)->set;
        tail = &(*tail)->next;
    }
    if (!ok) {
        // Cleared first, as the slots may be freed below with a new record.
        for (SpinePoint* p = segment->spineChain; p != nullptr; p = p->next)
            p->slot = nullptr;
        // With the segment off the list, releasing a new record does not detach it, so it keeps
        // its chain and spine spline.
        UnlinkSegment(record, segment);
        if (madeRecord) {
            UnlinkRecord(made.entry, record);
            ReleaseSegmentRecord(record);
        }
        made.Drop();
        return false;
    }
    segment->spineEntry = entry;
    return true;
}

bool BindSpinePoints(Segment* segment, SpineSegmentRecord* record) {
    if (segment->baseSplines == nullptr)
        return false;
    // A spine spline the segment already has wins over the record's id, which is looked up only
    // when there is none.
    if (segment->spineSpline == nullptr) {
        Spline* spine = SplineStartingWith(*segment->baseSplines, record->spineId);
        if (spine == nullptr)
            return false;
        segment->spineSpline = spine;
    }
    // The old chain must go before the build, which overwrites its head; DropChain keeps the spine
    // spline just found.
    DropChain(segment);
    if (!BuildSpineChain(segment->spineSpline->first, &segment->spineChain) ||
        !AddBound(record, segment)) {
        // No display point is linked to the new chain yet, so it can be freed without clearing
        // links.
        FreeSpineChain(&segment->spineChain, PoolFreeAction);
        segment->spineSpline = nullptr;
        return false;
    }
    // Stops at the shorter of the two. With four points and three slots, the fourth point stays
    // unbound and plays no keys of its own, but still follows the third.
    SpineSlot* slot = record->slots;
    for (SpinePoint* p = segment->spineChain; p != nullptr && slot != nullptr;
         p = p->next, slot = slot->next)
        p->slot = &slot->set;
    AttachPointsToSpine(*segment->baseSplines, segment->displaySplines, segment->spineChain);
    return true;
}

void DetachSegmentSpine(Segment* segment) {
    DropChain(segment);
    segment->spineSpline = nullptr;
    segment->spineEntry = nullptr;
}

void FreeSegmentSpine(Segment* segment) {
    // The sets are freed through shared slots, so other segments bound to the same record lose
    // these keys as well; the slots stay in the record. This must precede detaching, which frees
    // the points holding the slot addresses.
    for (SpinePoint* p = segment->spineChain; p != nullptr; p = p->next)
        if (p->slot != nullptr)
            FreeChannelSet(p->slot, PoolFreeAction);
    DetachSegmentSpine(segment);
}

// ---- files --------------------------------------------------------------------------

bool ReadSpineChannels(const String& fileName, Segment* segment, ActionEntry* entry) {
    LoadedSpines* loaded = FindLoadedSpines(entry->actionFile);
    // Loaded data is used without opening the file. Here the result tells whether binding worked,
    // whereas a fresh read returns true even when nothing was bound.
    if (SpineSegmentRecord* record = FindSpineSegmentRecord(loaded, segment))
        return BindSpinePointsFor(segment, record, entry);

    if (fileName.CStr() == nullptr)
        return false;
    const ScopedStream file(OpenProjectStream(fileName.CStr(), "r"));
    if (file == nullptr)
        return false;
    // Binding needs the base splines. When the model file does not exist, reading goes on and the
    // record is kept for later, though nothing is bound now.
    if (segment->baseSplines == nullptr) {
        const String model = ResolvedName(segment->fileName);
        if (FileExists(model.CStr()) && !LoadSegment(segment))
            return false;
    }
    // The whole file is read before anything is made, so a damaged header leaves nothing.
    DocumentReader lines(file.get());
    std::int32_t spineId = kNoSpineId;
    if (!ReadMotionFileHeader(lines, kSpineTag) || !ReadIdLine(lines, &spineId)) {
        // Remembered so that UnreadSpineFile can still name the file for this segment.
        unreadSpines.Remember(entry->actionFile, segment, fileName);
        return false;
    }
    SpineSlot* slots = nullptr;
    // False only when memory runs out; an unreadable set still gives true, with the slots up to
    // it.
    if (!ReadSlots(lines, &slots)) {
        FreeSlots(&slots);
        return false;
    }
    MadeEntry made = FindOrAppendEntry(entry);
    SpineSegmentRecord* record = made.entry != nullptr ? NewSegmentRecord(segment) : nullptr;
    if (record == nullptr) {
        FreeSlots(&slots);
        made.Drop();
        return false;
    }
    // From here the record owns the slots; until now each failure had to free them separately.
    record->spineId = spineId;
    record->slots = slots;
    AppendList(&made.entry->segments, record);
    // A successful read clears the mark left by an earlier failed one.
    unreadSpines.Forget(entry->actionFile, segment);
    // A spine id that starts no spline binds nothing; the file still counts as read.
    BindSpinePointsFor(segment, record, entry);
    return true;
}

bool WriteSpineChannels(const String& fileName, std::int32_t spineId, const SpineSlot* slots,
                        std::int16_t frames, const Vector3& boundsMin, const Vector3& boundsMax) {
    SafeFileWriter writer = OpenDocumentWriter(fileName);
    if (!writer.IsOpen())
        return false;
    std::FILE* file = writer.Stream();
    if (!WriteMotionFileHeader(file, kSpineTag, kSpineFileVersion, frames, boundsMin, boundsMax))
        return false;
    WriteLine(file, "%ld", static_cast<long>(spineId));
    // Slots without keys are written too, because a line's position alone says which spine point
    // it belongs to.
    for (const SpineSlot* slot = slots; slot != nullptr; slot = slot->next)
        if (!WritePresentChannelSet(file, slot->set))
            return false;
    // The stream is checked for errors first, so a failed write is never committed.
    return std::ferror(file) == 0 && writer.Commit();
}

// Looks at the slots directly, so it also answers for a record with no segment bound, where
// SpineHasKeys needs a chain.
bool SpineSlotsHaveKeys(const SpineSlot* slots) {
    for (const SpineSlot* slot = slots; slot != nullptr; slot = slot->next)
        if (HasKeys(slot->set))
            return true;
    return false;
}

const String* UnreadSpineFile(const String& actionFile, const Segment* segment) {
    return unreadSpines.Find(actionFile, segment);
}

void ForgetActionSpines(const String& actionFile) {
    unreadSpines.ForgetAction(actionFile);
}
