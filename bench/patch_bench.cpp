// The patch finder on a quad grid and on a lathed sphere, each at two sizes so that the
// growth with the number of patches shows, and adaptive subdivision of the grid's patches.
// The time per patch (or per emitted quad) is printed as a counter of each run.

#include "base/GlobalSettings.h"
#include "geometry/PatchFinder.h"
#include "geometry/PatchOutput.h"
#include "geometry/Segment.h"
#include "tests/geometry/PatchTestSupport.h"

#include <benchmark/benchmark.h>

namespace {

void FreePatches(RecordChunk* array, std::uint16_t count) {
    ChunkArrayCursor patches(&array);
    for (std::size_t i = 0; i < count; ++i)
        FreePatchMaterial(*static_cast<Patch*>(patches.At(i)));
    ChunkArrayFree(array);
}

void RunFinder(benchmark::State& state, Spline* list) {
    std::uint16_t count = 0;
    for (auto _ : state) {
        RecordChunk* array = nullptr;
        FindPatches(list, nullptr, &array, &count);
        benchmark::DoNotOptimize(array);
        FreePatches(array, count);
    }
    state.counters["patches"] = count;
    state.counters["s_per_patch"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void FinderGrid(benchmark::State& state) {
    test::Model m;
    test::BuildGrid(m, static_cast<int>(state.range(0)), 10.0f);
    RunFinder(state, m.list);
}
BENCHMARK(FinderGrid)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

void FinderSphere(benchmark::State& state) {
    test::Model m;
    test::BuildSphere(m, 32, static_cast<int>(state.range(0)), 100.0f);
    RunFinder(state, m.list);
}
BENCHMARK(FinderSphere)->Arg(15)->Arg(63)->Unit(benchmark::kMillisecond);

struct CountingOutput : PatchOutput {
    bool DxfWriteFace(const Vector3&, const Vector3&, const Vector3&, const Vector3&) override {
        ++quads;
        return true;
    }
    std::int64_t quads = 0;
};

void AdaptiveSubdivision(benchmark::State& state) {
    test::Model m;
    test::BuildSphere(m, 32, 31, 100.0f);
    Segment segment;
    segment.displaySplines = m.list;
    BuildPatches(&segment);
    SubdivisionMultiplier = -1; // tolerance 1
    DeriveSubdivisionSettings(true);
    CountingOutput out;
    for (auto _ : state)
        EmitSegmentPatches(out, &segment, kEmitDxf);
    state.counters["quads_per_s"] =
        benchmark::Counter(static_cast<double>(out.quads), benchmark::Counter::kIsRate);
    FreeSegmentPatches(&segment);
    segment.displaySplines = nullptr;
}
BENCHMARK(AdaptiveSubdivision)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
