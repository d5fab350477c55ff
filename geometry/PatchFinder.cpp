#include "geometry/PatchFinder.h"

#include "base/MessagePump.h"
#include "base/StringTable.h"
#include "base/UserInteraction.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr std::uint16_t kFindingPatchesText = 574;
// Within the search from one point, the queue is polled again after this many stack
// members, so that a point with a huge attachment stack can be stopped too.
constexpr std::uint32_t kMembersPerPoll = 1024;

// ---- a hash set in the counted heap ------------------------------------------------
//
// Open addressing with linear probing; an entry whose `used` is false is empty, which is
// how a zero-filled table starts.

template <class Entry> class HashSet {
public:
    HashSet() = default;
    ~HashSet() { CountedFree(slots); }
    HashSet(const HashSet&) = delete;
    HashSet& operator=(const HashSet&) = delete;

    const Entry* Find(const Entry& e) const {
        if (slots == nullptr)
            return nullptr;
        for (std::size_t i = e.Hash() & mask;; i = (i + 1) & mask) {
            if (!slots[i].used)
                return nullptr;
            if (slots[i] == e)
                return &slots[i];
        }
    }
    Entry* Find(const Entry& e) { return const_cast<Entry*>(std::as_const(*this).Find(e)); }

    // Room for `entries` without growing again; false when it cannot be had.
    bool Reserve(std::size_t entries) {
        while (2 * entries > capacity)
            if (!Grow())
                return false;
        return true;
    }

    // False when the table cannot grow.
    bool Insert(const Entry& e) {
        if ((size + 1) * 2 > capacity && !Grow())
            return false;
        Place(e);
        return true;
    }

private:
    void Place(const Entry& e) {
        std::size_t i = e.Hash() & mask;
        while (slots[i].used) {
            if (slots[i] == e)
                return;
            i = (i + 1) & mask;
        }
        slots[i] = e;
        slots[i].used = true;
        ++size;
    }

    bool Grow() {
        const std::size_t newCapacity = capacity == 0 ? 256 : capacity * 2;
        auto* fresh = static_cast<Entry*>(CountedAlloc(newCapacity * sizeof(Entry)));
        if (fresh == nullptr)
            return false;
        Entry* old = slots;
        const std::size_t oldCapacity = capacity;
        slots = fresh;
        capacity = newCapacity;
        mask = newCapacity - 1;
        size = 0;
        for (std::size_t i = 0; i < oldCapacity; ++i)
            if (old[i].used)
                Place(old[i]);
        CountedFree(old);
        return true;
    }

    Entry* slots = nullptr;
    std::size_t capacity = 0;
    std::size_t mask = 0;
    std::size_t size = 0;
};

std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}

// A set of corner ids, sorted, without repeats.
// A set of corner ids, sorted, without repeats.
struct IdSet {
    std::int32_t ids[4];
    std::uint8_t count;
};

// The distinct ids among the first n of the key, sorted.
IdSet DistinctIds(const std::int32_t* ids, int n) {
    IdSet s{};
    for (int i = 0; i < n; ++i)
        if (std::find(s.ids, s.ids + s.count, ids[i]) == s.ids + s.count)
            s.ids[s.count++] = ids[i];
    for (int i = 1; i < s.count; ++i) // at most four: a plain insertion sort
        for (int j = i; j > 0 && s.ids[j - 1] > s.ids[j]; --j)
            std::swap(s.ids[j - 1], s.ids[j]);
    return s;
}

