// The export writers' welding, each at two sizes or more so that the growth with the number
// of elements shows: OBJ welding and face ordering of quads handed over in scrambled order
// (and the ordering alone up to 10,000 quads), and QTM welding of a grid's patches. The time
// per element is printed as a counter of each run.

#include "base/HostPath.h"
#include "geometry/ObjExport.h"
#include "geometry/QtmExport.h"
#include "tests/geometry/ExportTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

void PerElement(benchmark::State& state, double elements) {
    state.counters["elements"] = elements;
    state.counters["s_per_element"] = benchmark::Counter(
        elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

test::ScratchDirectory& Scratch() {
    static test::ScratchDirectory dir;
    return dir;
}

String Stored(const std::string& file) {
    return StoredNameFromHostPath((Scratch().path / file).string());
}

// Quad numbers of a strip of rows 50 quads wide, in random order.
std::vector<int> ScrambledQuads(int quads) {
    std::vector<int> order(static_cast<std::size_t>(quads));
    for (int i = 0; i < quads; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(1));
    return order;
}

constexpr int kStripColumns = 50;

// Quads of the strip, each sharing its edges with its neighbours, in random order.
void ObjWeldAndOrder(benchmark::State& state) {
    const auto quads = static_cast<int>(state.range(0));
    const int columns = kStripColumns;
    const std::vector<int> order = ScrambledQuads(quads);
    for (auto _ : state) {
        ObjOpen(Stored("bench"), 0);
        for (int q : order) {
            const auto x = static_cast<float>(q % columns);
            const auto y = static_cast<float>(q / columns);
            ObjAddQuad({x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0});
        }
        ObjWriteAndClose();
    }
    PerElement(state, quads);
}
BENCHMARK(ObjWeldAndOrder)->Arg(625)->Arg(2499)->Unit(benchmark::kMillisecond);

// The face order alone, also for more quads than the writer's point buffer takes.
void ObjOrder(benchmark::State& state) {
    const auto quads = static_cast<int>(state.range(0));
    std::vector<std::uint16_t> faces;
    for (int q : ScrambledQuads(quads)) {
        const int r = q / kStripColumns;
        const int c = q % kStripColumns;
        const auto v = [](int row, int column) {
            return static_cast<std::uint16_t>(1 + row * (kStripColumns + 1) + column);
        };
        for (std::uint16_t corner : {v(r, c), v(r, c + 1), v(r + 1, c + 1), v(r + 1, c)})
            faces.push_back(corner);
    }
    std::vector<std::uint16_t> placed(static_cast<std::size_t>(quads));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            OrderObjQuads(faces.data(), static_cast<std::size_t>(quads), placed.data()));
    PerElement(state, quads);
}
BENCHMARK(ObjOrder)->Arg(625)->Arg(2499)->Arg(10000)->Unit(benchmark::kMillisecond);

void QtmWeld(benchmark::State& state) {
    test::Model m;
    test::BuildGrid(m, static_cast<int>(state.range(0)), 10.0f);
    test::ExportSegment s(m);
    BuildPatches(&s.segment);
    for (auto _ : state) {
        QtmOpen(Stored("bench"));
        QtmWriteFrame();
        QtmWriteSegment(false, IdentityMatrix, &s.segment);
        QtmClose();
    }
    PerElement(state, s.segment.patchCount);
}
BENCHMARK(QtmWeld)->Arg(22)->Arg(45)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
