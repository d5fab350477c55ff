// Editing muscle motion without a window: keying offsets and biases of the selected points,
// the drags' arithmetic, key frames, typed point numbers and the one-step undo.

#include "action/MuscleEdit.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/Muscles.h"
#include "action/Selection.h"
#include "base/ViewState.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "sculpt/EditContext.h"
#include "sculpt/EditState.h"
#include "sculpt/SculptPrefs.h"
#include "tests/action/MotionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using test::ModelSegment;

constexpr std::uint32_t kAllLimits = 0x1FF;

const MuscleRecord* RecordOf(const Segment* segment, std::int32_t id) {
    if (segment->muscles == nullptr)
        return nullptr;
    for (const MuscleRecord* r = segment->muscles->record->records; r != nullptr; r = r->next)
        if (r->pointId == id)
            return r;
    return nullptr;
}

bool Keyed(const ChannelSet* set, int channel) {
    return set != nullptr && set->channels[channel].firstKey != nullptr;
}

// A segment of two splines of three points each, ids 1 to 3 and 11 to 13, with point 11 attached
// below point 1; its edit state, a front view and every axis limit on.
class MuscleEditTest : public test::MotionTest {
protected:
    void SetUp() override {
        savedFlags = SculptFlags;
        SculptFlags = kAllLimits;
        model.Add({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 1);
        model.Add({{0, 0, 0}, {0, 10, 0}, {0, 20, 0}}, 11);
        model.Base(1)->attachedBelow = model.Base(11);
        model.Base(11)->attachedTo = model.Base(1);
        model.Finish();
        state = ShareEditState(*model.get());
        ASSERT_NE(state, nullptr);
        view.zoom = 1.0f;
        Entry("C:\\actions\\talk.act", entry);
    }
    void TearDown() override { SculptFlags = savedFlags; }

    EditContext Context(std::uint32_t keys = 0) {
        return EditContext{*model.get(), *state, view, keys, feedback};
    }
    void Select(std::int32_t id) {
        ASSERT_TRUE(SelectPoint(&state->selection, model.Base(id), model.Display(id)));
    }

    ModelSegment model;
    SculptEditState* state = nullptr;
    ViewState view;
    WindowlessEditFeedback feedback;
    std::uint32_t savedFlags = 0;
};

TEST_F(MuscleEditTest, OffsetsKeyTheEnabledAxesOfTheStacksRoot) {
    // Point 11 is attached below point 1: its move keys point 1's translate.
    Select(11);
    *model.Display(11)->position = {4, 5, 6};
    SculptFlags = kAllLimits & ~kMoveY;
    ASSERT_TRUE(KeySelectedPointOffsets(*model.get(), state->selection, 10.0f, &entry));
    EXPECT_EQ(RecordOf(model.get(), 11), nullptr);
    const MuscleRecord* root = RecordOf(model.get(), 1);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->translate, nullptr);
    EXPECT_FLOAT_EQ(ChannelValueAt(root->translate, 0, 10.0f), 4.0f);
    EXPECT_FLOAT_EQ(ChannelValueAt(root->translate, 2, 10.0f), 6.0f);
    EXPECT_FLOAT_EQ(ChannelValueAt(root->translate, 0, 1.0f), 0.0f) << "rest at frame 1";
    EXPECT_FALSE(Keyed(root->translate, 1)) << "a locked axis keys nothing";

    // Scaling with only X scale on and X move off changes the display copy, keys nothing new.
    ClearPointSelection(&state->selection);
    Select(3);
    SculptFlags = kScaleX;
    EditContext context = Context();
    ScaleSelectedPoints(context, {2.0f, 1.0f, 1.0f});
    EXPECT_FLOAT_EQ(model.Display(3)->position->x, 40.0f);
    ASSERT_TRUE(KeySelectedPointOffsets(*model.get(), state->selection, 10.0f, &entry));
    EXPECT_EQ(RecordOf(model.get(), 3), nullptr);
}

