// The ray tracer's searches on one frame: a 16 x 16 grid of bumpy bicubic patches over a
// floor, one point light, a 640 x 480 view, a primary ray a pixel and a shadow ray a hit, on
// one thread. It prints the seconds a frame and the rays a second, for the first frame
// (whose rays subdivide the patches they reach) and for frames whose pieces are kept.
//
//     raytrace_bench [--frames N] [--rib FILE]
//
// --rib writes the grid and the floor as RIB bicubic patches, for another tracer to render
// the same patches.

#include "bench/BumpyPatchScene.h"
#include "geometry/RibExport.h"
#include "render/TraceContext.h"
#include "tests/render/RenderTreeSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace bench;

struct FrameResult {
    double seconds = 0.0;
    std::uint64_t rays = 0;
    std::uint64_t hits = 0;
};

FrameResult TraceFrame(TraceContext& context, const Camera& camera) {
    const std::uint64_t before = context.rays[kPrimaryRay] + context.rays[kShadowRay];
    FrameResult result;
    const auto start = std::chrono::steady_clock::now();
    for (int y = 0; y < kHeight; ++y) {
        TraceScope scope(context); // as the driver holds one over its pixels
        for (int x = 0; x < kWidth; ++x) {
            RayHit hit;
            if (!FindHits(context, kEye, camera.Direction(x, y), hit, kNoHit, false))
                continue;
            ++result.hits;
            const Vector3 toPoint{kLight.x - hit.point.x, kLight.y - hit.point.y,
                                  kLight.z - hit.point.z};
            const float distance =
                std::sqrt(toPoint.x * toPoint.x + toPoint.y * toPoint.y + toPoint.z * toPoint.z);
            const Vector3 toLight = Unit(toPoint);
            RayHit blocker;
            FindHits(context, hit.point, toLight, blocker, distance, true);
        }
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.rays = context.rays[kPrimaryRay] + context.rays[kShadowRay] - before;
    return result;
}

bool WriteRib(const char* name, test::PatchModel& grid, test::PatchModel& floor) {
    if (!RibOpen(String(name), 0))
        return false;
    for (test::PatchModel* model : {&grid, &floor})
        RibWritePatches(model->segment->patches, model->segment->patchCount);
    return RibClose();
}

// The median and the fastest frame: other work on the machine only ever slows a frame.
void Report(const char* what, const std::vector<FrameResult>& frames, std::size_t pieces) {
    std::vector<double> seconds;
    for (const FrameResult& f : frames)
        seconds.push_back(f.seconds);
    const double median = Median(seconds);
    const double fastest = *std::min_element(seconds.begin(), seconds.end());
    const double rays = static_cast<double>(frames.front().rays);
    std::printf("%s\n  %.4f s a frame (fastest %.4f s), %.0f rays a second (fastest %.0f); "
                "%llu rays, %llu hits, %zu pieces\n",
                what, median, fastest, rays / median, rays / fastest,
                static_cast<unsigned long long>(frames.front().rays),
                static_cast<unsigned long long>(frames.front().hits), pieces);
}

} // namespace

int main(int argc, char** argv) {
    int frames = 5;
    const char* rib = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rib") == 0 && i + 1 < argc)
            rib = argv[++i];
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        // Other arguments belong to the benchmark runner that calls every benchmark alike.
    }

    test::PatchModel grid(Grid());
    test::PatchModel floor({Floor()});
    if (rib != nullptr) {
        if (!WriteRib(rib, grid, floor)) {
            std::fprintf(stderr, "raytrace_bench: cannot write %s\n", rib);
            return 1;
        }
        std::printf("raytrace_bench: wrote %s\n", rib);
    }
    test::TestFigure figure({grid.segment.get(), floor.segment.get()});
    if (BuildRenderTree(&figure.figure, nullptr) != 0) {
        std::fprintf(stderr, "raytrace_bench: the render tree could not be built\n");
        return 1;
    }

    const Camera camera;
    TraceContext context;
    std::vector<FrameResult> first;
    std::vector<FrameResult> later;
    std::size_t pieces = 0;
    for (int i = 0; i < frames; ++i) {
        ResetRenderTree();
        first.push_back(TraceFrame(context, camera));
        pieces = test::CountPieces();
        later.push_back(TraceFrame(context, camera));
    }
    std::printf("raytrace_bench: %d x %d, %d patches over a floor, one light, one thread, %d "
                "frames each\n",
                kWidth, kHeight, kGrid * kGrid, frames);
    Report("first frame (subdividing)", first, pieces);
    Report("later frames (pieces kept)", later, pieces);
    ForgetRenderTree();
    return 0;
}
