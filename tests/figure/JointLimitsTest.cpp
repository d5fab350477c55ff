#include "figure/JointLimits.h"

#include "action/ActionEditState.h"
#include "action/LoadedAction.h"
#include "choreography/ActionEntry.h"
#include "figure/InverseKinematics.h"
#include "tests/figure/PoseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace test;

TEST(JointLimitsTest, ExcessAndClampingTryTheAngleAndTheAngleLess360) {
    struct Case {
        float angle, min, max, excess, clamped;
    };
    const Case cases[] = {
        {50, 0, 90, 0, 50},
        {100, 0, 90, 10, 90},
        {370, 0, 360, 0, 10},
        {-20, 0, 90, 20, 0},
        {350, 0, 90, 10, 0},
        {200, 0, 90, 110, 90},
        // Equal corrections clamp the angle itself.
        {225, 0, 90, 135, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(LimitExcess(c.angle, c.min, c.max), c.excess);
        float angle = c.angle;
        ClampAngle(angle, c.min, c.max);
        EXPECT_FLOAT_EQ(angle, c.clamped);
    }
    float value = -3;
    ClampToRange(value, 0, 10);
    EXPECT_EQ(value, 0);
    value = 12;
    ClampToRange(value, 0, 10);
    EXPECT_EQ(value, 10);
}

TEST(JointLimitsTest, JointAnglesAreBroughtInsideTheirLimits) {
    struct Case {
        const char* name;
        float latitude, longitude;
        float latMin, latMax, lonMin, lonMax;
        float expectedLatitude, expectedLongitude;
    };
    const Case cases[] = {
        {"defaults keep any direction", 45, 100, 0, 180, 0, 360, 45, 100},
        {"a negative longitude turns positive", 45, -30, 0, 180, 0, 360, 45, 330},
        {"370 becomes 10", 45, 370, 0, 180, 0, 360, 45, 10},
        {"a range 90 wide clamps", 45, 200, 0, 90, 0, 90, 45, 90},
        {"the latitude clamps too", 120, 60, 0, 90, 0, 90, 90, 60},
        {"through the rest axis", 30, 200, -45, 45, 0, 90, -30, 20},
        {"a narrow range tries the opposite side", 30, 200, 0, 90, 10, 40, 0, 20},
        {"equal limits fix the longitude", 30, 100, -90, 90, 30, 30, 30, 30},
        {"equal limits without room below 0", 30, 100, 0, 90, 30, 30, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float latitude = c.latitude;
        float longitude = c.longitude;
        ClampJointAngles(latitude, longitude, c.latMin, c.latMax, c.lonMin, c.lonMax);
        EXPECT_NEAR(latitude, c.expectedLatitude, 1e-4f);
        EXPECT_NEAR(longitude, c.expectedLongitude, 1e-4f);
    }
}

TEST(JointLimitsTest, ADirectionOutsideTheWedgeGoesToItsNearerEdge) {
    // Longitudes 0 to 90 between latitudes -45 and 90: a bone far out beyond the edge from
    // the rim at longitude 0 to latitude -45 at longitude 90 is put on that edge.
    const auto horizontal = [](float lat, float lon) {
        const double a = lat * 0.0174532924;
        const double o = lon * 0.0174532924;
        return std::pair{-std::sin(a) * std::sin(o), std::sin(a) * std::cos(o)};
    };
    float latitude = 80;
    float longitude = 300;
    ProjectToLongitudeWedge(latitude, longitude, -45, 90, 0, 90);
    const auto [px, pz] = horizontal(90, 0);
    const auto [qx, qz] = horizontal(-45, 90);
    const auto [hx, hz] = horizontal(latitude, longitude);
    EXPECT_NEAR((hx - px) * (qz - pz) - (hz - pz) * (qx - px), 0.0, 1e-5);
    EXPECT_NEAR(latitude, 35.7f, 0.1f);

    // Edges of no length have no side: nothing moves, and nothing becomes NaN.
    latitude = 30;
    longitude = 100;
    ProjectToLongitudeWedge(latitude, longitude, 0, 0, 0, 90);
    EXPECT_EQ(latitude, 30.0f);
    EXPECT_EQ(longitude, 100.0f);
    ProjectToLongitudeWedge(latitude, longitude, -90, 90, 0, 180);
    EXPECT_TRUE(std::isfinite(latitude) && std::isfinite(longitude));

    // However far out, a projected bone gets a latitude of at most 90.
    for (float lat = -90; lat <= 90; lat += 7.5f) {
        for (float lon = 0; lon < 360; lon += 11.25f) {
            for (float width : {10.0f, 90.0f, 179.0f, 180.0f, 270.0f}) {
                float a = lat;
                float o = lon;
                ProjectToLongitudeWedge(a, o, -90, 90, 20, 20 + width);
                ASSERT_TRUE(std::isfinite(a) && std::isfinite(o))
                    << lat << " " << lon << " " << width;
                EXPECT_LE(std::fabs(a), 90.0f);
            }
        }
    }
}

// The straight chain set up for a drag at frame 5.
class ApplyJointLimitsTest : public ::testing::Test, protected StraightChain {
protected:
    ApplyJointLimitsTest() {
        entry.actionFile = String("C:\\acts\\wave.act");
        state.reset(new ActionEditState(&entry, 5.0f));
        EXPECT_TRUE(ComputeRestPose(man.get(), state.get()));
        // The IK bent the chain: the root points along +z, the arm along +x, the hand back
        // down.
        root->ikLink->end->position = Vector3{0, 0, 50};
        arm->ikLink->end->position = Vector3{50, 0, 50};
        hand->ikLink->end->position = Vector3{50, -50, 50};
        state->ik->draggedHandle = root->ikLink->start;
    }
    ~ApplyJointLimitsTest() override {
        state.reset();
        ClearLoadedActions();
    }

    void ExpectBonesFollowTheirHandles() const {
        const PlacementLog log = PoseTree(root, 5.0f, true);
        for (const Segment* s : {root, arm, hand}) {
            SCOPED_TRACE(s->fileName.CStr());
            Vector3 along;
            SubtractVectors(along, s->ikLink->end->position, s->ikLink->start->position);
            along.Normalize();
            ExpectNear(BoneAxis(log[s].posed), along, 1e-4f);
        }
    }

    ActionEntry entry;
    std::unique_ptr<ActionEditState> state;
};

TEST_F(ApplyJointLimitsTest, TheChainsBonesAreKeyedAlongTheirHandles) {
    state->flags = 0;
    JointLimitParent reached;
    reached.segment = hand;
    EXPECT_EQ(ApplyJointLimits(state.get(), root, IdentityMatrix, UnitScale, nullptr, &reached), 1);
    EXPECT_EQ(reached.segment, nullptr);
    for (const Segment* s : {root, arm, hand}) {
        const ChannelSet* set = SkeletalSetOf(s);
        ASSERT_NE(set, nullptr);
        for (int channel : {6, 7, 8}) {
            EXPECT_TRUE(HasChannelKeyAt(set, channel, 5));
            EXPECT_TRUE(HasChannelKeyAt(set, channel, 1));
        }
    }
    ExpectBonesFollowTheirHandles();
}

TEST_F(ApplyJointLimitsTest, EnforcedLimitsHoldTheKeyedAngles) {
    state->flags = kEnforceConstraints;
    root->latitudeMax = 45.0f;
    ASSERT_EQ(EnforceJointLimits(man.get(), state.get()), 1);
    EXPECT_EQ(man->changeBits & kFigureRepose, kFigureRepose);
    SegmentPose pose;
    Matrix4x3 r;
    EvaluateSegmentChannel(pose, SkeletalSetOf(root), r, 5.0f);
    EXPECT_NEAR(pose.rotation.x, 45.0f, 1e-3f);

    // Without the switch the angle is keyed as the handles give it.
    state->flags = 0;
    ASSERT_EQ(EnforceJointLimits(man.get(), state.get()), 1);
    EvaluateSegmentChannel(pose, SkeletalSetOf(root), r, 5.0f);
    EXPECT_NEAR(pose.rotation.x, 90.0f, 1e-3f);

    // Without a dragged handle nothing is keyed.
    state->ik->draggedHandle = nullptr;
    EXPECT_EQ(EnforceJointLimits(man.get(), state.get()), 0);
}

TEST_F(ApplyJointLimitsTest, TheWalkStartsAtTheDraggedChain) {
    // A chain of the arm alone: the root is posed, not keyed.
    hand->ikLink->flags |= kLinkLast;
    state->ik->draggedHandle->segment = arm;
    state->flags = 0;
    JointLimitParent reached;
    EXPECT_EQ(ApplyJointLimits(state.get(), root, IdentityMatrix, UnitScale, nullptr, &reached), 1);
    EXPECT_EQ(reached.segment, root);
    EXPECT_EQ(SkeletalSetOf(root), nullptr);
    EXPECT_NE(SkeletalSetOf(arm), nullptr);
    EXPECT_NE(SkeletalSetOf(hand), nullptr);
}

} // namespace
