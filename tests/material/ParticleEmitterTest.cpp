#include "material/ParticleEmitter.h"
#include "MaterialTestSupport.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "base/ViewState.h"
#include "choreography/Choreography.h"
#include "geometry/Noise.h"
#include "geometry/Segment.h"
#include "geometry/ViewCanvas.h"
#include "material/MaterialLayer.h"
#include "material/MaterialRegistry.h"
#include "material/ParticleMaterial.h"
#include "render/ParticleEmitterList.h"
#include "render/RenderTree.h"
#include "render/TraceContext.h"
#include "tests/base/FileTestSupport.h"
#include "tests/render/RenderTreeSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using test::FlatSquare;
using test::PatchModel;
using test::PatchSource;
using test::TestFigure;

constexpr float kThirtyFramesASecond = 1.0f / 30.0f;

// A flat triangle in the plane z = 0: c0, c1, c2 and c3 = c0, the collapsed slot's tangents
// zero, as the patch finder makes three-sided patches.
PatchSource FlatTriangle(Vector3 a, Vector3 b, Vector3 c) {
    PatchSource p;
    p.corners[0] = p.corners[3] = a;
    p.corners[1] = b;
    p.corners[2] = c;
    const auto minus = [](Vector3 x, Vector3 y) {
        return Vector3{x.x - y.x, x.y - y.y, x.z - y.z};
    };
    p.first[0] = p.second[0] = minus(b, a);
    p.first[1] = p.second[1] = minus(c, b);
    p.first[2] = p.second[2] = minus(c, a);
    return p;
}

// A rectangle in the plane z = 0, tangents along its edges.
PatchSource FlatRectangle(float x, float y, float width, float height) {
    PatchSource p = FlatSquare(x, y, width);
    p.corners[2].y = p.corners[3].y = y + height;
    p.first[1] = p.second[1] = p.first[3] = p.second[3] = Vector3{0, height, 0};
    return p;
}

class ParticleEmitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.SecondsPerFrame = kThirtyFramesASecond;
        emitter.choreography = &scene;
    }
    void TearDown() override {
        ForgetRenderTree();
        FreeAllMaterials();
        SetMemoryLimit(~std::uint64_t{0});
        SetPurgeHook(nullptr);
    }

    // The emitter emits from the model's patches.
    void EmitFrom(PatchModel& model) { emitter.segment = model.segment.get(); }

    std::vector<Particle*> Particles() const {
        std::vector<Particle*> out;
        for (Particle* p = emitter.firstParticle; p != nullptr; p = p->nextParticle)
            out.push_back(p);
        return out;
    }

    ChoreographyRecord scene;
    ParticleEmitter emitter;
};

// ---- the material's channels ----------------------------------------------------------------

TEST(ParticleMaterial, TheChannelsGiveTheEmitterItsSettings) {
    ParticleMaterial material;
    material.channels =
        CreateChannelSet("PARTICLE", kParticleChannelCount, kChannelKindPattern, ParticleDefaults);
    material.emitter = new ParticleEmitter;
    ASSERT_TRUE(material.channels != nullptr && material.emitter != nullptr);
    const ParticleEmitter& emitter = *material.emitter;
    material.UpdateToFrame(1.0f);
    EXPECT_EQ(emitter.quantity, 20);
    EXPECT_EQ(emitter.rate, 2.0f);
    EXPECT_EQ(emitter.velocity, 100.0f);
    EXPECT_FLOAT_EQ(emitter.drag, 0.01f);
    EXPECT_EQ(emitter.mass, 1.0f);
    EXPECT_EQ(emitter.life, 1000.0f);
    EXPECT_FLOAT_EQ(emitter.frictionFactor, 0.99f);
    EXPECT_EQ(emitter.minimumRadius, 10.0f);
    EXPECT_EQ(emitter.maximumRadius, 30.0f);
    EXPECT_FLOAT_EQ(emitter.strengthFactor, 0.2f);

    struct Case {
        int channel;
        float value;
        std::function<float()> stored;
        float expected;
    };
    const Case cases[] = {
        {0, 40000.0f, [&] { return float(emitter.quantity); }, 32767.0f},
        {0, -40000.0f, [&] { return float(emitter.quantity); }, -32768.0f},
        {0, 12.9f, [&] { return float(emitter.quantity); }, 12.0f},
        {1, 45.0f, [&] { return emitter.rate; }, 45.0f},
        {3, 50.0f, [&] { return emitter.drag; }, 0.5f},
        {4, 3.0f, [&] { return emitter.mass; }, 3.0f},
        {6, 500.0f, [&] { return emitter.frictionFactor; }, 0.5f},
        {7, 4.0f, [&] { return emitter.minimumRadius; }, 4.0f},
        {8, 6.0f, [&] { return emitter.maximumRadius; }, 6.0f},
        {9, 150.0f, [&] { return emitter.strengthFactor; }, -0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SetChannelKey(material.channels, c.channel, 1.0f, c.value));
        material.UpdateToFrame(1.0f);
        EXPECT_FLOAT_EQ(c.stored(), c.expected) << "channel " << c.channel << " at " << c.value;
    }
}

