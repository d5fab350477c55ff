// The particle sample, samples/fountain.cho: a nozzle of one patch over the floor sends blobs
// down onto it, which bounce. Frame 20 traces to the same picture alone or after the frames
// before it, on any number of threads, and a direction view of it shows the particles as red
// dots.

#include "samples/generator/SampleScene.h"

#include "base/HostPath.h"
#include "base/Projects.h"
#include "choreography/Choreography.h"
#include "choreography/ChoreographyFile.h"
#include "choreography/DirectionView.h"
#include "choreography/FigureList.h"
#include "choreography/RenderFrame.h"
#include "choreography/SceneDrawing.h"
#include "choreography/SceneObjects.h"
#include "geometry/SegmentDrawing.h"
#include "geometry/ViewCanvas.h"
#include "material/MaterialRegistry.h"
#include "material/ParticleEmitter.h"
#include "render/ParticleEmitterList.h"
#include "render/RayTraceFrame.h"
#include "render/RenderSettings.h"
#include "tests/base/FileTestSupport.h"
#include "tests/material/ImageFileTestSupport.h"
#include "tests/render/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Both the view's client rectangle and the frame in memory are made from this size, and the pixel
// allowance for the comparison with the stored picture is a share of it.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Load and Clear work on the global scene record and material list, so a test can throw the scene
// away and read it again halfway through. That gives an emitter with no particles left from the
// frames rendered before.
class FountainSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame rate is a global shared with the other tests, so it is kept here and put back
        // in TearDown. It is set before Load so that the scene is read and stepped at 30.
        savedRate = RenderFrameRate;
        RenderFrameRate = 30;
        Load();
    }
    void TearDown() override {
        Clear();
        SetBaseDirectory(String());
        RenderFrameRate = savedRate;
    }

    // The old record is cleared before the globals are constructed anew, and the scene pointer is
    // fetched after that. An ASSERT here ends Load alone, not the test that called it.
    void Load() {
        ClearSceneRecord();
        ConstructChoreographyGlobals();
        scene = GetChoreography();
        scene->FileName =
            StoredNameFromHostPath((fs::path(ZENTOR_SAMPLES) / kFountainChoreography).string());
        ASSERT_TRUE(LoadChoreographyFile(scene->FileName, *scene, nullptr, nullptr, nullptr,
                                         nullptr, kReadSettings | kReadScene));
        ASSERT_TRUE(EnsureFigureChannelSets(scene->Figures));
        scene->OutputName = scratch.Stored("f.tga");
    }
    // Materials are freed along with the scene, so a following Load reads them again too.
    void Clear() {
        ClearSceneRecord();
        FreeAllMaterials();
        ConstructChoreographyGlobals();
    }

    // Frame n through the camera, the picture as the numbered file holds it.
    std::string Render(int n, int threads) {
        ViewState view;
        // The rectangle's right and bottom are the last pixels inside it: 319 and 239 for a frame
        // of 320 x 240.
        view.TakeClientRect(0, 0, kWidth - 1, kHeight - 1);
        view.viewNumber = kViewCamera;
        view.zoom = 0.5f;
        test::MemoryFrame frame(kWidth, kHeight);
        EXPECT_EQ(RenderFrameWithoutWindow(view, *scene, static_cast<float>(n),
                                           kRenderRayTrace | kRenderShadows, kRenderToNumberedFile,
                                           threads, &frame),
                  0);
        // Names keep to eight letters: the frame number takes the end of the name's.
        const fs::path file = scratch.path / ("f" + std::to_string(n) + ".tga");
        // The picture is read into memory and its file removed, so a later render of the same
        // frame number can't pass by finding the old file.
        std::string picture = test::ReadWholeFile(file);
        fs::remove(file);
        return picture;
    }

    // Looked up at each call, because a pointer kept over Clear and Load would belong to the scene
    // that was dropped.
    ParticleEmitter* Emitter() const { return FirstParticleEmitter(); }

    test::ScriptedUser user;
    test::ScratchDirectory scratch;
    ChoreographyRecord* scene = nullptr;
    std::uint16_t savedRate = 0;
};

