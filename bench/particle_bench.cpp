// The particles' speed, on one thread:
//   - particles emitted a second from an emitter of 256 patches;
//   - particles advanced a second, each step with its bounce test, 10,000 of them falling onto
//     the ray tracer benchmarks' grid of 256 bumpy patches;
//   - blob rays a second: a ray a pixel at 640 x 480 through 2,000 particles of radius 10 to
//     30 in a cloud 400 across;
//   - the time of a ray through 10, 100 and 1,000 boxes of particles whose blobs it misses,
//     which should grow about as the count does.
//
//     particle_bench [--rounds N]

#include "bench/BumpyPatchScene.h"
#include "choreography/Choreography.h"
#include "material/ParticleEmitter.h"
#include "render/RenderTree.h"
#include "render/TraceContext.h"
#include "tests/render/RenderTreeSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The fastest of the rounds: other work on the machine only ever slows one.
template <class Round> double Fastest(int rounds, Round round) {
    double best = 1e30;
    for (int i = 0; i < rounds; ++i)
        best = std::min(best, round());
    return best;
}

Particle* AddParticle(ParticleEmitter& emitter, const Vector3& position, float radius) {
    auto* p = new Particle;
    if (p == nullptr)
        return nullptr;
    p->emitter = &emitter;
    p->position = position;
    p->radius = radius;
    p->radiusSquared = radius * radius;
    p->nextParticle = emitter.firstParticle;
    emitter.firstParticle = p;
    ++emitter.particleCount;
    return p;
}

// A call asks for a hundred a patch; the patches' shares are whole particles, fewer in all.
double EmittedASecond(int rounds, int& emitted) {
    test::PatchModel grid(Grid());
    ParticleEmitter emitter;
    emitter.segment = grid.segment.get();
    constexpr std::int16_t kAskedFor = 25600;
    const double seconds = Fastest(rounds, [&] {
        emitter.FreeParticles();
        const auto start = Clock::now();
        emitter.EmitParticles(kAskedFor);
        const double s = SecondsSince(start);
        emitted = emitter.particleCount;
        return s;
    });
    emitter.FreeParticles();
    emitter.segment = nullptr;
    return emitted / seconds;
}

double AdvancedASecond(int rounds, double& bouncesPerStep) {
    test::PatchModel grid(Grid());
    test::TestFigure figure({grid.segment.get()});
    if (BuildRenderTree(&figure.figure, nullptr) != 0)
        return 0.0;
    ChoreographyRecord scene;
    scene.SecondsPerFrame = 1.0f / 30.0f;
    ParticleEmitter emitter;
    emitter.choreography = &scene;
    emitter.gravity = {0.0f, 0.0f, -32.0f}; // towards the grid, which lies in z = 0
    emitter.quantity = 0;                   // no more are emitted
    constexpr int kParticles = 10000;
    constexpr int kSteps = 10;
    const auto place = [&] {
        emitter.FreeParticles();
        std::mt19937 random(10000);
        std::uniform_real_distribution<float> across(5.0f, 155.0f);
        std::uniform_real_distribution<float> height(6.0f, 30.0f);
        for (int i = 0; i < kParticles; ++i) {
            Particle* p = AddParticle(emitter, {across(random), across(random), height(random)}, 2);
            p->velocity = {0.0f, 0.0f, -300.0f};
            p->speed = 300.0f;
        }
    };
    // The pieces the first steps subdivide stay for the rounds, as they do over a frame.
    place();
    for (int step = 0; step < kSteps; ++step)
        emitter.Simulate();
    std::uint64_t bounced = 0;
    const double seconds = Fastest(rounds, [&] {
        place();
        const auto start = Clock::now();
        for (int step = 0; step < kSteps; ++step)
            emitter.Simulate();
        const double s = SecondsSince(start);
        bounced = 0;
        for (Particle* p = emitter.firstParticle; p != nullptr; p = p->nextParticle)
            bounced += p->velocity.z > 0.0f ? 1 : 0;
        return s;
    });
    bouncesPerStep = static_cast<double>(bounced);
    emitter.FreeParticles();
    ForgetRenderTree();
    return kParticles * kSteps / seconds;
}

