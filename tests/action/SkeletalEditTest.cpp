// What the skeletal window does to its action without the window: the frame it poses, the
// frame counts, saving under the entry's and a new name, reverting and clearing, the strides,
// the drags' keys and the undo of the last drag.

#include "action/SkeletalEdit.h"

#include "action/ActionEditState.h"
#include "action/ActionFile.h"
#include "action/ChannelSet.h"
#include "action/LoadedAction.h"
#include "action/SkeletalDrags.h"
#include "action/Skeleton.h"
#include "base/ViewState.h"
#include "choreography/ActionEntry.h"
#include "choreography/Choreography.h"
#include "figure/CharacterTools.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/InverseKinematics.h"
#include "figure/Posing.h"
#include "geometry/Segment.h"
#include "tests/action/MotionTestSupport.h"
#include "tests/base/FileTestSupport.h"
#include "tests/figure/PoseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace test;
namespace fs = std::filesystem;

float Value(const Segment* s, int channel, float frame) {
    return ChannelValueAt(SkeletalSetOf(s), channel, frame);
}

// The figure's bones with their files in the scratch directory, an entry of its script and
// the entry's edit state with the figure's inverse kinematics set up.
class SkeletalEditTest : public MotionTest {
protected:
    SkeletalEditTest()
        : man(scratch.Stored("man/man.fig")),
          root(AddBone(man, Model("root").c_str(), nullptr, Vector3{0, 0, 0})),
          arm(AddBone(man, Model("arm").c_str(), root, Vector3{0, -50, 0})),
          hand(AddBone(man, Model("hand").c_str(), arm, Vector3{0, -50, 0})) {
        entry.actionFile = scratch.Stored("man/action/wave.act");
        entry.start = entry.end = entry.length = entry.actionFrames = 1;
        man->actionScript = &entry;
        state.reset(new ActionEditState(&entry, 1.0f));
        EXPECT_TRUE(ComputeRestPose(man.get(), state.get()));
    }
    ~SkeletalEditTest() override {
        man->actionScript = nullptr;
        state.reset();
    }

    std::string Model(const char* name) const {
        const String stored = scratch.Stored(std::string("man/") + name + ".seg");
        return stored.CStr();
    }
    IkWork& Ik() const { return *state->ik; }

    ScratchDirectory scratch;
    ScriptedUser user;
    OwnedFigure man;
    Segment* root;
    Segment* arm;
    Segment* hand;
    std::unique_ptr<ActionEditState> state;
};

TEST_F(SkeletalEditTest, ANewStateReadsTheSkeletalSettingsAndTheRegistryShareIt) {
    EXPECT_NE(state->flags & kEnforceConstraints, 0u) << "absent: on";
    ActionEditState* first = AcquireActionEditState(&entry, 4.0f);
    ActionEditState* second = AcquireActionEditState(&entry, 9.0f);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->currentFrame, 4.0f);
    EXPECT_EQ(FindActionEditState(&entry), first);
    ReleaseActionEditState(second);
    EXPECT_EQ(FindActionEditState(&entry), first) << "one window still uses it";
    ReleaseActionEditState(first);
    EXPECT_EQ(FindActionEditState(&entry), nullptr);

    ScopedEnvironment config("XDG_CONFIG_HOME", scratch.path.string());
    WriteSkeletalDefaults(true, false, true, 7);
    const std::uint32_t flags = SkeletalFlags;
    ActionEditState off(&entry, 1.0f);
    EXPECT_EQ(off.flags & kEnforceConstraints, 0u);
    EXPECT_EQ(CaptureRate, 7);
    EXPECT_EQ(SkeletalFlags, flags | kSkeletalRealTime | kSkeletalDisplayModel);
    CaptureRate = 1;
}

