// The render state of one frame without a window: the region of the view, the traced pass,
// the lights, camera and focal value at the frame, the particles' time, and a whole frame of a
// scene with the sample figure traced into a frame in memory and a numbered file.

#include "choreography/RenderFrame.h"

#include "action/ChannelSet.h"
#include "base/Files.h"
#include "base/HostPath.h"
#include "base/Projects.h"
#include "choreography/DirectionView.h"
#include "choreography/FigurePlacement.h"
#include "choreography/FigureList.h"
#include "choreography/Light.h"
#include "choreography/SceneObjects.h"
#include "choreography/WindowState.h"
#include "figure/Figure.h"
#include "figure/FigureFile.h"
#include "render/RayTraceFrame.h"
#include "render/RenderTree.h"
#include "render/RenderSettings.h"
#include "render/Shading.h"
#include "tests/base/FileTestSupport.h"
#include "tests/render/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class RenderFrameTest : public ::testing::Test {
protected:
    RenderFrameTest() {
        CurrentFrame = DirectionFrame = 1.0f;
        CameraPosition = {0, 1000, -1000};
        CreateDefaultSceneObjects();
        scene = GetChoreography();
        savedDefault = DefaultLight.direction;
    }
    ~RenderFrameTest() override {
        ClearSceneRecord();
        CameraPosition = ZeroVector;
        DefaultLight.direction = savedDefault;
        ChoreographyChanged = 0;
        SetCurrentMatrix(IdentityMatrix);
    }

    ChoreographyRecord* scene = nullptr;
    Vector3 savedDefault;
};

ViewState ViewOf(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                 std::int16_t centreX, std::int16_t centreY, float panX, float panY, float zoom) {
    ViewState view;
    view.renderLeft = left;
    view.renderTop = top;
    view.renderRight = right;
    view.renderBottom = bottom;
    view.centreX = centreX;
    view.centreY = centreY;
    view.panX = panX;
    view.panY = panY;
    view.zoom = zoom;
    return view;
}

TEST(RenderRegionTest, TheRegionIsTheRenderRectangleAboutTheCentreMovedByTheZoomedPan) {
    const struct {
        const char* what;
        ViewState view;
        ChoreographyRecord::Region region; // left, bottom, right, top
    } cases[] = {
        {"whole client", ViewOf(0, 0, 319, 239, 160, 120, 0, 0, 1), {-160, -119, 159, 120}},
        {"a band", ViewOf(10, 20, 109, 69, 160, 120, 0, 0, 1), {-150, 51, -51, 100}},
        {"panned", ViewOf(0, 0, 319, 239, 160, 120, 10, -4, 0.5f), {-165, -117, 154, 122}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChoreographyRecord::Region r = RenderRegionOf(c.view);
        EXPECT_EQ(r.left, c.region.left);
        EXPECT_EQ(r.bottom, c.region.bottom);
        EXPECT_EQ(r.right, c.region.right);
        EXPECT_EQ(r.top, c.region.top);
    }
}

TEST_F(RenderFrameTest, ThePassTakesItsShadowsReflectionsAndAntiAliasingFromTheWord) {
    const struct {
        std::uint16_t options;
        std::uint32_t flags;
        std::uint8_t antiAlias;
    } cases[] = {
        {kRenderRayTrace, 0, kAntiAliasNone},
        {kRenderRayTrace | kRenderShadows | kRenderAntiAliasLow, kTraceShadows,
         kAntiAliasOversample},
        {kRenderRayTrace | kRenderReflections | kRenderAntiAliasHigh, kTraceReflections,
         kAntiAliasAdaptive},
    };
    ViewState view = ViewOf(0, 0, 99, 99, 50, 50, 0, 0, 1);
    view.viewNumber = kViewCamera;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        scene->RenderFlags = kTraceShadows | kTraceReflections | kRenderLeftEye;
        RenderFrameSaved saved;
        BeginTracedPass(*scene, view, c.options, true, 1.0f, saved);
        EXPECT_EQ(scene->RenderFlags, c.flags | kRenderLeftEye);
        EXPECT_EQ(scene->AntiAliasKind, c.antiAlias);
        EXPECT_EQ(scene->Projection, kPerspectiveProjection);
        EndTracedPass(*scene, saved);
    }
}

