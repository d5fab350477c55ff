// The sample projects: make-samples writes what samples/ holds, byte for byte, and the sample
// choreography reads without a message and renders without a window.

#include "samples/generator/SampleScene.h"

#include "action/ChannelSet.h"
#include "base/HostPath.h"
#include "base/Projects.h"
#include "choreography/ActionEntry.h"
#include "choreography/Choreography.h"
#include "choreography/ChoreographyFile.h"
#include "choreography/FigureList.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/RenderFrame.h"
#include "choreography/SceneCommands.h"
#include "choreography/SceneObjects.h"
#include "choreography/ScenePose.h"
#include "figure/Figure.h"
#include "figure/FigureFile.h"
#include "geometry/ControlPoint.h"
#include "geometry/PatchFinder.h"
#include "geometry/Segment.h"
#include "render/RayTraceFrame.h"
#include "render/RenderSettings.h"
#include "tests/base/FileTestSupport.h"
#include "tests/render/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives the paths of the regular files relative to top, so that two trees in different places can
// be compared. Folders themselves are left out, and an empty folder therefore goes unnoticed.
std::set<std::string> FilesBelow(const fs::path& top) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(top))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), top).string());
    return files;
}

// The generator runs as a program of its own into an empty folder, and the result is compared with
// samples/ in two directions: what was made must be in samples/ with the same bytes, and what
// samples/ keeps for the figure must have been made.
TEST(SampleProjects, MakeSamplesWritesWhatSamplesHolds) {
    test::ScratchDirectory scratch;
    // The command goes through the shell, where the variable in front holds for this one command
    // and the quotes keep a path with spaces in one piece. Leak detection is off because a
    // reported leak would change the exit code, which has to be 0.
    ASSERT_EQ(std::system(("ASAN_OPTIONS=detect_leaks=0 '" ZENTOR_MAKE_SAMPLES "' '" +
                           scratch.path.string() + "'")
                              .c_str()),
              0);
    const std::set<std::string> made = FilesBelow(scratch.path);
    // These names are checked one by one because the loop below would pass without comparing
    // anything if the set were empty.
    EXPECT_EQ(made.count("walk.cho"), 1u);
    EXPECT_EQ(made.count("Strider/strider.ski"), 1u);
    EXPECT_EQ(made.count("Strider/action/stride.act"), 1u);
    EXPECT_EQ(made.count("Strider/action/passing.skf"), 1u);
    EXPECT_EQ(made.count("Strider/muscle/stride.mus"), 1u);
    EXPECT_EQ(made.count("Strider/muscle/mouth.muf"), 1u);
    EXPECT_EQ(made.count("Strider/spine/stride.spi"), 1u);
    EXPECT_EQ(made.count("Strider/spine/bend.spf"), 1u);
    EXPECT_EQ(made.count("stage.cho"), 1u);
    EXPECT_EQ(made.count("Crate/crate.seg"), 1u);
    for (const std::string& file : made)
        EXPECT_EQ(test::ReadWholeFile(scratch.path / file),
                  test::ReadWholeFile(fs::path(ZENTOR_SAMPLES) / file))
            << file;
    // The way back is checked for the figure's folder alone. Other files in samples/, outside that
    // folder, may exist without the generator writing them.
    const std::set<std::string> kept = FilesBelow(fs::path(ZENTOR_SAMPLES) / kSampleFigureFolder);
    for (const std::string& file : kept)
        EXPECT_EQ(made.count(std::string(kSampleFigureFolder) + "/" + file), 1u) << file;
}