TEST_F(SkeletalEditTest, TheFrameCountFollowsTheLastKeyAndAWholeActionsLengthAndEnd) {
    EXPECT_EQ(ActionFrameCount(man.get()), 1);
    ASSERT_TRUE(KeySegmentTranslation(arm, 0, 3.0f, 12.0f, &entry));
    entry.end = 1;
    entry.length = 5; // set by the user: it stays
    SetActionModified(man.get(), *state, true);
    EXPECT_EQ(entry.actionFrames, 12);
    EXPECT_EQ(entry.end, 12);
    EXPECT_EQ(entry.length, 5);
    EXPECT_NE(entry.flags & kActionChanged, 0);
    EXPECT_EQ(man->boundActionState, state.get());
    SetActionModified(man.get(), *state, false);
    EXPECT_EQ(entry.flags & kActionChanged, 0);
}

TEST_F(SkeletalEditTest, PreparingAFrameBindsTheStatesActionAndPosesOnlyWhenSomethingChanged) {
    ASSERT_TRUE(KeySegmentTranslation(arm, 0, 20.0f, 5.0f, &entry));
    state->currentFrame = 5.0f;
    EXPECT_TRUE(PrepareSkeletalFrame(man.get(), *state, 2, false));
    EXPECT_EQ(man->boundActionState, state.get());
    EXPECT_EQ(CurrentFrame, 5.0f);
    EXPECT_FLOAT_EQ(arm->pose.translation.x, 20.0f);
    EXPECT_FALSE(PrepareSkeletalFrame(man.get(), *state, 2, false)) << "nothing changed";
    man->changeBits |= kFigureRepose;
    EXPECT_TRUE(PrepareSkeletalFrame(man.get(), *state, 2, false));
    // The skeleton follows the pose: the hand's joint moved with the arm.
    EXPECT_NEAR(hand->ikLink->start->position.x, 20.0f, 1e-3f);
}

struct FrameStep {
    float from;
    float previous;
    float next;
};

TEST_F(SkeletalEditTest, FramesStepWithinTheirLimitsAndKeysAreFoundAroundTheWholeFrame) {
    for (const FrameStep& s : {FrameStep{1.0f, 1.0f, 2.0f}, FrameStep{5.5f, 4.5f, 6.5f}}) {
        EXPECT_EQ(PreviousFrame(s.from), s.previous);
        EXPECT_EQ(NextFrame(s.from), s.next);
    }
    EXPECT_EQ(TypedFrame(0), 1.0f);
    EXPECT_EQ(TypedFrame(-7), 1.0f);
    EXPECT_EQ(TypedFrame(12), 12.0f);
    EXPECT_EQ(NextSegmentKey(arm, 1.0f), 0) << "no set";
    ASSERT_TRUE(KeySegmentTranslation(arm, 1, 3.0f, 6.0f, &entry));
    ASSERT_TRUE(KeySegmentRoll(arm, 10.0f, 12.0f, &entry));
    EXPECT_EQ(NextSegmentKey(arm, 1.0f), 6);
    EXPECT_EQ(NextSegmentKey(arm, 6.7f), 12);
    EXPECT_EQ(NextSegmentKey(arm, 12.0f), 0);
    EXPECT_EQ(PreviousSegmentKey(arm, 12.0f), 6);
    EXPECT_EQ(PreviousSegmentKey(arm, 1.0f), 0);
}

