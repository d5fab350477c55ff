// The item the Attributes panel keeps, without a window: choosing it by type and place, its
// place after items go, the item on the selected path, renaming a light, and the figures'
// draw and tracking modes.

#include "choreography/AttributeItems.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "choreography/Choreography.h"
#include "choreography/FigurePlacement.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/SceneCommands.h"
#include "choreography/SceneObjects.h"
#include "figure/Figure.h"
#include "geometry/DocumentLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AttributeItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDefaultSceneObjects());
        for (Path** path : {&first, &second}) {
            *path = new Path;
            (*path)->name = String(path == &first ? "first" : "second");
            AppendList(&GetChoreography()->Paths, *path);
        }
        // On a path, the sun stands in for no placeholder light when the spot comes.
        ASSERT_NE(sun = CreateLight("sun"), nullptr);
        sun->channels->path = first;
        ASSERT_NE(spot = CreateLight("spot"), nullptr);
        for (const char* name : {"one.fig", "two.fig"}) {
            auto* figure = new Figure;
            figure->fileName = String(name);
            figure->topFigure = figure;
            figure->channels =
                CreateChannelSet(name, kFigureChannelCount, kChannelKindFigure, FigureDefaults);
            AppendFigure(&GetChoreography()->Figures, figure);
            figures.push_back(figure);
        }
        SelectedLight = nullptr;
        SelectedFigure = nullptr;
        AttributeItemType = kItemCamera;
        AttributeItemIndex = 0;
    }
    void TearDown() override {
        ClearSceneRecord();
        AttributeItemType = kItemCamera;
        AttributeItemIndex = 0;
    }

    static std::vector<std::string> Names(const AttributeItemChoice& choice) {
        std::vector<std::string> names;
        for (const String& name : choice.names)
            names.push_back(name.CStr());
        return names;
    }

    LightRecord* sun = nullptr;
    LightRecord* spot = nullptr;
    std::vector<Figure*> figures;
    Path* first = nullptr;
    Path* second = nullptr;
};

TEST_F(AttributeItemsTest, APlaceBeyondTheItemsChoosesTheFirstAndALightOrFigureIsSelected) {
    AttributeItemType = kItemLight;
    AttributeItemChoice choice = SelectAttributeItem(1);
    EXPECT_EQ(choice.index, 1);
    EXPECT_EQ(choice.set, spot->channels);
    EXPECT_EQ(SelectedLight, spot);
    EXPECT_EQ(Names(choice), (std::vector<std::string>{"sun", "spot"}));

    choice = SelectAttributeItem(3);
    EXPECT_EQ(choice.index, 0);
    EXPECT_EQ(AttributeItemIndex, 0);
    EXPECT_EQ(choice.set, sun->channels);
    EXPECT_EQ(SelectedLight, sun);

    AttributeItemType = kItemFigure;
    choice = SelectAttributeItem(1);
    EXPECT_EQ(SelectedFigure, figures[1]);
    EXPECT_EQ(Names(choice), (std::vector<std::string>{"one", "two"}));

    // No light has a target: nothing to show, and the selection stays.
    AttributeItemType = kItemLightTarget;
    choice = SelectAttributeItem(0);
    EXPECT_EQ(choice.set, nullptr);
    EXPECT_TRUE(choice.names.empty());
    EXPECT_EQ(CurrentAttributeSet(), nullptr);
    EXPECT_EQ(SelectedLight, sun);
}

TEST_F(AttributeItemsTest, StepsWrapAroundTheItems) {
    AttributeItemType = kItemLight;
    SelectAttributeItem(0);
    EXPECT_EQ(PreviousAttributeIndex(2), 1);
    SelectAttributeItem(NextAttributeIndex());
    EXPECT_EQ(AttributeItemIndex, 1);
    // Past the last the place holds nothing: the first again.
    EXPECT_EQ(SelectAttributeItem(NextAttributeIndex()).index, 0);
}

// The panel's item is found again each time it is asked for: a scroll after Shift+F5 keys
// the light that is left, and a cleared scene has no item but a new camera.
TEST_F(AttributeItemsTest, TheItemNeverOutlivesItsSet) {
    AttributeItemType = kItemLight;
    SelectAttributeItem(1);
    RemoveSelectedLight(*GetChoreography());
    EXPECT_EQ(CurrentAttributeSet(), sun->channels);
    EXPECT_EQ(CurrentAttributeIndex(), 0);

    AttributeItemType = kItemFigure;
    SelectAttributeItem(1);
    ASSERT_TRUE(TakeFigureOutOfScene(*GetChoreography(), figures[1]));
    EXPECT_EQ(CurrentAttributeSet(), figures[0]->channels);

    ClearSceneRecord();
    EXPECT_EQ(CurrentAttributeSet(), nullptr);
    AttributeItemType = kItemCamera;
    EXPECT_EQ(CurrentAttributeSet(), nullptr);
    ASSERT_TRUE(CreateDefaultSceneObjects());
    EXPECT_EQ(CurrentAttributeSet(), GetChoreography()->Camera);
}