// A growing array in the counted heap; Push is false when it cannot grow.
template <class T> class CountedArray {
public:
    CountedArray() = default;
    ~CountedArray() { CountedFree(items); }
    CountedArray(const CountedArray&) = delete;
    CountedArray& operator=(const CountedArray&) = delete;

    bool Push(const T& item) {
        if (size == capacity) {
            const std::size_t grown = capacity == 0 ? 1024 : 2 * capacity;
            auto* fresh = static_cast<T*>(CountedAlloc(grown * sizeof(T)));
            if (fresh == nullptr)
                return false;
            if (size != 0)
                std::memcpy(fresh, items, size * sizeof(T));
            CountedFree(items);
            items = fresh;
            capacity = grown;
        }
        items[size++] = item;
        return true;
    }
    const T& operator[](std::size_t i) const { return items[i]; }
    std::size_t Size() const { return size; }

private:
    T* items = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

// The last of an id's entries in the list of the patches that have it as a corner id.
struct IdEntry {
    std::int32_t id;
    std::uint32_t last; // 1 + the index of the entry, 0 for none
    bool used;

    std::size_t Hash() const {
        return static_cast<std::size_t>(Mix(static_cast<std::uint32_t>(id)));
    }
    bool operator==(const IdEntry& o) const { return id == o.id; }
};

// The patches found so far by their corner ids, for the duplicate tests: whether some patch
// has all of a set of ids among its own. Each patch is listed under each of its distinct
// ids; a test walks the list of one id of the set. This keeps four entries per patch where
// a table of every subset of a patch's ids would keep fourteen, in a table scattered over
// many megabytes once a model has tens of thousands of patches.
class PatchesById {
public:
    PatchesById() = default;
    ~PatchesById() { CountedFree(dense); }
    PatchesById(const PatchesById&) = delete;
    PatchesById& operator=(const PatchesById&) = delete;

    // The ids the corners can have lie from `lowest` to `highest`: when they are dense, as
    // a program's models number their points, the lists are found by a table of the range
    // instead of a hash. False when memory runs out.
    bool ExpectIds(std::int64_t lowest, std::int64_t highest, std::size_t points) {
        if (highest < lowest || highest - lowest >= static_cast<std::int64_t>(4 * points + 64))
            return true;
        denseSize = static_cast<std::size_t>(highest - lowest + 1);
        dense = static_cast<std::uint32_t*>(CountedAlloc(denseSize * sizeof(std::uint32_t)));
        denseLowest = lowest;
        return dense != nullptr;
    }

    bool Contains(const IdSet& s) const {
        for (std::uint32_t at = Last(s.ids[0]); at != 0;) {
            const ListEntry& e = entries[at - 1];
            const PatchIds& p = patchIds[e.patch];
            bool all = true;
            for (int i = 1; i < s.count && all; ++i) // the first is the list's own
                all = std::find(p.ids, p.ids + 4, s.ids[i]) != p.ids + 4;
            if (all)
                return true;
            at = e.previous;
        }
        return false;
    }

    // False when memory runs out.
    bool Add(const IdSet& ids) {
        const auto patch = static_cast<std::uint32_t>(patchIds.Size());
        PatchIds all;
        for (int i = 0; i < 4; ++i) // the missing ones repeat the last
            all.ids[i] = ids.ids[std::min(i, ids.count - 1)];
        if (!patchIds.Push(all))
            return false;
        for (int i = 0; i < ids.count; ++i) {
            if (!entries.Push({patch, Last(ids.ids[i])}) ||
                !SetLast(ids.ids[i], static_cast<std::uint32_t>(entries.Size())))
                return false;
        }
        return true;
    }

private:
    struct ListEntry {
        std::uint32_t patch;
        std::uint32_t previous; // 1 + the index of the id's entry before, 0 for none
    };
    struct PatchIds {
        std::int32_t ids[4];
    };

    std::uint32_t* DenseSlot(std::int32_t id) const {
        const std::int64_t at = std::int64_t{id} - denseLowest;
        if (dense == nullptr || at < 0 || at >= static_cast<std::int64_t>(denseSize))
            return nullptr;
        return dense + at;
    }

    // 1 + the index of the id's last entry, 0 for none.
    std::uint32_t Last(std::int32_t id) const {
        if (const std::uint32_t* slot = DenseSlot(id))
            return *slot;
        const IdEntry* e = byId.Find({id, 0, false});
        return e != nullptr ? e->last : 0;
    }

    bool SetLast(std::int32_t id, std::uint32_t last) {
        if (std::uint32_t* slot = DenseSlot(id)) {
            *slot = last;
            return true;
        }
        if (IdEntry* e = byId.Find({id, 0, false})) {
            e->last = last;
            return true;
        }
        return byId.Insert({id, last, false});
    }

    CountedArray<PatchIds> patchIds;
    CountedArray<ListEntry> entries;
    HashSet<IdEntry> byId; // the ids outside the dense table
    std::uint32_t* dense = nullptr;
    std::size_t denseSize = 0;
    std::int64_t denseLowest = 0;
};

// A position compared exactly, as the search compares positions.
struct PositionEntry {
    Vector3 p;
    bool used;

    static std::uint32_t Bits(float f) {
        return std::bit_cast<std::uint32_t>(f == 0.0f ? 0.0f : f); // -0 equals +0
    }
    std::size_t Hash() const {
        return static_cast<std::size_t>(
            Mix((static_cast<std::uint64_t>(Bits(p.x)) << 32 | Bits(p.y)) ^ Mix(Bits(p.z))));
    }
    bool operator==(const PositionEntry& o) const { return VectorsEqual(p, o.p); }
};

struct SplineOfPoint {
    const ControlPoint* point;
    std::int32_t spline;
    bool used;

    // By address, a point to a slot: the points of a spline usually lie in memory in the
    // order they are met, and so their entries then lie together as well.
    std::size_t Hash() const {
        return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(point) >> 6);
    }
    bool operator==(const SplineOfPoint& o) const { return point == o.point; }
};

