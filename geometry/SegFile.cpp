#include "geometry/SegFile.h"

#include "base/ErrorLog.h"
#include "base/Files.h"
#include "base/Projects.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "geometry/Group.h"
#include "geometry/Segment.h"
#include "geometry/SpanCurve.h"
#include "sculpt/ColorList.h"
#include "sculpt/SplineList.h"
#include "sculpt/SurfaceList.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace {

constexpr const char* kSegTag = "SCUL";
// Selection and hiding belong to the session, not to the file.
constexpr std::uint16_t kWrittenFlags = 0xff9f;

// ---- writing ------------------------------------------------------------------------

// The point count of every spline, when each and the number of splines fit "%hd". Eight
// splines are walked at a time, a point of each in turn, so that waiting for the points to
// come from memory overlaps.
bool CountPoints(const Spline* list, std::vector<std::int16_t>* counts) {
    constexpr std::size_t kLanes = 8;
    std::vector<const ControlPoint*> firsts;
    for (const Spline* s = list; s != nullptr; s = s->next)
        firsts.push_back(s->first);
    if (!FitsShort(static_cast<long>(firsts.size())))
        return false;
    for (std::size_t base = 0; base < firsts.size(); base += kLanes) {
        const std::size_t lanes = std::min(kLanes, firsts.size() - base);
        const ControlPoint* at[kLanes] = {};
        long n[kLanes] = {};
        std::copy_n(firsts.begin() + static_cast<std::ptrdiff_t>(base), lanes, at);
        for (bool walking = true; walking;) {
            walking = false;
            for (std::size_t k = 0; k < lanes; ++k) {
                if (at[k] == nullptr)
                    continue;
                ++n[k];
                at[k] = at[k]->NextInWalk();
                walking = true;
            }
        }
        for (std::size_t k = 0; k < lanes; ++k) {
            if (!FitsShort(n[k]))
                return false;
            counts->push_back(static_cast<std::int16_t>(n[k]));
        }
    }
    return true;
}

void WriteBias(DocumentWriter& out, float alpha, float gamma, float magnitude) {
    if (alpha == 0.0f && gamma == 0.0f && magnitude == 1.0f)
        out.Text("0");
    else
        out.Numbers(alpha, gamma, magnitude);
}

void WritePoint(DocumentWriter& out, const ControlPoint* p) {
    const auto flags = static_cast<std::int16_t>(p->flags & kWrittenFlags);
    const std::int16_t attached = p->attachedTo != nullptr ? 1 : 0;
    const long id = p->id;
    if (p->IsHook())
        out.Numbers(flags, attached, id, Fixed{AsHook(p)->parameter});
    else
        out.Numbers(flags, attached, id);
    if (p->attachedTo != nullptr)
        out.Numbers(static_cast<long>(p->attachedTo->id));
    else
        out.Numbers(p->position->x, p->position->y, p->position->z);
    WriteBias(out, p->alphaIn, p->gammaIn, p->magnitudeIn);
    WriteBias(out, p->alphaOut, p->gammaOut, p->magnitudeOut);
}

// ---- reading ------------------------------------------------------------------------

struct PointLines {
    std::int16_t flags = 0;
    std::int16_t attached = 0;
    long id = 0;
    float parameter = 0.0f;
    long aboveId = 0;
    Vector3 position;
    float bias[6] = {};
};

// "%f %f %f", where a single value is an alpha alone.
bool ScanBias(const char* line, float* bias) {
    float alpha = 0.0f;
    float gamma = 0.0f;
    float magnitude = 0.0f;
    const int n = line == nullptr ? 0 : ScanNumbers(line, &alpha, &gamma, &magnitude);
    if (n == 1) {
        gamma = 0.0f;
        magnitude = 1.0f;
    } else if (n != 3) {
        return false;
    }
    bias[0] = alpha;
    bias[1] = gamma;
    bias[2] = magnitude;
    return true;
}

// The file-order index of the first point with each id: a table over the range of the ids
// when they are dense, as the program writes them, else a sorted list.
class FirstPointById {
public:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    // The ids of the points in file order.
    explicit FirstPointById(const std::vector<std::int32_t>& ids) {
        if (ids.empty())
            return;
        const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
        lowest = *low;
        const std::int64_t highest = *high;
        const auto n = static_cast<std::int64_t>(ids.size());
        if (highest - lowest < 4 * n + 64) {
            table.assign(static_cast<std::size_t>(highest - lowest + 1), kNone);
            for (std::uint32_t i = static_cast<std::uint32_t>(n); i-- > 0;)
                table[static_cast<std::size_t>(ids[i] - lowest)] = i;
            return;
        }
        sorted.resize(ids.size());
        for (std::uint32_t i = 0; i < ids.size(); ++i)
            sorted[i] = {ids[i], i};
        std::sort(sorted.begin(), sorted.end());
    }

