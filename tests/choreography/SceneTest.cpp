// The scene as a whole: its default objects, its lights and their per-frame values, its
// length, and clearing it.

#include "choreography/SceneObjects.h"

#include "action/ChannelSet.h"
#include "action/LoadedAction.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "choreography/ActionEntry.h"
#include "choreography/Choreography.h"
#include "choreography/Dynamics.h"
#include "choreography/FixedPoints.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "figure/Figure.h"
#include "geometry/Segment.h"
#include "tests/choreography/ChoreographyTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SceneTest : public ::testing::Test {
protected:
    ~SceneTest() override { ClearSceneRecord(); }

    ChoreographyRecord* scene = GetChoreography();
};

TEST_F(SceneTest, ANewSceneHasACameraATargetAndThePlaceholderLight) {
    ASSERT_TRUE(CreateDefaultSceneObjects());
    ASSERT_NE(scene->Camera, nullptr);
    EXPECT_STREQ(scene->Camera->name.CStr(), "CAMERA");
    EXPECT_EQ(scene->Camera->channelCount, kCameraChannelCount);
    EXPECT_FLOAT_EQ(ChannelValueAt(scene->Camera, 11, 1.0f), 10.0f);
    ASSERT_NE(scene->CameraTarget, nullptr);
    EXPECT_EQ(GetCameraTarget(), scene->CameraTarget);
    EXPECT_STREQ(scene->CameraTarget->name.CStr(), "TARGET");
    ASSERT_NE(scene->Lights, nullptr);
    EXPECT_EQ(SelectedLight, scene->Lights);
    EXPECT_TRUE(IsPlaceholderLight(scene->Lights));

    // The first light made replaces the placeholder; once it is placed on a path, the next
    // comes after it.
    Path path;
    test::MakePath(path, {{0, 0, 0}, {0, 0, -10}});
    LightRecord* first = CreateLight("key");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SelectedLight, first) << "the selection does not name the placeholder that went";
    first->channels->path = &path;
    LightRecord* second = CreateLight("fill");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(scene->Lights, first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, nullptr);
    SelectLightByIndex(1);
    EXPECT_EQ(SelectedLight, second);
    SelectLightByIndex(5);
    EXPECT_EQ(SelectedLight, second);
    RemoveLight(&scene->Lights, second);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(SelectedLight, nullptr);
    // A light model's light is never taken for the placeholder.
    first->channels->path = nullptr;
    LightRecord* model = CreateLight("lamp.lit");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(scene->Lights, model);
    EXPECT_NE(CreateLight("spot"), nullptr);
    EXPECT_EQ(scene->Lights, model);

    // A second call makes nothing more.
    ChannelSet* camera = scene->Camera;
    ASSERT_TRUE(CreateDefaultSceneObjects());
    EXPECT_EQ(scene->Camera, camera);
    EXPECT_EQ(scene->Lights, model);
}