TEST_F(MuscleEditTest, MovingAPointCarriesTheUnselectedMembersOfItsStack) {
    Select(1);
    view.centreX = 100;
    view.centreY = 100;
    state->currentPoint = model.Base(1);
    state->currentDisplayPoint = model.Display(1);
    EditContext context = Context();
    MuscleDrag drag;
    BeginMuscleMove(context, drag, 100, 100);
    ASSERT_TRUE(MuscleMoveStep(context, drag, 107, 97));
    EXPECT_FLOAT_EQ(model.Display(1)->position->x, 7.0f);
    EXPECT_FLOAT_EQ(model.Display(1)->position->y, 3.0f);
    EXPECT_FLOAT_EQ(model.Display(11)->position->x, 7.0f) << "the stack moves with it";
    EXPECT_FLOAT_EQ(model.Base(1)->position->x, 0.0f) << "the model stays as it is";
    EXPECT_FALSE(MuscleMoveStep(context, drag, 107, 97)) << "the mouse did not move";
    // With Ctrl the vertical motion goes along z.
    EditContext ctrl = Context(kKeyCtrl);
    BeginMuscleMove(ctrl, drag, 100, 100);
    ASSERT_TRUE(MuscleMoveStep(ctrl, drag, 100, 95));
    EXPECT_FLOAT_EQ(model.Display(1)->position->z, 5.0f);
    EXPECT_FLOAT_EQ(model.Display(1)->position->y, 3.0f);
}

TEST_F(MuscleEditTest, TheBiasDragClampsAndComesBackAtOnce) {
    model.Base(2)->flags &= static_cast<std::uint16_t>(~kSmooth);
    Select(2);
    state->currentPoint = model.Base(2);
    state->currentDisplayPoint = model.Display(2);
    MuscleDrag drag;
    BeginMuscleBias(*state, drag, BiasField::kAlpha, 0);
    EXPECT_EQ(drag.biasChannel, kAlphaInChannel + kOutChannels) << "the out side is current";
    EXPECT_FLOAT_EQ(MuscleBiasValue(drag, 150), 150.0f);
    EXPECT_FLOAT_EQ(MuscleBiasValue(drag, 250), 180.0f);
    EXPECT_FLOAT_EQ(MuscleBiasValue(drag, 240), 170.0f) << "back at once, not after 70 pixels";

    BeginMuscleBias(*state, drag, BiasField::kMagnitude, 0);
    EXPECT_FLOAT_EQ(MuscleBiasValue(drag, -200), kLeastMagnitude);
    EXPECT_FLOAT_EQ(MuscleBiasValue(drag, -190), kLeastMagnitude + 0.1f);
    EXPECT_FLOAT_EQ(KeyedBiasValue(BiasField::kMagnitude, 1.5f), 150.0f);

    // With the in side current (a negative point number), or a smooth point, the in channel
    // is keyed.
    model.Base(2)->flags |= kSmooth;
    EXPECT_EQ(BiasChannelFor(*state, BiasField::kAlpha), kAlphaInChannel);
    model.Base(2)->flags &= static_cast<std::uint16_t>(~kSmooth);
    state->editFlags |= SPAN_AFTER;
    BeginMuscleBias(*state, drag, BiasField::kGamma, 0);
    EXPECT_EQ(drag.biasChannel, kGammaInChannel);
}

TEST_F(MuscleEditTest, AMagnitudeKeyedAboveFrameOneKeepsRestAtFrameOne) {
    Select(2);
    ASSERT_TRUE(KeySelectedBias(*model.get(), state->selection, kMagnitudeInChannel + kOutChannels,
                                150.0f, 10.0f, &entry));
    const MuscleRecord* record = RecordOf(model.get(), 2);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(ChannelValueAt(record->bias, 5, 10.0f), 150.0f);
    EXPECT_FLOAT_EQ(ChannelValueAt(record->bias, 5, 1.0f), 100.0f);
}

