#pragma once
// Small spline networks for the tests of the geometry and modelling code.

#include "base/Memory.h"
#include "geometry/ControlPoint.h"
#include "sculpt/SplineList.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace test {

// A new spline at the end of the list through the positions, its points with ids from
// `firstId` on (else from one past the largest).
inline std::vector<ControlPoint*> AddSpline(Spline** list, const std::vector<Vector3>& positions,
                                            bool closed = false, std::int32_t firstId = 0) {
    std::int32_t id = firstId != 0 ? firstId : MaxControlPointId(*list) + 1;
    ControlPoint** first = AppendEmptySpline(list);
    std::vector<ControlPoint*> points;
    ControlPoint* last = nullptr;
    for (const Vector3& p : positions) {
        last = InsertControlPoint(last, p);
        if (points.empty())
            *first = last;
        points.push_back(last);
    }
    if (closed) {
        points.back()->flags |= kClosesSpline;
        points.back()->next = points.front();
        points.front()->prev = points.back();
    }
    for (ControlPoint* p : points)
        p->id = id++;
    return points;
}

// A spline list that frees itself.
class Model {
public:
    Model() = default;
    ~Model() { FreeSplineList(&list); }
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // A new spline through the positions, its points with ids from `firstId` on.
    std::vector<ControlPoint*> Add(const std::vector<Vector3>& positions, bool closed = false,
                                   std::int32_t firstId = 0) {
        return AddSpline(&list, positions, closed, firstId);
    }

    // A new spline of a hook point and one plain point after it.
    HookPoint* AddHook(std::int32_t id, float parameter, const Vector3& tail, std::int32_t tailId) {
        HookPoint* hook = AllocHookPoint();
        hook->id = id;
        hook->parameter = parameter;
        hook->magnitudeIn = hook->magnitudeOut = 1.0f;
        *AppendEmptySpline(&list) = hook;
        InsertControlPoint(hook, tail)->id = tailId;
        return hook;
    }

    Spline* list = nullptr;
};

// Puts `point` directly below `above` in its stack.
inline void Attach(ControlPoint* above, ControlPoint* point) {
    point->attachedTo = above;
    point->attachedBelow = above->attachedBelow;
    if (above->attachedBelow != nullptr)
        above->attachedBelow->attachedTo = point;
    above->attachedBelow = point;
}

inline std::vector<ControlPoint*> Walk(ControlPoint* first) {
    std::vector<ControlPoint*> points;
    for (ControlPoint* p = first; p != nullptr; p = p->NextInWalk())
        points.push_back(p);
    return points;
}

inline std::vector<std::int32_t> PointIds(ControlPoint* first) {
    std::vector<std::int32_t> ids;
    for (ControlPoint* p = first; p != nullptr; p = p->NextInWalk())
        ids.push_back(p->id);
    return ids;
}

inline std::vector<std::vector<std::int32_t>> SplineIds(Spline* list) {
    std::vector<std::vector<std::int32_t>> ids;
    for (Spline* s = list; s != nullptr; s = s->next)
        ids.push_back(PointIds(s->first));
    return ids;
}

// The links of every spline agree with each other: prev mirrors next, only the last point
// closes, and a closed spline's last point leads back to its first.
inline void ExpectConsistent(Spline* list) {
    for (Spline* s = list; s != nullptr; s = s->next) {
        ASSERT_NE(s->first, nullptr);
        const std::vector<ControlPoint*> points = Walk(s->first);
        const bool closed = points.back()->ClosesSpline();
        for (std::size_t i = 0; i < points.size(); ++i) {
            ControlPoint* p = points[i];
            if (i + 1 < points.size()) {
                EXPECT_FALSE(p->ClosesSpline());
                EXPECT_EQ(p->next, points[i + 1]);
                EXPECT_EQ(points[i + 1]->prev, p);
            }
            if (p->attachedBelow != nullptr) {
                EXPECT_EQ(p->attachedBelow->attachedTo, p);
            }
            if (p->attachedTo != nullptr) {
                EXPECT_EQ(p->attachedTo->attachedBelow, p);
            }
        }
        if (closed) {
            EXPECT_EQ(points.back()->next, points.front());
            EXPECT_EQ(points.front()->prev, points.back());
        } else {
            EXPECT_EQ(points.back()->next, nullptr);
            EXPECT_EQ(points.front()->prev, nullptr);
        }
    }
}

// The bytes the main pool has free in its blocks, and how many blocks it has.
inline std::uint64_t MainPoolFreeBytes() {
    std::uint64_t bytes = 0;
    for (const PoolBlock* b = MainPool.head; b != nullptr; b = ReadPoolBlockHeader(b).next)
        bytes += ReadPoolBlockHeader(b).freeBytes;
    return bytes;
}

inline int MainPoolBlocks() {
    int n = 0;
    for (const PoolBlock* b = MainPool.head; b != nullptr; b = ReadPoolBlockHeader(b).next)
        ++n;
    return n;
}

inline void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Lets the main pool take only what it holds now; put back afterwards.
class MemoryExhausted {
public:
    MemoryExhausted() { SetMemoryLimit(CountedTotal()); }
    ~MemoryExhausted() { SetMemoryLimit(std::numeric_limits<std::uint64_t>::max()); }
    MemoryExhausted(const MemoryExhausted&) = delete;
    MemoryExhausted& operator=(const MemoryExhausted&) = delete;
};

} // namespace test