// Reads the walking sample afresh for each test into the global scene record. The tests then look
// at what was read, pose it, render it or merge another scene into it.
class SampleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedPath = GetCurrentProjectPath();
        // The project path is global, so it is saved first and pointed into the scratch folder for
        // the length of the test. TearDown puts it back once the scene has been cleared.
        SetCurrentProjectPath(scratch.Stored("temp"));
        ClearSceneRecord();
        ConstructChoreographyGlobals();
        scene = GetChoreography();
        scene->FileName = StoredNameFromHostPath(
            (fs::path(ZENTOR_SAMPLES) / kSampleChoreography).string());
        ASSERT_TRUE(LoadChoreographyFile(scene->FileName, *scene, nullptr, nullptr, nullptr,
                                         nullptr, kReadSettings | kReadScene));
        // The tests read the walker's channels and pose the scene through them, so a figure
        // without its channel set stops the test here.
        ASSERT_TRUE(EnsureFigureChannelSets(scene->Figures));
    }
    void TearDown() override {
        ClearSceneRecord();
        ConstructChoreographyGlobals();
        SetCurrentProjectPath(savedPath);
        SetBaseDirectory(String());
    }

    test::ScriptedUser user;
    test::ScratchDirectory scratch;
    String savedPath;
    ChoreographyRecord* scene = nullptr;
};

// Counts a segment, the siblings after it and everything below them; null counts 0. The loop takes
// the siblings and the recursion the children, so a body with two thighs that have one child each
// gives 1 + (1 + 1) + (1 + 1) = 5.
int CountSegments(const Segment* s) {
    int count = 0;
    for (; s != nullptr; s = s->nextSibling)
        count += 1 + CountSegments(s->firstChild);
    return count;
}

TEST_F(SampleSceneTest, TheSampleReadsWithItsWalkerSkinsAndStride) {
    EXPECT_TRUE(user.messages.empty());
    ASSERT_NE(scene->Figures, nullptr);
    const Figure* walker = scene->Figures;
    EXPECT_EQ(walker->nextFigure, nullptr);
    EXPECT_EQ(CountSegments(walker->root), 5);
    // The skin hangs on the segment below the thigh, not on the thigh itself, so a thigh counts
    // when its first child has skins.
    int skinned = 0;
    for (const Segment* thigh = walker->root->firstChild; thigh != nullptr;
         thigh = thigh->nextSibling)
        skinned += thigh->firstChild != nullptr && thigh->firstChild->skins != nullptr ? 1 : 0;
    EXPECT_EQ(skinned, 2);
    ASSERT_NE(walker->actionScript, nullptr);
    EXPECT_STREQ(walker->actionScript->actionFile.FileNamePart().CStr(), "stride.act");
    ASSERT_NE(walker->channels, nullptr);
    EXPECT_NE(walker->channels->path, nullptr);
    ASSERT_NE(scene->Camera, nullptr);
    EXPECT_NE(scene->Camera->path, nullptr);
    EXPECT_NE(scene->CameraTarget->path, nullptr);
    ASSERT_NE(scene->Lights, nullptr);
    EXPECT_NE(scene->Lights->targetChannels, nullptr);
    // The name keeps its format prefix in front of the file name when it is read.
    EXPECT_STREQ(scene->OutputName.CStr(), "Targa:walk.tga");
}

// The stride plays in the scene: the thighs swing through it, and frame 1 is its first key.
TEST_F(SampleSceneTest, TheWalkersLegsSwingThroughTheStride) {
    Figure* walker = scene->Figures;
    ASSERT_NE(walker, nullptr);
    const Segment* thigh = FindSegmentByName(String("leftthigh.seg"), walker->root);
    ASSERT_NE(thigh, nullptr);
    ASSERT_NE(walker->actionScript, nullptr);
    EXPECT_GT(walker->actionScript->strideLength, 0.0f);
    // Latitude is the bone's angle from straight down, longitude the side it leans to.
    Vector3 rotation[3];
    // The first key, the moment the leg passes under the body, and the middle of the stride, which
    // falls between two whole frames.
    const float frames[3] = {1.0f, 8.0f, 15.5f};
    for (int i = 0; i < 3; ++i) {
        // Posing returns 0 when it succeeds. It writes into the segments themselves, so the
        // rotation is copied out before the next frame replaces it.
        ASSERT_EQ(PoseSceneAtFrame(IdentityMatrix, scene->Figures, false, frames[i], *scene, true,
                                   nullptr),
                  0);
        rotation[i] = thigh->pose.rotation;
    }
    // The latitude has no sign: the leg reads 25 degrees both forward and back. The longitudes 180
    // degrees apart, checked last, are what tell the two ends of the swing from each other.
    EXPECT_NEAR(rotation[0].x, 25.0f, 0.01f) << "forward at the start";
    EXPECT_NEAR(rotation[1].x, 0.0f, 0.01f) << "straight down as it passes";
    EXPECT_NEAR(rotation[2].x, 25.0f, 0.01f) << "as far back at the middle";
    EXPECT_NEAR(std::fabs(rotation[2].y - rotation[0].y), 180.0f, 0.01f);
}