// ---- emission -------------------------------------------------------------------------------

TEST_F(ParticleEmitterTest, RateTwoAtThirtyFramesASecondEmitsOneAStepUntilTheQuantity) {
    PatchModel model({FlatSquare(0, 0, 100)});
    EmitFrom(model);
    for (int step = 1; step <= 20; ++step) {
        emitter.Simulate();
        EXPECT_EQ(emitter.particleCount, step);
    }
    const Vector3 before = emitter.firstParticle->position;
    emitter.Simulate();
    EXPECT_EQ(emitter.particleCount, 20) << "none past the quantity";
    EXPECT_EQ(Particles().size(), 20u);
    EXPECT_FALSE(VectorsEqual(emitter.firstParticle->position, before)) << "the rest move";

    // A new particle: radius between the two, one radius out along the normal, the speed
    // up to a fifth over the velocity, moved once.
    emitter.FreeParticles();
    emitter.random.Seed(40);
    emitter.Simulate();
    ASSERT_EQ(emitter.particleCount, 1);
    const Particle& p = *emitter.firstParticle;
    EXPECT_GE(p.radius, 10.0f);
    EXPECT_LE(p.radius, 30.0f);
    EXPECT_FLOAT_EQ(p.radiusSquared, p.radius * p.radius);
    EXPECT_FLOAT_EQ(p.mass, p.radius * p.radius);
    EXPECT_FLOAT_EQ(std::fabs(p.position.z), p.radius + p.speed * kThirtyFramesASecond);
    EXPECT_GE(p.speed, 100.0f);
    EXPECT_LE(p.speed, 120.0f);
    EXPECT_EQ(p.velocity.x, 0.0f);
    EXPECT_EQ(p.velocity.y, 0.0f);
    EXPECT_NEAR(std::fabs(p.tailPoint.z - p.position.z), 1.0f, 1e-4f) << "a tail of one unit";
}

