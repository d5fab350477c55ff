// Gluing an opaque decal of 256 x 256 and of 512 x 512 pixels over a 64 x 64 grid of
// patches, as the pick buffer of a preview shows them. Gluing looks at each mask pixel once
// and maps each patch once, so the pixels glued per second should stay about the same on
// both sizes.

#include "base/Memory.h"
#include "base/ViewState.h"
#include "geometry/ControlPoint.h"
#include "geometry/Patch.h"
#include "material/BitPlanes.h"
#include "sculpt/Decal.h"
#include "sculpt/DecalProjection.h"
#include "sculpt/PickBuffer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kGrid = 64;
constexpr int kView = 600;
constexpr int kOrigin = 40;

// A grid of patches over the view's pixels, each patch a square of the picture.
class PatchGrid {
public:
    PatchGrid() : positions(kGrid * kGrid * 4), points(kGrid * kGrid * 4), tangent{1, 0, 0} {
        view.TakeClientRect(0, 0, kView, kView);
        for (int i = 0; i < kGrid * kGrid; ++i) {
            auto* patch = static_cast<Patch*>(ChunkArrayGrow(&array, i, sizeof(Patch)));
            *patch = Patch{};
            const float x = static_cast<float>(i % kGrid);
            const float y = static_cast<float>(i / kGrid);
            const Vector3 corners[4] = {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}};
            for (int k = 0; k < 4; ++k) {
                const int at = 4 * i + k;
                positions[at] = corners[k];
                points[at].position = &positions[at];
                points[at].id = at + 1;
                patch->corners[k] = &points[at];
                patch->flags |= kCornerIsPoint[k];
                patch->firstTangents[k] = &tangent;
                patch->secondTangents[k] = &tangent;
                patch->key[k] = at + 1;
            }
        }
        AllocPickBuffer(view, pick);
        const int cell = (kView + kGrid - 1) / kGrid;
        for (int y = 0; y <= view.renderBottom; ++y)
            for (int x = 0; x <= view.renderRight; ++x)
                PlotPick(view, pick, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                         1.0f, static_cast<std::uint16_t>((y / cell) * kGrid + x / cell + 1));
    }
    ~PatchGrid() {
        FreePickDepths(view);
        FreePickIds(view, pick);
        ChunkArrayFree(array);
    }
    PatchGrid(const PatchGrid&) = delete;
    PatchGrid& operator=(const PatchGrid&) = delete;

    ViewState view;
    PickBuffer pick;
    RecordChunk* array = nullptr;

private:
    std::vector<Vector3> positions;
    std::vector<ControlPoint> points;
    Vector3 tangent;
};

void FreeMaps(DecalPatchMap* maps) {
    while (maps != nullptr) {
        DecalPatchMap* next = maps->next;
        FreeDecalPatchMap(maps);
        maps = next;
    }
}

void BM_GlueOpaqueDecal(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    static PatchGrid grid;
    BitPlanes mask;
    if (!AllocBitPlanes(&mask, size, size, 1)) {
        state.SkipWithError("no memory for the mask");
        return;
    }
    std::memset(mask.planes[0], 0xFF, static_cast<std::size_t>(mask.rowBytes) * mask.rowCount);
    std::int64_t maps = 0;
    for (auto _ : state) {
        DecalPatchMap* glued = nullptr;
        if (!ProjectDecal(grid.view, grid.pick, &glued, kOrigin, kOrigin, grid.array, mask,
                          kGrid * kGrid, 1.0f))
            state.SkipWithError("gluing ran out of memory");
        state.PauseTiming();
        maps = 0;
        for (const DecalPatchMap* m = glued; m != nullptr; m = m->next)
            ++maps;
        FreeMaps(glued);
        state.ResumeTiming();
    }
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(size) * size,
                                                  benchmark::Counter::kIsIterationInvariantRate);
    state.counters["maps"] = static_cast<double>(maps);
    FreeBitPlanes(&mask);
}

BENCHMARK(BM_GlueOpaqueDecal)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