// The head's mouth opens and the right thigh bends as the walker passes the middle of the
// stride; at frame 1 both models are as they are at rest.
TEST_F(SampleSceneTest, TheMouthOpensAndTheThighBendsOverTheWalk) {
    Figure* walker = scene->Figures;
    ASSERT_NE(walker, nullptr);
    Segment* body = FindSegmentByName(String("body.seg"), walker->root);
    Segment* thigh = FindSegmentByName(String("rightthigh.seg"), walker->root);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(thigh, nullptr);
    // The models have to be loaded before the splines can be compared, since the lambda below
    // follows the base splines without a check for null.
    ASSERT_TRUE(LoadFigureModels(nullptr, walker->root));
    // The biggest move of any point of the model away from rest, and the display copy's own.
    const auto moved = [](const Segment* s) {
        // The base and display splines are walked side by side, point against point, and a walk
        // ends with the shorter of the two. The result is the largest change in a single
        // coordinate or in the incoming alpha, not a distance, so units and degrees share one
        // maximum. With no display splines it stays 0.
        float most = 0.0f;
        const Spline* display = s->displaySplines;
        for (const Spline* b = *s->baseSplines; b != nullptr && display != nullptr;
             b = b->next, display = display->next) {
            const ControlPoint* d = display->first;
            for (const ControlPoint* p = b->first; p != nullptr && d != nullptr;
                 p = p->NextInWalk(), d = d->NextInWalk())
                most = std::max({most, std::fabs(p->position->x - d->position->x),
                                 std::fabs(p->position->y - d->position->y),
                                 std::fabs(p->position->z - d->position->z),
                                 std::fabs(p->alphaIn - d->alphaIn)});
        }
        return most;
    };
    ASSERT_EQ(PoseSceneAtFrame(IdentityMatrix, scene->Figures, false, 1.0f, *scene, true, nullptr),
              0);
    // At rest the body must match its base exactly, while the thigh is allowed a rounding error of
    // less than 0.0001.
    EXPECT_EQ(moved(body), 0.0f);
    EXPECT_LT(moved(thigh), 1e-4f);
    ASSERT_EQ(PoseSceneAtFrame(IdentityMatrix, scene->Figures, false, 15.0f, *scene, true,
                               nullptr),
              0);
    // A result of 30 means the alpha gave the maximum, and also that no coordinate of the body
    // moved by more than that.
    EXPECT_NEAR(moved(body), 30.0f, 1e-3f) << "the mouth's alpha turns by 30";
    EXPECT_GT(moved(thigh), 1.0f) << "the thigh bends";
}

