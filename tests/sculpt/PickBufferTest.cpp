#include "sculpt/PickBuffer.h"

#include <gtest/gtest.h>

namespace {

// A window of 20 x 12 client pixels whose render rectangle starts at (left, top).
struct PickFixture : ::testing::Test {
    void Open(int left = 0, int top = 0) {
        view.TakeClientRect(left, top, left + 19, top + 11);
        ASSERT_TRUE(AllocPickBuffer(view, pick));
    }
    void TearDown() override {
        FreePickDepths(view);
        FreePickIds(view, pick);
    }

    ViewState view;
    PickBuffer pick;
};

TEST_F(PickFixture, TheFirstOfEqualDepthsKeepsThePixelAndItsId) {
    Open();
    EXPECT_EQ(PlotPick(view, pick, 5, 5, 10.0f, 1), 1);
    EXPECT_EQ(PlotPick(view, pick, 5, 5, 10.0f, 2), 0);
    EXPECT_EQ(PickIdAt(view, pick, 5, 5), 1);
    EXPECT_EQ(PlotPick(view, pick, 5, 5, 9.5f, 3), 1);
    EXPECT_EQ(PlotPick(view, pick, 5, 5, 20.0f, 4), 0);
    EXPECT_EQ(PickIdAt(view, pick, 5, 5), 3);
}

TEST_F(PickFixture, EveryEdgePixelOfTheRenderRectangleIsKeptAndNothingBeyond) {
    for (const auto& [left, top] : {std::pair{0, 0}, std::pair{3, 13}}) {
        SCOPED_TRACE(left);
        Open(left, top);
        const int right = left + 19, bottom = top + 11;
        const std::pair<int, int> inside[] = {
            {left, top}, {right, top}, {left, bottom}, {right, bottom}, {left + 8, top + 7}};
        std::uint16_t id = 1;
        for (const auto& [x, y] : inside) {
            EXPECT_EQ(PlotPick(view, pick, x, y, 1.0f, id), 1);
            EXPECT_EQ(PickIdAt(view, pick, x, y), id);
            ++id;
        }
        const std::pair<int, int> outside[] = {
            {left - 1, top}, {right + 1, top}, {left, top - 1}, {left, bottom + 1}};
        for (const auto& [x, y] : outside) {
            EXPECT_EQ(PlotPick(view, pick, x, y, 1.0f, 99), 0);
            EXPECT_EQ(PickIdAt(view, pick, x, y), 0);
        }
        FreePickDepths(view);
        FreePickIds(view, pick);
    }
}

TEST_F(PickFixture, UntouchedTilesAnswerNoId) {
    Open();
    ASSERT_EQ(PlotPick(view, pick, 1, 1, 1.0f, 7), 1);
    // The rest of the touched tile, and every pixel of the others.
    EXPECT_EQ(PickIdAt(view, pick, 2, 1), 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 8; x < 20; ++x)
            EXPECT_EQ(PickIdAt(view, pick, x, y), 0);
    EXPECT_EQ(view.depthBuffer.pickIds[1], nullptr);
}

TEST_F(PickFixture, IdsOutlastTheDepthsAndGoWithTheirFreeing) {
    Open();
    pick.valid = true;
    ASSERT_EQ(PlotPick(view, pick, 10, 10, 1.0f, 5), 1);
    FreePickDepths(view);
    EXPECT_EQ(view.depthBuffer.tiles, nullptr);
    EXPECT_EQ(PickIdAt(view, pick, 10, 10), 5);
    EXPECT_TRUE(pick.valid);
    // Nothing is plotted without depths.
    EXPECT_EQ(PlotPick(view, pick, 11, 10, 1.0f, 6), 0);
    FreePickIds(view, pick);
    EXPECT_FALSE(pick.valid);
    EXPECT_EQ(PickIdAt(view, pick, 10, 10), 0);
}

TEST_F(PickFixture, ANewBufferStartsWithoutTheOldIds) {
    Open();
    ASSERT_EQ(PlotPick(view, pick, 3, 3, 1.0f, 5), 1);
    FreePickDepths(view);
    ASSERT_TRUE(AllocPickBuffer(view, pick));
    EXPECT_EQ(PickIdAt(view, pick, 3, 3), 0);
}

TEST_F(PickFixture, ARectangleGrownPastTheTablesReachesNoTile) {
    Open();
    ASSERT_EQ(PlotPick(view, pick, 19, 11, 1.0f, 5), 1);
    // The window grew while the render pumped messages; the tables keep their old size.
    view.TakeClientRect(0, 0, 99, 99);
    EXPECT_EQ(PlotPick(view, pick, 60, 60, 1.0f, 6), 0);
    EXPECT_EQ(PlotPick(view, pick, 24, 4, 1.0f, 6), 0);
    EXPECT_EQ(PickIdAt(view, pick, 60, 60), 0);
    EXPECT_EQ(PickIdAt(view, pick, 19, 11), 5);
}

} // namespace