TEST_F(RenderFrameTest, ACameraViewIsTracedBeforeTheCamerasBackground) {
    ASSERT_TRUE(SetChannelKey(scene->Camera, 6, 1.0f, 255.0f));
    ASSERT_TRUE(SetChannelKey(scene->Camera, 7, 1.0f, 51.0f));
    ASSERT_TRUE(SetChannelKey(scene->Camera, 8, 1.0f, 0.0f));
    ViewState view = ViewOf(0, 0, 99, 99, 50, 50, 0, 0, 1);
    view.viewNumber = kViewCamera;
    RenderFrameSaved saved;
    BeginTracedPass(*scene, view, kRenderRayTrace, true, 1.0f, saved);
    EXPECT_FLOAT_EQ(scene->Background[0], 0.0f);
    EXPECT_FLOAT_EQ(scene->Background[1], 0.2f);
    EXPECT_FLOAT_EQ(scene->Background[2], 1.0f);
    EXPECT_EQ(scene->Lights, saved.lights);
    EndTracedPass(*scene, saved);
}

// A preview in the front view of a character window.
TEST_F(RenderFrameTest, AnotherWindowsViewIsOrthographicBlackAndLitByTheDefaultLightAlone) {
    LightRecord* lights = scene->Lights;
    ASSERT_NE(lights, nullptr);
    scene->Background[0] = 1.0f;
    DefaultLight.direction = {0, 0, -1};
    ViewState view = ViewOf(0, 0, 99, 99, 50, 50, 0, 0, 1);
    view.SetViewRotation(kViewLeft);
    RenderFrameSaved saved;
    BeginTracedPass(*scene, view, kRenderRayTrace, false, 1.0f, saved);
    EXPECT_EQ(scene->Projection, kOrthographicProjection);
    EXPECT_EQ(scene->FocalDistance, 0.0f);
    for (float channel : scene->Background)
        EXPECT_EQ(channel, 0.0f);
    ASSERT_EQ(scene->Lights, &DefaultLight);
    EXPECT_EQ(DefaultLight.next, nullptr);
    // Out of the screen in the view is the view's own -z, turned into the scene.
    Vector3 expected{0, 0, -1};
    TransformPoint(view.inverseViewMatrix, expected);
    EXPECT_NEAR(DefaultLight.direction.x, expected.x, 1e-6);
    EXPECT_NEAR(DefaultLight.direction.z, expected.z, 1e-6);
    EXPECT_NEAR(std::fabs(DefaultLight.direction.x), 1.0f, 1e-6);
    EndTracedPass(*scene, saved);
    EXPECT_EQ(scene->Lights, lights);
    EXPECT_EQ(DefaultLight.direction.z, -1.0f);
    // A view with a perspective distance stays perspective, its distance zoomed.
    view.focalLength = 400.0f;
    view.zoom = 0.5f;
    BeginTracedPass(*scene, view, kRenderRayTrace, false, 1.0f, saved);
    EXPECT_EQ(scene->Projection, kPerspectiveProjection);
    EXPECT_FLOAT_EQ(scene->FocalDistance, 200.0f);
    EndTracedPass(*scene, saved);
}