    std::uint32_t Find(long id) const {
        // No point has an id beyond 32 bits; one far beyond would overflow the slot.
        if (id < std::numeric_limits<std::int32_t>::min() ||
            id > std::numeric_limits<std::int32_t>::max())
            return kNone;
        if (!table.empty()) {
            const std::int64_t slot = static_cast<std::int64_t>(id) - lowest;
            if (slot < 0 || slot >= static_cast<std::int64_t>(table.size()))
                return kNone;
            return table[static_cast<std::size_t>(slot)];
        }
        const std::pair key{static_cast<std::int32_t>(id), 0u};
        const auto found = std::lower_bound(sorted.begin(), sorted.end(), key);
        return found != sorted.end() && found->first == key.first ? found->second : kNone;
    }

private:
    std::int64_t lowest = 0;
    std::vector<std::uint32_t> table;
    std::vector<std::pair<std::int32_t, std::uint32_t>> sorted;
};

// Reads the splines of one file into a list of its own; the caller links it where it
// belongs once everything is resolved.
class SegReader {
public:
    explicit SegReader(DocumentReader& lines) : lines(lines) {}

    // False when the file ends before the last spline.
    bool ReadSplines(std::int16_t count, std::int16_t fileVersion) {
        version = fileVersion;
        for (std::int16_t i = 0; i < count; ++i) {
            std::int16_t points = 0;
            if (!lines.ReadShort(&points) || !ReadSpline(points))
                return false;
        }
        return true;
    }

    // Stacks, then positions below the tops, then ids; the list is complete afterwards.
    Spline* Finish(std::int32_t idOffset) {
        ResolveAttachments();
        PlaceAttachedPoints();
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Ids near the top of the range wrap rather than overflow.
            if (idOffset > 0) {
                ids[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(ids[i]) +
                                                   static_cast<std::uint32_t>(idOffset));
                points[i]->id = ids[i];
            }
            largestId = i == 0 ? ids[i] : std::max(largestId, ids[i]);
        }
        return head;
    }

    // The largest id of the list Finish gave, 0 when it has no point.
    std::int32_t LargestId() const { return largestId; }

