// Deleting the keys at a frame and shifting the keys behind a frame, on one set and over a
// branch of a figure.

#include "action/KeyOperations.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/Muscles.h"
#include "action/Selection.h"
#include "figure/Figure.h"
#include "geometry/Segment.h"
#include "tests/action/ChannelTestSupport.h"
#include "tests/action/MotionTestSupport.h"
#include "tests/figure/FigureTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using namespace test;

// A skeletal set whose channel 0 holds keys at the frames with values 10 x frame.
ChannelSet* SetWithKeys(std::initializer_list<int> frames) {
    // The caller owns the set and has to free it, through OwnedSet or FreeChannelSet.
    ChannelSet* set = CreateChannelSet("arm.seg", kSkeletalChannelCount, kChannelKindSkeletal,
                                       SkeletalDefaults);
    for (const int f : frames)
        EXPECT_TRUE(SetChannelKey(set, 0, static_cast<float>(f), 10.0f * static_cast<float>(f)));
    return set;
}

// Turns the stored x back into frame numbers by adding one, in list order.
std::vector<int> KeyFrames(const ChannelSet* set, int channel = 0) {
    std::vector<int> frames;
    for (const auto& [x, y] : Keys(set, channel))
        frames.push_back(static_cast<int>(x) + 1);
    return frames;
}

TEST(KeyOperationsTest, DeletingAtAFrameDropsItsKeyAndAtFrameOneResetsOrEmpties) {
    OwnedSet set(SetWithKeys({1, 10}));
    DeleteKeysAtFrame(set.get(), 10, PoolFreeGeometry);
    EXPECT_EQ(KeyFrames(set.get()), std::vector<int>({1}));

    OwnedSet two(SetWithKeys({1, 10}));
    DeleteKeysAtFrame(two.get(), 1, PoolFreeGeometry);
    // With another key behind it, the key at frame 1 cannot go: its value of 10 is reset instead.
    ASSERT_EQ(KeyFrames(two.get()), std::vector<int>({1, 10}));
    EXPECT_EQ(Keys(two.get(), 0)[0].second, SkeletalDefaults[0]) << "the default, the key stays";

    OwnedSet one(SetWithKeys({1}));
    DeleteKeysAtFrame(one.get(), 1, PoolFreeGeometry);
    // The key at frame 1 was the last one, so the channel is emptied.
    EXPECT_EQ(one->channels[0].firstKey, nullptr);

    // A channel without a key at the frame is left alone.
    OwnedSet other(SetWithKeys({1, 5}));
    DeleteKeysAtFrame(other.get(), 7, PoolFreeGeometry);
    EXPECT_EQ(KeyFrames(other.get()), std::vector<int>({1, 5}));
}

struct ShiftCase {
    std::initializer_list<int> keys;
    std::int16_t frame;
    // Positive counts open a gap after the frame, negative ones close it.
    std::int16_t count;
    std::vector<int> expected;
};

TEST(KeyOperationsTest, ShiftingMovesTheKeysAfterTheFrameAndDropsThoseItClosesOver) {
    // A key after the frame moves by the count and survives if it is still after the frame. For
    // frame 4 and count -3, 5 would become 2 and is dropped, while 10 becomes 7 and stays.
    const ShiftCase cases[] = {
        {{1, 5, 10}, 5, 3, {1, 5, 13}},   // insert at a key: the key stays
        {{1, 5, 10}, 4, 3, {1, 8, 13}},   // insert before it: it moves
        {{1, 5, 10}, 4, -3, {1, 7}},      // 5 lands on 2, not after 4
        {{1, 5, 10}, 4, -6, {1}},         // 10 lands on 4 as well
        {{1, 5, 10}, 10, 5, {1, 5, 10}},  // nothing after the frame
        {{1, 5, 10}, 1, 2, {1, 7, 12}},   // the frame-1 key never moves
    };
    for (const ShiftCase& c : cases) {
        OwnedSet set(SetWithKeys(c.keys));
        ShiftKeys(set.get(), c.frame, c.count);
        EXPECT_EQ(KeyFrames(set.get()), c.expected) << "at " << c.frame << " by " << c.count;
        // The values travel with their keys.
        for (const auto& [x, y] : Keys(set.get(), 0)) {
            if (x > 0.0f) {
                EXPECT_NE(y, 0.0f);
            }
        }
    }
}

