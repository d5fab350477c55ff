// Relaxing a dragged bone chain of 3 and of 10 links by inverse kinematics, as the skeletal
// window does after every mouse move: the chain's tip is first pulled 20 units off, then
// SolveIkIterated steps until the bones have their lengths again. The time per step is
// printed at the end; one mouse move has about 16 ms for all of its steps.

#include "action/ActionEditState.h"
#include "choreography/ActionEntry.h"
#include "figure/Figure.h"
#include "figure/InverseKinematics.h"
#include "figure/SegmentTree.h"
#include "geometry/Segment.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

Segment* NewBone(const Vector3& position) {
    auto* s = new Segment;
    s->baseMatrix = IdentityMatrix;
    s->scale = UnitScale;
    s->position = position;
    s->boundsMin = Vector3{-5, -50, -5};
    s->boundsMax = Vector3{5, 0, 5};
    s->length = 50.0f;
    return s;
}

void RelaxChain(benchmark::State& state) {
    const auto links = static_cast<int>(state.range(0));
    Segment* root = NewBone(ZeroVector);
    Segment* last = root;
    for (int i = 1; i < links; ++i) {
        Segment* s = NewBone(Vector3{0, -50, 0});
        AppendChild(last, s);
        last = s;
    }
    auto* figure = new Figure(root, String("chain.fig"));
    ActionEntry entry;
    auto* edit = new ActionEditState(&entry, 1.0f);
    ComputeRestPose(figure, edit);
    IkWork& ik = *edit->ik;
    ik.draggedHandle = root->ikLink->start;
    IkHandle* tip = last->ikLink->end;
    const Vector3 rest = tip->position;

    std::int64_t steps = 0;
    for (auto _ : state) {
        tip->position = Vector3{rest.x + 20.0f, rest.y, rest.z};
        tip->velocity = ZeroVector;
        steps += SolveIkIterated(ik);
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["seconds_per_step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    delete edit;
    FreeSegmentTree(&figure->root);
    delete figure;
}

} // namespace

BENCHMARK(RelaxChain)->ArgName("links")->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
