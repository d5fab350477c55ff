// The colour tool on a grid of four patches: choosing the current group, giving the selected
// patches its colour, and taking colours away.

#include "action/Selection.h"
#include "geometry/Patch.h"
#include "geometry/PatchFinder.h"
#include "sculpt/ColorList.h"
#include "tests/sculpt/EditTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace {

using namespace test;

using Key = std::array<std::int32_t, 4>;

// Rows 1-2-3, 4-5-6, 7-8-9 and columns 10-11-12, 13-14-15, 16-17-18 ten units apart, each
// column point attached below the row point it crosses: four quadrilaterals, whose keys hold
// the row points' ids.
class ColorToolTest : public ::testing::Test {
protected:
    // With r the row and c the column, the row point is 3r + c + 1 and the column point on it 3c +
    // r + 10. For r = 1 and c = 2 these are 6 and 17, both at (20, 10). The points are attached
    // before the segment is opened and its patches are built.
    void SetUp() override {
        for (int r = 0; r < 3; ++r)
            s.Add({{0, 10.0f * r, 0}, {10, 10.0f * r, 0}, {20, 10.0f * r, 0}}, false, 3 * r + 1);
        for (int c = 0; c < 3; ++c)
            s.Add({{10.0f * c, 0, 0}, {10.0f * c, 10, 0}, {10.0f * c, 20, 0}}, false, 3 * c + 10);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Attach(s.Point(3 * r + c + 1), s.Point(3 * c + r + 10));
        s.Open();
        ASSERT_TRUE(BuildPatches(&s.segment));
        ASSERT_EQ(s.segment.patchCount, 4);
        red = AddGroup("red");
        blue = AddGroup("blue");
    }
    void TearDown() override {
        FreeSegmentPatches(&s.segment);
        FreeColorList(&s.segment.colorGroups);
    }

    // Appends at the end by walking the link pointers, so an empty list needs no special case. Red
    // therefore has index 0 and blue index 1.
    ColorGroup* AddGroup(const char* name) {
        auto* g = new ColorGroup;
        g->name = String(name);
        ColorGroup** link = &s.segment.colorGroups;
        while (*link != nullptr)
            link = &(*link)->next;
        *link = g;
        return g;
    }

    // The patch whose corners are the row points of the quad with this lowest row point.
    static std::set<std::int32_t> Quad(std::int32_t first) {
        // For 1 this is {1, 2, 4, 5}. Just 1, 2, 4 and 5 start a quad, because 3 is the end of its
        // row.
        return {first, first + 1, first + 3, first + 4};
    }
    // The row and column points of the quad, selected.
    void SelectQuad(std::int32_t first) {
        // Adds to what is already selected. The id is split into row and column to find the column
        // point attached there: 5 is row 1, column 1, and brings in 14.
        std::vector<std::int32_t> ids;
        for (std::int32_t id : Quad(first)) {
            const int r = (id - 1) / 3;
            const int c = (id - 1) % 3;
            ids.push_back(id);
            ids.push_back(3 * c + r + 10);
        }
        s.Select(ids);
    }
    // A key becomes a set, so the corner a patch starts from doesn't matter, while the order of
    // the keys in the group still does.
    static std::vector<std::set<std::int32_t>> Patches(const ColorGroup* g) {
        std::vector<std::set<std::int32_t>> keys;
        for (int i = 0; i < g->keyCount; ++i)
            keys.push_back({g->keys[i][0], g->keys[i][1], g->keys[i][2], g->keys[i][3]});
        return keys;
    }
    // Makes the group current and colours the selection with it; null stands for no current group.
    bool Apply(ColorGroup* group) {
        s.State().currentColorGroup = group;
        EditContext c = s.Context();
        return ApplyColorToSelection(c);
    }

    EditSegment s;
    ColorGroup* red = nullptr;
    ColorGroup* blue = nullptr;
};

TEST_F(ColorToolTest, AnIndexChoosesTheCurrentGroup) {
    SelectColorGroupByIndex(s.segment, s.State(), 1);
    EXPECT_EQ(s.State().currentColorGroup, blue);
    EXPECT_EQ(CurrentColorGroupIndex(s.segment, s.State()), 1);
    // There are two groups, so index 2 is past the end and clears the choice. The index read back
    // is then 0, the same as for the first group.
    SelectColorGroupByIndex(s.segment, s.State(), 2);
    EXPECT_EQ(s.State().currentColorGroup, nullptr);
    EXPECT_EQ(CurrentColorGroupIndex(s.segment, s.State()), 0);
}

TEST_F(ColorToolTest, OnlyPatchesWithEveryCornerSelectedAreCollected) {
    SelectQuad(1);
    // Quad 2 now has its corners 2, 5 and 6 selected, but in place of 3 just the column point 16
    // that lies on it. That is not enough to collect it.
    s.Select({6, 16});
    ASSERT_TRUE(CollectSelectedPatchKeys(s.segment, *red));
    EXPECT_EQ(Patches(red), (std::vector<std::set<std::int32_t>>{Quad(1)}));
}

TEST_F(ColorToolTest, ApplyingTwiceAddsNoKeyTwiceAndEmptiesTheSelection) {
    SelectQuad(1);
    SelectQuad(2);
    ASSERT_TRUE(Apply(red));
    EXPECT_TRUE(s.State().selection.Empty());
    EXPECT_TRUE(s.feedback.Has("EraseSelectionMarkers"));
    EXPECT_NE(s.segment.dirty & kDirtyColors, 0u);
    // The first Apply emptied the selection, so quads 1 and 2 are selected again. Together with
    // quad 4 that covers points 1 to 8, and quad 5 stays out for want of 9.
    SelectQuad(1);
    SelectQuad(2);
    SelectQuad(4);
    ASSERT_TRUE(Apply(red));
    EXPECT_EQ(Patches(red), (std::vector<std::set<std::int32_t>>{Quad(1), Quad(2), Quad(4)}));
}

