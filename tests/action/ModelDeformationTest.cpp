// When a muscle or spine window makes its display copy again before drawing, and when it
// loads its action into the figure first.

#include "action/ModelDeformation.h"

#include "action/ActionEditState.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "base/ViewState.h"
#include "figure/Figure.h"
#include "sculpt/EditState.h"
#include "tests/action/ChannelTestSupport.h"
#include "tests/action/MotionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using test::ExpectNear;

class UpdateDeformedModelTest : public test::MotionTest {
protected:
    void SetUp() override {
        model.Add({{0, 0, 0}, {0, 10, 0}}, 1);
        model.Finish();
        Entry("C:\\acts\\bend.act", entry);
        // Point 2 moves 5 along x at frame 3; the spine's first point doubles the y scale.
        ASSERT_TRUE(SetMuscleTranslateKey(model.get(), 0, model.Base(2), 5.0f, 3.0f, 0.0f, &entry));
        model->spineSpline = *model->baseSplines;
        ASSERT_TRUE(BuildSpineChain(model->spineSpline->first, &model->spineChain));
        ASSERT_TRUE(BindSegmentSpine(model.get(), &entry));
        *model->spineChain->slot =
            CreateChannelSet("spine", kSpineChannelCount, kChannelKindSpine, SpineDefaults);
        ASSERT_TRUE(SetChannelKey(*model->spineChain->slot, 4, 1.0f, 200.0f));
        AttachPointsToSpine(*model->baseSplines, model->displaySplines, model->spineChain);
        edit.topFigure = &figure;
        figure.boundActionState = &state;
    }

    // Moves the display point away, so that a rebuild shows.
    void Spoil() const { *model.Display(2)->position = {99, 99, 99}; }
    bool Rebuilt() const { return model.Display(2)->position->x != 99.0f; }

    test::ModelSegment model;
    Figure figure;
    SculptEditState edit;
    ActionEditState state{&entry, 3.0f};
};

TEST_F(UpdateDeformedModelTest, EachConditionRebuildsTheDisplayCopy) {
    const struct {
        const char* what;
        bool force;
        std::uint32_t dirty;
        std::uint8_t flags2;
        std::uint32_t editFlags;
        std::uint16_t displayFlags;
        bool rebuilt;
    } cases[] = {
        {"current", false, 0, kMusclesApplied, 0, 0, false},
        {"current with the spine", false, 0, kMusclesApplied | kSpineApplied, 0, kModeDeformSpine,
         false},
        {"forced", true, 0, kMusclesApplied, 0, 0, true},
        {"display stale", false, kDirtyDisplayStale, kMusclesApplied, 0, 0, true},
        {"muscles not shown", false, 0, 0, 0, 0, true},
        {"spine shown, not asked", false, 0, kMusclesApplied | kSpineApplied, 0, 0, true},
        {"spine asked, not shown", false, 0, kMusclesApplied, 0, kModeDeformSpine, true},
        {"edit state asks", false, 0, kMusclesApplied, DISPLAY_FLATTENED, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model->dirty = c.dirty;
        model->flags2 = c.flags2;
        edit.editFlags = c.editFlags;
        Spoil();
        EXPECT_FALSE(UpdateDeformedModel(*model.get(), edit, state, c.displayFlags, c.force));
        EXPECT_FLOAT_EQ(CurrentFrame, 3.0f);
        EXPECT_EQ(Rebuilt(), c.rebuilt);
        if (!c.rebuilt)
            continue;
        EXPECT_EQ(model->dirty & kDirtyDisplayStale, 0u);
        EXPECT_EQ(edit.editFlags & DISPLAY_FLATTENED, 0u);
        EXPECT_EQ(model->flags2 & kMusclesApplied, kMusclesApplied);
        const bool spine = (c.displayFlags & kModeDeformSpine) != 0;
        EXPECT_EQ((model->flags2 & kSpineApplied) != 0, spine);
        // The muscles always, the spine's doubled y only when asked.
        ExpectNear(*model.Display(2)->position, {5, spine ? 20.0f : 10.0f, 0}, 1e-4f);
    }
}

TEST_F(UpdateDeformedModelTest, SwitchingToTheSpineViewAndBackRebuildsEachTime) {
    model->flags2 = 0;
    UpdateDeformedModel(*model.get(), edit, state, 0, false);
    for (const std::uint16_t flags :
         {kModeDeformSpine, kModeDeformSpine, std::uint16_t{0}, std::uint16_t{0}}) {
        const bool switched = ((model->flags2 & kSpineApplied) != 0) != (flags != 0);
        Spoil();
        UpdateDeformedModel(*model.get(), edit, state, flags, false);
        EXPECT_EQ(Rebuilt(), switched) << flags;
    }
}

TEST_F(UpdateDeformedModelTest, AnotherStateOrTheReloadWordLoadsTheActionAgain) {
    ActionEditState other(&entry, 1.0f);
    for (const bool byWord : {false, true}) {
        SCOPED_TRACE(byWord ? "the reload word" : "another state");
        model->flags2 = kMusclesApplied;
        figure.boundActionState = byWord ? &state : &other;
        figure.rebindRequest = byWord ? 1 : 0;
        entry.flags = 0;
        Spoil();
        EXPECT_TRUE(UpdateDeformedModel(*model.get(), edit, state, 0, false));
        EXPECT_TRUE(Rebuilt());
        EXPECT_EQ(figure.boundActionState, &state);
        EXPECT_EQ(figure.rebindRequest, 0);
        EXPECT_EQ(entry.flags & kActionLoaded, kActionLoaded);
        // Loaded now: the next drawing keeps the copy.
        Spoil();
        EXPECT_FALSE(UpdateDeformedModel(*model.get(), edit, state, 0, false));
        EXPECT_FALSE(Rebuilt());
    }
}

} // namespace
