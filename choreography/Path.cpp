/*
 * Measures distances and finds positions along spline paths, and keeps the scene's list of paths
 * with unique names. The measures rest on one walk of a span that fills a table of chord lengths:
 * its sums give path lengths, and a search in it turns a distance into a spline parameter. An
 * item's place at a frame is its ease fraction times the path length, passed to that search. No
 * lengths are stored between calls, so moved points count at once. The naming functions skip the
 * path being named, which may therefore be in the list already.
 */
#include "choreography/Path.h"

#include "action/ChannelSet.h"
#include "base/UserInteraction.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "geometry/SpanCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kSpanSteps = 30;
constexpr float kStep = 1.0f / kSpanSteps;
constexpr float kPercent = 0.01f;

// The chords of one span, counted from its start point P: chord k runs from the parameter
// 1 - k / 30 to 1 - (k + 1) / 30 of the cubic that starts at the end point N.
struct SpanChords {
    float length[kSpanSteps];
    float total;
};

float Distance(const Vector3& a, const Vector3& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Walks the span with forward differences from N (parameter 0) to P (parameter 1).
void WalkSpan(const ControlPoint* p, SpanChords& chords) {
    const ControlPoint* n = p->next;
    ForwardDifferences walk;
    InitForwardDifferences(walk, *n->position, *p->position, *n->outTangent, *p->inTangent,
                           kSpanSteps);
    chords.total = 0.0f;
    Vector3 previous = walk.value;
    // Step 1 fills length[29], next to N, and step 30 fills length[0], next to P, so the table
    // reads in path order although the cubic runs backwards.
    for (int step = 1; step <= kSpanSteps; ++step) {
        StepForwardDifferences(walk);
        const float chord = Distance(previous, walk.value);
        // Step s of the walk ends at parameter s / 30: chord 30 - s counted from P.
        chords.length[kSpanSteps - step] = chord;
        chords.total += chord;
        previous = walk.value;
    }
}

// The span's position and derivative at the parameter u of the cubic from N to P.
void SpanAt(const ControlPoint* p, float u, Vector3& position, Vector3& direction) {
    const ControlPoint* n = p->next;
    SpanPointAndTangent(*n->position, *p->position, *n->outTangent, *p->inTangent, position,
                        direction, u);
}

// Whether the walk from the point goes on to another span.
bool HasSpan(const ControlPoint* point) {
    return point != nullptr && point->next != nullptr;
}

// The path being named is passed as the exception, so that its present name does not count as
// taken.
bool NameTaken(const Path* paths, const Path* except, const String& name) {
    for (const Path* p = paths; p != nullptr; p = p->next)
        if (p != except && String::Compare(p->name, name) == 0)
            return true;
    return false;
}

} // namespace

Path::~Path() {
    FreeChannelKeys(firstKey, PoolFreeScene);
}

float SegmentLength(const ControlPoint* point) {
    if (!HasSpan(point))
        return 0.0f;
    SpanChords chords;
    WalkSpan(point, chords);
    return chords.total;
}

float PathLength(const ControlPoint* first) {
    if (!HasSpan(first))
        return 1.0f;
    float length = 0.0f;
    // On a closed path next leads back to the first point for ever, so the closing flag ends the
    // loop, tested after the closing span has been added.
    for (const ControlPoint* p = first; HasSpan(p); p = p->next) {
        length += SegmentLength(p);
        if (p->ClosesSpline())
            break;
    }
    return length;
}