bool SamePlace(const ControlPoint* a, const ControlPoint* b) {
    return VectorsEqual(*a->position, *b->position);
}

// No point below, and exactly two above.
bool IsBottomOfThree(const ControlPoint* p) {
    return p->attachedBelow == nullptr && p->attachedTo != nullptr &&
           p->attachedTo->attachedTo != nullptr && p->attachedTo->attachedTo->attachedTo == nullptr;
}

// The pole candidate as a walk from `from` to `to` leaves it.
ControlPoint* UpdatePole(ControlPoint* from, ControlPoint* to, ControlPoint* pole) {
    if (IsBottomOfThree(to))
        return to;
    if (IsBottomOfThree(from))
        return from;
    return pole;
}

// The number of points below the top of the point's stack.
int StackDepth(ControlPoint* p) {
    int n = 0;
    for (const ControlPoint* m = StackTop(p)->attachedBelow; m != nullptr; m = m->attachedBelow)
        ++n;
    return n;
}

std::int32_t CornerId(ControlPoint* p) {
    return p->IsHook() ? p->id : StackTop(p)->id;
}

void CornerIds(ControlPoint* a, ControlPoint* b, ControlPoint* c, ControlPoint* d,
               std::int32_t key[4]) {
    key[0] = CornerId(a);
    key[1] = CornerId(b);
    key[2] = CornerId(c);
    key[3] = CornerId(d);
}

constexpr int kMaxSpans = 4;

// One walked span: from a stack member to its next or prev, with the tangents stored at its
// two ends.
struct Span {
    ControlPoint* from;
    ControlPoint* to;
    const Vector3* atFrom;
    const Vector3* atTo;
    bool towardsNext; // the stored tangents point backwards
};

// The tangents of an edge slot in its own orientation.
struct Slot {
    const Vector3* first;
    const Vector3* second;
    bool negated;
};

Slot Forward(const Span& s) {
    return {s.atFrom, s.atTo, s.towardsNext};
}
Slot Reversed(const Span& s) {
    return {s.atTo, s.atFrom, !s.towardsNext};
}

class Finder {
public:
    Finder(const ColorGroup* groups, RecordChunk** array)
        : groups(groups), array(array), records(array) {}

    FindPatchesResult Run(Spline* splines, std::uint16_t* count);

private:
    bool IndexSplines(Spline* splines);
    void SearchFrom(ControlPoint* p, int target);
    void Walk(const Span& span, ControlPoint* pole);
    void Loops(int depth, ControlPoint* pole);
    void TriangleRule(ControlPoint* pole);
    void QuadRule();
    bool OnOneSpline(ControlPoint* const* points, int n) const;
    bool TriangleKnown(const std::int32_t key[4]) const;
    bool QuadKnown(const std::int32_t key[4]) const;
    bool IsFirstCornerAt(const ControlPoint* p) const;
    void AddPatch(const std::int32_t key[4], ControlPoint* const corners[4], const Slot slots[4]);
    void AddTriangle(const std::int32_t key[4], const int order[3], const Slot& slot3);
    Slot SlotBetween(int from, int to) const;

    // True, ending the search, when the user pressed Esc.
    bool Poll();

    const ColorGroup* groups;
    RecordChunk** array;
    ChunkArrayCursor records; // where the next record goes
    std::uint16_t found = 0;
    FindPatchesResult status = FindPatchesResult::Finished;
    std::uint32_t membersToPoll = kMembersPerPoll;

    PatchesById known;
    HashSet<PositionEntry> firstCorners; // corner 0 of every triangle
    HashSet<SplineOfPoint> splineOf;

