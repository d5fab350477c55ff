#include "figure/InverseKinematics.h"

#include "action/ActionEditState.h"
#include "choreography/ActionEntry.h"
#include "figure/SegmentEdit.h"
#include "tests/base/FileTestSupport.h"
#include "tests/figure/PoseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using namespace test;

int CountHandles(const IkWork& work) {
    int n = 0;
    for (const IkHandle* h = work.handles; h != nullptr; h = h->next)
        ++n;
    return n;
}

int CountLinks(const IkWork& work) {
    int n = 0;
    for (const IkLink* l = work.links; l != nullptr; l = l->next)
        ++n;
    return n;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float Distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class IkTest : public ::testing::Test, protected StraightChain {
protected:
    IkWork& Ik() const { return *state->ik; }
    IkHandle* Joint(const Segment* s) const { return s->ikLink->start; }
    IkHandle* Tip(const Segment* s) const { return s->ikLink->end; }

    // Holds the chain at its root and pulls the handle towards the target.
    void Pull(IkHandle* handle, const Vector3& target) const {
        Ik().draggedHandle = Joint(root);
        Ik().pulledHandle = handle;
        Ik().target.position = target;
    }

    ActionEntry entry;
    std::unique_ptr<ActionEditState> state{new ActionEditState(&entry, 1.0f)};
};

TEST_F(IkTest, TheRestPosePlacesHandlesAtJointsAndTipsWithTheSolverDefaults) {
    ASSERT_TRUE(ComputeRestPose(man.get(), state.get()));
    const IkWork& ik = Ik();
    EXPECT_EQ(ik.active, 0);
    EXPECT_EQ(ik.handleWeight, 1.0f);
    EXPECT_EQ(ik.linkStiffness, 10.0f);
    EXPECT_EQ(ik.linkDamping, 10.0f);
    EXPECT_EQ(ik.step, 0.03f);
    EXPECT_EQ(ik.drag, 1.2f);
    EXPECT_EQ(ik.draggedHandle, nullptr);
    EXPECT_EQ(ik.target.weight, 1.0f);
    EXPECT_EQ(ik.target.flags, kHandleLocked);
    EXPECT_EQ(ik.target.link, &ik.targetSpring);
    EXPECT_EQ(ik.targetPointer, &ik.target);
    EXPECT_EQ(ik.targetSpring.stiffness, 20.0f);
    EXPECT_EQ(ik.targetSpring.damping, 20.0f);
    EXPECT_EQ(ik.targetSpring.length, 0.0f);

    // One chain: each bone's tip is the next bone's joint.
    EXPECT_EQ(CountHandles(ik), 4);
    EXPECT_EQ(CountLinks(ik), 3);
    EXPECT_EQ(Tip(root), Joint(arm));
    EXPECT_EQ(Tip(arm), Joint(hand));
    EXPECT_EQ(root->ikLink->nextInChain, arm->ikLink);
    EXPECT_EQ(arm->ikLink->nextInChain, hand->ikLink);
    EXPECT_EQ(hand->ikLink->nextInChain, nullptr);
    EXPECT_EQ(arm->ikLink->parentSegment, root);
    EXPECT_EQ(Joint(root)->flags, kHandleChainStart);
    const float depth[] = {0, -50, -100, -150};
    const IkHandle* handles[] = {Joint(root), Joint(arm), Joint(hand), Tip(hand)};
    for (int i = 0; i < 4; ++i) {
        ExpectNear(handles[i]->position, Vector3{0, depth[i], 0}, 1e-4f);
        EXPECT_EQ(handles[i]->segment, root);
        EXPECT_EQ(handles[i]->weight, 1.0f);
    }
    for (const Segment* s : {root, arm, hand}) {
        EXPECT_EQ(s->ikLink->segment, s);
        EXPECT_NEAR(s->ikLink->length, 50.0f, 1e-4f);
        EXPECT_EQ(s->ikLink->flags, 0);
        EXPECT_EQ(s->ikLink->stiffness, 10.0f);
    }
    EXPECT_EQ(CountChainJoints(ik), 0);
    Ik().draggedHandle = Joint(root);
    EXPECT_EQ(CountChainJoints(ik), 4);
}

TEST_F(IkTest, AChildOffTheBonesAxisStartsAChainOfItsOwn) {
    arm->position = Vector3{30, -20, 0};
    Segment* tail = AddBone(man, "tail.seg", root, Vector3{0, 50, 0});
    ASSERT_TRUE(ComputeRestPose(man.get(), state.get()));
    // The root's bone ends at its own tip; the arm and the tail each start a chain.
    EXPECT_EQ(root->ikLink->flags & kLinkLast, kLinkLast);
    EXPECT_NE(Tip(root), Joint(arm));
    ExpectNear(Tip(root)->position, Vector3{0, -50, 0}, 1e-4f);
    for (const Segment* s : {arm, tail}) {
        EXPECT_EQ(Joint(s)->flags & kHandleChainStart, kHandleChainStart);
        EXPECT_EQ(Joint(s)->link, s->ikLink);
    }
    for (const IkHandle* h : {Joint(arm), Tip(arm), Tip(hand)})
        EXPECT_EQ(h->segment, arm);
    EXPECT_EQ(Joint(tail)->segment, tail);
    EXPECT_EQ(Tip(root)->segment, root);
    EXPECT_EQ(CountHandles(Ik()), 7);

    // A child straight above the joint keeps the chain, and the bone points up.
    OwnedFigure up;
    Segment* base = AddBone(up, "base.seg", nullptr, ZeroVector);
    Segment* top = AddBone(up, "top.seg", base, Vector3{0, 50, 0});
    ActionEditState upState(&entry, 1.0f);
    ASSERT_TRUE(ComputeRestPose(up.get(), &upState));
    EXPECT_EQ(base->ikLink->flags, kLinkPointsUp);
    EXPECT_EQ(base->ikLink->nextInChain, top->ikLink);
}

TEST_F(IkTest, TheTipOfABoneLiesOnItsAxis) {
    // Without a COG latitude: the bound of larger size along y, the upper one on a tie.
    root->boundsMin = Vector3{-80, -30, -5};
    root->boundsMax = Vector3{5, 20, 5};
    ExpectNear(BoneTip(root), Vector3{0, -30, 0}, 0.0f);
    root->boundsMin.y = -20;
    ExpectNear(BoneTip(root), Vector3{0, 20, 0}, 0.0f);
    // With one, the farthest bound on any axis, signed by where the base turns it: here z
    // turns into -y.
    root->cogRotation.x = 90.0f;
    MatrixFromEuler2(root->baseMatrix, ZeroVector, root->cogRotation);
    root->boundsMin = Vector3{-5, -20, -90};
    root->boundsMax = Vector3{5, 20, 5};
    ExpectNear(BoneTip(root), Vector3{0, 90, 0}, 0.0f);
    root->boundsMin.z = -5;
    root->boundsMax.z = 90;
    ExpectNear(BoneTip(root), Vector3{0, -90, 0}, 0.0f);
}

TEST_F(IkTest, APullMovesTheChainTowardsTheTargetAndKeepsItsRoot) {
    ASSERT_TRUE(ComputeRestPose(man.get(), state.get()));
    const Vector3 target{60, -100, 0};
    Pull(Tip(hand), target);
    const float before = Distance(Tip(hand)->position, target);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(SolveIk(Ik()), 1);
    EXPECT_EQ(Ik().jointCount, 4);
    EXPECT_EQ(Ik().linkCount, 3);
    EXPECT_LT(Distance(Tip(hand)->position, target), before / 2);
    ExpectNear(Joint(root)->position, ZeroVector, 0.0f);
    // The bones keep roughly their lengths.
    EXPECT_LT(ChainError(Ik()), 15.0f);
    for (const IkHandle* h : {Joint(arm), Joint(hand), Tip(hand)})
        EXPECT_TRUE(Finite(h->position));
}

TEST_F(IkTest, RelaxationGivesTheBonesTheirLengthsBackOrStopsAtFiftySteps) {
    ASSERT_TRUE(ComputeRestPose(man.get(), state.get()));
    Pull(Tip(hand), ZeroVector);
    Tip(hand)->position.y -= 30.0f;
    Joint(hand)->position.x += 20.0f;
    ASSERT_GT(ChainError(Ik()), 15.0f);
    const int steps = SolveIkIterated(Ik());
    EXPECT_EQ(Ik().pulledHandle, nullptr);
    EXPECT_GE(steps, 1);
    EXPECT_LT(steps, kMaxRelaxationSteps);
    EXPECT_LE(ChainError(Ik()), 15.0f);

    // A tip anchored out of reach keeps the error large.
    Tip(hand)->flags |= kHandleAnchored;
    Tip(hand)->position = Vector3{0, -300, 0};
    EXPECT_EQ(SolveIkIterated(Ik()), kMaxRelaxationSteps);
    EXPECT_GT(ChainError(Ik()), 15.0f);
    ExpectNear(Tip(hand)->position, Vector3{0, -300, 0}, 0.0f);
}

TEST_F(IkTest, AnAnchoredHandleKeepsItsPlace) {
    ASSERT_TRUE(ComputeRestPose(man.get(), state.get()));
    Tip(arm)->flags |= kHandleAnchored;
    Pull(Tip(hand), Vector3{80, -60, 0});
    for (int i = 0; i < 50; ++i)
        SolveIk(Ik());
    ExpectNear(Tip(arm)->position, Vector3{0, -100, 0}, 0.0f);
    EXPECT_GT(Distance(Tip(hand)->position, Vector3{0, -150, 0}), 1.0f);

    // Placing from the pose moves it only at the final call of a drag; mode 1 moves only
    // the chain's start.
    SkeletalSet skeletal(root);
    ASSERT_TRUE(SetChannelKey(skeletal.get(), 0, 1.0f, 10.0f));
    const Vector3 solved = Joint(arm)->position;
    ComputeBoneMatrices(man.get(), state.get(), kPlaceChainStarts);
    ExpectNear(Joint(root)->position, Vector3{10, 0, 0}, 1e-4f);
    ExpectNear(Joint(arm)->position, solved, 0.0f);
    ComputeBoneMatrices(man.get(), state.get(), kPlaceWhileDragging);
    ExpectNear(Joint(arm)->position, Vector3{10, -50, 0}, 1e-4f);
    ExpectNear(Tip(arm)->position, Vector3{0, -100, 0}, 0.0f);
    ComputeBoneMatrices(man.get(), state.get(), kPlaceWhileDragging, true);
    ExpectNear(Tip(arm)->position, Vector3{10, -100, 0}, 1e-4f);
    UpdateChainAnchoredFlag(root->ikLink);
    EXPECT_EQ(root->ikLink->flags & kLinkChainAnchored, kLinkChainAnchored);
    Tip(arm)->flags = 0;
    EXPECT_FALSE(UpdateChainAnchoredFlag(root->ikLink));
    EXPECT_EQ(root->ikLink->flags & kLinkChainAnchored, 0);
}

TEST_F(IkTest, ABoneAloneHasOneConstraintAndOnlyItsTipMoves) {
    OwnedFigure stick;
    Segment* bone = AddBone(stick, "bone.seg", nullptr, ZeroVector);
    ActionEditState stickState(&entry, 1.0f);
    ASSERT_TRUE(ComputeRestPose(stick.get(), &stickState));
    IkWork& ik = *stickState.ik;
    ik.draggedHandle = bone->ikLink->start;
    ik.pulledHandle = bone->ikLink->end;
    ik.target.position = Vector3{50, 0, 0};
    EXPECT_EQ(CountChainJoints(ik), 2);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(SolveIk(ik), 1);
    EXPECT_EQ(ik.linkCount, 1);
    ExpectNear(bone->ikLink->start->position, ZeroVector, 0.0f);
    EXPECT_GT(bone->ikLink->end->position.x, 10.0f);

    // A bone whose ends coincide has no direction: no force, no constraint row, no NaN.
    bone->ikLink->end->position = ZeroVector;
    bone->ikLink->end->velocity = ZeroVector;
    Vector3 row{1, 1, 1};
    EXPECT_FALSE(LinkJacobian(*bone->ikLink, row));
    ExpectNear(row, ZeroVector, 0.0f);
    ik.pulledHandle = nullptr;
    IkForces(ik);
    ExpectNear(bone->ikLink->end->acceleration, ZeroVector, 0.0f);
    ASSERT_EQ(SolveIk(ik), 1);
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(ik.arrays.jacobian[j], 0.0f);
    EXPECT_TRUE(Finite(bone->ikLink->end->position));
    EXPECT_TRUE(Finite(bone->ikLink->end->velocity));
}

TEST_F(IkTest, AStepThatLosesItsNumbersMovesNothing) {
    ASSERT_TRUE(ComputeRestPose(man.get(), state.get()));
    Pull(Tip(hand), Vector3{std::numeric_limits<float>::infinity(), 0, 0});
    ASSERT_EQ(SolveIk(Ik()), 1);
    ExpectNear(Tip(hand)->position, Vector3{0, -150, 0}, 1e-4f);
    ExpectNear(Tip(hand)->velocity, ZeroVector, 0.0f);
    ExpectNear(Joint(hand)->position, Vector3{0, -100, 0}, 1e-4f);
}

TEST_F(IkTest, WithoutMemoryForItsArraysTheSolverStopsAndFreesThem) {
    ASSERT_TRUE(ComputeRestPose(man.get(), state.get()));
    Pull(Tip(hand), Vector3{60, -100, 0});
    {
        PoolExhausted exhausted;
        EXPECT_EQ(SolveIk(Ik()), 0);
    }
    EXPECT_EQ(Ik().arrays.state, nullptr);
    EXPECT_EQ(Ik().arrays.scratch, nullptr);
    ExpectNear(Tip(hand)->position, Vector3{0, -150, 0}, 1e-4f);
    EXPECT_EQ(SolveIk(Ik()), 1);
    Ik().draggedHandle = nullptr;
    EXPECT_EQ(SolveIk(Ik()), 0);
}

TEST_F(IkTest, ABoneSplitsItsChainWhenItLeavesTheVerticalAndJoinsWhenItComesBack) {
    ASSERT_TRUE(ComputeRestPose(man.get(), state.get()));
    IkHandle* joint = Joint(arm);
    Tip(hand)->flags |= kHandleAnchored;

    arm->position = Vector3{30, -20, 0};
    UpdateBoneOrientation(man.get(), state.get(), arm);
    EXPECT_EQ(joint->flags & kHandleChainStart, kHandleChainStart);
    EXPECT_EQ(root->ikLink->flags & kLinkLast, kLinkLast);
    EXPECT_EQ(root->ikLink->nextInChain, nullptr);
    EXPECT_NE(Tip(root), joint);
    ExpectNear(Tip(root)->position, Vector3{0, -50, 0}, 1e-4f);
    EXPECT_EQ(Tip(root)->link, root->ikLink);
    for (const IkHandle* h : {joint, Tip(arm), Tip(hand)})
        EXPECT_EQ(h->segment, arm);
    EXPECT_EQ(CountHandles(Ik()), 5);
    EXPECT_EQ(arm->ikLink->flags & kLinkChainAnchored, kLinkChainAnchored);
    EXPECT_EQ(root->ikLink->flags & kLinkChainAnchored, 0);

    // Nothing changes while the bone stays where it is.
    UpdateBoneOrientation(man.get(), state.get(), arm);
    EXPECT_EQ(CountHandles(Ik()), 5);

    arm->position = Vector3{0, -50, 0};
    UpdateBoneOrientation(man.get(), state.get(), arm);
    EXPECT_EQ(joint->flags & kHandleChainStart, 0);
    EXPECT_EQ(Tip(root), joint);
    EXPECT_EQ(joint->link, root->ikLink);
    EXPECT_EQ(root->ikLink->flags & kLinkLast, 0);
    EXPECT_EQ(root->ikLink->nextInChain, arm->ikLink);
    for (const IkHandle* h : {joint, Tip(arm), Tip(hand)})
        EXPECT_EQ(h->segment, root);
    EXPECT_EQ(CountHandles(Ik()), 4);
    EXPECT_EQ(root->ikLink->flags & kLinkChainAnchored, kLinkChainAnchored);
}

TEST_F(IkTest, EveryStateOfAFigureSharesItsOneWorkBlock) {
    ASSERT_TRUE(ComputeRestPose(man.get(), state.get()));
    ActionEntry otherEntry;
    ActionEditState other(&otherEntry, 1.0f);
    ASSERT_TRUE(ComputeRestPose(man.get(), &other));
    EXPECT_EQ(other.ik, state->ik);
    EXPECT_EQ(other.ik, man->ikWork);
    EXPECT_EQ(other.ik->figure, man.get());
    EXPECT_EQ(CountLinks(*other.ik), 3);

    // Setting up again replaces the block's own records.
    ASSERT_TRUE(ComputeRestPose(man.get(), &other));
    EXPECT_EQ(CountHandles(*other.ik), 4);

    FreeFigureIkRecords(man.get());
    for (const Segment* s : {root, arm, hand})
        EXPECT_EQ(s->ikLink, nullptr);
    EXPECT_EQ(other.ik->handles, nullptr);
    EXPECT_EQ(state->ik->draggedHandle, nullptr);
}

TEST_F(IkTest, CuttingOrDeletingABoneDropsTheRecordsThatNameIt) {
    ScriptedUser user;
    user.messageAnswers = {kAnswerYes};
    WindowLog windows;
    Segment* foot = AddBone(man, "foot.seg", hand, Vector3{0, -50, 0});
    ASSERT_TRUE(ComputeRestPose(man.get(), state.get()));
    Pull(Tip(foot), Vector3{50, -150, 0});

    man.Select(hand);
    ASSERT_TRUE(CutSegment(man.get()));
    EXPECT_EQ(hand->ikLink, nullptr);
    EXPECT_EQ(foot->ikLink, nullptr);
    EXPECT_EQ(arm->ikLink->nextInChain, nullptr);
    EXPECT_EQ(Ik().pulledHandle, nullptr);
    EXPECT_EQ(CountLinks(Ik()), 2);
    EXPECT_EQ(CountHandles(Ik()), 3);
    ClearSegmentPasteBuffer();
    // What is left still moves; its bone ends at its own tip now.
    Ik().pulledHandle = Tip(arm);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(SolveIk(Ik()), 1);
    UpdateSkeleton(man.get(), state.get());
    ExpectNear(Tip(arm)->position, Vector3{0, -100, 0}, 1e-4f);

    // Deleting the arm drops its link and the root's chain below the root.
    man.Select(arm);
    ASSERT_TRUE(DeleteSegment(man.get()));
    EXPECT_EQ(CountLinks(Ik()), 1);
    EXPECT_EQ(root->ikLink->nextInChain, nullptr);
    EXPECT_EQ(Ik().pulledHandle, nullptr);
    EXPECT_EQ(SolveIk(Ik()), 1);
    FreeFigureIkRecords(man.get());
    EXPECT_EQ(root->ikLink, nullptr);
}

} // namespace
