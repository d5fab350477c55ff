// Fixed control points: pins of path points to frames, their text in the Fix dialog, and
// the "Ease" keys they become.

#include "choreography/FixedPoints.h"

#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "figure/Figure.h"
#include "tests/base/FileTestSupport.h"
#include "tests/choreography/ChoreographyTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FixedPointsTest, APinAtTheMiddleOfASymmetricPathKeysHalfTheWay) {
    Path path;
    test::MakePath(path, {{0, 0, 0}, {0, 0, -50}, {0, 0, -100}});
    test::SetOnPath set(&path);
    FixedControlPoint* pins = nullptr;
    ASSERT_NE(AddFixedPoint(&pins, test::PathPoint(path, 1), 10.0f), nullptr);
    ASSERT_TRUE(FixedPointsToEaseKeys(set.get(), pins));
    EXPECT_TRUE(HasChannelKeyAt(set.get(), 0, 10));
    EXPECT_NEAR(ChannelValueAt(set.get(), 0, 10.0f), 50.0f, 1e-2f);
    FreeFixedPoints(&pins);
    EXPECT_EQ(pins, nullptr);
}

TEST(FixedPointsTest, TheFramesOfAPointGoToTextAndBackWhateverTheirNumber) {
    test::ScriptedUser user;
    ControlPoint* point = InsertControlPoint(nullptr, {0, 0, 0});
    ControlPoint* other = InsertControlPoint(nullptr, {1, 0, 0});
    FixedControlPoint* pins = nullptr;
    std::string expected;
    for (int frame = 100; frame < 130; ++frame) {
        ASSERT_NE(AddFixedPoint(&pins, point, static_cast<float>(frame)), nullptr);
        expected += (expected.empty() ? "" : ",") + std::to_string(frame);
    }
    ASSERT_NE(AddFixedPoint(&pins, other, 5.0f), nullptr);

    String text;
    TakeFixedFramesText(&pins, &text, point);
    EXPECT_GT(text.Length(), 80);
    EXPECT_EQ(std::string(text.CStr()), expected);
    // Only the other point's pin stays.
    ASSERT_NE(pins, nullptr);
    EXPECT_EQ(pins->point, other);
    EXPECT_EQ(pins->next, nullptr);

    ASSERT_TRUE(AddFixedFramesFromText(&pins, text.CStr(), point));
    String again;
    TakeFixedFramesText(&pins, &again, point);
    EXPECT_STREQ(again.CStr(), text.CStr());
    EXPECT_TRUE(user.messages.empty());

    // A frame the list holds already is told about and added all the same.
    ASSERT_TRUE(AddFixedFramesFromText(&pins, "5, 7.5,x,", other));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, kFrameAlreadyFixed);
    String frames;
    TakeFixedFramesText(&pins, &frames, other);
    EXPECT_STREQ(frames.CStr(), "5,5,7.5");
    EXPECT_EQ(pins, nullptr);
    FreeControlPoint(point);
    FreeControlPoint(other);
}

class ScenePinsTest : public ::testing::Test {
protected:
    ~ScenePinsTest() override {
        FreeAllFixedPoints();
        ChoreographyRecord* scene = GetChoreography();
        scene->Figures = nullptr;
        while (LightRecord* light = scene->Lights) {
            scene->Lights = light->next;
            FreeLight(light);
        }
        FreeChannelSet(&figure.channels, PoolFree);
    }

    Figure figure;
};

TEST_F(ScenePinsTest, ADeletedPointLeavesEveryListOfTheScene) {
    ChoreographyRecord* scene = GetChoreography();
    scene->Figures = &figure;
    LightRecord* light = CreateLight("LIGHT");
    ASSERT_NE(light, nullptr);
    ControlPoint* gone = InsertControlPoint(nullptr, {0, 0, 0});
    ControlPoint* kept = InsertControlPoint(nullptr, {0, 0, 0});
    for (FixedControlPoint** list :
         {&figure.fixedPoints, &figure.targetFixedPoints, &light->fixedPoints,
          &light->targetFixedPoints, &CameraFixedPoints, &CameraTargetFixedPoints}) {
        ASSERT_NE(AddFixedPoint(list, gone, 1.0f), nullptr);
        ASSERT_NE(AddFixedPoint(list, kept, 2.0f), nullptr);
    }
    ForgetControlPoint(gone);
    for (FixedControlPoint* list :
         {figure.fixedPoints, figure.targetFixedPoints, light->fixedPoints,
          light->targetFixedPoints, CameraFixedPoints, CameraTargetFixedPoints}) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->point, kept);
        EXPECT_EQ(list->next, nullptr);
    }
    RemoveFixedPointAtFrame(&CameraFixedPoints, 2.0f);
    EXPECT_EQ(CameraFixedPoints, nullptr);
    FreeControlPoint(gone);
    FreeControlPoint(kept);
}

TEST_F(ScenePinsTest, PinsOfTargetsWithoutASetMakeOne) {
    ChoreographyRecord* scene = GetChoreography();
    Path path;
    test::MakePath(path, {{0, 0, 0}, {0, 0, -50}, {0, 0, -100}});
    figure.fileName = String("C:\\figs\\man.fig");
    scene->Figures = &figure;
    LightRecord* light = CreateLight("LIGHT");
    ASSERT_NE(light, nullptr);
    ASSERT_NE(AddFixedPoint(&light->targetFixedPoints, test::PathPoint(path, 2), 4.0f), nullptr);
    ASSERT_NE(AddFixedPoint(&figure.targetFixedPoints, test::PathPoint(path, 1), 6.0f), nullptr);

    ASSERT_TRUE(ApplyFixedControlPoints());
    ASSERT_NE(light->targetChannels, nullptr);
    EXPECT_STREQ(light->targetChannels->name.CStr(), "LIGHTTARGET");
    EXPECT_EQ(light->targetChannels->kind, kChannelKindTarget);
    ASSERT_NE(figure.channels, nullptr);
    EXPECT_STREQ(figure.channels->name.CStr(), "man");
    ASSERT_NE(figure.channels->chained, nullptr);
    EXPECT_STREQ(figure.channels->chained->name.CStr(), "CHARACTER TARGET");
    // The new sets follow no path yet: nothing to key.
    EXPECT_EQ(figure.channels->chained->channels[0].firstKey, nullptr);

    figure.channels->chained->path = &path;
    ASSERT_TRUE(ApplyFixedControlPoints());
    EXPECT_NEAR(ChannelValueAt(figure.channels->chained, 0, 6.0f), 50.0f, 1e-2f);
}

} // namespace
