// Frame 1 of the sample scene (samples/walk.cho) as the render command traces it, without a
// window: read from its file, posed, its render tree built and traced through the camera at
// 640 x 480 with shadows and anti-aliasing LOW into the work file, on one thread and on
// several. It prints the seconds a frame; the figure to meet is under 1 s on 8 threads.
//
//     sample_frame_bench [--frames N] [--threads N]
//
// --threads sets the most threads measured (the machine's cores by default); 8 are measured
// too when the machine has them.

#include "base/HostPath.h"
#include "base/Projects.h"
#include "choreography/Choreography.h"
#include "choreography/ChoreographyFile.h"
#include "choreography/FigureList.h"
#include "choreography/RenderFrame.h"
#include "choreography/SceneObjects.h"
#include "render/RayTraceFrame.h"
#include "render/RenderSettings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::uint16_t kOptions = kRenderRayTrace | kRenderShadows | kRenderAntiAliasLow;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int frames = 3;
    int most = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            most = std::max(1, std::atoi(argv[++i]));
        // Other arguments belong to the benchmark runner that calls every benchmark alike.
    }

    char folder[] = "/tmp/zentor-sample-frame-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    SetCurrentProjectPath(StoredNameFromHostPath(folder));
    ChoreographyRecord& scene = *GetChoreography();
    scene.FileName = StoredNameFromHostPath(
        (std::filesystem::path(ZENTOR_SAMPLES) / "walk.cho").string());
    if (!LoadChoreographyFile(scene.FileName, scene, nullptr, nullptr, nullptr, nullptr,
                              kReadSettings | kReadScene) ||
        !EnsureFigureChannelSets(scene.Figures)) {
        std::fprintf(stderr, "sample_frame_bench: the sample scene could not be read\n");
        return 1;
    }

    // The camera view of a window the size of the output.
    ViewState view;
    view.TakeClientRect(0, 0, kWidth - 1, kHeight - 1);
    view.viewNumber = kViewCamera;
    view.zoom = static_cast<float>(kWidth) / 640.0f;

    std::vector<int> counts{1};
    for (int n : {8, most})
        if (n > 1 && n <= most && std::find(counts.begin(), counts.end(), n) == counts.end())
            counts.push_back(n);
    std::sort(counts.begin(), counts.end());

    std::printf("sample_frame_bench: frame 1 of samples/walk.cho, %d x %d, shadows, "
                "anti-aliasing LOW, median of %d frames\n",
                kWidth, kHeight, frames);
    int result = 0;
    double oneThread = 0.0;
    for (int threads : counts) {
        std::vector<double> seconds;
        for (int i = 0; i < frames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const std::int16_t code = RenderFrameWithoutWindow(view, scene, 1.0f, kOptions,
                                                               kRenderToWorkFile, threads);
            seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (code != 0) {
                std::fprintf(stderr, "sample_frame_bench: the frame gave %d\n", code);
                result = 1;
            }
        }
        const double median = Median(seconds);
        if (threads == 1)
            oneThread = median;
        std::printf("  %2d thread%s  %.3f s a frame  %5.2fx%s\n", threads, threads == 1 ? " " : "s",
                    median, oneThread / median,
                    threads == 8 ? (median < 1.0 ? "  (under 1 s)" : "  (over 1 s)") : "");
    }
    ClearSceneRecord();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
