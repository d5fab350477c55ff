#pragma once
// Paths and sets for the tests of the scene code.

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "choreography/Path.h"
#include "geometry/ControlPoint.h"
#include "geometry/Tangents.h"

#include <initializer_list>

namespace test {

// A path through the points, closed when asked, with the tangents its points' bias gives.
inline void MakePath(Path& path, std::initializer_list<Vector3> points, bool closed = false) {
    ControlPoint* last = nullptr;
    for (const Vector3& p : points) {
        last = InsertControlPoint(last, p);
        if (path.firstKey == nullptr)
            path.firstKey = last;
    }
    if (closed && last != nullptr && last != path.firstKey) {
        last->flags |= kClosesSpline;
        last->next = path.firstKey;
        path.firstKey->prev = last;
    }
    for (ControlPoint* p = path.firstKey; p != nullptr; p = p->NextInWalk())
        ComputeTangents(p);
}

// The n-th point of the path from 0.
inline ControlPoint* PathPoint(const Path& path, int n) {
    ControlPoint* p = path.firstKey;
    while (n-- > 0)
        p = p->next;
    return p;
}

// A set of the main pool following the path, freed at the end of the scope.
class SetOnPath {
public:
    SetOnPath(Path* path, const char* name = "man", std::uint8_t count = kFigureChannelCount,
              std::uint8_t kind = kChannelKindFigure, const float* defaults = FigureDefaults)
        : set(CreateChannelSet(name, count, kind, defaults)) {
        set->path = path;
    }
    ~SetOnPath() { FreeChannelSet(&set, PoolFree); }
    SetOnPath(const SetOnPath&) = delete;
    SetOnPath& operator=(const SetOnPath&) = delete;

    ChannelSet* operator->() const { return set; }
    ChannelSet* get() const { return set; }

    ChannelSet* set;
};

} // namespace test