TEST_F(ParticleEmitterTest, EachPatchTakesItsWholeShareByArea) {
    struct Case {
        const char* what;
        std::vector<PatchSource> patches;
        std::int16_t n;
        std::vector<int> made; // per patch, by where the particles lie
    };
    const std::vector<Case> cases = {
        {"one over two equal patches", {FlatSquare(0, 0, 10), FlatSquare(20, 0, 10)}, 1, {0, 0}},
        {"areas 3 : 1", {FlatRectangle(0, 0, 30, 10), FlatRectangle(40, 0, 10, 10)}, 8, {6, 2}},
        {"a triangle beside a rectangle of its area",
         {FlatTriangle({0, 0, 0}, {20, 0, 0}, {0, 20, 0}), FlatRectangle(40, 0, 20, 10)},
         4,
         {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emitter.FreeParticles();
        PatchModel model(c.patches);
        EmitFrom(model);
        emitter.EmitParticles(c.n);
        std::vector<int> made(c.patches.size(), 0);
        for (const Particle* p : Particles()) {
            // The patches lie apart along x; each particle lies on one of them.
            const std::size_t on = p->position.x < 35.0f ? 0 : 1;
            ++made[on];
            if (on == 0 && c.patches[0].corners[3].y == 0.0f) {
                EXPECT_LE(p->position.x + p->position.y, 20.0f + 1e-3f) << "inside the triangle";
            }
        }
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(emitter.particleCount, static_cast<int>(Particles().size()));
    }
}

TEST_F(ParticleEmitterTest, NoAreaOrAnAreaThatIsNoNumberEmitsNothingFromIt) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PatchSource point = FlatSquare(0, 0, 0);
    PatchSource infinite = FlatSquare(0, 0, 10);
    infinite.corners[2].x = inf;
    PatchSource notANumber = FlatSquare(0, 0, 10);
    notANumber.corners[1].y = nan;
    PatchSource huge = FlatSquare(-3e38f, -3e38f, 3e38f);
    huge.corners[2] = {3e38f, 3e38f, 0.0f};
    struct Case {
        const char* what;
        std::vector<PatchSource> patches;
        int made;
    };
    const std::vector<Case> cases = {
        {"no patches", {}, 0},
        {"a patch of one point", {point}, 0},
        {"an infinite corner", {infinite}, 0},
        {"a corner that is no number", {notANumber}, 0},
        {"an area too large for a float", {huge}, 0},
        {"beside a good patch, all of it there", {infinite, notANumber, FlatSquare(20, 0, 10)}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emitter.FreeParticles();
        PatchModel model(c.patches);
        EmitFrom(model);
        emitter.EmitParticles(5);
        EXPECT_EQ(emitter.particleCount, c.made);
        for (const Particle* p : Particles())
            EXPECT_TRUE(p->IsFinite());
    }
    emitter.segment = nullptr;
    EXPECT_EQ(emitter.EmitParticles(5), nullptr) << "without a segment";
}

TEST_F(ParticleEmitterTest, EachSlotsNegationBitsFlipTheNormalsOfTheCornersItsTangentsMeet) {
    // Slot k's tangents meet at corners k and k + 1 (slot 2 runs c3 -> c2, slot 3 c0 -> c3).
    const int flipped[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    PatchModel plain({FlatSquare(0, 0, 10)});
    EmitFrom(plain);
    emitter.EmitParticles(1);
    const Vector3 up = emitter.firstParticle->velocity;
    ASSERT_FLOAT_EQ(std::fabs(up.z), 1.0f);
    for (int k = 0; k < 4; ++k) {
        PatchSource negated = FlatSquare(0, 0, 10);
        negated.flags = kSlotNegated[k];
        PatchModel model({negated});
        EmitFrom(model);
        for (int seed = 0; seed < 40; ++seed) {
            emitter.FreeParticles();
            emitter.random.Seed(seed);
            emitter.EmitParticles(1);
            const float v = RandomTable[(seed + 1) % kRandomTableSize];
            const float u = RandomTable[(seed + 2) % kRandomTableSize];
            float sign[4] = {1, 1, 1, 1};
            sign[flipped[k][0]] = sign[flipped[k][1]] = -1;
            const float along =
                (1 - v) * ((1 - u) * sign[0] + u * sign[1]) + v * ((1 - u) * sign[3] + u * sign[2]);
            const Vector3 n = emitter.firstParticle->velocity;
            SCOPED_TRACE(::testing::Message() << "slot " << k << ", seed " << seed);
            if (along == 0.0f)
                continue;
            EXPECT_FLOAT_EQ(n.z, along > 0 ? up.z : -up.z);
        }
    }
}

TEST_F(ParticleEmitterTest, AZeroNormalLeavesTheParticleAtRestWithItsTailOnIt) {
    PatchSource still = FlatSquare(0, 0, 10);
    for (int k = 0; k < 4; ++k)
        still.first[k] = still.second[k] = Vector3{};
    PatchModel model({still});
    EmitFrom(model);
    emitter.gravity = Vector3{};
    emitter.Simulate();
    ASSERT_EQ(emitter.particleCount, 1);
    const Particle& p = *emitter.firstParticle;
    EXPECT_TRUE(VectorsEqual(p.velocity, Vector3{}));
    EXPECT_EQ(p.speed, 0.0f);
    EXPECT_TRUE(VectorsEqual(p.tailPoint, p.position));
    EXPECT_TRUE(p.IsFinite());
}

TEST_F(ParticleEmitterTest, FreeParticlesGivesThePoolBackWhatTheParticlesTook) {
    PatchModel model({FlatSquare(0, 0, 10)});
    EmitFrom(model);
    const std::uint64_t used = test::PoolBytesInUse(ParticlePool);
    emitter.EmitParticles(300);
    EXPECT_EQ(emitter.particleCount, 300);
    EXPECT_GE(test::PoolBytesInUse(ParticlePool), used + 300 * sizeof(Particle));
    emitter.FreeParticles();
    EXPECT_EQ(emitter.particleCount, 0);
    EXPECT_EQ(emitter.firstParticle, nullptr);
    EXPECT_EQ(test::PoolBytesInUse(ParticlePool), used);
    emitter.EmitParticles(2);
    EXPECT_EQ(Particles().size(), 2u) << "the list starts again";
}

// ---- bounces --------------------------------------------------------------------------------

class BounceTest : public ParticleEmitterTest {
protected:
    void SetUp() override {
        ParticleEmitterTest::SetUp();
        ASSERT_EQ(BuildRenderTree(&figure.figure, nullptr), 0);
    }
    // A particle of radius 2 at height z falling straight down at the speed.
    Particle* Falling(float z, float speed) {
        auto* p = new Particle;
        p->emitter = &emitter;
        p->position = {50, 50, z};
        p->velocity = {0, 0, -speed};
        p->speed = speed;
        p->radius = 2;
        p->radiusSquared = 4;
        p->nextParticle = emitter.firstParticle;
        emitter.firstParticle = p;
        ++emitter.particleCount;
        return p;
    }

    PatchModel floor{{FlatSquare(0, 0, 100)}};
    TestFigure figure{{floor.segment.get()}};
    TraceContext context;
};

TEST_F(BounceTest, AFloorWithinAStepTurnsTheParticleBackAtNinetyNinePercent) {
    // dt x speed = 10 reaches the floor, 8 below the particle's front.
    Particle* p = Falling(10, 300);
    ASSERT_TRUE(emitter.BounceOffScene(context, *p, kThirtyFramesASecond));
    EXPECT_NEAR(p->velocity.z, 297.0f, 1e-3f) << "Friction 10 keeps 99 %";
    EXPECT_NEAR(p->velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p->position.z, 2.0f, 1e-4f) << "the hit less the offset to the front";
    EXPECT_NEAR(p->position.x, 50.0f, 1e-4f);

    // A front half a unit over the floor meets it, and one resting on it moving away does not.
    Particle* near = Falling(2.5f, 300);
    ASSERT_TRUE(emitter.BounceOffScene(context, *near, kThirtyFramesASecond));
    EXPECT_NEAR(near->position.z, 2.0f, 1e-4f);
    EXPECT_FALSE(emitter.BounceOffScene(context, *near, kThirtyFramesASecond));
    EXPECT_GT(near->velocity.z, 0.0f);

    Particle* far = Falling(13, 300);
    EXPECT_FALSE(emitter.BounceOffScene(context, *far, kThirtyFramesASecond))
        << "11 away is beyond dt x speed";
    EXPECT_EQ(far->velocity.z, -300.0f);
    EXPECT_EQ(far->position.z, 13.0f);

    // Simulated: forces, the bounce, then the move up from the floor.
    emitter.gravity = Vector3{};
    emitter.drag = 0.0f;
    emitter.quantity = 0;
    emitter.FreeParticles();
    Particle* step = Falling(10, 300);
    emitter.Simulate();
    EXPECT_NEAR(step->position.z, 2.0f + 297.0f * kThirtyFramesASecond, 1e-3f);
    EXPECT_NEAR(step->speed, 297.0f, 1e-3f);
}

TEST_F(BounceTest, StalePatchesFoundAgainAtAnEmissionTakeTheTreeThatHeldThemAway) {
    EmitFrom(floor);
    emitter.EmitParticles(1);
    EXPECT_TRUE(HasRenderTree()) << "patches as they were keep the tree";
    floor.segment->dirty |= kDirtyPatches;
    emitter.EmitParticles(1);
    EXPECT_FALSE(HasRenderTree()) << "its leaves held the patches freed";
    EXPECT_EQ(floor.segment->patches, nullptr) << "a model without splines finds none again";
}

TEST_F(BounceTest, AStarvedRenderPoolIsRetriedOnceThenTheParticleGoesOnLeakingNothing) {
    static int purges;
    purges = 0;
    SetPurgeHook([] { ++purges; });
    Particle* p = Falling(10, 300);
    const std::uint64_t before = CountedTotal();
    // Not one more block: the leaf's first pieces cannot be made.
    SetMemoryLimit(before);
    EXPECT_FALSE(emitter.BounceOffScene(context, *p, kThirtyFramesASecond));
    EXPECT_EQ(purges, 2) << "the test and its one retry";
    EXPECT_FALSE(IsMemoryRecoveryArmed());
    SetMemoryLimit(~std::uint64_t{0});
    EXPECT_EQ(p->velocity.z, -300.0f);
    EXPECT_LE(CountedTotal(), before);
    // With memory again the same particle bounces.
    EXPECT_TRUE(emitter.BounceOffScene(context, *p, kThirtyFramesASecond));
}

// ---- drawing --------------------------------------------------------------------------------

class DrawTest : public ParticleEmitterTest {
protected:
    void SetUp() override {
        ParticleEmitterTest::SetUp();
        view.TakeClientRect(0, 0, 200, 200);
        view.zoom = 2.0f;
        SetCurrentMatrix(view.viewMatrix);
    }
    Particle* At(Vector3 position, float radius, Vector3 tail = {}) {
        auto* p = new Particle;
        p->emitter = &emitter;
        p->position = position;
        p->tailPoint = tail;
        p->radius = radius;
        p->radiusSquared = radius * radius;
        p->nextParticle = emitter.firstParticle;
        emitter.firstParticle = p;
        ++emitter.particleCount;
        return p;
    }
    // Red pixels in the row, and their extent.
    int RedIn(int y, int& left, int& right) const {
        int n = 0;
        left = 1000;
        right = -1;
        for (int x = 0; x < canvas.Width(); ++x) {
            if (canvas.At(x, y) != 0x0000FF)
                continue;
            ++n;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        return n;
    }

    ViewState view;
    MemoryCanvas canvas{200, 200};
};

TEST_F(DrawTest, ARadiusOfZeroIsAPixelAndAStreakOfOneUnit) {
    At({10, 0, 0}, 0, {9, 0, 0});
    canvas.SelectPenColor(0x00FF00);
    ASSERT_TRUE(emitter.Draw(view, canvas, nullptr));
    int left = 0;
    int right = 0;
    EXPECT_EQ(RedIn(view.centreY, left, right), 3) << "the streak's two pixels and the point";
    EXPECT_EQ(left, view.centreX + 18);
    EXPECT_EQ(right, view.centreX + 20);
    EXPECT_EQ(canvas.PenColor(), 0x00FF00u) << "the pen comes back";
}

TEST_F(DrawTest, ARadiusOfTenAtStrengthEightyIsADotOfNinePointEightTimesTheZoom) {
    At({0, 0, 0}, 10);
    ASSERT_TRUE(emitter.Draw(view, canvas, nullptr));
    // sqrt(96) x 2 = 19.6: a circle of radius 9.
    int left = 0;
    int right = 0;
    RedIn(view.centreY, left, right);
    EXPECT_EQ(left, view.centreX - 9);
    EXPECT_EQ(right, view.centreX + 9);
}

TEST_F(DrawTest, TheAbortPollStopsBetweenParticlesAndStrangeOnesAreNotDrawn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    At({-30, 0, 0}, 10);
    At({nan, 0, 0}, 10);
    At({30, 0, 0}, 10);
    static int polls;
    polls = 0;
    EXPECT_FALSE(emitter.Draw(view, canvas, [] { return ++polls == 2; }));
    EXPECT_EQ(polls, 2);
    int left = 0;
    int right = 0;
    RedIn(view.centreY, left, right);
    EXPECT_EQ(left, view.centreX + 60 - 9) << "only the first particle, at 30";
    EXPECT_EQ(right, view.centreX + 60 + 9);

    // A strength beyond 200 leaves no part of the radius: a dot of size 0.
    emitter.strengthFactor = -1.5f;
    MemoryCanvas other(200, 200);
    ASSERT_TRUE(emitter.Draw(view, other, nullptr));
    EXPECT_LE(other.CountOtherThan(0), 2);
}

// ---- the registry's emitters ----------------------------------------------------------------

class ListedEmitterTest : public ::testing::Test {
protected:
    void TearDown() override { FreeAllMaterials(); }
    ParticleMaterial* Load(const char* file) {
        test::WriteWholeFile(dir.path / file, test::ParticleText());
        layers.emplace_back(FindOrLoadMaterial(dir.Stored(file), nullptr, 1.0f));
        auto* material = dynamic_cast<ParticleMaterial*>(layers.back()->material);
        EXPECT_NE(material, nullptr);
        return material;
    }
    struct LayerDeleter {
        void operator()(MaterialLayer* layer) const { FreeLayerList(layer); }
    };
    test::ScratchDirectory dir;
    std::vector<std::unique_ptr<MaterialLayer, LayerDeleter>> layers;
};

TEST_F(ListedEmitterTest, ASegmentThatGoesTakesItsPatchesAndTheMarkFromItsEmitter) {
    ParticleMaterial* material = Load("sparks.mat");
    ASSERT_NE(material, nullptr);
    PatchModel model({FlatSquare(0, 0, 10)});
    material->SetEmitterPatches(model.segment.get());
    EXPECT_TRUE(material->patchesAssigned);
    EXPECT_EQ(material->emitter->segment, model.segment.get());
    ASSERT_NE(material->emitter->EmitParticles(3), nullptr);
    ForgetParticleSegment(model.segment.get());
    EXPECT_FALSE(material->patchesAssigned);
    EXPECT_EQ(material->emitter->segment, nullptr);
    EXPECT_EQ(material->emitter->patches, nullptr);
    EXPECT_EQ(material->emitter->EmitParticles(3), nullptr) << "no freed patch is read";
}

TEST_F(ListedEmitterTest, ClearingTheSceneWhileParticlesPaintLeavesAnEmptyList) {
    ParticleMaterial* first = Load("sparks.mat");
    ParticleMaterial* second = Load("embers.mat");
    ASSERT_TRUE(first != nullptr && second != nullptr);
    PatchModel model({FlatSquare(0, 0, 10)});
    for (ParticleMaterial* m : {first, second}) {
        m->SetEmitterPatches(model.segment.get());
        m->emitter->EmitParticles(4);
    }
    ViewState view;
    view.TakeClientRect(0, 0, 100, 100);
    MemoryCanvas canvas(100, 100);
    static int polls;
    polls = 0;
    layers.clear();
    // The second poll clears the scene, as a window closed meanwhile would.
    EXPECT_FALSE(DrawParticleEmitters(view, canvas, [] {
        if (++polls == 2)
            FreeAllMaterials();
        return false;
    }));
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(FirstParticleEmitter(), nullptr);
    EXPECT_EQ(MaterialList, nullptr);
}

} // namespace
