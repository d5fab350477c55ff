// Drawing a figure of 30 segments in the character window's view, on an 800 x 600 memory
// canvas: a full paint with every model drawn Curved, and one step of a tool's drag, which
// erases a branch of 10 segments drawn as model boxes and draws it again moved. A drag step
// must stay far below the 16 ms of a frame; its time is printed with the paint's.
//
// The figure is a body with a head, two arms of four segments and two legs of ten; every
// segment wears a tube of three splines of five points.

#include "base/ViewState.h"
#include "bench/TubeFigure.h"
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

class BenchFigure {
public:
    BenchFigure() {
        figure = bench::NewTubeFigure(&branch);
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
        bench.Draw(canvas, edit.parent, bench.branch, edit.parentMatrix, edit.parentScale, kHintBox,
                   MarkerMode::kErase);
        bench.branch->position.x += dx;
        dx = -dx;
        bench.Draw(canvas, edit.parent, bench.branch, edit.parentMatrix, edit.parentScale, kHintBox,
                   MarkerMode::kDraw);
    }
}

} // namespace

BENCHMARK(BM_PaintFigure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
