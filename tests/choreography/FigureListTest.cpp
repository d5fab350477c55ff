#include "choreography/FigureList.h"

#include "action/ChannelSet.h"
#include "choreography/ActionEntry.h"
#include "figure/Figure.h"
#include "figure/SegmentTree.h"
#include "geometry/Segment.h"

#include <gtest/gtest.h>

namespace {

// Two scene figures: man, with the sub-figures arm (hand below it) and leg, and dog.
class FigureListTest : public ::testing::Test {
public:
    FigureListTest() {
        man.nextFigure = &dog;
        man.firstSubFigure = &arm;
        arm.nextFigure = &leg;
        arm.firstSubFigure = &hand;
        man.fileName = String("C:\\figs\\man.fig");
        dog.fileName = String("C:\\figs\\dog.fig");
        arm.fileName = String("C:\\figs\\arm\\arm.fig");
        leg.fileName = String("leg.fig");
        hand.fileName = String("hand.fig");
        man.root = &body;
        hand.root = &palm;
        palm.firstChild = &finger;
    }
    ~FigureListTest() override {
        for (Figure* f : {&man, &dog, &arm, &leg, &hand})
            FreeChannelSet(&f->channels, PoolFree);
    }

    Figure man, dog, arm, leg, hand;
    Segment body, palm, finger;
};

TEST_F(FigureListTest, FiguresAreNumberedDepthFirst) {
    const Figure* order[] = {&man, &arm, &hand, &leg, &dog};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(FigureIndexOf(&man, order[i]), i);
        EXPECT_EQ(FigureAtIndex(&man, i), order[i]);
    }
    Figure stranger;
    EXPECT_EQ(FigureIndexOf(&man, &stranger), -1);
    EXPECT_EQ(FigureIndexOf(&man, nullptr), -1);
    EXPECT_EQ(FigureAtIndex(&man, 5), nullptr);
    EXPECT_EQ(FigureAtIndex(&man, -1), nullptr);
}

TEST_F(FigureListTest, AChangeAnywhereBelowAFigureCountsAndClearingKeepsThePose) {
    EXPECT_FALSE(AnyFigureChanged(&man));
    EXPECT_FALSE(AnyFigureChanged(nullptr));

    const struct {
        const char* what;
        void (*change)(FigureListTest&);
    } cases[] = {
        {"the figure file", [](FigureListTest& t) { t.man.changeBits |= kFigureFileChanged; }},
        {"the attributes", [](FigureListTest& t) { t.dog.changeBits |= kFigureAttributesChanged; }},
        {"the skins of a sub-figure's sub-figure",
         [](FigureListTest& t) { t.hand.changeBits |= kFigureSkinChanged; }},
        {"a model deep in a sub-figure", [](FigureListTest& t) { t.finger.dirty |= kDirtyDecals; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*this);
        EXPECT_TRUE(AnyFigureChanged(&man));
        ClearFiguresChanged(&man);
        EXPECT_FALSE(AnyFigureChanged(&man));
    }

    // An action of the script, in its first row or in an overload row.
    ActionEntry walk;
    ActionEntry run;
    ActionEntry wave;
    walk.next = &run;
    walk.nextRow = &wave;
    man.actionScript = &walk;
    for (ActionEntry* changed : {&run, &wave}) {
        changed->flags = 0x20 | 0x1;
        EXPECT_TRUE(IsFigureChanged(&man));
        ClearFigureChanged(&man);
        EXPECT_EQ(changed->flags, 0x1);
    }
    man.actionScript = nullptr;

    // The stale pose alone is nothing to save, and clearing keeps it.
    man.changeBits = kFigureRepose | kFigureFileChanged;
    finger.dirty = kDirtyPatches | kDirtyModel | 2;
    ClearFigureChanged(&man);
    EXPECT_EQ(man.changeBits, kFigureRepose);
    EXPECT_EQ(finger.dirty, kDirtyPatches | 2u);
    EXPECT_FALSE(IsFigureChanged(&man));
}

TEST_F(FigureListTest, EveryFigureGetsAChannelSetNamedAfterItsFile) {
    ChannelSet* kept = CreateChannelSet("kept", 8, 1, nullptr);
    arm.channels = kept;
    ASSERT_TRUE(EnsureFigureChannelSets(&man));
    EXPECT_EQ(arm.channels, kept);
    for (Figure* f : {&man, &dog, &leg, &hand}) {
        ASSERT_NE(f->channels, nullptr);
        EXPECT_EQ(f->channels->kind, 1);
        EXPECT_EQ(f->channels->channelCount, 8);
    }
    EXPECT_STREQ(man.channels->name.CStr(), "man.fig");
    EXPECT_STREQ(hand.channels->name.CStr(), "hand.fig");
    EXPECT_TRUE(EnsureFigureChannelSets(nullptr));
}

} // namespace