TEST_F(FountainSceneTest, ItsBlobsFallFromTheNozzleAndBounceOffTheFloor) {
    EXPECT_TRUE(user.messages.empty());
    EXPECT_TRUE(ParticleMaterialsLoaded());
    ASSERT_NE(Emitter(), nullptr);
    EXPECT_EQ(Emitter()->nextEmitter, nullptr);
    Render(20, 1);
    ParticleEmitter& emitter = *Emitter();
    EXPECT_NE(emitter.segment, nullptr) << "the nozzle emits";
    // Going from frame 1 to frame 20 takes 19 steps.
    EXPECT_EQ(emitter.particleCount, 19) << "one a step, 19 steps";
    int rising = 0;
    for (const Particle* p = emitter.firstParticle; p != nullptr; p = p->nextParticle) {
        // A blob's centre may come as low as its radius above the floor at y = 0, with one unit of
        // slack for the step in which it lands.
        EXPECT_GE(p->position.y, p->radius - 1.0f) << "none below the floor";
        rising += p->velocity.y > 0.0f ? 1 : 0;
    }
    EXPECT_GT(rising, 0) << "some bounced";
    EXPECT_LT(rising, 19) << "some still fall";
}

TEST_F(FountainSceneTest, FrameTwentyIsOnePictureAloneAfterTheOthersAndOnAnyThreads) {
    const std::string alone = Render(20, 1);
    // A Targa header alone takes 18 bytes, so a longer file holds something after it.
    ASSERT_GT(alone.size(), 18u);
    const std::string stored = ZENTOR_TEST_FIXTURES "/render/fountain20.tga";
    // With this variable set, the fixture is written from the picture just made, and the
    // comparison at the end then reads that new fixture.
    if (std::getenv("ZENTOR_WRITE_RENDER_FIXTURE") != nullptr)
        test::WriteWholeFile(stored, alone);
    // The scene is reloaded for each thread count, so that frame 20 is reached from nothing again
    // and the thread count is the one thing that differs.
    for (int threads : {2, 4, 8}) {
        Clear();
        Load();
        EXPECT_EQ(Render(20, threads), alone) << threads << " threads";
    }
    Clear();
    Load();
    for (int n = 1; n < 20; ++n)
        Render(n, 4);
    EXPECT_EQ(Render(20, 4), alone) << "after frames 1 to 19";
    EXPECT_EQ(Render(20, 2), alone) << "once more";

    const fs::path made = scratch.path / "made.tga";
    test::WriteWholeFile(made, alone);
    // The metric AE counts the pixels that differ by more than the fuzz. The tool prints the count
    // to its error stream, hence the redirection, and null: drops the difference picture.
    const std::string counted = test::Output("/usr/bin/compare -metric AE -fuzz 2% '" +
                                             made.string() + "' '" + stored + "' null: 2>&1");
    // The allowance is 320 * 240 * 0.005 = 384 pixels.
    EXPECT_LE(std::atof(counted.c_str()), kWidth * kHeight * 0.005) << counted;
}

TEST_F(FountainSceneTest, ADirectionViewAtFrameTwentyShowsRedDots) {
    // The direction view takes its frame from this global, which is put back to 1 at the end of
    // the test.
    DirectionFrame = 20.0f;
    ViewState view;
    view.TakeClientRect(0, 0, 639, 479);
    view.viewNumber = kViewCamera;
    CameraFrameBox frame;
    LayoutCameraFrame(view, frame, 0);
    MemoryCanvas canvas(640, 480);
    SegmentDrawContext segments{view, canvas};
    SceneDrawing drawing{view, frame, canvas, segments, *scene};
    ASSERT_TRUE(DrawDirectionScene(drawing));
    EXPECT_GT(canvas.CountOtherThan(0), 0);
    // Red sits in the low byte of a canvas pixel, so 0x0000FF is pure red.
    int red = 0;
    for (std::uint32_t pixel : canvas.Pixels())
        red += pixel == 0x0000FF ? 1 : 0;
    // More than 76 red pixels are asked for, which is over four for each particle on average.
    EXPECT_GT(red, 19 * 4) << "a dot for each of the 19 particles";
    EXPECT_EQ(Emitter()->particleCount, 19);
    DirectionFrame = 1.0f;
}

} // namespace
