// The scene's item types as the channel editor walks them: one camera and one target, the
// lights and the figures in order, and their targets only where there are target sets.

#include "choreography/DirectionItemTypes.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "choreography/SceneObjects.h"
#include "figure/Figure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DirectionItemTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDefaultSceneObjects());
        // Lights driven by models, so that neither stands in for the placeholder.
        ASSERT_NE(first = CreateLight("first.lit"), nullptr);
        ASSERT_NE(second = CreateLight("second.lit"), nullptr);
        second->targetChannels =
            CreateChannelSet("second target", kTargetChannelCount, kChannelKindTarget, TargetDefaults);
        for (const char* name : {"one.fig", "two.fig"}) {
            auto* figure = new Figure;
            figure->fileName = String(name);
            figure->channels =
                CreateChannelSet(name, kFigureChannelCount, kChannelKindFigure, FigureDefaults);
            *tail = figure;
            tail = &figure->nextFigure;
            figures.push_back(figure);
        }
        figures[0]->channels->chained =
            CreateChannelSet("one Target", kTargetChannelCount, kChannelKindTarget, TargetDefaults);
        SelectedLight = first;
        SelectedFigure = figures[1];
    }
    void TearDown() override {
        SelectedLight = nullptr;
        SelectedFigure = nullptr;
        ClearSceneRecord();
    }

    // The names of the sets of a row's items, walked as the editor walks them.
    static std::vector<std::string> Walk(int row) {
        const ChannelTypeDescriptor& type = DirectionItemTypes()[row];
        std::vector<std::string> names;
        for (void* item = type.itemWalk(nullptr, kChannelItemFirst); item != nullptr;
             item = type.itemWalk(item, kChannelItemNext))
            names.push_back(type.itemSet(item)->name.CStr());
        return names;
    }
    static ChannelSet* Current(int row) {
        const ChannelTypeDescriptor& type = DirectionItemTypes()[row];
        void* item = type.itemWalk(nullptr, kChannelItemCurrent);
        return item != nullptr ? type.itemSet(item) : nullptr;
    }

    LightRecord* first = nullptr;
    LightRecord* second = nullptr;
    std::vector<Figure*> figures;
    Figure** tail = &GetChoreography()->Figures;
};

TEST_F(DirectionItemTypesTest, EachRowWalksItsItemsAndNamesItsChannels) {
    const ChannelTypeDescriptor* rows = DirectionItemTypes();
    std::vector<std::string> types;
    for (int r = 0; r < kDirectionItemTypeCount; ++r)
        types.push_back(rows[r].typeName);
    EXPECT_EQ(types, (std::vector<std::string>{"Camera", "Target", "Light", "Light Target",
                                               "Figure", "Figure Target"}));
    EXPECT_STREQ(rows[0].channelNames[1], "Focal Length");
    EXPECT_STREQ(rows[4].channelNames[1], "X Scale");
    EXPECT_STREQ(rows[5].channelNames[0], "Ease");

    EXPECT_EQ(Walk(0), (std::vector<std::string>{"CAMERA"}));
    EXPECT_EQ(Walk(1), (std::vector<std::string>{"TARGET"}));
    EXPECT_EQ(Walk(2), (std::vector<std::string>{"first.lit", "second.lit"}));
    EXPECT_EQ(Walk(3), (std::vector<std::string>{"second target"}));
    EXPECT_EQ(Walk(4), (std::vector<std::string>{"one.fig", "two.fig"}));
    EXPECT_EQ(Walk(5), (std::vector<std::string>{"one Target"}));
}

TEST_F(DirectionItemTypesTest, TheCurrentItemIsTheSelectionWhenItHasTheSet) {
    EXPECT_EQ(Current(0), GetChoreography()->Camera);
    EXPECT_EQ(Current(2), first->channels);
    // The selected light has no target, the selected figure no target set.
    EXPECT_EQ(Current(3), nullptr);
    EXPECT_EQ(Current(4), figures[1]->channels);
    EXPECT_EQ(Current(5), nullptr);
    SelectedLight = second;
    SelectedFigure = figures[0];
    EXPECT_EQ(Current(3), second->targetChannels);
    EXPECT_EQ(Current(5), figures[0]->channels->chained);
    SelectedFigure = nullptr;
    EXPECT_EQ(Current(4), nullptr);
}

} // namespace
