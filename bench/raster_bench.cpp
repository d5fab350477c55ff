// A z-buffer frame of 640 x 480 pixels: a lathed sphere of 512 patches, each cut into 64
// sub-patches, filled with Gouraud and with Phong shading. The pixels written per second
// are printed as a counter of each run.

#include "base/ViewState.h"
#include "geometry/PatchOutput.h"
#include "geometry/Rasterizer.h"
#include "geometry/Segment.h"
#include "render/RenderOptions.h"
#include "tests/geometry/ShadedSphereSupport.h"

#include <benchmark/benchmark.h>

namespace {

// The frame's own buffers, counting what reaches them.
struct CountingFrame : ViewOutput {
    explicit CountingFrame(ViewState& view) : view(view) {}
    void PutPixel(std::int16_t x, std::int16_t y, const std::uint8_t* rgb) override {
        ++pixels;
        view.PutPixel(x, y, rgb);
    }
    bool DepthTest(std::int16_t x, std::int16_t y, float depth, std::uint16_t) override {
        return view.DepthTestAndSet(x, y, depth);
    }
    ViewState& view;
    std::int64_t pixels = 0;
};

void ZBufferFrame(benchmark::State& state) {
    test::ShadedSphere sphere(32, 15, 220.0f, 64);
    Segment& segment = sphere.segment;

    ViewState view;
    view.TakeClientRect(0, 0, 639, 479);
    view.AllocBackBuffer();
    CountingFrame frame(view);
    RasterOutput out(view, frame, static_cast<std::uint16_t>(state.range(0)));
    out.currentMatrix = IdentityMatrix;
    out.currentMatrix.m[11] = 1000.0f;

    for (auto _ : state) {
        view.AllocDepthBuffer();
        view.ClearBackBuffer();
        benchmark::DoNotOptimize(EmitSegmentPatches(out, &segment, 0));
        view.FreeDepthBuffer();
    }
    state.counters["patches"] = segment.patchCount;
    state.counters["pixels_per_frame"] =
        static_cast<double>(frame.pixels) / static_cast<double>(state.iterations());
    state.counters["pixels_per_s"] =
        benchmark::Counter(static_cast<double>(frame.pixels), benchmark::Counter::kIsRate);

    view.FreeBackBuffer();
}
BENCHMARK(ZBufferFrame)
    ->ArgName("options")
    ->Arg(kRenderZBuffer | kRenderGouraud)
    ->Arg(kRenderZBuffer | kRenderGouraud | kRenderPhong)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