TEST(KeyOperationsTest, TheBranchWalksCoverTheSegmentItsBranchAndSkipSetsNotPresent) {
    // The root has two children, arm and leg, and the hand hangs below the arm.
    OwnedFigure man;
    Segment* root = man.Add("root.seg");
    Segment* arm = man.Add("arm.seg", root);
    Segment* hand = man.Add("hand.seg", arm);
    Segment* leg = man.Add("leg.seg", root);
    ChannelSet* sets[4] = {SetWithKeys({1, 5, 10}), SetWithKeys({1, 5, 10}),
                           SetWithKeys({1, 5, 10}), SetWithKeys({1, 5, 10})};
    Segment* segments[4] = {root, arm, hand, leg};
    // The slots point into the local array, so they have to be cleared before the array and the
    // figure go away.
    for (int i = 0; i < 4; ++i)
        segments[i]->skeletalSlot = &sets[i];
    // An arm set that is not present is passed over, and its child is still reached.
    sets[1]->type = 0;

    ShiftBranchKeys(arm, 4, 3, true);
    EXPECT_EQ(KeyFrames(sets[2]), std::vector<int>({1, 8, 13})) << "the hand below the arm";
    EXPECT_EQ(KeyFrames(sets[1]), std::vector<int>({1, 5, 10}));
    EXPECT_EQ(KeyFrames(sets[3]), std::vector<int>({1, 5, 10})) << "the arm's sibling stays";
    EXPECT_EQ(KeyFrames(sets[0]), std::vector<int>({1, 5, 10}));

    // The root and the leg lose their key at frame 5. The hand has none there any more, since the
    // shift took it to frame 8.
    DeleteBranchKeysAtFrame(root, 5, PoolFreeGeometry, true);
    EXPECT_EQ(KeyFrames(sets[0]), std::vector<int>({1, 10}));
    EXPECT_EQ(KeyFrames(sets[3]), std::vector<int>({1, 10}));
    EXPECT_EQ(KeyFrames(sets[2]), std::vector<int>({1, 8, 13}));

    // The mark is put back first, so the set is freed in the state in which it was made.
    sets[1]->type = kChannelSetPresent;
    // Taken by reference, so that FreeChannelSet gets the address of the array element and not of
    // a copy.
    for (ChannelSet*& set : sets)
        FreeChannelSet(&set, PoolFree);
    for (Segment* s : segments)
        s->skeletalSlot = nullptr;
}

class MuscleKeysTest : public MotionTest {};

TEST_F(MuscleKeysTest, OnlyTheSelectedPointsMusclesLoseTheirKeys) {
    ModelSegment model;
    model.Add({{0, 0, 0}, {10, 0, 0}}, 1);
    model.Finish();
    Entry("C:\\act\\wave.act", entry);
    // Both points get the same keys, so a difference afterwards can come from the selection alone.
    // Keying at frame 5 also keys frame 1, which makes two keys per channel.
    for (const std::int32_t id : {1, 2}) {
        ASSERT_TRUE(SetMuscleTranslateKey(model.get(), 0, model.Base(id), 4.0f, 5.0f, 0.0f, &entry));
        ASSERT_TRUE(SetMuscleBiasKey(model.get(), 0, model.Base(id), 7.0f, 5.0f, 0.0f, &entry));
    }
    SelectionList selection;
    ASSERT_TRUE(SelectPoint(&selection, model.Base(1), model.Display(1)));
    DeleteMuscleKeysAtFrame(model.get(), 5, PoolFreeGeometry, selection);
    const MuscleRecord* records = model->muscles->record->records;
    for (const MuscleRecord* r = records; r != nullptr; r = r->next) {
        // Point 1 is selected and keeps just its key at frame 1; point 2 keeps both.
        const std::size_t expected = r->pointId == 1 ? 1u : 2u;
        EXPECT_EQ(Keys(r->translate, 0).size(), expected) << r->pointId;
        EXPECT_EQ(Keys(r->bias, 0).size(), expected) << r->pointId;
    }
    ClearPointSelection(&selection);
}

} // namespace
