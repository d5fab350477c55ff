/*
 * Builds and frees segments, keeps the linked list of model-file entries that hold their base
 * splines, measures and shifts spline lists, and searches the segment tree. A segment stores the
 * address of its entry's splines field, and the way back to the entry is a cast of that address.
 * Entries join the list at the tail and leave it when their last use is released. The bounds and
 * tree functions keep no state between calls.
 */
#include "geometry/Segment.h"

#include "action/ActionFile.h"
#include "geometry/ControlPoint.h"
#include "geometry/SegFile.h"
#include "render/ContactSearch.h"
#include "render/RenderTree.h"
#include "sculpt/EditState.h"
#include "sculpt/SplineList.h"

#include <algorithm>
#include <cctype>
#include <new>

namespace {

// Both ends are null together or set together, and the tail's next is null. The list is ready
// before any constructor of a static object runs.
constinit SegmentFileEntry* cacheHead = nullptr;
constinit SegmentFileEntry* cacheTail = nullptr;

} // namespace

Segment::~Segment() {
    // The registries of loaded muscles and spines know the segments bound to them.
    DetachSegmentActionChannels(this);
    // The selection points into the splines, so the edit state goes first.
    DestroyEditState(editState);
    if (baseSplines != nullptr) {
        FreeSplineList(baseSplines);
        ReleaseSegmentFileEntry(SegmentFileEntryOf(baseSplines));
    }
    FreeSplineListCopy(&displaySplines);
    // Drawing makes this object on demand, so it is still null for a segment that never needed
    // one, which delete accepts.
    delete primitive;
}

Segment* Segment::FromMaterial(MaterialLayer* material, Segment* child, const String& modelFile) {
    auto* segment = new Segment;
    if (segment == nullptr)
        return nullptr;
    segment->layers = material;
    segment->baseMatrix = IdentityMatrix;
    segment->posedMatrix = IdentityMatrix;
    segment->displayMode = kDisplayVector;
    segment->firstChild = child;
    segment->scale = UnitScale;
    segment->pose.scale = UnitScale;
    segment->length = 1.0f;
    // Offset 0 asks the reader for a new cache entry, which baseSplines and pivot then point into.
    // If the file cannot be opened, the display copy stays null and the segment is drawn as a box.
    std::int32_t loadMode = 0;
    if (ReadSegmentFile(modelFile, &segment->baseSplines, &segment->pivot, &segment->boundsMin,
                        &segment->boundsMax, &loadMode))
        CopySplineList(*segment->baseSplines, &segment->displaySplines);
    return segment;
}

void Segment::Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) {
    WalkObjects(context, this, origin, direction);
}

void Segment::CollectInBox(ContactQuery& query) {
    CollectSegmentInBox(query, *this);
}

// ---- the model-file cache -----------------------------------------------------------

SegmentFileEntry* FirstSegmentFileEntry() {
    return cacheHead;
}

SegmentFileEntry* AllocSegmentFileEntry(std::size_t size) {
    void* memory = PoolAllocGeometry(size);
    if (memory == nullptr)
        return nullptr;
    auto* entry = new (memory) SegmentFileEntry{};
    if (cacheTail != nullptr)
        cacheTail->next = entry;
    else
        cacheHead = entry;
    cacheTail = entry;
    return entry;
}

Spline** NewSegmentFileEntry(const String&, Vector3** pivot) {
    SegmentFileEntry* entry = AllocSegmentFileEntry();
    if (entry == nullptr)
        return nullptr;
    // The allocation leaves the count at zero, so the new segment's own use is entered here.
    entry->useCount = 1;
    *pivot = &entry->pivot;
    return &entry->splines;
}