TEST_F(ColorToolTest, APatchMovesFromOneGroupToAnother) {
    // Quads 1 and 5 share point 5 alone. Points 3 and 7 remain unselected, so the two quads
    // between them are not coloured along with these.
    SelectQuad(1);
    SelectQuad(5);
    ASSERT_TRUE(Apply(red));
    SelectQuad(5);
    ASSERT_TRUE(Apply(blue));
    EXPECT_EQ(Patches(red), (std::vector<std::set<std::int32_t>>{Quad(1)}));
    EXPECT_EQ(Patches(blue), (std::vector<std::set<std::int32_t>>{Quad(5)}));
    // The patches are coloured again from the groups when they are next found.
    for (std::size_t i = 0; i < s.segment.patchCount; ++i)
        EXPECT_EQ(PatchAt(s.segment.patches, i)->material, nullptr);
}

TEST_F(ColorToolTest, RemovingLeavesThePatchInNoGroup) {
    SelectQuad(1);
    SelectQuad(2);
    ASSERT_TRUE(Apply(red));
    SelectQuad(4);
    ASSERT_TRUE(Apply(blue));
    // These two quads leave out points 1 and 9, so quads 1 and 5 are not complete and red keeps
    // its key for quad 1.
    SelectQuad(2);
    SelectQuad(4);
    // Building the groups has already reported changes. Clearing them here means that what is
    // checked below comes from the removal.
    s.feedback.Clear();
    EditContext c = s.Context();
    ASSERT_TRUE(RemoveColorFromSelection(c));
    EXPECT_EQ(Patches(red), (std::vector<std::set<std::int32_t>>{Quad(1)}));
    EXPECT_TRUE(Patches(blue).empty());
    // A group that loses its last key gives up the key array as well, but stays in the list.
    EXPECT_EQ(blue->keys, nullptr);
    EXPECT_TRUE(s.feedback.Modified());
    EXPECT_TRUE(s.State().selection.Empty());
}

TEST_F(ColorToolTest, AGroupWhoseCountWouldOverflowTakesNoMoreKeys) {
    const std::int16_t full = 32767;
    red->keys = static_cast<std::int32_t(*)[4]>(PoolAllocMaterial(full * sizeof(Key)));
    ASSERT_NE(red->keys, nullptr);
    // The filler ids start at 1000, well above the ids on the grid, so quad 1 can't be taken for a
    // key the group already has.
    for (int i = 0; i < full; ++i)
        for (int k = 0; k < 4; ++k)
            red->keys[i][k] = 1000 + i;
    red->keyCount = full;
    SelectQuad(1);
    // One more key would take the 16-bit count from 32767 to -32768, so the call fails and leaves
    // the group as it was.
    EXPECT_FALSE(CollectSelectedPatchKeys(s.segment, *red));
    EXPECT_EQ(red->keyCount, full) << "not wrapped to a negative count";
}

TEST_F(ColorToolTest, NoCurrentGroupOnlyEmptiesTheSelection) {
    SelectQuad(1);
    ASSERT_TRUE(Apply(nullptr));
    EXPECT_TRUE(s.State().selection.Empty());
    EXPECT_EQ(red->keyCount, 0);
    // With no group to colour there is success but no change, so the colours are not marked as
    // needing to be saved or found again.
    EXPECT_EQ(s.segment.dirty & kDirtyColors, 0u);
}

TEST_F(ColorToolTest, WhenMemoryRunsOutNoGroupLosesAKeyItKeeps) {
    bool done = false;
    // Each round repeats the same move with 16 bytes more to spend, so that the memory runs out at
    // one allocation after another until the move succeeds. The last round allowed has 6384 bytes.
    for (int step = 0; step < 400 && !done; ++step) {
        // A failed round may leave the groups half changed, so they are built again. The red and
        // blue pointers are renewed with them, since the old ones are freed here.
        FreeColorList(&s.segment.colorGroups);
        red = AddGroup("red");
        blue = AddGroup("blue");
        SelectQuad(1);
        SelectQuad(2);
        SelectQuad(4);
        // Colouring blue happens before the budget starts, so that just the move to red can run
        // short.
        ASSERT_TRUE(Apply(blue));
        SelectQuad(2);
        s.State().currentColorGroup = red;
        {
            // The budget lasts until the end of this block, and the checks and the next round's
            // set-up run without it.
            PoolBudget budget(static_cast<std::size_t>(step) * 16);
            EditContext c = s.Context();
            done = ApplyColorToSelection(c);
        }
        // Every patch blue had and the colour did not move still has its colour.
        const auto reds = Patches(red);
        const auto blues = Patches(blue);
        for (const std::int32_t first : {1, 4}) {
            const bool inBlue = std::find(blues.begin(), blues.end(), Quad(first)) != blues.end();
            EXPECT_TRUE(inBlue) << step;
        }
        const bool movedToRed = std::find(reds.begin(), reds.end(), Quad(2)) != reds.end();
        const bool stillBlue = std::find(blues.begin(), blues.end(), Quad(2)) != blues.end();
        // After a failure quad 2 may be in either group or in both, but it must not have vanished
        // from the two. After success it is in red alone.
        EXPECT_TRUE(movedToRed || stillBlue) << step;
        if (done) {
            EXPECT_TRUE(movedToRed && !stillBlue);
        }
        // An Apply that failed may leave the points selected, and they would add to the next
        // round's selection.
        ClearPointSelection(&s.State().selection);
    }
    EXPECT_TRUE(done);
}

} // namespace
