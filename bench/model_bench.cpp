// Loading and saving a model of 100,000 control points, against reading the same file line by
// line without looking at the lines: the lower bound of any reader built on the line reader.
//
// The model is a grid: 250 row splines of 200 points and 200 column splines of 250 points,
// every column point stacked below the row point at its crossing, one point in seven with a
// bias of its own. The time per point of each run is printed at the end.

#include "base/HostPath.h"
#include "base/TextFile.h"
#include "geometry/ControlPoint.h"
#include "geometry/SegFile.h"
#include "geometry/Segment.h"
#include "sculpt/SplineList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRows = 250;
constexpr int kColumns = 200;
constexpr std::int64_t kPoints = 2LL * kRows * kColumns;

std::string ModelPath() {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("zentor-model-bench-" + std::to_string(getpid()) + ".seg"))
                                        .string();
    return path;
}

String ModelName() {
    return StoredNameFromHostPath(ModelPath());
}

ControlPoint* NewPoint(ControlPoint* last, float x, float y, std::int32_t id) {
    ControlPoint* p = AllocControlPoint();
    *p->position = {x, y, 0.25f * static_cast<float>((id * 7) % 13)};
    p->id = id;
    p->flags = kSmooth;
    p->magnitudeIn = p->magnitudeOut = 1.0f;
    if (id % 7 == 0) {
        p->alphaIn = 12.5f;
        p->gammaOut = -30.0f;
        p->magnitudeOut = 1.25f;
    }
    p->prev = last;
    if (last != nullptr)
        last->next = p;
    return p;
}

// The grid, with the stacks at its crossings.
Spline* BuildGrid() {
    Spline* list = nullptr;
    std::vector<ControlPoint*> crossing(static_cast<std::size_t>(kRows * kColumns));
    std::int32_t id = 1;
    for (int r = 0; r < kRows; ++r) {
        ControlPoint* last = nullptr;
        ControlPoint** first = AppendEmptySpline(&list);
        for (int c = 0; c < kColumns; ++c) {
            last = NewPoint(last, static_cast<float>(c), static_cast<float>(r), id++);
            if (c == 0)
                *first = last;
            crossing[static_cast<std::size_t>(r * kColumns + c)] = last;
        }
    }
    for (int c = 0; c < kColumns; ++c) {
        ControlPoint* last = nullptr;
        ControlPoint** first = AppendEmptySpline(&list);
        for (int r = 0; r < kRows; ++r) {
            last = NewPoint(last, static_cast<float>(c), static_cast<float>(r), id++);
            if (r == 0)
                *first = last;
            ControlPoint* above = crossing[static_cast<std::size_t>(r * kColumns + c)];
            last->attachedTo = above;
            above->attachedBelow = last;
        }
    }
    return list;
}

// The file every load reads, written once.
void EnsureModelFile() {
    static bool written = false;
    if (written)
        return;
    Spline* list = BuildGrid();
    Segment segment;
    Vector3 pivot;
    segment.pivot = &pivot;
    segment.maxPointId = static_cast<std::int32_t>(kPoints);
    WriteSegmentFile(&segment, ModelName(), list);
    FreeSplineList(&list);
    written = true;
}

void BM_SaveModel(benchmark::State& state) {
    Spline* list = BuildGrid();
    Segment segment;
    Vector3 pivot;
    segment.pivot = &pivot;
    segment.maxPointId = static_cast<std::int32_t>(kPoints);
    const String name = ModelName();
    for (auto _ : state) {
        if (!WriteSegmentFile(&segment, name, list))
            state.SkipWithError("the model could not be written");
    }
    FreeSplineList(&list);
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// The model read into a segment of its own, freed with the segment.
struct LoadedModel {
    LoadedModel() {
        std::int32_t offset = 0;
        read = ReadSegmentFile(ModelName(), &segment.baseSplines, &segment.pivot,
                               &segment.boundsMin, &segment.boundsMax, &offset);
    }
    Segment segment;
    bool read = false;
};

// Reading only; the model is freed outside the timing.
void BM_LoadModel(benchmark::State& state) {
    EnsureModelFile();
    for (auto _ : state) {
        auto* model = new LoadedModel;
        if (!model->read)
            state.SkipWithError("the model could not be read");
        state.PauseTiming();
        delete model;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// Freeing what a load made.
void BM_FreeModel(benchmark::State& state) {
    EnsureModelFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto* model = new LoadedModel;
        state.ResumeTiming();
        delete model;
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_LineScanBound(benchmark::State& state) {
    EnsureModelFile();
    for (auto _ : state) {
        std::FILE* f = std::fopen(ModelPath().c_str(), "r");
        char line[kTextLineSize];
        std::int64_t lines = 0;
        while (ReadTextLine(line, sizeof line, f) != nullptr)
            ++lines;
        std::fclose(f);
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// What the standard library's own line read costs, to show how much of the bound is the
// line reader's.
void BM_FgetsScan(benchmark::State& state) {
    EnsureModelFile();
    for (auto _ : state) {
        std::FILE* f = std::fopen(ModelPath().c_str(), "r");
        char line[kTextLineSize];
        std::int64_t lines = 0;
        while (std::fgets(line, sizeof line, f) != nullptr)
            ++lines;
        std::fclose(f);
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(BM_SaveModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineScanBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FgetsScan)->Unit(benchmark::kMillisecond);

class PerPointReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / run.iterations;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintPerPoint() const {
        const auto bound = seconds.find("BM_LineScanBound");
        for (const auto& [name, s] : seconds) {
            std::printf("%-18s %8.1f ns per point", name.c_str() + 3,
                        s * 1e9 / static_cast<double>(kPoints));
            if (bound != seconds.end() && bound->second > 0)
                std::printf("   %.2f x the line scan", s / bound->second);
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PerPointReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintPerPoint();
    benchmark::Shutdown();
    std::filesystem::remove(ModelPath());
    return 0;
}