TEST_F(SkeletalEditTest, TypedValuesKeyTheSegmentWithItsRestValuesAtFrameOne) {
    arm->rotation = Vector3{30.0f, 90.0f, 15.0f};
    ASSERT_TRUE(KeySegmentScale(arm, 1, 150.0f, 4.0f, &entry));
    ASSERT_TRUE(KeySegmentDirection(arm, 90.0f, 0.0f, 4.0f, &entry));
    EXPECT_FLOAT_EQ(Value(arm, 4, 1.0f), 100.0f);
    EXPECT_FLOAT_EQ(Value(arm, 4, 4.0f), 150.0f);
    // Latitude 90 turns the bone from -Y to +Z.
    EXPECT_NEAR(Value(arm, 6, 4.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(Value(arm, 7, 4.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(Value(arm, 8, 4.0f), 1.0f, 1e-4f);
    // Frame 1 holds the rest direction of latitude 30, longitude 90.
    EXPECT_NEAR(Value(arm, 6, 1.0f), -0.5f, 1e-4f);
    ASSERT_TRUE(KeySegmentRoll(arm, 40.0f, 4.0f, &entry));
    EXPECT_FLOAT_EQ(Value(arm, 9, 1.0f), 15.0f);
}

TEST_F(SkeletalEditTest, SavingWritesTheActionAndEachSubFiguresBesideItsOwnFile) {
    EXPECT_TRUE(SaveAction(man.get(), &entry)) << "nothing changed: nothing to write";
    EXPECT_FALSE(fs::exists(scratch.path / "man" / "action" / "wave.act"));

    OwnedFigure hat(scratch.Stored("hats/hat.fig"));
    Segment* brim = AddBone(hat, scratch.Stored("hats/brim.seg").CStr(), nullptr, ZeroVector);
    man->firstSubFigure = hat.get();
    ASSERT_TRUE(KeySegmentTranslation(arm, 0, 3.0f, 4.0f, &entry));
    ASSERT_TRUE(KeySegmentTranslation(brim, 1, 6.0f, 4.0f, &entry));
    SetActionModified(man.get(), *state, true);
    ASSERT_TRUE(SaveAction(man.get(), &entry));
    man->firstSubFigure = nullptr;
    EXPECT_TRUE(fs::exists(scratch.path / "man" / "action" / "wave.act"));
    EXPECT_TRUE(fs::exists(scratch.path / "hats" / "action" / "wave.act"))
        << "where the loader looks for the sub-figure's action";
    EXPECT_EQ(entry.flags & kActionEntryChanged, 0);

    // A file that cannot be written says so and keeps the changes.
    std::ofstream(scratch.path / "man" / "blocked") << "a file where a folder should be";
    entry.actionFile = scratch.Stored("man/blocked/wave.act");
    entry.flags |= kActionChanged;
    EXPECT_FALSE(SaveAction(man.get(), &entry));
    ASSERT_FALSE(user.messages.empty());
    EXPECT_EQ(user.messages.back().text, kTroubleSavingSkeletal);
    EXPECT_NE(entry.flags & kActionChanged, 0);
}

TEST_F(SkeletalEditTest, SaveAsAddsTheExtensionOnlyToANameWithoutADot) {
    EXPECT_EQ(std::string(ActionFileForAnswer(man.get(), String("jump")).CStr()),
              std::string(scratch.Stored("man/action/jump.act").CStr()));
    EXPECT_EQ(std::string(ActionFileForAnswer(man.get(), String("jump.old")).CStr()),
              std::string(scratch.Stored("man/action/jump.old").CStr()));

    ASSERT_TRUE(KeySegmentTranslation(arm, 0, 3.0f, 4.0f, &entry));
    user.stringAnswers = {"jump"};
    ASSERT_TRUE(SaveActionAs(man.get(), *state));
    ASSERT_EQ(user.proposals.size(), 1u);
    EXPECT_EQ(user.proposals[0], "wave");
    EXPECT_TRUE(fs::exists(scratch.path / "man" / "action" / "jump.act"));
    EXPECT_STREQ(entry.actionFile.FileNamePart().CStr(), "jump.act");
    // The action is loaded again under its new name.
    EXPECT_FLOAT_EQ(Value(arm, 0, 4.0f), 3.0f);

    // An existing file is overwritten only when the user says so.
    user.stringAnswers = {"jump"};
    user.messageAnswers = {kAnswerCancel};
    EXPECT_FALSE(SaveActionAs(man.get(), *state));
    EXPECT_EQ(user.messages.back().text, kFileExistsQuestion);
    user.stringAnswers = {std::nullopt};
    EXPECT_FALSE(SaveActionAs(man.get(), *state));
}

TEST_F(SkeletalEditTest, RevertAsksOnlyForChangesAndUnbindsEveryFigurePlayingTheAction) {
    EXPECT_FALSE(RevertAction(man.get(), *state));
    EXPECT_TRUE(user.composedMessages.empty()) << "nothing changed: nothing asked";

    ASSERT_TRUE(KeySegmentTranslation(arm, 0, 3.0f, 4.0f, &entry));
    SetActionModified(man.get(), *state, true);
    ASSERT_TRUE(SaveAction(man.get(), &entry));
    ASSERT_TRUE(KeySegmentTranslation(arm, 0, 9.0f, 4.0f, &entry));
    SetActionModified(man.get(), *state, true);

    // A second figure of the scene plays the same sets.
    OwnedFigure twin(scratch.Stored("man/twin.fig"));
    Segment* twinArm = AddBone(twin, Model("arm").c_str(), nullptr, ZeroVector);
    twinArm->skeletalSlot = arm->skeletalSlot;
    GetChoreography()->Figures = twin.get();

    user.messageAnswers = {kAnswerNo};
    EXPECT_FALSE(RevertAction(man.get(), *state));
    EXPECT_FLOAT_EQ(Value(arm, 0, 4.0f), 9.0f);
    user.messageAnswers = {kAnswerYes};
    ASSERT_TRUE(RevertAction(man.get(), *state));
    GetChoreography()->Figures = nullptr;
    EXPECT_EQ(user.composedMessages.back().text, "Action: [wave] has Changed.\nAbandon Changes?");
    EXPECT_FLOAT_EQ(Value(arm, 0, 4.0f), 3.0f) << "read again from the file";
    EXPECT_EQ(twinArm->skeletalSlot, nullptr) << "no set of the old action left behind";
    EXPECT_NE(twin->rebindRequest, 0);
    EXPECT_EQ(entry.flags & kActionEntryChanged, 0);
}

TEST_F(SkeletalEditTest, ClearingAsksToSaveThenDropsTheMotionAndTheStride) {
    ASSERT_TRUE(KeySegmentTranslation(arm, 0, 3.0f, 4.0f, &entry));
    SetActionModified(man.get(), *state, true);
    entry.strideLength = 12.0f;
    state->currentFrame = 4.0f;
    user.messageAnswers = {kAnswerCancel};
    EXPECT_FALSE(ClearSkeletal(man.get(), *state));
    EXPECT_EQ(user.composedMessages.back().text,
              "Skeletal on [man] have Changed.\n\nDo you want to Save?");
    EXPECT_FLOAT_EQ(Value(arm, 0, 4.0f), 3.0f);

    user.messageAnswers = {kAnswerNo};
    ASSERT_TRUE(ClearSkeletal(man.get(), *state));
    EXPECT_EQ(SkeletalSetOf(arm), nullptr);
    EXPECT_EQ(entry.strideLength, 0.0f);
    EXPECT_NE(entry.flags & kActionStrideChanged, 0);
    EXPECT_EQ(state->currentFrame, 1.0f);

    user.messageAnswers = {kAnswerNo};
    ASSERT_TRUE(ClearAction(man.get(), *state));
    EXPECT_EQ(user.composedMessages.back().text,
              "Action on [man] have Changed. Do you want to Save?");
}

TEST_F(SkeletalEditTest, StridesAndWheelsAreMeasuredBetweenTheirMarks) {
    entry.actionFrames = 20;
    entry.strideMarks[2] = 0.0f;
    entry.strideMarks[5] = 10.0f;
    EXPECT_NEAR(WheelLengthOfMarks(entry), 62.8318f, 1e-4f);
    SetStrideFrame(entry, false, 3.0f);
    SetStrideFrame(entry, true, 3.0f);
    EXPECT_EQ(StrideLengthOfMarks(entry), 0.0f) << "marked at one frame: no stride";
    SetStrideFrame(entry, true, 8.0f);
    EXPECT_FLOAT_EQ(StrideLengthOfMarks(entry), 10.0f / 5.0f * 20.0f);
    ClearStrideLength(&entry);
    EXPECT_EQ(StrideMark(entry, true).z, 0.0f);
    EXPECT_EQ(entry.strideValues[1], 0);
}

class SkeletalDragsTest : public SkeletalEditTest {
protected:
    // A front view of the figure at one pixel a unit, centred at (200, 200).
    SkeletalDragsTest() {
        view.TakeClientRect(0, 0, 400, 400);
        view.zoom = 1.0f;
        man.Select(arm);
        UpdateFigurePose(man.get(), 1.0f, true);
    }

    ViewState view;
};

TEST_F(SkeletalDragsTest, AScaleDragOf25PixelsKeys125PercentOnTheEnabledAxes) {
    const ScaleDrag drag{UnitScale, 100};
    ASSERT_TRUE(SkeletalScaleTo(drag, arm, 125, kScaleX | kScaleZ, 3.0f, &entry));
    EXPECT_FLOAT_EQ(Value(arm, 3, 3.0f), 125.0f);
    EXPECT_FLOAT_EQ(Value(arm, 4, 3.0f), 100.0f);
    EXPECT_FLOAT_EQ(Value(arm, 5, 3.0f), 125.0f);
}

TEST_F(SkeletalDragsTest, ARollOnlyRotateDragKeysTheRollAndTheUnchangedDirection) {
    arm->rotation = Vector3{40.0f, 20.0f, 0.0f};
    UpdateFigurePose(man.get(), 1.0f, true);
    RotateDrag drag = BeginRotate(arm->pose.rotation, 100, 100);
    ASSERT_TRUE(SkeletalRotateTo(drag, arm, 120, 80, DragKeys{}, kRotateRoll, 3.0f, &entry));
    EXPECT_FLOAT_EQ(Value(arm, 9, 3.0f), 10.0f);
    float latitude = 0.0f;
    float longitude = 0.0f;
    BoneAnglesOfDirection(Vector3{Value(arm, 6, 3.0f), Value(arm, 7, 3.0f), Value(arm, 8, 3.0f)},
                          latitude, longitude);
    EXPECT_NEAR(latitude, 40.0f, 1e-3f);
    EXPECT_NEAR(longitude, 20.0f, 1e-3f);
}

TEST_F(SkeletalDragsTest, ATranslateDragKeysTheEnabledAxesAndKeepsOneOverAZeroScale) {
    SkeletalTranslate drag = BeginSkeletalTranslate(view, *man->editState, *arm, 200, 200);
    ASSERT_TRUE(SkeletalTranslateTo(drag, view, arm, 230, 190, DragKeys{}, kTranslateAxes, 2.0f,
                                    &entry));
    EXPECT_FLOAT_EQ(Value(arm, 0, 2.0f), 30.0f);
    EXPECT_FLOAT_EQ(Value(arm, 1, 2.0f), 10.0f);

    drag.parentScale = Vector3{0.0f, 1.0f, 1.0f};
    ASSERT_TRUE(SkeletalTranslateTo(drag, view, arm, 260, 180, DragKeys{}, kTranslateAxes, 3.0f,
                                    &entry));
    EXPECT_FLOAT_EQ(Value(arm, 0, 3.0f), 0.0f) << "nothing to move along a flat axis";
    EXPECT_TRUE(std::isfinite(Value(arm, 0, 3.0f)));
    EXPECT_FLOAT_EQ(Value(arm, 1, 3.0f), 20.0f);
}

TEST_F(SkeletalDragsTest, AnAnchoredChainMovesTheGoalAndTheAnchorIsBackAfterTheDrag) {
    IkHandle* tip = hand->ikLink->end;
    ASSERT_TRUE(ToggleAnchor(hand));
    ASSERT_NE(root->ikLink->flags & kLinkChainAnchored, 0);
    Ik().draggedHandle = tip;
    HandleDrag drag;
    const Vector3 before = tip->position;
    EXPECT_TRUE(TrackHandle(Ik(), drag, Vector3{40, -150, 0}));
    EXPECT_EQ(tip->position.x, before.x) << "the handle stays; the solver pulls it";
    EXPECT_EQ(Ik().pulledHandle, tip);
    EXPECT_FLOAT_EQ(Ik().target.position.x, 40.0f);
    EXPECT_EQ(tip->flags & kHandleAnchored, 0) << "freed for the drag";
    EndHandleDrag(Ik(), drag);
    EXPECT_NE(tip->flags & kHandleAnchored, 0);
    EXPECT_EQ(Ik().pulledHandle, nullptr);

    // Without an anchor the handle of a later bone follows the mouse itself.
    ASSERT_TRUE(ToggleAnchor(hand));
    HandleDrag free;
    TrackHandle(Ik(), free, Vector3{40, -150, 0});
    TrackHandle(Ik(), free, Vector3{50, -150, 0});
    EXPECT_FLOAT_EQ(tip->position.x, before.x + 10.0f);
    EXPECT_NE(tip->flags & kHandleMoved, 0);
    EndHandleDrag(Ik(), free);
    EXPECT_EQ(tip->flags & kHandleMoved, 0);
}

TEST_F(SkeletalDragsTest, UndoKeysTheChainsAnglesAgainAndAnEmptyUndoDoesNothing) {
    IkHandle* tip = hand->ikLink->end;
    Ik().draggedHandle = tip;
    state->currentFrame = 5.0f;
    RecordSkeletalUndo(man.get(), *state, kUndoIkDrag);
    ASSERT_TRUE(KeySegmentDirection(arm, 60.0f, 0.0f, 5.0f, &entry));
    ASSERT_TRUE(SkeletalUndo(man.get(), *state));
    float latitude = 0.0f;
    float longitude = 0.0f;
    BoneAnglesOfDirection(Vector3{Value(arm, 6, 5.0f), Value(arm, 7, 5.0f), Value(arm, 8, 5.0f)},
                          latitude, longitude);
    EXPECT_NEAR(latitude, 0.0f, 1e-3f) << "back to rest";
    // The undo stays and repeats.
    ASSERT_TRUE(KeySegmentDirection(arm, 60.0f, 0.0f, 5.0f, &entry));
    ASSERT_TRUE(SkeletalUndo(man.get(), *state));
    BoneAnglesOfDirection(Vector3{Value(arm, 6, 5.0f), Value(arm, 7, 5.0f), Value(arm, 8, 5.0f)},
                          latitude, longitude);
    EXPECT_NEAR(latitude, 0.0f, 1e-3f);

    // A frame change records an empty undo: the next undo changes nothing.
    RecordSkeletalUndo(man.get(), *state, kUndoNone);
    ASSERT_TRUE(KeySegmentDirection(arm, 60.0f, 0.0f, 5.0f, &entry));
    ASSERT_TRUE(SkeletalUndo(man.get(), *state));
    BoneAnglesOfDirection(Vector3{Value(arm, 6, 5.0f), Value(arm, 7, 5.0f), Value(arm, 8, 5.0f)},
                          latitude, longitude);
    EXPECT_NEAR(latitude, 60.0f, 1e-3f);

    // A bone keyed in Y and Z Orient only, as actions made elsewhere may be, poses from them
    // and comes back to them, not to its rest.
    ASSERT_TRUE(SetSkeletalKey(7, hand->skeletalSlot, 5.0f, -0.866025f, hand, -1.0f, &entry));
    ASSERT_TRUE(SetSkeletalKey(8, hand->skeletalSlot, 5.0f, -0.5f, hand, 0.0f, &entry));
    RecordSkeletalUndo(man.get(), *state, kUndoIkDrag);
    ASSERT_TRUE(KeySegmentDirection(hand, 60.0f, 0.0f, 5.0f, &entry));
    ASSERT_TRUE(SkeletalUndo(man.get(), *state));
    BoneAnglesOfDirection(Vector3{Value(hand, 6, 5.0f), Value(hand, 7, 5.0f), Value(hand, 8, 5.0f)},
                          latitude, longitude);
    EXPECT_NEAR(latitude, 30.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(longitude), 180.0f, 1e-3f);

    // A translation's undo puts the translation back.
    man.Select(arm);
    ASSERT_TRUE(KeySegmentTranslation(arm, 0, 4.0f, 5.0f, &entry));
    RecordSkeletalUndo(man.get(), *state, kUndoTranslation);
    ASSERT_TRUE(KeySegmentTranslation(arm, 0, 14.0f, 5.0f, &entry));
    ASSERT_TRUE(SkeletalUndo(man.get(), *state));
    EXPECT_FLOAT_EQ(Value(arm, 0, 5.0f), 4.0f);

    // Records made again since the drag leave nothing to undo.
    RecordSkeletalUndo(man.get(), *state, kUndoIkDrag);
    ASSERT_TRUE(ComputeRestPose(man.get(), state.get()));
    EXPECT_TRUE(SkeletalUndo(man.get(), *state));
}

TEST_F(SkeletalDragsTest, TheArrowKeysStepAPixelAndTheRotationNudgeKeysTheChain) {
    man.Select(arm);
    UpdateFigurePose(man.get(), 2.0f, true);
    ASSERT_TRUE(NudgeSkeletalTranslation(view, *man->editState, arm, 1, 0, kTranslateAxes, 2.0f,
                                         &entry));
    EXPECT_FLOAT_EQ(Value(arm, 0, 2.0f), 1.0f);
    view.zoom = 4.0f;
    ASSERT_TRUE(NudgeSkeletalTranslation(view, *man->editState, arm, 0, -1, kTranslateX, 2.0f,
                                         &entry));
    EXPECT_FLOAT_EQ(Value(arm, 1, 2.0f), 0.0f) << "Y is not enabled";

    state->currentFrame = 2.0f;
    ASSERT_TRUE(NudgeSkeletalRotation(view, man.get(), *state, hand, 1, 0));
    EXPECT_EQ(Ik().draggedHandle, nullptr) << "no handle is current afterwards";
    EXPECT_EQ(man->editState->undoKind, kUndoIkDrag);
    EXPECT_NE(SkeletalSetOf(root), nullptr) << "the chain's bones are keyed";
    EXPECT_FALSE(NudgeSkeletalRotation(view, man.get(), *state, nullptr, 1, 0));
}

TEST_F(SkeletalDragsTest, AChainHangingFromADraggedBoneRelaxesToItsAnchor) {
    // A finger off the hand's axis starts a chain of its own; its tip is anchored.
    Segment* finger = AddBone(man, Model("finger").c_str(), hand, Vector3{30, -20, 0});
    ASSERT_TRUE(ComputeRestPose(man.get(), state.get()));
    ASSERT_TRUE(ToggleAnchor(finger));
    EXPECT_TRUE(HasHangingChains(root));
    EXPECT_FALSE(HasHangingChains(finger));
    const Vector3 anchor = finger->ikLink->end->position;
    ASSERT_TRUE(KeySegmentTranslation(root, 0, 10.0f, 1.0f, &entry));
    SolveHangingChains(man.get(), *state, root, true);
    EXPECT_EQ(finger->ikLink->end->position.x, anchor.x) << "the anchor holds";
    EXPECT_NE(SkeletalSetOf(finger), nullptr) << "the finger is keyed to reach it";
}

} // namespace
