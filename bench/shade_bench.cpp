// Shaded frames of the ray tracer: the 16 x 16 grid of bumpy bicubic patches over a checker
// floor of reflectivity 0.1, one point light with shadows and reflections, 640 x 480 at one
// sample a pixel, on one thread. It prints the seconds a frame and the rays a second by kind,
// for the first frame (whose rays subdivide the patches they reach) and for frames whose
// pieces are kept.
//
//     shade_bench [--frames N] [--tga FILE]
//
// --tga writes the last frame as a 24-bit TGA picture.

#include "bench/BumpyPatchScene.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "material/FrameImages.h"
#include "material/MaterialLayer.h"
#include "material/PatternNodes.h"
#include "render/FramePreload.h"
#include "render/Shading.h"
#include "render/TgaFile.h"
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
    std::uint64_t rays[kRayKinds] = {};
};

// One frame: a primary ray a pixel through the shading, its colour kept in blue, green, red
// bytes.
FrameResult ShadeFrame(const ChoreographyRecord& scene, TraceContext& context, const Camera& camera,
                       Figure& figure, std::vector<std::uint8_t>& pixels) {
    std::uint64_t before[kRayKinds];
    std::copy_n(context.rays, kRayKinds, before);
    FrameResult result;
    const auto start = std::chrono::steady_clock::now();
    PreloadFrameImages(&figure, 1);
    ClearShadingState(context);
    for (int y = 0; y < kHeight; ++y) {
        TraceScope scope(context); // as the driver holds one over its pixels
        for (int x = 0; x < kWidth; ++x) {
            float colour[3];
            float unshadowed[3];
            float seeThrough = 1.0f;
            TraceRay(scene, context, 0, 1.0f, kEye, camera.Direction(x, y), colour, 1.0f,
                     unshadowed, seeThrough, 0.0f);
            std::uint8_t* out = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            for (int i = 0; i < 3; ++i)
                out[i] = static_cast<std::uint8_t>(std::clamp(colour[i], 0.0f, 1.0f) * 255.0f);
        }
    }
    EndFrameImages();
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int k = 0; k < kRayKinds; ++k)
        result.rays[k] = context.rays[k] - before[k];
    return result;
}

bool WriteTga(const char* name, const std::vector<std::uint8_t>& pixels,
              const float background[3]) {
    const int handle = CreateTgaFile(String(name), kWidth, kHeight, 24, false);
    if (handle < 0)
        return false;
    bool written = true;
    for (int y = 0; y < kHeight && written; ++y)
        written =
            WriteTgaRow(handle, &pixels[static_cast<std::size_t>(y) * kWidth * 3], y, kWidth, 24);
    return FinishTgaFile(handle, background, 1.0f, 24, 0) && written;
}

// The median and the fastest frame: other work on the machine only ever slows a frame.
void Report(const char* what, const std::vector<FrameResult>& frames) {
    std::vector<double> seconds;
    for (const FrameResult& f : frames)
        seconds.push_back(f.seconds);
    const double median = Median(seconds);
    const double fastest = *std::min_element(seconds.begin(), seconds.end());
    const FrameResult& f = frames.front();
    std::uint64_t total = 0;
    for (std::uint64_t n : f.rays)
        total += n;
    std::printf("%s\n  %.4f s a frame (fastest %.4f s), %.0f rays a second\n", what, median,
                fastest, static_cast<double>(total) / median);
    const char* names[kRayKinds] = {"primary", "shadow", "reflected", "transmitted"};
    for (int k = 0; k < kRayKinds; ++k)
        std::printf("  %-12s %8llu rays, %.0f a second\n", names[k],
                    static_cast<unsigned long long>(f.rays[k]),
                    static_cast<double>(f.rays[k]) / median);
}

} // namespace

int main(int argc, char** argv) {
    int frames = 5;
    const char* tga = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tga") == 0 && i + 1 < argc)
            tga = argv[++i];
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        // Other arguments belong to the benchmark runner that calls every benchmark alike.
    }

    ShadedScene shaded;
    if (!shaded.built) {
        std::fprintf(stderr, "shade_bench: the render tree could not be built\n");
        return 1;
    }
    const ChoreographyRecord& scene = shaded.scene;
    const Camera& camera = shaded.camera;
    Figure& figure = shaded.figure.figure;

    TraceContext context;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 3);
    std::vector<FrameResult> first;
    std::vector<FrameResult> later;
    for (int i = 0; i < frames; ++i) {
        ResetRenderTree();
        first.push_back(ShadeFrame(scene, context, camera, figure, pixels));
        later.push_back(ShadeFrame(scene, context, camera, figure, pixels));
    }
    std::printf("shade_bench: %d x %d, %d patches over a checker floor, one light with shadows "
                "and reflections, one sample a pixel, one thread, %d frames each\n",
                kWidth, kHeight, kGrid * kGrid, frames);
    Report("first frame (subdividing)", first);
    Report("later frames (pieces kept)", later);
    int result = 0;
    if (tga != nullptr) {
        if (WriteTga(tga, pixels, scene.Background)) {
            std::printf("shade_bench: wrote %s\n", tga);
        } else {
            std::fprintf(stderr, "shade_bench: cannot write %s\n", tga);
            result = 1;
        }
    }
    return result;
}