TEST_F(AttributeItemsTest, TheItemOnTheSelectedPathIsAskedForInItsOrder) {
    ChoreographyRecord& scene = *GetChoreography();
    SelectedPath = second;
    EXPECT_FALSE(ItemOnSelectedPath(scene).has_value());
    // The targets come last, each at its place among the targets.
    sun->targetChannels = CreateChannelSet("sun Target", 1, kChannelKindTarget, TargetDefaults);
    spot->targetChannels = CreateChannelSet("spot Target", 1, kChannelKindTarget, TargetDefaults);
    figures[1]->channels->chained =
        CreateChannelSet("two Target", 1, kChannelKindTarget, TargetDefaults);
    figures[1]->channels->chained->path = second;
    std::optional<AttributeItemPlace> place = ItemOnSelectedPath(scene);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->type, kItemFigureTarget);
    EXPECT_EQ(place->index, 0);
    spot->targetChannels->path = second;
    place = ItemOnSelectedPath(scene);
    EXPECT_EQ(place->type, kItemLightTarget);
    EXPECT_EQ(place->index, 1);

    const struct {
        ChannelSet* set;
        std::int16_t type;
        std::int16_t index;
    } cases[] = {
        {figures[1]->channels, kItemFigure, 1},
        {spot->channels, kItemLight, 1},
        {scene.CameraTarget, kItemCameraTarget, 0},
        {scene.Camera, kItemCamera, 0},
    };
    SelectedLight = spot;
    SelectedFigure = figures[1];
    for (const auto& c : cases) {
        c.set->path = second;
        place = ItemOnSelectedPath(scene);
        ASSERT_TRUE(place.has_value());
        EXPECT_EQ(place->type, c.type);
        EXPECT_EQ(place->index, c.index);
    }
    // A light that is not the selected one is not asked for.
    SelectedLight = sun;
    scene.Camera->path = scene.CameraTarget->path = nullptr;
    EXPECT_EQ(ItemOnSelectedPath(scene)->type, kItemFigure);
}

TEST_F(AttributeItemsTest, ARenamedLightRenamesItsTargetWhenItHasOne) {
    EXPECT_TRUE(RenameLightItem(sun, String("key")));
    EXPECT_STREQ(sun->channels->name.CStr(), "key");
    spot->targetChannels = CreateChannelSet("old", 1, kChannelKindTarget, TargetDefaults);
    EXPECT_TRUE(RenameLightItem(spot, String("fill")));
    EXPECT_STREQ(spot->channels->name.CStr(), "fill");
    EXPECT_STREQ(spot->targetChannels->name.CStr(), "fill Target");
    EXPECT_FALSE(RenameLightItem(nullptr, String("x")));
}

TEST_F(AttributeItemsTest, SelectFigureByIndexTakesATopLevelFigureThatExists) {
    SelectFigureByIndex(1);
    EXPECT_EQ(SelectedFigure, figures[1]);
    SelectFigureByIndex(2);
    SelectFigureByIndex(-1);
    EXPECT_EQ(SelectedFigure, figures[1]);
}

TEST_F(AttributeItemsTest, DrawModesToggleAgainstThemselvesAndShowTheFigure) {
    Figure* figure = figures[0];
    const struct {
        std::uint8_t before;
        std::uint16_t command;
        std::uint8_t after;
    } cases[] = {
        {2, kFigureBoundButton, 0},     {0, kFigureBoundButton, 2},
        {3, kFigureVectorButton, 1},    {1, kFigureVectorButton, 0},
        {0x82, kFigureCurvedButton, 3}, {0x83, kFigureCurvedButton, 0},
        {0x83, kFigureHideButton, 0},   {3, kFigureHideButton, 0x80},
    };
    for (const auto& c : cases) {
        figure->displayMode = c.before;
        ApplyFigureMode(figure, c.command);
        EXPECT_EQ(figure->displayMode, c.after) << c.command << " on " << int(c.before);
    }
    const struct {
        std::uint16_t command;
        std::uint8_t tracking;
    } tracking[] = {{kFigureNormalButton, kTrackNormal},
                    {kFigureBendButton, kTrackBendAlongPath},
                    {kFigureTrackTargetButton, kTrackTarget},
                    {kFigureNoTrackingButton, kTrackNone}};
    for (const auto& t : tracking) {
        ApplyFigureMode(figure, t.command);
        EXPECT_EQ(figure->trackingMode, t.tracking);
    }
}

TEST_F(AttributeItemsTest, AModeGoesToTheSelectedFigureAndItsSubFiguresOrToEveryFigure) {
    auto* sub = new Figure;
    sub->topFigure = figures[0];
    figures[0]->firstSubFigure = sub;
    EXPECT_FALSE(ApplyModeToSelectedFigure(kFigureBoundButton));

    SelectedFigure = figures[0];
    ASSERT_TRUE(ApplyModeToSelectedFigure(kFigureBoundButton));
    EXPECT_EQ(figures[0]->displayMode, 2);
    EXPECT_EQ(sub->displayMode, 2);
    EXPECT_EQ(figures[1]->displayMode, 0);
    EXPECT_NE(figures[0]->changeBits & kFigureRepose, 0);
    EXPECT_EQ(sub->changeBits & kFigureRepose, 0);
    EXPECT_EQ(figures[1]->changeBits & kFigureRepose, 0);

    ApplyModeToAllFigures(*GetChoreography(), kFigureHideButton);
    EXPECT_EQ(figures[0]->displayMode, 0x80);
    EXPECT_EQ(sub->displayMode, 0x80);
    EXPECT_EQ(figures[1]->displayMode, 0x80);
    EXPECT_NE(figures[1]->changeBits & kFigureRepose, 0);
}

} // namespace
