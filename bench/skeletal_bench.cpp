// The skeletal window's drawing and dragging without the window, on an 800 x 600 memory
// canvas: a paint of a figure of 30 segments with its skeleton over it; one step of a handle
// drag at the end of a chain of 10 bones, which moves the handle to the mouse, takes a
// solver step, keys the chain within its joint limits and draws the chain hidden and shown
// again (far below the 16 ms of a frame); and Insert Frames over 30 segments of 10 channels
// with 1,000 keys each, shifting every key behind frame 1 a frame and back.

#include "action/ActionEditState.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/KeyOperations.h"
#include "action/Skeleton.h"
#include "action/SkeletalDrags.h"
#include "base/Memory.h"
#include "base/ViewState.h"
#include "bench/TubeFigure.h"
#include "choreography/ActionEntry.h"
#include "figure/Figure.h"
#include "figure/FigureDrawing.h"
#include "figure/FigureEditState.h"
#include "figure/FigureExtents.h"
#include "figure/InverseKinematics.h"
#include "figure/JointLimits.h"
#include "figure/Posing.h"
#include "figure/SegmentTree.h"
#include "geometry/Segment.h"
#include "geometry/SegmentDrawing.h"
#include "geometry/SegmentWalk.h"
#include "geometry/ViewCanvas.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A figure in a front view that fits it, with an edit state on a new action and its skeleton.
class SkeletalBench {
public:
    explicit SkeletalBench(Figure* made) : figure(made) {
        figure->topFigure = figure;
        view.TakeClientRect(0, 0, kWidth, kHeight);
        view.SetViewRotation(kViewFront);
        ZoomToFitFigure(view, figure, false, 1.0f);
        UpdateFigurePose(figure, 1.0f, false);
        state = new ActionEditState(&entry, 1.0f);
        ready = ComputeRestPose(figure, state);
    }
    ~SkeletalBench() {
        delete state;
        FreeSegmentTree(&figure->root);
        delete figure;
    }
    SkeletalBench(const SkeletalBench&) = delete;
    SkeletalBench& operator=(const SkeletalBench&) = delete;

    Figure* figure;
    ActionEntry entry;
    ActionEditState* state = nullptr;
    ViewState view;
    bool ready = false;
};

// Ten bones hanging straight down from a root, so that they form one chain.
Figure* NewChainFigure() {
    Segment* root = bench::NewTubeSegment(nullptr, ZeroVector);
    root->rotation = ZeroVector;
    Segment* last = root;
    for (int i = 1; i < 10; ++i) {
        last = bench::NewTubeSegment(last, Vector3{0, -bench::kBone, 0});
        last->rotation = ZeroVector;
    }
    return new Figure(root, String("chain.fig"));
}

void BM_PaintWithSkeleton(benchmark::State& state) {
    SkeletalBench bench(bench::NewTubeFigure());
    if (!bench.ready) {
        state.SkipWithError("no skeleton");
        return;
    }
    MemoryCanvas canvas(kWidth, kHeight);
    for (auto _ : state) {
        SegmentDrawContext context{bench.view, canvas};
        FigureDrawing drawing{context, 4, 1.0f, kHintOwnMode, MarkerMode::kDraw, nullptr};
        canvas.SelectPenColor(0xFFFF00);
        SetCurrentMatrix(bench.view.viewMatrix);
        DrawAxisCross(context);
        benchmark::DoNotOptimize(
            DrawFigure(drawing, nullptr, bench.figure->root, IdentityMatrix, UnitScale));
        DrawSkeleton(*bench.state->ik, bench.view, canvas, kSkeletonShow);
    }
}

void BM_HandleDragStep(benchmark::State& state) {
    SkeletalBench bench(NewChainFigure());
    Segment* tipBone = bench.figure->root;
    while (tipBone != nullptr && tipBone->firstChild != nullptr)
        tipBone = tipBone->firstChild;
    IkWork& work = *bench.state->ik;
    IkHandle* tip = bench.ready ? TipHandle(tipBone) : nullptr;
    if (tip == nullptr) {
        state.SkipWithError("no chain");
        return;
    }
    MemoryCanvas canvas(kWidth, kHeight);
    tip->flags |= kHandleCurrent;
    work.draggedHandle = tip;
    work.step = 0.03f;
    work.active = 1;
    const Vector3 rest = tip->position;
    HandleDrag drag;
    int step = 0;
    std::int64_t keyed = 0;
    for (auto _ : state) {
        // The mouse swings 40 pixels to either side of the handle's rest place and back.
        const float swing = 40.0f * std::sin(0.1f * static_cast<float>(step++));
        Vector3 p = rest;
        TransformPoint(bench.view.viewMatrix, p);
        const auto mouseX = static_cast<std::int16_t>(
            bench.view.centreX + static_cast<int>((p.x + bench.view.panX) * bench.view.zoom) +
            static_cast<int>(swing));
        const auto mouseY = static_cast<std::int16_t>(
            bench.view.centreY - static_cast<int>((p.y + bench.view.panY) *
                                                  bench.view.verticalScale * bench.view.zoom));
        TrackHandle(work, drag, MouseAtDepthOf(bench.view, mouseX, mouseY, tip->position));
        SolveIk(work);
        keyed += EnforceJointLimits(bench.figure, bench.state);
        DrawChain(work, bench.view, canvas, kSkeletonHide);
        DrawChain(work, bench.view, canvas, kSkeletonShow);
    }
    EndHandleDrag(work, drag);
    work.active = 0;
    // Steps whose chain was keyed: all of them when the drag reaches the chain.
    state.counters["keyed"] = benchmark::Counter(static_cast<double>(keyed),
                                                 benchmark::Counter::kAvgIterations);
}

void BM_ShiftBranchKeys(benchmark::State& state) {
    Figure* figure = bench::NewTubeFigure();
    std::vector<ChannelSet*> sets;
    std::vector<Segment*> segments;
    ForEachSegment(&segments, figure, 0, nullptr, [](void* list, Segment* s, int, void*) {
        static_cast<std::vector<Segment*>*>(list)->push_back(s);
    });
    sets.reserve(segments.size());
    for (Segment* s : segments) {
        ChannelSet* set = CreateChannelSet("tube.seg", kSkeletalChannelCount,
                                           kChannelKindSkeletal, SkeletalDefaults);
        for (int c = 0; c < kSkeletalChannelCount; ++c)
            for (int k = 1; k <= 1000; ++k)
                SetChannelKey(set, c, static_cast<float>(k),
                              10.0f * std::sin(0.37f * static_cast<float>(k + c)));
        sets.push_back(set);
        s->skeletalSlot = &sets.back();
    }
    for (auto _ : state) {
        ShiftBranchKeys(figure->root, 1, 1, true);
        ShiftBranchKeys(figure->root, 1, -1, true);
    }
    state.counters["segments"] = static_cast<double>(segments.size());
    for (Segment* s : segments)
        s->skeletalSlot = nullptr;
    for (ChannelSet*& set : sets)
        FreeChannelSet(&set, PoolFree);
    FreeSegmentTree(&figure->root);
    delete figure;
}

} // namespace

BENCHMARK(BM_PaintWithSkeleton)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandleDragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShiftBranchKeys)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