double BlobRaysASecond(int rounds, std::uint64_t& hits) {
    ParticleEmitter emitter;
    std::mt19937 random(2000);
    std::uniform_real_distribution<float> cloud(-200.0f, 200.0f);
    std::uniform_real_distribution<float> radius(10.0f, 30.0f);
    for (int i = 0; i < 2000; ++i)
        AddParticle(emitter, {cloud(random), cloud(random), cloud(random)}, radius(random));
    if (BuildRenderTree(nullptr, nullptr) != 0 || !AttachEmitterToTree(&emitter))
        return 0.0;
    // The whole cloud in view from 800 away, a ray a pixel.
    const Vector3 eye{0.0f, 0.0f, 800.0f};
    const float pixel = 560.0f / kWidth;
    TraceContext context;
    const double seconds = Fastest(rounds, [&] {
        hits = 0;
        const auto start = Clock::now();
        for (int y = 0; y < kHeight; ++y) {
            TraceScope scope(context);
            for (int x = 0; x < kWidth; ++x) {
                const Vector3 direction =
                    Unit({(static_cast<float>(x) - kWidth / 2) * pixel,
                          (kHeight / 2 - static_cast<float>(y)) * pixel, -800.0f});
                RayHit hit;
                hits += FindHits(context, eye, direction, hit, kNoHit, false) ? 1 : 0;
            }
        }
        return SecondsSince(start);
    });
    ForgetRenderTree();
    emitter.FreeParticles();
    return kWidth * kHeight / seconds;
}

// Seconds a ray through `boxes` boxes in a row, each met 0.9 of a radius aside from its
// centre on both axes, where no particle's field reaches the surface.
double RayThroughMissedBoxes(int rounds, int boxes) {
    ParticleEmitter emitter;
    constexpr float kRadius = 10.0f;
    for (int i = 0; i < boxes; ++i)
        AddParticle(emitter, {0.0f, 0.0f, -30.0f * static_cast<float>(i)}, kRadius);
    if (BuildRenderTree(nullptr, nullptr) != 0 || !AttachEmitterToTree(&emitter))
        return 0.0;
    const Vector3 origin{0.9f * kRadius, 0.9f * kRadius, 100.0f};
    const Vector3 down{0.0f, 0.0f, -1.0f};
    TraceContext context;
    const int rays = std::max(10, 20000 / boxes);
    bool missed = true;
    const double seconds = Fastest(rounds, [&] {
        TraceScope scope(context);
        const auto start = Clock::now();
        for (int i = 0; i < rays; ++i) {
            RayHit hit;
            missed = missed && !FindHits(context, origin, down, hit, kNoHit, false);
        }
        return SecondsSince(start) / rays;
    });
    if (!missed)
        std::fprintf(stderr, "particle_bench: a ray met a blob it should miss\n");
    ForgetRenderTree();
    emitter.FreeParticles();
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));

    std::printf("particle_bench: one thread, the fastest of %d rounds\n", rounds);
    int emitted = 0;
    const double emittedASecond = EmittedASecond(rounds, emitted);
    std::printf("  emitted: %.0f particles a second (%d a call over 256 patches)\n", emittedASecond,
                emitted);
    double bounced = 0.0;
    const double advanced = AdvancedASecond(rounds, bounced);
    std::printf("  advanced: %.0f particles a second, each with its bounce test (10,000 over "
                "256 patches; %.0f turned back)\n",
                advanced, bounced);
    std::uint64_t hits = 0;
    const double blobRays = BlobRaysASecond(rounds, hits);
    std::printf("  blob rays: %.0f rays a second (2,000 particles, %d x %d, %llu hits)\n", blobRays,
                kWidth, kHeight, static_cast<unsigned long long>(hits));
    double ten = 0.0;
    for (int boxes : {10, 100, 1000}) {
        const double seconds = RayThroughMissedBoxes(rounds, boxes);
        if (boxes == 10)
            ten = seconds;
        std::printf("  through %4d missed boxes: %.2f us a ray (%.1f x the time of 10)\n", boxes,
                    seconds * 1e6, seconds / ten);
    }
    return 0;
}
