// The muscle window's point drag without the window, on a generated grid of 10,000 control
// points: one step of a move drag of 500 selected points, which moves them and their stacks
// in the display copy, recomputes their tangents and draws the whole model again on a
// 1000 x 1000 memory canvas (below the 16 ms of a frame), and the keying at the release of
// 1,000 moved points into their muscle channels at a frame, their records and sets made
// (below 50 ms).

#include "action/Muscles.h"
#include "action/MuscleEdit.h"
#include "bench/GridModel.h"
#include "choreography/ActionEntry.h"
#include "geometry/ViewCanvas.h"
#include "sculpt/ModelDrawing.h"
#include "sculpt/SculptPrefs.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bench;

constexpr int kCanvasSide = 1000;
constexpr std::int64_t kModelPoints = 10000;

// The first `count` points of the row splines, with their display copies.
void SelectRowPoints(GridModel& model, std::size_t count) {
    ClearPointSelection(&model.Selection());
    Spline* ds = model.segment.displaySplines;
    for (Spline* bs = *model.segment.baseSplines; bs != nullptr && model.Selection().Count() < count;
         bs = bs->next, ds = ds->next) {
        ControlPoint* d = ds->first;
        for (ControlPoint* b = bs->first; b != nullptr && model.Selection().Count() < count;
             b = b->next, d = d->next)
            SelectPoint(&model.Selection(), b, d);
    }
}

void BM_MoveDragStep(benchmark::State& state) {
    SculptFlags = kAllAxisLimits;
    GridModel model(SizeOf(state));
    SelectRowPoints(model, static_cast<std::size_t>(state.range(1)));
    SculptEditState& edit = *model.segment.editState;
    edit.currentPoint = edit.selection.First()->point;
    edit.currentDisplayPoint = edit.selection.First()->displayCopy;
    MemoryCanvas canvas(kCanvasSide, kCanvasSide);
    canvas.SelectPenColor(0xFFFFFF);
    EditContext context = model.Context();
    MuscleDrag drag;
    const std::int16_t x = model.view.centreX;
    const std::int16_t y = model.view.centreY;
    BeginMuscleMove(context, drag, x, y);
    std::int16_t offset = 1;
    for (auto _ : state) {
        MuscleMoveStep(context, drag, static_cast<std::int16_t>(x + offset), y);
        SetCurrentMatrix(model.view.viewMatrix);
        DrawModelSplines(model.view, canvas, model.segment.displaySplines, edit.selection, true,
                         nullptr);
        offset = static_cast<std::int16_t>(1 - offset);
    }
    state.counters["points moved"] = static_cast<double>(edit.selection.Count());
}

void BM_KeyAtRelease(benchmark::State& state) {
    SculptFlags = kAllAxisLimits;
    GridModel model(SizeOf(state));
    SelectRowPoints(model, static_cast<std::size_t>(state.range(1)));
    MoveSelectedDisplayPoints(model.Selection(), {1.0f, 2.0f, 0.0f});
    ActionEntry entry;
    entry.actionFile = String("C:\\bench\\move.act");
    // Every release keys points that had no muscle data: their records and sets are made.
    for (auto _ : state) {
        KeySelectedPointOffsets(model.segment, model.Selection(), 10.0f, &entry);
        state.PauseTiming();
        FreeSegmentMuscles(&model.segment);
        ClearLoadedMuscles();
        state.ResumeTiming();
    }
    state.counters["points keyed"] = static_cast<double>(model.Selection().Count());
}

BENCHMARK(BM_MoveDragStep)->Args({kModelPoints, 500})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyAtRelease)->Args({kModelPoints, 1000})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
