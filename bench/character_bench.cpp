// Drawing a figure of 30 segments in the character window's view, on an 800 x 600 memory
// canvas: a full paint with every model drawn Curved, and one step of a tool's drag, which
// erases a branch of 10 segments drawn as model boxes and draws it again moved. A drag step
// must stay far below the 16 ms of a frame; its time is printed with the paint's.
//
// The figure is a body with a head, two arms of four segments and two legs of ten; every
// segment wears a tube of three splines of five points.

#include "base/ViewState.h"
#include "figure/Figure.h"
#include "figure/FigureDrawing.h"
#include "figure/FigureEditState.h"
#include "figure/FigureExtents.h"
#include "figure/SegmentTree.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "geometry/SegmentDrawing.h"
#include "geometry/ViewCanvas.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/SplineList.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr float kBone = 20.0f;

// A tube hanging down from the joint: three splines a third of a turn apart.
void MakeTube(Segment* s) {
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

Segment* NewSegment(Segment* parent, const Vector3& position) {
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

class BenchFigure {
public:
    BenchFigure() {
        Segment* body = NewSegment(nullptr, ZeroVector);
        figure = new Figure(body, String("bench.fig"));
        figure->topFigure = figure;
        NewSegment(body, Vector3{0, 15, 0});
        for (const auto& [length, x] : {std::pair{4, 10.0f}, {4, -10.0f}, {10, 5.0f}, {10, -5.0f}}) {
            Segment* parent = body;
            for (int i = 0; i < length; ++i) {
                parent = NewSegment(parent, i == 0 ? Vector3{x, -5, 0} : Vector3{0, -kBone, 0});
                if (i == 0 && length == 10 && branch == nullptr)
                    branch = parent;
            }
        }
        view.TakeClientRect(0, 0, kWidth, kHeight);
        view.SetViewRotation(kViewFront);
        ZoomToFitFigure(view, figure, false, 1.0f);
        figure->editState->selected = branch;
        UpdateFigurePose(figure, 1.0f, false);
    }
    ~BenchFigure() {
        FreeSegmentTree(&figure->root);
        delete figure;
    }
    BenchFigure(const BenchFigure&) = delete;
    BenchFigure& operator=(const BenchFigure&) = delete;

    std::int16_t Draw(MemoryCanvas& canvas, Segment* parent, Segment* first,
                      const Matrix4x3& matrix, const Vector3& scale, int hint, MarkerMode mode) {
        SegmentDrawContext context{view, canvas};
        FigureDrawing drawing{context, 4, 1.0f, hint, mode, branch};
        SetCurrentMatrix(view.viewMatrix);
        return DrawFigure(drawing, parent, first, matrix, scale);
    }

    Figure* figure = nullptr;
    Segment* branch = nullptr;
    ViewState view;
};

void BM_PaintFigure(benchmark::State& state) {
    BenchFigure bench;
    MemoryCanvas canvas(kWidth, kHeight);
    canvas.SelectPenColor(0xFFFF00);
    for (auto _ : state) {
        SegmentDrawContext context{bench.view, canvas};
        SetCurrentMatrix(bench.view.viewMatrix);
        DrawAxisCross(context);
        benchmark::DoNotOptimize(bench.Draw(canvas, nullptr, bench.figure->root, IdentityMatrix,
                                            UnitScale, kHintOwnMode, MarkerMode::kDraw));
    }
}

// The branch's boxes erased, the branch moved a pixel, its boxes drawn again.
void BM_DragStep(benchmark::State& state) {
    BenchFigure bench;
    MemoryCanvas canvas(kWidth, kHeight);
    canvas.SelectPenColor(0xFFFF00);
    const FigureEditState& edit = *bench.figure->editState;
    float dx = 1.0f / bench.view.zoom;
    for (auto _ : state) {
        bench.Draw(canvas, edit.parent, bench.branch, edit.parentMatrix, edit.parentScale,
                   kHintBox, MarkerMode::kErase);
        bench.branch->position.x += dx;
        dx = -dx;
        bench.Draw(canvas, edit.parent, bench.branch, edit.parentMatrix, edit.parentScale,
                   kHintBox, MarkerMode::kDraw);
    }
}

} // namespace

BENCHMARK(BM_PaintFigure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