TEST_F(RenderFrameTest, TheLightsOfAFrameTakeTheirTypesWidthsColoursAndTargets) {
    LightRecord* light = scene->Lights;
    ASSERT_NE(light, nullptr);
    ViewState view = ViewOf(0, 0, 99, 99, 50, 50, 0, 0, 1);
    view.viewNumber = kViewCamera;
    view.targetPoint = {0, 0, 500};
    view.zoom = 0.75f;
    const struct {
        float type;
        std::int16_t expectedType;
        float expectedWidth;
    } cases[] = {{2, 2, 50}, {4, 4, 0}, {1.6f, 2, 50}, {9, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(SetChannelKey(light->channels, 7, 1.0f, c.type));
        const TracedCamera camera = PrepareTracedScene(*scene, view, true, 11, nullptr, 1.0f);
        EXPECT_EQ(light->type, c.expectedType);
        EXPECT_FLOAT_EQ(light->width, c.expectedWidth);
        EXPECT_FLOAT_EQ(camera.aspect, 1.0f);
        EXPECT_EQ(camera.position.y, 1000.0f);
    }
    // Without a target of its own the light aims at the view's target point.
    EXPECT_FLOAT_EQ(light->direction.z, -1.0f);
    EXPECT_FLOAT_EQ(light->distanceSquared, 2500.0f * 2500.0f);
    // "All Colors" wins over the three colour channels.
    ASSERT_TRUE(SetChannelKey(light->channels, 1, 1.0f, 255.0f));
    ASSERT_TRUE(SetChannelKey(light->channels, 4, 1.0f, 51.0f));
    PrepareTracedScene(*scene, view, true, 11, nullptr, 1.0f);
    EXPECT_FLOAT_EQ(light->colour.x, 0.2f);
    EXPECT_FLOAT_EQ(light->colour.z, 0.2f);
    // The camera view's focal value is the focal length's, zoomed.
    EXPECT_FLOAT_EQ(scene->FocalDistance, CameraFocalValue(*scene, 1.0f) * 0.75f);
    // The render area traces with the output's pixel aspect.
    const float aspect = PixelAspect;
    PixelAspect = 1.266f;
    EXPECT_FLOAT_EQ(PrepareTracedScene(*scene, view, true, 19, nullptr, 1.0f).aspect, 1.266f);
    PixelAspect = aspect;
}

TEST_F(RenderFrameTest, GoingBackInTimeStartsTheParticlesAgain) {
    scene->ParticleFrame = 0;
    UpdateParticlesToFrame(*scene, scene->Figures, 20.0f);
    EXPECT_EQ(scene->ParticleFrame, 20);
    scene->ParticleTime = 0.6f;
    UpdateParticlesToFrame(*scene, scene->Figures, 25.0f);
    EXPECT_FLOAT_EQ(scene->ParticleTime, 0.6f);
    UpdateParticlesToFrame(*scene, scene->Figures, 10.0f);
    EXPECT_EQ(scene->ParticleFrame, 10);
    EXPECT_EQ(scene->ParticleTime, 0.0f);
}

TEST(TracedOutputTest, ThePreviewGoesIntoTheViewMoviesIntoTheWorkFileTheRestIntoFiles) {
    const std::uint16_t format = OutputFormat;
    const struct {
        std::int16_t toolMode;
        std::uint16_t format;
        int mode;
    } cases[] = {{20, kOutputTga, kRenderIntoView}, {19, kOutputAvi, kRenderToWorkFile},
                 {19, kOutputQt, kRenderToWorkFile}, {19, kOutputTga, kRenderToNumberedFile}};
    for (const auto& c : cases) {
        OutputFormat = c.format;
        EXPECT_EQ(TracedOutputMode(c.toolMode), c.mode);
    }
    OutputFormat = format;
}

// The sample figure before the default camera, traced without a window.
TEST_F(RenderFrameTest, AFrameOfAFigureIsTracedWithoutAWindow) {
    test::ScriptedUser user;
    test::ScratchDirectory scratch;
    SetCurrentProjectPath(scratch.Stored("temp"));
    auto* figure = new Figure;
    figure->fileName = StoredNameFromHostPath(
        (fs::path(ZENTOR_SAMPLES) / "walker" / "walker.fig").string());
    figure->topFigure = figure;
    AppendFigure(&scene->Figures, figure);
    ASSERT_TRUE(LoadFigureFile(figure->fileName, &figure->root));
    FinishFigureLoad(figure);
    ASSERT_TRUE(LoadFigureModels(nullptr, figure->root));
    EnsureFigureChannelSets(scene->Figures);
    // The camera close by, looking at the figure's chest.
    CameraPosition = {0, 20, -300};
    scene->OutputName = scratch.Stored("out\\frame.tga");

    ViewState view;
    view.TakeClientRect(0, 0, 63, 47);
    view.viewNumber = kViewCamera;
    view.zoom = 0.1f;
    test::MemoryFrame frame(64, 48);
    MakePathDirectories(scratch.Stored("out\\x").CStr());
    ASSERT_EQ(RenderFrameWithoutWindow(view, *scene, 1.0f, kRenderRayTrace, kRenderToNumberedFile,
                                       2, &frame),
              0);
    EXPECT_TRUE(fs::exists(scratch.path / "out" / "frame1.tga"));
    EXPECT_FALSE(IsSceneRendering());
    EXPECT_FALSE(HasRenderTree());
    // The figure stands in the middle, before the background.
    const std::uint32_t background = frame.At(0, 0);
    EXPECT_NE(frame.At(32, 24), background);
    EXPECT_NE(frame.At(32, 24), test::MemoryFrame::kUndrawn);
}

} // namespace
