#pragma once
// The figure the drawing benchmarks draw: a body with a head, two arms of four segments and
// two legs of ten, 30 segments, each wearing a tube of three splines of five points.

#include "figure/Figure.h"
#include "figure/SegmentTree.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/SplineList.h"

#include <cmath>
#include <utility>

namespace bench {

inline constexpr float kBone = 20.0f;

// A tube hanging down from the joint: three splines a third of a turn apart.
inline void MakeTube(Segment* s) {
    s->baseSplines = NewSegmentFileEntry(String("tube.seg"), &s->pivot);
    std::int32_t id = 1;
    for (int spline = 0; spline < 3; ++spline) {
        const double around = 2.0943951 * spline;
        ControlPoint** first = AppendEmptySpline(s->baseSplines);
        ControlPoint* last = nullptr;
        for (int i = 0; i < 5; ++i) {
            const float radius = 4.0f - 0.5f * static_cast<float>(i);
            last = InsertControlPoint(last, {static_cast<float>(radius * std::cos(around)),
                                             -kBone * static_cast<float>(i) / 4.0f,
                                             static_cast<float>(radius * std::sin(around))});
            last->id = id++;
            if (i == 0)
                *first = last;
        }
    }
    CopySplineList(*s->baseSplines, &s->displaySplines);
    UpdateSplines(s->displaySplines);
    SplineListBounds(s->displaySplines, s->boundsMin, s->boundsMax, false);
}

inline Segment* NewTubeSegment(Segment* parent, const Vector3& position) {
    auto* s = new Segment;
    s->baseMatrix = IdentityMatrix;
    s->scale = UnitScale;
    s->position = position;
    s->rotation = Vector3{8.0f, 20.0f, 0.0f};
    s->displayMode = kDisplayCurved;
    s->fileName = String("tube.seg");
    MakeTube(s);
    if (parent != nullptr)
        AppendChild(parent, s);
    return s;
}

// The figure of 30 segments; *branch becomes the first leg's first segment.
inline Figure* NewTubeFigure(Segment** branch = nullptr) {
    Segment* body = NewTubeSegment(nullptr, ZeroVector);
    auto* figure = new Figure(body, String("bench.fig"));
    figure->topFigure = figure;
    NewTubeSegment(body, Vector3{0, 15, 0});
    for (const auto& [length, x] : {std::pair{4, 10.0f}, {4, -10.0f}, {10, 5.0f}, {10, -5.0f}}) {
        Segment* parent = body;
        for (int i = 0; i < length; ++i) {
            parent = NewTubeSegment(parent, i == 0 ? Vector3{x, -5, 0} : Vector3{0, -kBone, 0});
            if (i == 0 && length == 10 && branch != nullptr && *branch == nullptr)
                *branch = parent;
        }
    }
    return figure;
}

} // namespace bench