    // The loop being walked: spans[k] is span k, spans[0] starts at the loop's start point.
    int target = 0;
    Span spans[kMaxSpans] = {};
};

FindPatchesResult Finder::Run(Spline* splines, std::uint16_t* count) {
    if (!IndexSplines(splines)) {
        *count = 0;
        return FindPatchesResult::OutOfMemory;
    }
    for (int pass = 2; pass <= 3 && status == FindPatchesResult::Finished; ++pass) {
        for (Spline* s = splines; s != nullptr && status == FindPatchesResult::Finished;
             s = s->next) {
            for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk()) {
                if (Poll())
                    break;
                SearchFrom(p, pass);
                if (status != FindPatchesResult::Finished)
                    break;
            }
        }
    }
    if (status == FindPatchesResult::Finished && found != 0)
        ChunkArrayShrink(array, found);
    *count = found;
    return status;
}

bool Finder::Poll() {
    membersToPoll = kMembersPerPoll;
    if (!PumpMessages())
        return false;
    status = FindPatchesResult::Aborted;
    return true;
}

bool Finder::IndexSplines(Spline* splines) {
    std::size_t points = 0;
    std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
    std::int64_t highest = std::numeric_limits<std::int64_t>::min();
    for (Spline* s = splines; s != nullptr; s = s->next)
        for (const ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk()) {
            ++points;
            lowest = std::min<std::int64_t>(lowest, p->id);
            highest = std::max<std::int64_t>(highest, p->id);
        }
    if (!splineOf.Reserve(points) || !known.ExpectIds(lowest, highest, points))
        return false;
    std::int32_t index = 0;
    for (Spline* s = splines; s != nullptr; s = s->next, ++index)
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
            if (!splineOf.Insert({p, index, false}))
                return false;
    return true;
}

void Finder::SearchFrom(ControlPoint* p, int depthTarget) {
    target = depthTarget;
    const bool triangles = depthTarget == 2;
    ControlPoint* pole = nullptr;
    if (ControlPoint* n = p->next) {
        if (triangles)
            pole = UpdatePole(p, n, pole);
        Walk({p, n, p->inTangent, n->outTangent, true}, pole);
    }
    if (ControlPoint* r = p->prev; r != nullptr && status == FindPatchesResult::Finished) {
        if (triangles)
            pole = UpdatePole(p, r, pole);
        Walk({p, r, p->outTangent, r->inTangent, false}, pole);
    }
}

void Finder::Walk(const Span& span, ControlPoint* pole) {
    spans[0] = span;
    Loops(0, pole);
}

void Finder::Loops(int depth, ControlPoint* pole) {
    ControlPoint* c = spans[depth].to;
    if (depth == target && SamePlace(c, spans[0].from)) {
        if (target == 2)
            TriangleRule(pole);
        else
            QuadRule();
        return;
    }
    if (depth == target || depth + 1 >= kMaxSpans)
        return;
    ControlPoint* cameFrom = spans[depth].from;
    const bool updatesPole = target == 2;
    for (ControlPoint* q = StackTop(c); q != nullptr; q = q->attachedBelow) {
        if (--membersToPoll == 0 && Poll())
            return;
        ControlPoint* carried = pole;
        if (ControlPoint* n = q->next; n != nullptr && n != cameFrom) {
            if (updatesPole)
                carried = UpdatePole(q, n, carried);
            spans[depth + 1] = {q, n, q->inTangent, n->outTangent, true};
            Loops(depth + 1, carried);
            if (status != FindPatchesResult::Finished)
                return;
        }
        if (ControlPoint* r = q->prev; r != nullptr && r != cameFrom) {
            if (updatesPole)
                carried = UpdatePole(q, r, carried);
            spans[depth + 1] = {q, r, q->outTangent, r->inTangent, false};
            Loops(depth + 1, carried);
            if (status != FindPatchesResult::Finished)
                return;
        }
    }
}

bool Finder::OnOneSpline(ControlPoint* const* points, int n) const {
    const SplineOfPoint* first = splineOf.Find({points[0], 0, false});
    for (int i = 1; i < n; ++i) {
        const SplineOfPoint* other = splineOf.Find({points[i], 0, false});
        if (first == nullptr || other == nullptr || other->spline != first->spline)
            return false;
    }
    return true;
}

bool Finder::TriangleKnown(const std::int32_t key[4]) const {
    return known.Contains(DistinctIds(key, 3));
}