private:
    // False when the reading ends inside the spline; the points read so far stay.
    bool ReadSpline(std::int16_t count) {
        if (count <= 0)
            return true;
        Spline* spline = AllocSpline();
        if (spline == nullptr)
            return false;
        bool complete = true;
        ControlPoint* last = nullptr;
        for (std::int16_t j = 0; j < count && complete; ++j)
            complete = ReadPoint(spline, last);
        // A spline is only kept with at least one point.
        if (spline->first == nullptr) {
            FreeSpline(spline);
        } else {
            *tail = spline;
            tail = &spline->next;
        }
        return complete;
    }

    // A point is taken only once its four lines are read, so none is left half made.
    bool ReadPoint(Spline* spline, ControlPoint*& last) {
        PointLines in;
        if (!ReadPointLines(in))
            return false;
        ControlPoint* p = (in.flags & kHook) != 0 ? AllocHookPoint() : AllocControlPoint();
        if (p == nullptr)
            return false;
        p->flags = static_cast<std::uint16_t>(in.flags);
        p->id = static_cast<std::int32_t>(in.id);
        if (p->IsHook())
            AsHook(p)->parameter = in.parameter;
        if (in.attached == 0)
            *p->position = in.position;
        p->alphaIn = in.bias[0];
        p->gammaIn = in.bias[1];
        p->magnitudeIn = in.bias[2];
        p->alphaOut = in.bias[3];
        p->gammaOut = in.bias[4];
        p->magnitudeOut = in.bias[5];
        Link(spline, last, p);
        last = p;
        if (in.attached != 0) {
            pending.push_back({static_cast<std::uint32_t>(points.size()), in.aboveId});
            attachedHooks = attachedHooks || p->IsHook();
        }
        points.push_back(p);
        ids.push_back(p->id);
        return true;
    }

    bool ReadPointLines(PointLines& in) {
        const char* a = lines.NextLine();
        if (a == nullptr)
            return false;
        if (version == 1) {
            std::int16_t unused = 0;
            if (ScanNumbers(a, &in.flags, &unused, &in.attached) != 3)
                return false;
        } else {
            // What the line does not hold stays 0.
            ScanNumbers(a, &in.flags, &in.attached, &in.id, &in.parameter);
        }
        ++runningNumber;
        if (version == 1 || in.id == 0)
            in.id = runningNumber;

        const char* b = lines.NextLine();
        if (b == nullptr)
            return false;
        if (in.attached != 0) {
            if (ScanNumbers(b, &in.aboveId) != 1)
                return false;
        } else if (ScanNumbers(b, &in.position.x, &in.position.y, &in.position.z) != 3) {
            return false;
        }
        return ScanBias(lines.NextLine(), &in.bias[0]) && ScanBias(lines.NextLine(), &in.bias[3]);
    }

    // Appends p to the spline. Only the last point may close a spline: a closing point that
    // the file follows with more points is an inner point.
    static void Link(Spline* spline, ControlPoint* last, ControlPoint* p) {
        ControlPoint* first = spline->first;
        if (last == nullptr) {
            spline->first = p;
            p->flags &= static_cast<std::uint16_t>(~kClosesSpline);
            return;
        }
        if (last->ClosesSpline()) {
            last->flags &= static_cast<std::uint16_t>(~kClosesSpline);
            first->prev = nullptr;
        }
        last->next = p;
        p->prev = last;
        if (p->ClosesSpline()) {
            p->next = first;
            first->prev = p;
        }
    }

    // Each attached point goes below the first point of the file with the id it names. A
    // name that is missing, names the point itself, a point that already has one below it,
    // or a point of the stack the point heads, leaves it at the top of its own stack, so
    // that every stack stays a chain.
    void ResolveAttachments() {
        if (pending.empty())
            return;
        const FirstPointById byId(ids);
        // The top of each point's stack, as a union-find forest with path halving.
        top.resize(points.size());
        std::iota(top.begin(), top.end(), 0u);
        std::vector<bool> hasBelow(points.size());
        for (const auto& [index, aboveId] : pending) {
            const std::uint32_t above = byId.Find(aboveId);
            if (above == FirstPointById::kNone || above == index || hasBelow[above] ||
                TopOf(above) == index)
                continue;
            ControlPoint* p = points[index];
            ControlPoint* f = points[above];
            p->attachedTo = f;
            f->attachedBelow = p;
            hasBelow[above] = true;
            top[index] = TopOf(above);
        }
    }

    std::uint32_t TopOf(std::uint32_t i) {
        while (top[i] != i) {
            top[i] = top[top[i]];
            i = top[i];
        }
        return i;
    }

    // Every point below a top takes its position, except a hook, which lies on the span
    // from the point directly above it. Plain points are placed first so that every span
    // end has its position when the hooks are placed.
    void PlaceAttachedPoints() {
        for (const auto& [index, aboveId] : pending) {
            ControlPoint* m = points[index];
            if (m->attachedTo != nullptr && !m->IsHook())
                *m->position = *points[TopOf(index)]->position;
        }
        if (!attachedHooks)
            return;
        // Hooks may lie on spans that end at other hooks: they are placed stack by stack in
        // the order of the file, each from the top down.
        for (ControlPoint* t : points) {
            if (t->attachedTo != nullptr)
                continue;
            for (ControlPoint* m = t->attachedBelow; m != nullptr; m = m->attachedBelow) {
                if (!m->IsHook())
                    continue;
                const ControlPoint* above = m->attachedTo;
                const ControlPoint* next = above->next;
                // Without a span the hook stays where its stack is.
                if (next == nullptr)
                    *m->position = *t->position;
                else
                    HookPosition(*above->position, *above->inTangent, *next->outTangent,
                                 *next->position, AsHook(m)->parameter, *m->position);
            }
        }
    }

    DocumentReader& lines;
    std::int16_t version = 0;
    std::int32_t runningNumber = 0;
    std::int32_t largestId = 0;
    Spline* head = nullptr;
    Spline** tail = &head;
    std::vector<ControlPoint*> points;
    std::vector<std::int32_t> ids; // of the points, in file order
    std::vector<std::pair<std::uint32_t, long>> pending;
    std::vector<std::uint32_t> top;
    bool attachedHooks = false;
};

// Reads a side file of the model into its list when it exists, and logs one that fails.
template <class Read> void ReadSideFile(const String& name, const char* complaint, Read read) {
    std::FILE* f = OpenProjectStream(name.CStr(), "r");
    if (f == nullptr)
        return;
    if (!read(f)) {
        String line(complaint);
        line.Append(name);
        line.Append("\n");
        LogError(line);
    }
    std::fclose(f);
}

} // namespace

