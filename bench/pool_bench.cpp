// Allocation and release of program-sized records and of picture rows: the main pool against
// the standard heap.
// The same churn runs on both: a working set of live records of the sizes the program
// keeps (strings, list nodes, control points, patches), each step freeing one at random and
// taking a new one in its place. The ratio of pool time to heap time is printed at the end.

#include "base/Memory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSizes[] = {12, 16, 24, 36, 40, 72, 96, 160};

struct Churn {
    explicit Churn(std::size_t live) : slots(live, nullptr), sizes(live, 0) {}
    std::uint32_t Next() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
    std::vector<void*> slots;
    std::vector<std::size_t> sizes;
    std::uint32_t seed = 12345;
};

template <void* (*Alloc)(std::size_t), void (*Free)(void*)> void RunChurn(benchmark::State& state) {
    Churn churn(static_cast<std::size_t>(state.range(0)));
    for (auto& slot : churn.slots)
        slot = Alloc(kSizes[churn.Next() % std::size(kSizes)]);
    for (auto _ : state) {
        const std::size_t i = churn.Next() % churn.slots.size();
        Free(churn.slots[i]);
        void* p = Alloc(kSizes[churn.Next() % std::size(kSizes)]);
        static_cast<char*>(p)[0] = 1; // the record is used
        churn.slots[i] = p;
        benchmark::DoNotOptimize(p);
    }
    for (void* p : churn.slots)
        Free(p);
    state.SetItemsProcessed(state.iterations());
}

void* HeapAlloc(std::size_t n) {
    return std::calloc(1, n);
} // records expect zeroed memory
void HeapFree(void* p) {
    std::free(p);
}

void BM_PoolChurn(benchmark::State& state) {
    RunChurn<PoolAlloc, PoolFree>(state);
}
void BM_HeapChurn(benchmark::State& state) {
    RunChurn<HeapAlloc, HeapFree>(state);
}

BENCHMARK(BM_PoolChurn)->Arg(100)->Arg(10000);
BENCHMARK(BM_HeapChurn)->Arg(100)->Arg(10000);

// Builds a list of records and frees it in allocation order, as a loader and its clean-up do.
template <void* (*Alloc)(std::size_t), void (*Free)(void*), std::size_t (*SizeOf)(std::size_t)>
void RunBuildAndFree(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<void*> records(count);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i)
            records[i] = Alloc(SizeOf(i));
        for (void* p : records)
            Free(p);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

std::size_t ProgramSize(std::size_t i) {
    return kSizes[i % std::size(kSizes)];
}
// The rows of a wide picture: each takes a block whose rest is too small for the next.
std::size_t RowSize(std::size_t) {
    return 20000;
}

void BM_PoolBuildAndFree(benchmark::State& state) {
    RunBuildAndFree<PoolAlloc, PoolFree, ProgramSize>(state);
}
void BM_HeapBuildAndFree(benchmark::State& state) {
    RunBuildAndFree<HeapAlloc, HeapFree, ProgramSize>(state);
}
void BM_PoolRows(benchmark::State& state) {
    RunBuildAndFree<PoolAlloc, PoolFree, RowSize>(state);
}
void BM_HeapRows(benchmark::State& state) {
    RunBuildAndFree<HeapAlloc, HeapFree, RowSize>(state);
}

BENCHMARK(BM_PoolBuildAndFree)->Arg(1000);
BENCHMARK(BM_HeapBuildAndFree)->Arg(1000);
BENCHMARK(BM_PoolRows)->Arg(2000);
BENCHMARK(BM_HeapRows)->Arg(2000);

// Remembers each run's time per iteration so the pool/heap ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        for (const auto& [name, poolTime] : times) {
            if (name.rfind("BM_Pool", 0) != 0)
                continue;
            const std::string heapName = "BM_Heap" + name.substr(7);
            auto heap = times.find(heapName);
            if (heap != times.end() && heap->second > 0)
                std::printf("%-28s pool/heap time ratio %.2f\n", name.c_str() + 7,
                            poolTime / heap->second);
        }
    }

private:
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