bool Finder::QuadKnown(const std::int32_t key[4]) const {
    for (int lacking = 0; lacking < 4; ++lacking) {
        std::int32_t rest[3];
        for (int i = 0, k = 0; i < 4; ++i)
            if (i != lacking)
                rest[k++] = key[i];
        if (known.Contains(DistinctIds(rest, 3)))
            return true;
    }
    return false;
}

bool Finder::IsFirstCornerAt(const ControlPoint* p) const {
    return firstCorners.Find({*p->position, false}) != nullptr;
}

// The slot from loop corner `from` to loop corner `to` (corner k is where span k starts) in
// its own orientation.
Slot Finder::SlotBetween(int from, int to) const {
    const int corners = target + 1;
    if ((from + 1) % corners == to)
        return Forward(spans[from]);
    return Reversed(spans[to]);
}

void Finder::TriangleRule(ControlPoint* pole) {
    ControlPoint* q1 = spans[1].from;
    ControlPoint* q2 = spans[2].from;
    ControlPoint* c = spans[2].to;
    if (SamePlace(q1, c))
        return;
    std::int32_t key[4];
    CornerIds(q1, q2, c, c, key);
    if (TriangleKnown(key))
        return;
    ControlPoint* const onSpline[3] = {q1, q2, c};
    if (OnOneSpline(onSpline, 3))
        return;

    // Loop corners: 0 the start point, 1 and 2 the ends of the first and second spans.
    ControlPoint* const at[3] = {spans[0].from, spans[0].to, spans[1].to};
    static const Vector3 zero{};
    if (pole == nullptr) {
        static constexpr int kStartOrder[3] = {0, 1, 2};
        static constexpr int kN1Order[3] = {1, 0, 2};
        static constexpr int kN2Order[3] = {2, 0, 1};
        const int* order;
        if (IsFirstCornerAt(at[0]))
            order = kStartOrder;
        else if (IsFirstCornerAt(at[1]))
            order = kN1Order;
        else if (IsFirstCornerAt(at[2]))
            order = kN2Order;
        else {
            const int d1 = StackDepth(q1), d2 = StackDepth(q2), d3 = StackDepth(c);
            if (d1 > d2 && d1 > d3)
                order = kStartOrder;
            else if (d3 >= d2)
                order = kN2Order;
            else
                order = kN1Order;
        }
        AddTriangle(key, order, {&zero, &zero, false});
        return;
    }

    int order[3];
    int s = 0;
    while (s < 3 && !SamePlace(at[s], pole))
        ++s;
    if (s == 3)
        return;
    auto poleRunsTo = [pole](const ControlPoint* corner) {
        return (pole->next != nullptr && SamePlace(pole->next, corner)) ||
               (pole->prev != nullptr && SamePlace(pole->prev, corner));
    };
    order[0] = s;
    if (s == 2)
        order[1] = poleRunsTo(at[0]) ? 0 : 1;
    else
        order[1] = poleRunsTo(at[2]) ? 2 : 1 - s;
    order[2] = 3 - order[0] - order[1];

    const ControlPoint* c1 = at[order[1]];
    const ControlPoint* c2 = at[order[2]];
    ControlPoint* t = pole->attachedTo;
    if ((t->next != nullptr && SamePlace(t->next, c2)) ||
        (t->prev != nullptr && SamePlace(t->prev, c2)))
        t = StackTop(pole);
    auto towards = [pole](const ControlPoint* other) {
        Vector3 v;
        SubtractVectors(v, *pole->position, *other->position);
        v.Normalize();
        return v;
    };
    bool outward = false;
    if (t->next != nullptr && t->prev != nullptr) {
        const Vector3 a = towards(c1);
        outward = DotProduct(a, towards(t->next)) < DotProduct(a, towards(t->prev));
    } else if (t->prev != nullptr) {
        outward = true;
    }
    const Vector3* poleTangent = outward ? t->outTangent : t->inTangent;
    AddTriangle(key, order, {poleTangent, poleTangent, outward});
}

void Finder::AddTriangle(const std::int32_t key[4], const int order[3], const Slot& slot3) {
    ControlPoint* const at[3] = {spans[0].from, spans[0].to, spans[1].to};
    ControlPoint* const corners[4] = {at[order[0]], at[order[1]], at[order[2]], at[order[0]]};
    const Slot slots[4] = {SlotBetween(order[0], order[1]), SlotBetween(order[1], order[2]),
                           SlotBetween(order[0], order[2]), slot3};
    AddPatch(key, corners, slots);
}