// Skips whole spans that end before the distance, then interpolates in the chord table of the span
// reached. The result is the length up to that span's end, not the distance asked for: with spans
// of 10 and 6 and a distance of 11.1 it is 16.
float PathPointAtDistance(const ControlPoint* first, float distance, Vector3& position,
                          Vector3& direction) {
    if (first == nullptr)
        return 0.0f;
    if (!HasSpan(first)) {
        position = *first->position;
        return 0.0f;
    }
    float before = 0.0f;
    const ControlPoint* p = first;
    SpanChords chords;
    for (;;) {
        WalkSpan(p, chords);
        if (before + chords.total >= distance)
            break;
        before += chords.total;
        // Read before p moves on. After the closing span p is the first point again, and a
        // distance past the end of a closed path lands there.
        const bool closing = p->ClosesSpline();
        p = p->next;
        if (closing || !HasSpan(p)) {
            position = *p->position;
            direction = *p->outTangent;
            return before;
        }
    }
    const float r = distance - before;
    float sum = 0.0f;
    for (int k = 0; k < kSpanSteps; ++k) {
        const float chord = chords.length[k];
        if (sum + chord >= r) {
            // A chord of no length puts the point at its start.
            const float within = chord > 0.0f ? (r - sum) / chord : 0.0f;
            // With 30 equal chords of 0.2 and r = 1.1, chord 5 is the first to reach r: sum is
            // 1.0, within is 0.5 and u is 1 - 5.5 / 30, about 0.817.
            const float u = 1.0f - (within * kStep + static_cast<float>(k) * kStep);
            SpanAt(p, u, position, direction);
            return before + chords.total;
        }
        sum += chord;
    }
    // Rounding left the distance past the tabulated span.
    Vector3 unused;
    SpanAt(p, 1.0f, unused, direction);
    position = *p->next->position;
    return before + chords.total;
}

// A keyed ease is not limited here: 150 gives 1.5. Without keys a frame before 1 gives a negative
// fraction.
float EaseFraction(const ChannelSet* set, float frame, float length) {
    bool keyed = false;
    const float ease = ChannelValueAndKeyed(set, 0, frame, &keyed);
    if (keyed)
        return ease * kPercent;
    // The negated test also catches a NaN length, and leaves the division below a divisor above 0.
    if (!(length > 1.0f))
        return frame > 1.0f ? 1.0f : 0.0f;
    return std::min((frame - 1.0f) / (length - 1.0f), 1.0f);
}

float PathPositionAtFrame(Vector3& position, Vector3& direction, float frame, float length,
                          const ChannelSet* set) {
    if (set == nullptr || set->type != kChannelSetPresent)
        return 0.0f;
    const Path* path = set->path;
    if (path == nullptr || path->firstKey == nullptr) {
        position = ZeroVector;
        direction = {0.0f, 0.0f, -1.0f};
        return -1.0f;
    }
    if (!HasSpan(path->firstKey)) {
        position = *path->firstKey->position;
        direction = {0.0f, 0.0f, -1.0f};
        return -1.0f;
    }
    // With an ease above 100 percent this exceeds the path length. The position then stops at the
    // end, but the larger distance is still returned.
    const float along = EaseFraction(set, frame, length) * PathLength(path->firstKey);
    PathPointAtDistance(path->firstKey, along, position, direction);
    return along;
}

bool MakeUniquePathName(Path* paths, Path* path) {
    for (int n = 0;; ++n) {
        char text[24];
        std::snprintf(text, sizeof text, "path%d", n);
        const String name(text);
        if (name.CStr() == nullptr)
            return false;
        if (!NameTaken(paths, path, name)) {
            path->name = name;
            return true;
        }
    }
}

bool GiveUniquePathName(Path* paths, Path* path, const String& name, bool* renamed) {
    *renamed = false;
    // Work on a copy, so that path->name stays as it was until a free name is found. A copy
    // without text from a name with text means the memory ran out.
    String unique = name;
    if (name.CStr() != nullptr && unique.CStr() == nullptr)
        return false;
    while (NameTaken(paths, path, unique)) {
        const std::size_t before = static_cast<std::size_t>(unique.Length());
        unique.Append("0");
        // An append that leaves the length unchanged has failed, and going on would loop for ever
        // on the same taken name. With "a" and "a0" taken, "a" becomes "a00".
        if (static_cast<std::size_t>(unique.Length()) == before)
            return false;
        *renamed = true;
    }
    path->name = unique;
    return true;
}

bool RenamePath(Path* paths, Path* path, const String& name) {
    bool renamed = false;
    if (!GiveUniquePathName(paths, path, name, &renamed))
        return false;
    if (renamed)
        GetUserInteraction().MessageById(kMessageCaption, kDuplicatePathName, kBoxInformation);
    return true;
}

void RemovePath(Path** paths, Path* path) {
    // Walks the links rather than the paths, so the head of the list needs no case of its own. A
    // path that is not in the list is left alone.
    for (Path** link = paths; *link != nullptr; link = &(*link)->next) {
        if (*link == path) {
            *link = path->next;
            delete path;
            return;
        }
    }
}

void FreePaths(Path** paths) {
    while (*paths != nullptr) {
        Path* path = *paths;
        *paths = path->next;
        delete path;
    }
}