TEST_F(SceneTest, ALightTakesItsTypeColourWidthAndPlaceFromItsSets) {
    LightRecord* light = CreateLight("spot");
    ASSERT_NE(light, nullptr);
    const struct {
        float type;
        bool keyWidth;
        std::int16_t expectedType;
        float expectedWidth;
    } cases[] = {
        {1, false, 1, 0}, {2, false, 2, 50}, {6, false, 6, 50}, {7.4f, false, 7, 0}, {5.6f, false, 6, 50},
        {9, false, 0, 0}, {-1, false, 0, 0}, {8, false, 8, 0},  {2, true, 2, 12.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(SetChannelKey(light->channels, 7, 1.0f, c.type));
        if (c.keyWidth) {
            ASSERT_TRUE(SetChannelKey(light->channels, 5, 1.0f, 12.5f));
        }
        UpdateLightForFrame(light, 1.0f, 30.0f);
        EXPECT_EQ(light->type, c.expectedType);
        EXPECT_FLOAT_EQ(light->width, c.expectedWidth);
    }
    // Off any path the light stands at (0, 0, -2000), pointing at its target at the origin.
    EXPECT_EQ(light->position.z, -2000.0f);
    EXPECT_FLOAT_EQ(light->direction.z, -1.0f);
    EXPECT_FLOAT_EQ(light->distanceSquared, 2000.0f * 2000.0f);
    EXPECT_FLOAT_EQ(light->focalValue, 600.0f);
    EXPECT_FLOAT_EQ(light->colour.x, 191.0f / 255.0f);
    ASSERT_TRUE(SetChannelKey(light->channels, 4, 1.0f, 51.0f));
    ASSERT_TRUE(SetChannelKey(light->channels, 6, 1.0f, 10.0f));
    UpdateLightForFrame(light, 1.0f, 30.0f);
    EXPECT_FLOAT_EQ(light->colour.z, 0.2f);
    EXPECT_FLOAT_EQ(light->distanceSquared, 100.0f);
}

TEST_F(SceneTest, TheSceneIsAsLongAsItsLongestRowOrLatestKey) {
    EXPECT_EQ(ComputeChoreographyLength(), 30.0f);
    ASSERT_TRUE(CreateDefaultSceneObjects());
    ASSERT_TRUE(SetChannelKey(scene->Camera, 1, 45.0f, 80.0f));
    EXPECT_EQ(ComputeChoreographyLength(), 45.0f);

    auto* figure = new Figure;
    scene->Figures = figure;
    auto* entry = new ActionEntry;
    entry->wait = 5;
    entry->length = 40;
    entry->hold = 10;
    entry->flags = kActionOverlap;
    figure->actionScript = entry;
    EXPECT_EQ(ComputeChoreographyLength(), 56.0f);

    // A simulated body keyed to frame 90: an edit must not cut its motion off.
    figure->dynamics = new DynamicsRecord;
    figure->dynamics->rigidSet = CreateChannelSet(kRigidSetName, kRigidChannelCount,
                                                  kChannelKindRigid, nullptr);
    ASSERT_NE(figure->dynamics->rigidSet, nullptr);
    ASSERT_TRUE(SetChannelKey(figure->dynamics->rigidSet, 0, 90.0f, 10.0f));
    EXPECT_EQ(ComputeChoreographyLength(), 90.0f);
}

TEST_F(SceneTest, ClearingTheSceneEmptiesItsListsAndSelection) {
    ASSERT_TRUE(CreateDefaultSceneObjects());
    auto* path = new Path;
    test::MakePath(*path, {{0, 0, 0}, {0, 0, -10}});
    scene->Paths = path;
    SelectedPath = path;
    CurrentPathPoint = path->firstKey;
    ASSERT_TRUE(SelectPoint(&PathPointSelection, path->firstKey, nullptr));
    auto* figure = new Figure;
    figure->root = new Segment;
    figure->actionScript = new ActionEntry;
    scene->Figures = figure;
    SelectedFigure = figure;
    ASSERT_NE(AddFixedPoint(&figure->fixedPoints, path->firstKey, 3.0f), nullptr);
    ASSERT_NE(AddFixedPoint(&CameraFixedPoints, path->firstKey, 3.0f), nullptr);
    ASSERT_NE(AppendLoadedAction(), nullptr);
    // The figure's segment plays muscles, and a spine record waits for a figure.
    figure->root->figure = figure;
    figure->actionScript->actionFile = String("C:\\acts\\walk.act");
    ASSERT_NE(BindSegmentMuscles(figure->root, figure->actionScript), nullptr);
    ASSERT_NE(AppendLoadedSpines(), nullptr);

    ClearSceneRecord();
    EXPECT_EQ(scene->Paths, nullptr);
    EXPECT_EQ(scene->Figures, nullptr);
    EXPECT_EQ(scene->Lights, nullptr);
    EXPECT_EQ(scene->Camera, nullptr);
    EXPECT_EQ(scene->CameraTarget, nullptr);
    EXPECT_EQ(CameraFixedPoints, nullptr);
    EXPECT_TRUE(PathPointSelection.Empty());
    EXPECT_EQ(FirstLoadedAction(), nullptr);
    EXPECT_EQ(FirstLoadedMuscles(), nullptr);
    EXPECT_EQ(FirstLoadedSpines(), nullptr);
    EXPECT_EQ(SelectedPath, nullptr);
    EXPECT_EQ(SelectedFigure, nullptr);
    EXPECT_EQ(SelectedLight, nullptr);
    EXPECT_EQ(CurrentPathPoint, nullptr);
}

} // namespace

namespace {

TEST(RenderPass, ResetGivesAPerspectiveFrameWithoutAntiAliasingOrPassValues) {
    ChoreographyRecord record;
    record.Projection = kOrthographicProjection;
    record.AntiAliasKind = kAntiAliasAdaptive;
    record.FocusSetting = 3.0f;
    record.RenderReserved = 4.0f;
    record.FocalDistance = 250.0f;
    record.ResetRenderPassFields();
    EXPECT_EQ(record.Projection, kPerspectiveProjection);
    EXPECT_EQ(record.AntiAliasKind, kAntiAliasNone);
    EXPECT_EQ(record.FocusSetting, 0.0f);
    EXPECT_EQ(record.RenderReserved, 0.0f);
    // The set-up fills the camera's own values afterwards.
    EXPECT_EQ(record.FocalDistance, 250.0f);
}

} // namespace
