#include "action/ActionEditState.h"

#include "choreography/ActionEntry.h"
#include "figure/Figure.h"
#include "figure/InverseKinematics.h"
#include "geometry/Segment.h"

#include <gtest/gtest.h>

namespace {

TEST(ActionEditStateTest, AStateTakesItsEntrysRangeAndTheFiguresIkRecords) {
    ActionEntry entry;
    entry.start = 3;
    entry.end = 40;
    auto* state = new ActionEditState(&entry, 7.0f);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(static_cast<void*>(state), static_cast<void*>(&state->currentFrame));
    EXPECT_EQ(state->currentFrame, 7.0f);
    EXPECT_EQ(state->renderStart, 3.0f);
    EXPECT_EQ(state->renderEnd, 40.0f);
    EXPECT_EQ(state->actionEntry, &entry);
    EXPECT_EQ(state->ik, nullptr);

    Segment root;
    root.baseMatrix = IdentityMatrix;
    root.scale = UnitScale;
    Figure figure(&root, String("C:\\figs\\man.fig"));
    ASSERT_TRUE(ComputeRestPose(&figure, state));
    ASSERT_NE(root.ikLink, nullptr);
    EXPECT_EQ(state->ik, figure.ikWork);
    // The records are the figure's: a state going leaves them to its other states.
    delete state;
    EXPECT_NE(root.ikLink, nullptr);
    FreeFigureIkRecords(&figure);
    EXPECT_EQ(root.ikLink, nullptr);
}

} // namespace
