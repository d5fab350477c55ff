// The skeleton over a figure: its handles picked and drawn, shown and hidden on a black
// canvas, anchored and locked; and the nearest control point of a model under the mouse.

#include "action/Skeleton.h"

#include "action/ActionEditState.h"
#include "choreography/ActionEntry.h"
#include "figure/Figure.h"
#include "figure/InverseKinematics.h"
#include "geometry/Segment.h"
#include "geometry/ViewCanvas.h"
#include "tests/action/MotionTestSupport.h"
#include "tests/figure/PoseTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace test;

// A front view at one pixel a unit: the origin at (200, 100), y up.
class SkeletonTest : public ::testing::Test, protected StraightChain {
protected:
    SkeletonTest() {
        view.TakeClientRect(0, 0, 400, 300);
        view.centreY = 100;
        EXPECT_TRUE(ComputeRestPose(man.get(), state.get()));
    }

    IkWork& Ik() const { return *state->ik; }

    ActionEntry entry;
    std::unique_ptr<ActionEditState> state{new ActionEditState(&entry, 1.0f)};
    ViewState view;
};

TEST_F(SkeletonTest, TheNearestPickableHandleOfAVisibleBoneIsPicked) {
    // The root's joint starts the chain and cannot be picked; the arm's joint lies at 50.
    EXPECT_EQ(PickNearestHandle(Ik(), view, 200, 100), arm->ikLink->start) << "nearest pickable";
    EXPECT_EQ(PickNearestHandle(Ik(), view, 203, 148), arm->ikLink->start);
    EXPECT_EQ(PickNearestHandle(Ik(), view, 199, 251), hand->ikLink->end);
    // A hidden bone's handles are passed over.
    hand->displayMode |= kDisplayHidden;
    EXPECT_EQ(PickNearestHandle(Ik(), view, 199, 251), arm->ikLink->end);
    arm->displayMode |= kDisplayHidden;
    root->displayMode |= kDisplayHidden;
    EXPECT_EQ(PickNearestHandle(Ik(), view, 199, 251), nullptr);
}

TEST_F(SkeletonTest, HidingTheSkeletonErasesWhatShowingDrew) {
    MemoryCanvas canvas(400, 300);
    DrawSkeleton(Ik(), view, canvas, kSkeletonShow);
    EXPECT_EQ(canvas.At(200, 125), kHandleWhite) << "the bone";
    EXPECT_EQ(canvas.At(200, 150), kHandleWhite) << "a handle";
    EXPECT_GT(canvas.CountOtherThan(0), 150);
    // Moving a handle and hiding erases it where it was drawn.
    arm->ikLink->start->position.x += 40.0f;
    DrawSkeleton(Ik(), view, canvas, kSkeletonHide);
    EXPECT_EQ(canvas.CountOtherThan(0), 0);

    arm->ikLink->start->flags |= kHandleCurrent;
    hand->ikLink->end->flags |= kHandleLocked;
    DrawSkeleton(Ik(), view, canvas, kSkeletonShow);
    EXPECT_EQ(canvas.At(240, 150), kHandleGreen) << "the current handle";
    EXPECT_EQ(canvas.At(200, 250), kHandleRed) << "a locked handle";
    // The chain of the current handle alone.
    Ik().draggedHandle = arm->ikLink->start;
    DrawChain(Ik(), view, canvas, kSkeletonHide);
    EXPECT_EQ(canvas.At(240, 150), 0u);
}

TEST_F(SkeletonTest, AnchoringMarksTheChainAndLockingHandsItsUpperPartToTheParent) {
    ASSERT_TRUE(ToggleAnchor(arm));
    EXPECT_NE(arm->ikLink->end->flags & kHandleAnchored, 0);
    EXPECT_NE(root->ikLink->flags & kLinkChainAnchored, 0);
    ASSERT_TRUE(ToggleAnchor(arm));
    EXPECT_EQ(root->ikLink->flags & kLinkChainAnchored, 0);

    EXPECT_FALSE(ToggleLock(root)) << "the root has no parent bone";
    IkHandle* tip = hand->ikLink->end;
    ASSERT_TRUE(ToggleLock(hand));
    EXPECT_NE(tip->flags & kHandleLocked, 0);
    EXPECT_EQ(arm->ikLink->end->segment, arm) << "the chain above the lock drives from the arm";
    ASSERT_TRUE(ToggleLock(hand));
    EXPECT_EQ(tip->flags & kHandleLocked, 0);
    EXPECT_EQ(arm->ikLink->end->segment, root);

    LockAllHandles(Ik(), true);
    EXPECT_NE(tip->flags & kHandleLocked, 0);
    EXPECT_NE(arm->ikLink->end->flags & kHandleLocked, 0);
    LockAllHandles(Ik(), false);
    EXPECT_EQ(tip->flags & kHandleLocked, 0);

    Ik().draggedHandle = tip;
    tip->flags |= kHandleCurrent | kHandleKeptCurrent;
    ReleaseCurrentHandle(Ik());
    EXPECT_EQ(Ik().draggedHandle, nullptr);
    EXPECT_EQ(tip->flags & (kHandleCurrent | kHandleKeptCurrent), 0);
}

class NearestPointTest : public MotionTest {};

TEST_F(NearestPointTest, TheNearestVisiblePointOfTheDisplayCopyIsPicked) {
    ModelSegment model;
    model.Add({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 1);
    model.Finish();
    ViewState view;
    ControlPoint* base = nullptr;
    ControlPoint* display = nullptr;
    ASSERT_TRUE(PickNearestPoint(view, *model.get(), 9.0f, 1.0f, &base, &display));
    EXPECT_EQ(base, model.Base(2));
    EXPECT_EQ(display, model.Display(2));
    model.Base(2)->flags |= kHidden;
    ASSERT_TRUE(PickNearestPoint(view, *model.get(), 9.0f, 1.0f, &base, &display));
    EXPECT_NE(base, model.Base(2));
    // In perspective a point behind the eye is passed over.
    view.focalLength = 100.0f;
    view.eyeDistance = -500.0f;
    EXPECT_FALSE(PickNearestPoint(view, *model.get(), 9.0f, 1.0f, &base, &display));
}

} // namespace
