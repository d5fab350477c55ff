// Editing spine motion without a window: choosing the spine, keying its points, the key
// operations over every spine point and the drags' keys.

#include "action/SpineEdit.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/Spine.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "sculpt/EditContext.h"
#include "sculpt/EditState.h"
#include "sculpt/SculptPrefs.h"
#include "tests/action/MotionTestSupport.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

namespace {

using test::ModelSegment;

// The nine low bits set. SetUp puts them in SculptFlags before each test, and the drag test
// narrows them to two rotate axes.
constexpr std::uint32_t kAllLimits = 0x1FF;

// A spine spline of three points (ids 1 to 3) up the y axis, a second spline beside it (ids 11
// to 13), and a point far from every spine point (id 21).
class SpineEditTest : public test::MotionTest {
protected:
    // SculptFlags is a global of the program, so it is saved before it is changed and TearDown
    // puts it back. The splines are added before Finish, and the edit state is taken from the
    // finished model.
    void SetUp() override {
        savedFlags = SculptFlags;
        SculptFlags = kAllLimits;
        model.Add({{0, 0, 0}, {0, 10, 0}, {0, 20, 0}}, 1);
        model.Add({{5, 0, 0}, {5, 10, 0}, {5, 20, 0}}, 11);
        // At 50000 in x these points lie past the reach of 1e4 within which a point is linked,
        // whichever of the other two splines is the spine.
        model.Add({{50000, 0, 0}, {50010, 0, 0}}, 21);
        model.Finish();
        state = ShareEditState(*model.get());
        ASSERT_NE(state, nullptr);
        Entry("C:\\actions\\bend.act", entry);
    }
    void TearDown() override { SculptFlags = savedFlags; }

    // The spline of the point is made the spine, nothing asked.
    void MakeSpineAt(std::int32_t id) {
        // Both the base point and its display copy are made current. The ASSERT below leaves only
        // this helper, so a caller runs on after a failure.
        state->currentPoint = model.Base(id);
        state->currentDisplayPoint = model.Display(id);
        ASSERT_EQ(MakeSelectedSplineSpine(*model.get(), *state, 1.0f), SpineMaking::kMade);
    }
    // Walks n steps along the chain and returns null when it ends sooner: with three spine points
    // Point(2) is the last and Point(3) is null.
    SpinePoint* Point(int n) const {
        SpinePoint* p = model->spineChain;
        for (int i = 0; i < n && p != nullptr; ++i)
            p = p->next;
        return p;
    }

    ModelSegment model;
    SculptEditState* state = nullptr;
    std::uint32_t savedFlags = 0;
};

TEST_F(SpineEditTest, TheCurrentPointsSplineBecomesTheSpineAndTheModelFollowsIt) {
    test::ScriptedUser user;
    // No point is current yet, so nothing is made and the user gets a single message.
    EXPECT_EQ(MakeSelectedSplineSpine(*model.get(), *state, 1.0f), SpineMaking::kNoPoint);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, 51);

    // The middle point is chosen, yet the spine begins at point 1: the whole spline is taken.
    // Point 12 at (5, 10, 0) is 5 from the middle spine point and about 11.2 from either end.
    MakeSpineAt(2);
    EXPECT_EQ(model->spineSpline->first, model.Base(1));
    EXPECT_EQ(model.Display(12)->spineLink, Point(1)) << "the nearest spine point";
    EXPECT_EQ(SpineLinkOf(model.Display(21)), nullptr) << "too far from every spine point";

    // Another spline asks first; No keeps the spine there is.
    user.messages.clear();
    // The messages were cleared so that the count below is of this question alone.
    user.messageAnswers = {kAnswerNo};
    state->currentPoint = model.Base(12);
    EXPECT_EQ(MakeSelectedSplineSpine(*model.get(), *state, 1.0f), SpineMaking::kKept);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, kAskRemoveExistingSpine);
    EXPECT_EQ(model->spineSpline->first, model.Base(1));
    user.messageAnswers = {kAnswerYes};
    EXPECT_EQ(MakeSelectedSplineSpine(*model.get(), *state, 1.0f), SpineMaking::kMade);
    EXPECT_EQ(model->spineSpline->first, model.Base(11));
}