void ReleaseSegmentFileEntry(SegmentFileEntry* entry) {
    // The test sees the count before the decrement: 2 becomes 1 and the entry stays, while 1 goes
    // on to the unlinking.
    if (entry->useCount-- > 1)
        return;
    SegmentFileEntry* before = nullptr;
    // The links run one way, so the predecessor is found by walking from the head; it stays null
    // when the entry is the head. The entry must be in the list.
    for (SegmentFileEntry* e = cacheHead; e != nullptr && e != entry; e = e->next)
        before = e;
    (before != nullptr ? before->next : cacheHead) = entry->next;
    // Without this step the next append would write its link into the freed entry.
    if (cacheTail == entry)
        cacheTail = before;
    FreeSplineList(&entry->splines);
    PoolFreeGeometry(entry);
}

SegmentFileEntry* SegmentFileEntryOf(Spline** splines) {
    // Holds only while splines is the first field of SegmentFileEntry.
    return reinterpret_cast<SegmentFileEntry*>(splines);
}

// ---- bounds -------------------------------------------------------------------------

void PointBounds::Get(Vector3& boxMin, Vector3& boxMax) const {
    // The first point added pulls min.x below the starting 1e8, so this one coordinate tells
    // whether the box is empty. Coordinates must stay below that value.
    if (min.x == kNoPoint) {
        boxMin = kDefaultBoundsMin;
        boxMax = kDefaultBoundsMax;
    } else {
        boxMin = min;
        boxMax = max;
    }
}

void SplineListBounds(const Spline* list, Vector3& min, Vector3& max, bool skipHidden) {
    PointBounds bounds;
    for (const Spline* s = list; s != nullptr; s = s->next) {
        for (const ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk()) {
            if (!skipHidden || (p->flags & kHidden) == 0)
                bounds.Add(*p->position);
        }
    }
    bounds.Get(min, max);
}

void AddBoxToBounds(const Matrix4x3& m, float minX, float minY, float minZ, float maxX, float maxY,
                    float maxZ, Vector3& min, Vector3& max) {
    // Bits 0, 1 and 2 of the number choose the x, y and z side: corner 5 is maxX, minY, maxZ. A
    // rotation can make any corner the outermost one, so two opposite corners would not do.
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 p{(corner & 1) ? maxX : minX, (corner & 2) ? maxY : minY,
                  (corner & 4) ? maxZ : minZ};
        WidenBox(TransformPoint(m, p), min, max);
    }
}

void OffsetSplineList(Spline* list, const Vector3& v) {
    for (Spline* s = list; s != nullptr; s = s->next) {
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
            AddVec3(*p->position, v);
    }
}

// ---- the segment tree ---------------------------------------------------------------

namespace {

Segment* FindNthSegment(const char* wanted, Segment* first, int& skip) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        // One counter is shared by the whole recursion and drops only on a name match. With skip 1
        // the first match lowers it to 0 and the second is returned.
        if (SameFileName(s->fileName.FindFileName(), wanted) && skip-- == 0)
            return s;
        if (Segment* below = FindNthSegment(wanted, s->firstChild, skip))
            return below;
    }
    return nullptr;
}

} // namespace

bool SameFileName(const char* a, const char* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // The loop ends with the shorter name, so "arm" and "arm2" differ here, where one has its
    // terminator and the other a "2".
    return *a == *b;
}

Segment* FindSegmentByName(const String& name, Segment* first, int occurrence) {
    const char* wanted = name.FindFileName();
    // A null name must stop here, because SameFileName would match it with a segment whose file
    // name is null too.
    if (wanted == nullptr || occurrence < 0)
        return nullptr;
    return FindNthSegment(wanted, first, occurrence);
}

void SegmentTreeContains(const Segment* first, const Segment* segment, bool* found) {
    for (const Segment* s = first; s != nullptr && !*found; s = s->nextSibling) {
        if (s == segment) {
            *found = true;
            return;
        }
        // The sub-figure is searched only when there are no children. A null start ends the
        // recursion at once.
        SegmentTreeContains(s->firstChild != nullptr ? s->firstChild : s->subFigureRoot, segment,
                            found);
    }
}