TEST_F(MuscleEditTest, ARestMagnitudeOfZeroReadsAsUnchanged) {
    model.Base(2)->magnitudeOut = 0.0f;
    model.Display(2)->magnitudeOut = 0.0f;
    EXPECT_FLOAT_EQ(MagnitudeRatio(0.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(MagnitudeRatio(3.0f, 2.0f), 1.5f);
    Select(2);
    state->currentPoint = model.Base(2);
    state->currentDisplayPoint = model.Display(2);
    EXPECT_FLOAT_EQ(ReferenceBias(*state).magnitude, 1.0f);
    MuscleDrag drag;
    BeginMuscleBias(*state, drag, BiasField::kMagnitude, 0);
    EXPECT_FLOAT_EQ(drag.biasStart, 1.0f);
    ASSERT_TRUE(RekeySelectedBias(*model.get(), state->selection, 5.0f, &entry));
    EXPECT_EQ(RecordOf(model.get(), 2), nullptr) << "nothing but rest: nothing keyed";
}

TEST_F(MuscleEditTest, RekeyingKeysTheChannelsTheRecordKeysOrThatLeftRest) {
    Select(2);
    ASSERT_TRUE(KeySelectedBias(*model.get(), state->selection, kGammaInChannel, 5.0f, 3.0f, &entry));
    model.Display(2)->alphaOut = model.Base(2)->alphaOut + 12.0f;
    model.Display(2)->gammaIn = model.Base(2)->gammaIn;
    ASSERT_TRUE(RekeySelectedBias(*model.get(), state->selection, 3.0f, &entry));
    const MuscleRecord* record = RecordOf(model.get(), 2);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(ChannelValueAt(record->bias, 3, 3.0f), 12.0f) << "off rest: keyed";
    EXPECT_FLOAT_EQ(ChannelValueAt(record->bias, 1, 3.0f), 0.0f) << "its own keys: keyed back";
    EXPECT_FALSE(Keyed(record->bias, 0)) << "at rest and never keyed";
}

TEST_F(MuscleEditTest, KeyFramesOfTheFirstBindingAndTheKeyedPoints) {
    EXPECT_EQ(NextMuscleKeyFrame(model.get(), 1), 0);
    EXPECT_EQ(PrevMuscleKeyFrame(model.get(), 5), kNoKeyFrame);
    Select(2);
    *model.Display(2)->position = {10, 4, 0};
    ASSERT_TRUE(KeySelectedPointOffsets(*model.get(), state->selection, 8.0f, &entry));
    ClearPointSelection(&state->selection);
    Select(3);
    ASSERT_TRUE(KeySelectedBias(*model.get(), state->selection, 0, 9.0f, 15.0f, &entry));
    ClearPointSelection(&state->selection);

    struct Case {
        std::int16_t from;
        std::int16_t next;
        std::int16_t prev;
    };
    for (const Case& c : {Case{1, 8, 1}, Case{8, 15, 1}, Case{12, 15, 8}, Case{20, 0, 15}}) {
        EXPECT_EQ(NextMuscleKeyFrame(model.get(), c.from), c.next) << c.from;
        EXPECT_EQ(PrevMuscleKeyFrame(model.get(), c.from), c.prev) << c.from;
    }
    SelectKeyedPoints(model->muscles->record->records, &state->selection, *model->baseSplines,
                      model->displaySplines, 15);
    ASSERT_EQ(state->selection.Count(), 1u);
    EXPECT_EQ(state->selection.First()->point, model.Base(3));
    // A hidden point is not selected.
    ClearPointSelection(&state->selection);
    model.Display(2)->flags |= kHidden;
    SelectKeyedPoints(model->muscles->record->records, &state->selection, *model->baseSplines,
                      model->displaySplines, 8);
    EXPECT_TRUE(state->selection.Empty());

    ShiftMuscleKeys(model.get(), 10, 2);
    EXPECT_EQ(NextMuscleKeyFrame(model.get(), 8), 17);
}

TEST_F(MuscleEditTest, ANegativePointNumberMakesThePointCurrentWithItsInSide) {
    Select(1);
    state->currentPoint = model.Base(1);
    state->currentDisplayPoint = model.Display(1);
    state->editFlags |= CURRENT_AUTO_SELECTED;
    model.Display(12)->alphaIn = model.Base(12)->alphaIn + 25.0f;
    EditContext context = Context();
    ASSERT_TRUE(CommitMusclePointNumber(context, -12));
    EXPECT_EQ(state->currentPoint, model.Base(12));
    EXPECT_EQ(state->currentDisplayPoint, model.Display(12));
    EXPECT_NE(state->editFlags & SPAN_AFTER, 0u);
    EXPECT_FALSE(IsPointSelected(model.Base(1))) << "the point the click selected alone goes";
    EXPECT_TRUE(IsPointSelected(model.Base(12)));
    const ShownBias shown = ReferenceBias(*state);
    EXPECT_EQ(shown.number, -12);
    EXPECT_FLOAT_EQ(shown.alpha, 25.0f) << "the in side's offset";
    EXPECT_FALSE(CommitMusclePointNumber(context, 99));
}

TEST_F(MuscleEditTest, TheRotateDragRebasesTheHorizontalAxes) {
    MuscleDrag drag;
    BeginMuscleRotate(drag, 0, 0);
    Vector3 angles = MuscleRotateAngles(drag, 50, 10, 0);
    EXPECT_FLOAT_EQ(angles.x, 2.0f) << "0.2 degree a pixel, vertically about X";
    EXPECT_FLOAT_EQ(angles.z, 10.0f) << "horizontally about Y";
    angles = MuscleRotateAngles(drag, 60, 10, kKeyShift);
    EXPECT_FLOAT_EQ(angles.y, 2.0f) << "Shift turns about Z from where Y left off";
    EXPECT_FLOAT_EQ(angles.z, 10.0f);
    angles = MuscleRotateAngles(drag, 70, 10, 0);
    EXPECT_FLOAT_EQ(angles.z, 12.0f) << "Y goes on from its last value";
    EXPECT_FLOAT_EQ(MuscleScaleFactors(drag, 0).x, 1.0f);
}

TEST_F(MuscleEditTest, UndoPutsTheKeptPositionsBackAndKeysThemAgain) {
    Select(2);
    RecordMuscleUndo(*model.get(), *state, kMuscleUndoPositions);
    *model.Display(2)->position = {10, 9, 0};
    ASSERT_TRUE(KeySelectedPointOffsets(*model.get(), state->selection, 4.0f, &entry));
    ASSERT_TRUE(UndoMuscleEdit(*model.get(), *state, 4.0f, &entry));
    EXPECT_FLOAT_EQ(model.Display(2)->position->y, 0.0f);
    EXPECT_FLOAT_EQ(ChannelValueAt(RecordOf(model.get(), 2)->translate, 1, 4.0f), 0.0f);
    EXPECT_EQ(state->undoKind, kMuscleUndoPositions) << "a second undo does it again";
}

TEST_F(MuscleEditTest, TheArrowStepGoesTheWayTheKeyPointsOnTheScreen) {
    // A view turned half round about y: screen right is model -x.
    view.inverseViewMatrix = IdentityMatrix;
    view.inverseViewMatrix.m[0] = -1.0f;
    view.inverseViewMatrix.m[8] = -1.0f;
    const Vector3 right = ArrowStep(view, 1, 0);
    EXPECT_FLOAT_EQ(right.x, -1.0f);
    SculptFlags = kMoveY;
    EXPECT_FLOAT_EQ(ArrowStep(view, 1, 0).x, 0.0f) << "a locked axis stays";
    EXPECT_FLOAT_EQ(ArrowStep(view, 0, 1).y, 1.0f);
}

} // namespace