TEST_F(SpineEditTest, KeyingBindsThePointToTheActionsSpine) {
    MakeSpineAt(1);
    ASSERT_TRUE(SetSpineKey(kSpineRotateChannel + 2, Point(1), 10.0f, 30.0f, model.get(), &entry));
    // The slot is the place that holds the set, so two things are checked: that the point has a
    // slot, and that keying put a set in it.
    ASSERT_NE(Point(1)->slot, nullptr);
    const ChannelSet* set = *Point(1)->slot;
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->kind, kChannelKindSpine);
    EXPECT_STREQ(set->name.CStr(), "arm.seg");
    EXPECT_STREQ(ChannelName(set, kSpineRotateChannel + 2), "Z Rotate");
    EXPECT_FLOAT_EQ(ChannelValueAt(set, kSpineRotateChannel + 2, 10.0f), 30.0f);
    const SpineSegmentRecord* record =
        FindSpineSegmentRecord(FindLoadedSpines(entry.actionFile), model.get());
    ASSERT_NE(record, nullptr);
    // The record keeps the id of the spline's first point, 1, although the key was set on the
    // second point.
    EXPECT_EQ(record->spineId, 1);
    EXPECT_EQ(model->spineEntry, &entry);
}

TEST_F(SpineEditTest, KeyOperationsReachEverySpinePoint) {
    MakeSpineAt(1);
    // The keys are spread on purpose: frame 12 on the first and last points, frame 20 on the last
    // only, none on the middle one. A search that stopped at the first point would miss frame 20.
    ASSERT_TRUE(SetSpineKey(0, Point(0), 12.0f, 4.0f, model.get(), &entry));
    ASSERT_TRUE(SetSpineKey(3, Point(2), 12.0f, 150.0f, model.get(), &entry));
    ASSERT_TRUE(SetSpineKey(6, Point(2), 20.0f, 15.0f, model.get(), &entry));
    EXPECT_EQ(NextSpineKeyFrame(model.get(), 12), 20);
    EXPECT_EQ(PrevSpineKeyFrame(model.get(), 20), 12);
    EXPECT_EQ(NextSpineKeyFrame(model.get(), 20), 0) << "none after the last";

    DeleteSpineKeysAtFrame(model.get(), 12);
    EXPECT_FALSE(HasKeyAtFrame(*Point(0)->slot, 12));
    EXPECT_FALSE(HasKeyAtFrame(*Point(2)->slot, 12));
    // Keys from frame 15 on move by 3, so the one at 20 lands on 23. That it is the first key
    // after frame 1 also shows that nothing is left at 12.
    ShiftSpineKeys(model.get(), 15, 3);
    EXPECT_EQ(NextSpineKeyFrame(model.get(), 1), 23);

    ClearSegmentSpine(model.get(), &entry);
    EXPECT_EQ(model->spineSpline, nullptr);
    EXPECT_EQ(model->spineChain, nullptr);
    EXPECT_EQ(SpineLinkOf(model.Display(12)), nullptr);
    // Clearing keeps the action's record and only takes the spine id out of it.
    EXPECT_EQ(FindSpineSegmentRecord(FindLoadedSpines(entry.actionFile), model.get())->spineId,
              kNoSpineId);
}

TEST_F(SpineEditTest, TheScaleAndRotateDragsKeyFromTheirStart) {
    MakeSpineAt(1);
    SpinePoint* point = Point(1);
    SpineDrag drag;
    // The drag starts at 0, so the step to 50 is 50 pixels. It adds 50 percent to the full scale:
    // 150 in each of channels 3 to 5, and 1.5 as the factor shown.
    BeginSpineScale(drag, *point, 0, 0);
    Vector3 shown = point->pose.scale;
    ASSERT_TRUE(KeySpineScaleStep(drag, 50, point, 5.0f, model.get(), &entry, &shown));
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_FLOAT_EQ(ChannelValueAt(*point->slot, 3 + axis, 5.0f), 150.0f) << axis;
    EXPECT_FLOAT_EQ(shown.z, 1.5f);

    // With only X and Z on, the first distance, 20 pixels, gives 10 degrees in channel 7, and the
    // second, 10 pixels, gives 5 in channel 8.
    SculptFlags = kRotateX | kRotateZ;
    BeginSpineRotate(drag, *point, 0, 0);
    shown = point->pose.rotation;
    ASSERT_TRUE(KeySpineRotateStep(drag, 20, 10, 0, point, 5.0f, model.get(), &entry, &shown));
    EXPECT_FLOAT_EQ(ChannelValueAt(*point->slot, 8, 5.0f), 5.0f) << "half a degree a pixel";
    EXPECT_FLOAT_EQ(ChannelValueAt(*point->slot, 7, 5.0f), 10.0f) << "without Y the second";
    EXPECT_FLOAT_EQ(shown.y, 10.0f);
}

} // namespace
