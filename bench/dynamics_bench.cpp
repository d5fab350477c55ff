// The rigid-body simulation without a window: 64 sample crates dropped in a pile onto the
// sample floor, 120 frames on one thread. It prints the frames, the bodies simulated
// (body-frames), the patch contact tests and the contacts resolved a second, and the contact
// tests a second of the test alone, over the patches of the pile as it lies at the end. The
// figures to meet: 100 frames a second (6,400 body-frames), 5 million contact tests a second.
//
//     dynamics_bench [--runs N]

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "base/HostPath.h"
#include "choreography/Choreography.h"
#include "choreography/Dynamics.h"
#include "choreography/DynamicsSimulation.h"
#include "choreography/FigurePlacement.h"
#include "choreography/Path.h"
#include "choreography/RenderFrame.h"
#include "choreography/SceneObjects.h"
#include "figure/Figure.h"
#include "figure/FigureFile.h"
#include "geometry/ControlPoint.h"
#include "geometry/Patch.h"
#include "geometry/PatchFinder.h"
#include "geometry/Segment.h"
#include "geometry/Tangents.h"
#include "render/ContactSearch.h"
#include "render/RenderTree.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 120;
constexpr int kSide = 4; // crates along x, along z and in height

String Sample(const char* file) {
    return StoredNameFromHostPath((fs::path(ZENTOR_SAMPLES) / file).string());
}

Path* PointPath(ChoreographyRecord& scene, const Vector3& at) {
    auto* path = new Path;
    ControlPoint* point =
        InsertControlPointWithAllocator(nullptr, at.x, at.y, PoolAllocScene, PoolFreeScene);
    point->position->z = at.z;
    ComputeTangents(point);
    path->firstKey = point;
    path->next = scene.Paths;
    scene.Paths = path;
    return path;
}

Figure* AddFigure(ChoreographyRecord& scene, const char* file, Path* path) {
    auto* figure = new Figure;
    figure->fileName = Sample(file);
    figure->topFigure = figure;
    figure->trackingMode = kTrackNormal;
    figure->displayMode = kDisplayCurved;
    if (!LoadFigureFile(figure->fileName, &figure->root) || !FinishFigureLoad(figure))
        return nullptr;
    figure->channels =
        CreateChannelSet("figure", kFigureChannelCount, kChannelKindFigure, FigureDefaults);
    figure->channels->path = path;
    AppendFigure(&scene.Figures, figure);
    return figure;
}

// The floor and 4 x 4 x 4 crates above it, each layer a little off the one below, so that they
// land on one another and on the floor.
bool BuildPile(ChoreographyRecord& scene) {
    scene.Length = kFrames;
    if (AddFigure(scene, "Floor/floor.fig", nullptr) == nullptr)
        return false;
    for (int layer = 0; layer < kSide; ++layer) {
        for (int i = 0; i < kSide; ++i) {
            for (int k = 0; k < kSide; ++k) {
                const Vector3 at{-480.0f + 320.0f * i + 40.0f * layer, 450.0f + 560.0f * layer,
                                 -255.0f + 170.0f * k + 20.0f * layer};
                Figure* crate = AddFigure(scene, "Crate/crate.fig", PointPath(scene, at));
                if (crate == nullptr)
                    return false;
                crate->dynamics = new DynamicsRecord;
                crate->dynamics->figure = crate;
                crate->dynamics->bounce = 0.3f + 0.1f * static_cast<float>((i + k) % 4);
                AddFrameRange(*crate->dynamics, scene.Length)->last = kOpenRangeEnd;
            }
        }
    }
    return true;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The patches of every figure of the scene, placed as the last frame left them.
std::vector<PatchQuad> PlacedQuads(ChoreographyRecord& scene) {
    std::vector<PatchQuad> quads;
    if (PoseSceneForSimulation(scene, kFrames, true) != 0)
        return quads;
    for (Figure* f = scene.Figures; f != nullptr; f = f->nextFigure)
        for (Segment* s = f->root; s != nullptr; s = s->nextSibling)
            for (std::size_t i = 0; i < s->patchCount; ++i)
                quads.push_back(QuadOfPatch(*PatchAt(s->patches, i)));
    ResetRenderTree();
    ForgetRenderTree();
    return quads;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        // Other arguments belong to the benchmark runner that calls every benchmark alike.
    }
    ChoreographyRecord& scene = *GetChoreography();
    if (!BuildPile(scene)) {
        std::fprintf(stderr, "dynamics_bench: the sample crate and floor could not be read\n");
        return 1;
    }

    double best = 1e30;
    SimulationOutcome outcome;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        const SimulationOutcome o = SimulateDynamics(scene, nullptr);
        const double t = Seconds(Clock::now() - start);
        if (t < best) {
            best = t;
            outcome = o;
        }
    }
    std::printf("dynamics_bench: %d crates on the floor, %d frames, one thread, best of %d\n",
                kSide * kSide * kSide, outcome.frames, runs);
    std::printf("  %.3f s: %.1f frames/s (target 100), %.0f body-frames/s (target 6400)\n", best,
                outcome.frames / best, static_cast<double>(outcome.bodyFrames) / best);
    std::printf("  %llu contact tests: %.0f a second; %llu contacts resolved: %.0f a second\n",
                static_cast<unsigned long long>(outcome.patchTests),
                static_cast<double>(outcome.patchTests) / best,
                static_cast<unsigned long long>(outcome.contactsResolved),
                static_cast<double>(outcome.contactsResolved) / best);

    // The test alone: every crate patch against every patch of the pile's lower half.
    const std::vector<PatchQuad> quads = PlacedQuads(scene);
    if (quads.size() < 2) {
        std::fprintf(stderr, "dynamics_bench: the pile could not be posed\n");
        return 1;
    }
    ContactQuery query;
    const std::size_t half = quads.size() / 2;
    double alone = 0.0;
    std::uint64_t tests = 0;
    std::uint64_t found = 0;
    const Clock::time_point start = Clock::now();
    while (alone < 0.5) {
        for (std::size_t a = 0; a < quads.size(); ++a) {
            query.contactCount = 0;
            for (std::size_t b = 0; b < half; ++b)
                PatchContactTest(query, quads[a], quads[b]);
            found += query.contactCount;
        }
        tests += quads.size() * half;
        alone = Seconds(Clock::now() - start);
    }
    std::printf("  the contact test alone: %.0f a second (target 5000000), %llu contacts\n",
                static_cast<double>(tests) / alone, static_cast<unsigned long long>(found));
    FreeSceneItems(scene);
    return 0;
}
