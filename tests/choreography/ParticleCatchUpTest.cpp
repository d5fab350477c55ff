// The particles brought to a frame: one step of the scene's seconds per frame a frame, the same
// particles at a frame however it is reached.

#include "choreography/RenderFrame.h"

#include "choreography/Choreography.h"
#include "choreography/SceneObjects.h"
#include "geometry/Noise.h"
#include "material/MaterialLayer.h"
#include "material/MaterialRegistry.h"
#include "material/ParticleEmitter.h"
#include "material/ParticleMaterial.h"
#include "render/ParticleEmitterList.h"
#include "render/RenderTree.h"
#include "tests/base/FileTestSupport.h"
#include "tests/render/RenderTreeSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A particle material file that emits 10 a second, 40 at most, at 60 units a second.
std::string FountainText() {
    std::string text = "IMAT 1 0 1 0 0 0\n87\n0\n10 11 2\n-1 -1 -1 -1 0 0 5 -1 1\nPARTICLE\n"
                       "dummypathname\n";
    const char* keys[10] = {"40",    "10",    "60", nullptr, nullptr,
                            nullptr, nullptr, "4",  "8",     nullptr};
    for (const char* key : keys) {
        text += "1\n";
        text += key == nullptr ? "0\n" : std::string("1\n0\n0 ") + key + " 0\n0\n0\n";
    }
    return text + "0\n";
}

// What a particle is, field by field, for comparing runs bit for bit.
struct ParticleState {
    Vector3 position;
    Vector3 tailPoint;
    Vector3 velocity;
    float speed;
    float birthTime;
    float radius;
    bool operator==(const ParticleState& other) const {
        return std::memcmp(this, &other, sizeof *this) == 0;
    }
};

class ParticlesAtAFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = GetChoreography();
        scene->SecondsPerFrame = 1.0f / 30.0f;
        test::WriteWholeFile(dir.path / "fountain.mat", FountainText());
        layer.reset(FindOrLoadMaterial(dir.Stored("fountain.mat"), nullptr, 1.0f));
        material = dynamic_cast<ParticleMaterial*>(layer->material);
        ASSERT_NE(material, nullptr);
        material->SetEmitterPatches(model.segment.get());
    }
    void TearDown() override {
        layer.reset();
        FreeAllMaterials();
        ForgetRenderTree();
        ClearSceneRecord();
        scene->SecondsPerFrame = 0.0f;
    }

    std::vector<ParticleState> At(float frame) {
        UpdateParticlesToFrame(*scene, scene->Figures, frame);
        std::vector<ParticleState> out;
        for (const Particle* p = material->emitter->firstParticle; p != nullptr;
             p = p->nextParticle)
            out.push_back(
                {p->position, p->tailPoint, p->velocity, p->speed, p->birthTime, p->radius});
        return out;
    }

    struct LayerDeleter {
        void operator()(MaterialLayer* l) const { FreeLayerList(l); }
    };
    test::ScratchDirectory dir;
    test::PatchModel model{{test::FlatSquare(0, 0, 100)}};
    std::unique_ptr<MaterialLayer, LayerDeleter> layer;
    ParticleMaterial* material = nullptr;
    ChoreographyRecord* scene = nullptr;
};

TEST_F(ParticlesAtAFrameTest, FrameTwentyHasNineteenStepsHoweverItIsReached) {
    const std::vector<ParticleState> direct = At(20.0f);
    EXPECT_EQ(direct.size(), 19u * 1) << "a step's 10 / 30 truncates to 0 and is raised to 1";
    EXPECT_FLOAT_EQ(scene->ParticleTime, 19.0f / 30.0f);
    EXPECT_EQ(scene->ParticleFrame, 20);

    // Step by step from the start, with other draws from the random table between steps.
    At(1.0f);
    EXPECT_EQ(material->emitter->particleCount, 0) << "frame 1 has no step";
    std::vector<ParticleState> stepped;
    for (int frame = 2; frame <= 20; ++frame) {
        NextRandom();
        stepped = At(static_cast<float>(frame));
    }
    EXPECT_EQ(stepped, direct);

    // Back from frame 30: the particles start again.
    EXPECT_EQ(At(30.0f).size(), 29u);
    EXPECT_EQ(At(20.0f), direct);
}

TEST_F(ParticlesAtAFrameTest, ATimePastTheFramesCountsAsGoingBack) {
    const std::vector<ParticleState> direct = At(20.0f);
    At(1.0f);
    // A time that another frame length left behind.
    scene->ParticleFrame = 5;
    scene->ParticleTime = 10.0f;
    EXPECT_EQ(At(20.0f), direct);
}

TEST_F(ParticlesAtAFrameTest, AnotherFrameLengthStartsAgainFromTimeZero) {
    At(20.0f);
    scene->SecondsPerFrame = 1.0f / 25.0f;
    const std::vector<ParticleState> changed = At(21.0f);
    EXPECT_FLOAT_EQ(scene->ParticleTime, 20.0f / 25.0f);
    At(1.0f);
    EXPECT_EQ(At(21.0f), changed);
}

TEST_F(ParticlesAtAFrameTest, FramesWithoutALengthNeverStep) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float seconds : {0.0f, -1.0f / 30.0f, nan, inf}) {
        scene->SecondsPerFrame = seconds;
        scene->ParticleFrame = 0;
        scene->ParticleTime = 0.0f;
        EXPECT_TRUE(At(20.0f).empty()) << seconds;
        EXPECT_EQ(scene->ParticleTime, 0.0f);
    }
}

TEST_F(ParticlesAtAFrameTest, ANewSceneStartsItsParticlesFromNothing) {
    At(20.0f);
    ClearSceneRecord();
    EXPECT_EQ(scene->ParticleFrame, 0);
    EXPECT_EQ(scene->ParticleTime, 0.0f);
    EXPECT_EQ(scene->ParticleStepSeconds, 0.0f);
    // The same frame of the next scene is simulated, not taken for the one there was.
    material->emitter->FreeParticles();
    scene->SecondsPerFrame = 1.0f / 30.0f;
    EXPECT_EQ(At(20.0f).size(), 19u);
}

TEST_F(ParticlesAtAFrameTest, ASegmentThatGoesLeavesNothingToEmitFrom) {
    At(5.0f);
    ForgetParticleSegment(model.segment.get());
    EXPECT_FALSE(material->patchesAssigned);
    const std::size_t before = material->emitter->particleCount;
    At(8.0f);
    EXPECT_EQ(material->emitter->particleCount, before) << "the rest move on, none is added";
}

} // namespace
