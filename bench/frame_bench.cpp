// Traced frames as the render command makes them: the ray tracer core's scene (a 16 x 16 grid
// of bumpy bicubic patches over a reflecting checker floor, one light casting shadows) at
// 640 x 480 into the work file, with anti-aliasing none, LOW and HIGH, on one thread and on
// several. Every frame starts without pieces, as every frame of a render does. It prints the
// seconds a frame, the speed-up over one thread and the render pool's peak size.
//
//     frame_bench [--frames N] [--threads N] [--tga FILE]
//
// --threads sets the most threads measured (the machine's cores by default); 8 are measured
// too when the machine has them. --tga writes the frame of LOW on one thread as a TGA file.

#include "bench/BumpyPatchScene.h"
#include "base/Files.h"
#include "base/HostPath.h"
#include "base/Memory.h"
#include "base/Projects.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "material/MaterialLayer.h"
#include "material/PatternNodes.h"
#include "render/RayTraceFrame.h"
#include "render/RenderTree.h"
#include "render/Shading.h"
#include "tests/render/RenderTreeSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;

struct Measured {
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    std::uint64_t poolBytes = 0;
};

// The camera of the core's benchmark as a camera matrix: rows right, up and forward.
Matrix4x3 CameraMatrix(const Camera& camera) {
    return {{camera.right.x, camera.right.y, camera.right.z, camera.up.x, camera.up.y,
             camera.up.z, camera.forward.x, camera.forward.y, camera.forward.z, 0, 0, 0}};
}

// The processor time of every thread of the process: with other work on the machine the
// seconds a frame can stay while the threads wait for a processor.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Measured Frame(ChoreographyRecord& scene, const Matrix4x3& cameraMatrix, int threads) {
    ResetRenderTree();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessSeconds();
    const std::int16_t result = RayTraceFrame(scene, kRenderToWorkFile, String(""), kWidth,
                                              kHeight, 1.0f, kEye, cameraMatrix, 1.0f, nullptr,
                                              threads);
    Measured m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.cpuSeconds = ProcessSeconds() - cpuStart;
    // The pieces stay till the next frame: what their reset gives back is the pool's size.
    const std::uint64_t total = CountedTotal();
    ResetRenderTree();
    m.poolBytes = total - CountedTotal();
    if (result != 0) {
        std::fprintf(stderr, "frame_bench: the frame gave %d\n", result);
        std::exit(1);
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    int frames = 3;
    int most = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const char* tga = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            most = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--tga") == 0 && i + 1 < argc)
            tga = argv[++i];
        // Other arguments belong to the benchmark runner that calls every benchmark alike.
    }

    char folder[] = "/tmp/zentor-frame-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    SetCurrentProjectPath(StoredNameFromHostPath(folder));

    ShadedScene shaded;
    if (!shaded.built) {
        std::fprintf(stderr, "frame_bench: the render tree could not be built\n");
        return 1;
    }
    ChoreographyRecord& scene = shaded.scene;
    const Camera& camera = shaded.camera;
    scene.Projection = kPerspectiveProjection;
    scene.RenderRegion = {-kWidth / 2, -kHeight / 2, kWidth / 2 - 1, kHeight / 2 - 1};
    const Matrix4x3 cameraMatrix = CameraMatrix(camera);

    std::vector<int> counts{1};
    for (int n : {8, most})
        if (n > 1 && n <= most && std::find(counts.begin(), counts.end(), n) == counts.end())
            counts.push_back(n);
    std::sort(counts.begin(), counts.end());

    std::printf("frame_bench: %d x %d, %d patches over a reflecting floor, one light with "
                "shadows, median of %d frames, each from no pieces\n",
                kWidth, kHeight, kGrid * kGrid, frames);
    struct Mode {
        const char* name;
        std::uint8_t antiAlias;
    };
    int result = 0;
    for (const Mode mode : {Mode{"none", kAntiAliasNone}, Mode{"LOW", kAntiAliasOversample},
                            Mode{"HIGH", kAntiAliasAdaptive}}) {
        scene.AntiAliasKind = mode.antiAlias;
        double oneThread = 0.0;
        for (int threads : counts) {
            std::vector<double> seconds;
            std::vector<double> cpu;
            std::uint64_t peak = 0;
            for (int i = 0; i < frames; ++i) {
                const Measured m = Frame(scene, cameraMatrix, threads);
                seconds.push_back(m.seconds);
                cpu.push_back(m.cpuSeconds);
                peak = std::max(peak, m.poolBytes);
            }
            const double median = Median(seconds);
            if (threads == 1)
                oneThread = median;
            std::printf("  anti-aliasing %-4s %2d thread%s  %.4f s a frame  %5.2fx  (%.3f processor "
                        "s)  render pool peak %.2f MB\n",
                        mode.name, threads, threads == 1 ? " " : "s", median, oneThread / median,
                        Median(cpu), static_cast<double>(peak) / (1024.0 * 1024.0));
            if (tga != nullptr && threads == 1 && mode.antiAlias == kAntiAliasOversample) {
                std::error_code error;
                std::filesystem::copy_file(std::string(folder) + "/temp.tga", tga,
                                           std::filesystem::copy_options::overwrite_existing,
                                           error);
                if (error) {
                    std::fprintf(stderr, "frame_bench: cannot write %s\n", tga);
                    result = 1;
                }
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