// Frame 1 through the camera at 320 x 240 with shadows and anti-aliasing LOW: the walker
// stands before the background in the middle of the frame.
TEST_F(SampleSceneTest, TheSampleRendersWithoutAWindow) {
    // Replaces the output name read from the sample, so that the picture lands in the scratch
    // folder. The frame number is put after the name: frame 1 of walk.tga becomes walk1.tga.
    scene->OutputName = scratch.Stored("walk.tga");
    ViewState view;
    view.TakeClientRect(0, 0, 319, 239);
    view.viewNumber = kViewCamera;
    view.zoom = 0.5f;
    test::MemoryFrame frame(320, 240);
    ASSERT_EQ(RenderFrameWithoutWindow(view, *scene, 1.0f,
                                       kRenderRayTrace | kRenderShadows | kRenderAntiAliasLow,
                                       kRenderToNumberedFile, 4, &frame),
              0);
    EXPECT_TRUE(user.messages.empty());
    ASSERT_TRUE(fs::exists(scratch.path / "walk1.tga"));
    // With this variable set to a path, the picture is also copied there to be looked at, since
    // the scratch folder is not the place to keep it.
    if (const char* keep = std::getenv("ZENTOR_SAMPLE_PICTURE"))
        fs::copy_file(scratch.path / "walk1.tga", keep, fs::copy_options::overwrite_existing);
    // A pixel near the corner stands for the background, and every pixel of another colour counts
    // as figure. This holds as long as the background is one flat colour.
    const std::uint32_t background = frame.At(2, 2);
    int figure = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            figure += frame.At(x, y) != background ? 1 : 0;
    // The figure must cover more than 1536 and fewer than 38400 of the 76800 pixels. That rules
    // out an empty frame as well as one filled by the walker, without tying the test to an exact
    // picture.
    EXPECT_GT(figure, 320 * 240 / 50);
    EXPECT_LT(figure, 320 * 240 / 2);
}

// stage.cho merged into walk.cho, as Import merges it: the crate of six flat faces comes on a
// path renamed from the walker's, and its Bulb light joins the sun.
TEST_F(SampleSceneTest, TheStageJoinsTheWalkWithItsPathRenamed) {
    // The stage is read into a record of its own beside the global one, as the merge takes two
    // scenes.
    ChoreographyRecord stage;
    ASSERT_TRUE(LoadChoreographyFile(
        StoredNameFromHostPath((fs::path(ZENTOR_SAMPLES) / kStageChoreography).string()), stage,
        nullptr, nullptr, nullptr, nullptr, kReadSettings | kReadScene));
    ASSERT_NE(stage.Figures, nullptr);
    // This pointer is used again after the merge, when the crate has joined the walker's scene, to
    // look at the path it was given there.
    Figure* crate = stage.Figures;
    ASSERT_NE(crate->root, nullptr);
    EXPECT_FLOAT_EQ(crate->root->boundsMax.x - crate->root->boundsMin.x, 300.0f);
    EXPECT_FLOAT_EQ(crate->root->boundsMax.y - crate->root->boundsMin.y, 500.0f);
    EXPECT_FLOAT_EQ(crate->root->boundsMax.z - crate->root->boundsMin.z, 150.0f);
    // The top and bottom add up to 0, so the crate reaches from -250 to 250 in y, centred on its
    // own origin.
    EXPECT_FLOAT_EQ(crate->root->boundsMax.y + crate->root->boundsMin.y, 0.0f);
    // The model is loaded first, because the patches are found from its splines. A closed box then
    // gives one patch for each of its six faces.
    ASSERT_TRUE(LoadFigureModels(nullptr, crate->root));
    ASSERT_TRUE(BuildPatches(crate->root));
    EXPECT_EQ(crate->root->patchCount, 6u);
    ASSERT_NE(stage.Lights, nullptr);
    // Channel 7 of a light, read here at frame 1, holds its kind, and 1 is the Bulb.
    EXPECT_FLOAT_EQ(ChannelValueAt(stage.Lights->channels, 7, 1.0f), 1.0f) << "a Bulb";

    MergeImportedScene(*scene, stage);
    EXPECT_TRUE(user.messages.empty());
    // The crate is linked in after the walker and its light after the sun, so the walk's own
    // entries keep their place at the head of both lists.
    ASSERT_NE(scene->Figures->nextFigure, nullptr);
    ASSERT_NE(crate->channels, nullptr);
    EXPECT_STREQ(crate->channels->path->name.CStr(), "walkway0");
    EXPECT_NE(scene->Lights->next, nullptr);
}

} // namespace