bool WriteSegmentFile(Segment* segment, const String& name, Spline* list) {
    std::vector<std::int16_t> counts;
    if (!CountPoints(list, &counts)) {
        ShowTooManyToSave();
        return false;
    }
    const String target = ResolvedName(name);
    SafeFileWriter writer = OpenDocumentWriter(target);
    if (!writer.IsOpen())
        return false;
    std::FILE* f = writer.Stream();
    WriteDocumentHeader(f, kSegTag, kSegFileVersion);
    {
        DocumentWriter out(f);
        // The box and the numbering in one walk: each walk waits for every point to come
        // from memory.
        PointBounds bounds;
        PointRenumbering numbers(segment->maxPointId);
        for (Spline* s = list; s != nullptr; s = s->next) {
            for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk()) {
                bounds.Add(*p->position);
                numbers.Visit(p);
            }
        }
        Vector3 min;
        Vector3 max;
        bounds.Get(min, max);
        out.Numbers(min.x, min.y, min.z, max.x, max.y, max.z);
        const Vector3 pivot = segment->pivot != nullptr ? *segment->pivot : Vector3{};
        out.Numbers(pivot.x, pivot.y, pivot.z);
        out.Numbers(static_cast<std::int16_t>(counts.size()));
        segment->maxPointId = numbers.Last();
        std::size_t spline = 0;
        for (const Spline* s = list; s != nullptr; s = s->next) {
            out.Numbers(counts[spline++]);
            for (const ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk()) {
                // What the next point needs comes from memory while this one is written.
                if (const ControlPoint* next = p->NextInWalk()) {
                    __builtin_prefetch(next->position);
                    __builtin_prefetch(next->next);
                }
                WritePoint(out, p);
            }
        }
    }
    if (!writer.Commit())
        return false;
    segment->dirty &= ~kDirtyModel;
    return true;
}

bool ReadSegmentFile(const String& name, Spline*** splineSlot, Vector3** pivotSlot, Vector3* boxMin,
                     Vector3* boxMax, std::int32_t* idOffset, bool* complete) {
    const String source = ResolvedName(name);
    const ScopedStream f(OpenProjectStream(source.CStr(), "r"));
    if (f == nullptr)
        return false;
    const bool loading = *idOffset == 0;
    if (loading) {
        SegmentFileEntry* entry = AllocSegmentFileEntry();
        if (entry == nullptr)
            return false;
        entry->useCount = 1;
        *splineSlot = &entry->splines;
        *pivotSlot = &entry->pivot;
    }

    DocumentReader lines(f.get());
    SegReader reader(lines);
    DocumentHeader header;
    Vector3 min;
    Vector3 max;
    Vector3 pivot;
    std::int16_t splines = 0;
    const char* line = nullptr;
    bool whole = false;
    if (lines.ReadHeader(kSegTag, &header) && (line = lines.NextLine()) != nullptr &&
        ScanNumbers(line, &min.x, &min.y, &min.z, &max.x, &max.y, &max.z) == 6) {
        *boxMin = min;
        *boxMax = max;
        if ((line = lines.NextLine()) != nullptr &&
            ScanNumbers(line, &pivot.x, &pivot.y, &pivot.z) == 3) {
            **pivotSlot = pivot;
            if (lines.ReadShort(&splines))
                whole = reader.ReadSplines(splines, header.version);
        }
    }
    Spline* list = reader.Finish(loading ? 0 : *idOffset);
    AppendList(*splineSlot, list);
    *idOffset = reader.LargestId();
    if (complete != nullptr)
        *complete = whole;
    return true;
}

bool LoadSegment(Segment* segment) {
    segment->maxPointId = 0;
    if (!ReadSegmentFile(segment->fileName, &segment->baseSplines, &segment->pivot,
                         &segment->boundsMin, &segment->boundsMax, &segment->maxPointId))
        return false;
    if (!CopySplineList(*segment->baseSplines, &segment->displaySplines)) {
        FreeSplineList(segment->baseSplines);
        return false;
    }
    ReadGroupFile(segment->fileName, &segment->groups);

    // The side files are named like the model as found from the figure, and the names
    // inside them are relative to the model's own directory.
    const String model = ResolvedName(segment->fileName);
    BaseDirectoryScope base;
    SetBaseDirectory(model.DirectoryPart());
    ReadSideFile(SideFileName(model, ".sur"), "can't open decal file: ", [segment](std::FILE* f) {
        return ReadSurfaceList(f, &segment->decals);
    });
    ReadSideFile(SideFileName(model, ".col"), "can't open color file: ", [segment](std::FILE* f) {
        return ReadColorList(f, &segment->colorGroups);
    });
    return true;
}