void Finder::QuadRule() {
    ControlPoint* q1 = spans[1].from;
    ControlPoint* q2 = spans[2].from;
    ControlPoint* q3 = spans[3].from;
    ControlPoint* c = spans[3].to;
    if (SamePlace(q1, q3) || SamePlace(q2, c))
        return;
    std::int32_t key[4];
    CornerIds(q1, q2, q3, c, key);
    if (QuadKnown(key))
        return;
    ControlPoint* const onSpline[4] = {q1, q2, q3, c};
    if (OnOneSpline(onSpline, 4))
        return;
    ControlPoint* const corners[4] = {spans[0].from, spans[0].to, spans[1].to, spans[2].to};
    const Slot slots[4] = {SlotBetween(0, 1), SlotBetween(1, 2), SlotBetween(3, 2),
                           SlotBetween(0, 3)};
    AddPatch(key, corners, slots);
}

void Finder::AddPatch(const std::int32_t key[4], ControlPoint* const corners[4],
                      const Slot slots[4]) {
    if (found == kMaxPatches) {
        status = FindPatchesResult::TooManyPatches;
        return;
    }
    auto* patch = static_cast<Patch*>(records.Grow(found, sizeof(Patch)));
    if (patch == nullptr) {
        status = FindPatchesResult::OutOfMemory;
        return;
    }
    // Index first: a record is counted only when a later search can see it.
    if (!known.Add(DistinctIds(key, 4))) {
        status = FindPatchesResult::OutOfMemory;
        return;
    }
    if (corners[3] == corners[0] && !firstCorners.Insert({*corners[0]->position, false})) {
        status = FindPatchesResult::OutOfMemory;
        return;
    }
    *patch = Patch{};
    for (int k = 0; k < 4; ++k) {
        patch->corners[k] = corners[k];
        patch->flags |= kCornerIsPoint[k];
        patch->firstTangents[k] = slots[k].first;
        patch->secondTangents[k] = slots[k].second;
        if (slots[k].negated)
            patch->flags |= kSlotNegated[k];
        patch->key[k] = key[k];
    }
    PatchMaterial(key, groups, *patch);
    ++found;
}

// A paint served by the pump during a search must not start a second one.
constinit bool searching = false;

} // namespace

FindPatchesResult FindPatches(Spline* splines, const ColorGroup* groups, RecordChunk** array,
                              std::uint16_t* count) {
    Finder finder(groups, array);
    return finder.Run(splines, count);
}

void FreeSegmentPatches(Segment* segment) {
    ChunkArrayCursor patches(&segment->patches);
    for (std::size_t i = 0; i < segment->patchCount; ++i)
        if (auto* p = static_cast<Patch*>(patches.At(i)))
            FreePatchMaterial(*p);
    ChunkArrayFree(segment->patches);
    segment->patches = nullptr;
    segment->patchCount = 0;
}

bool BuildPatches(Segment* segment) {
    if (searching)
        return false;
    if (segment->PatchesStale()) {
        if (segment->patches != nullptr)
            FreeSegmentPatches(segment);
        segment->ClearPatchesStale();
        segment->dirty &= ~kPatchSearchRefused;
    }
    if ((segment->dirty & kPatchSearchRefused) != 0)
        return false;
    if (segment->patches != nullptr || segment->displaySplines == nullptr)
        return true;

    String status = ResString(kFindingPatchesText);
    status.Append(segment->fileName.BaseName());
    GetUserInteraction().SetStatusText(status);
    searching = true;
    const FindPatchesResult result = FindPatches(segment->displaySplines, segment->colorGroups,
                                                 &segment->patches, &segment->patchCount);
    searching = false;
    GetUserInteraction().SetStatusText(String());

    switch (result) {
    case FindPatchesResult::Finished:
        return true;
    case FindPatchesResult::Aborted:
        return false;
    case FindPatchesResult::OutOfMemory:
        FreeSegmentPatches(segment);
        segment->dirty |= kDirtyPatches;
        return false;
    case FindPatchesResult::TooManyPatches:
        // The same model would be refused again on every draw.
        FreeSegmentPatches(segment);
        segment->dirty |= kPatchSearchRefused;
        return false;
    }
    return false;
}
