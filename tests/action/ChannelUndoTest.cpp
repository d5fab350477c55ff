// The channel editor's history: its steps, their limit and their menu texts, and a random
// run of edits, undos and redos that must keep every channel sound.

#include "action/ChannelEditor.h"
#include "action/ChannelKinds.h"
#include "action/ChannelPasteBuffer.h"
#include "action/ChannelSet.h"
#include "action/ChannelSettings.h"
#include "action/ChannelUndo.h"
#include "geometry/ControlPoint.h"
#include "tests/action/ChannelTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using test::OwnedSet;

// Everything a step restores of a key.
struct KeyState {
    // Positions hold x as the frame number minus one, so the key at frame 10 has x 9.
    float x, y;
    float gammaIn, magnitudeIn, gammaOut, magnitudeOut;
    std::uint16_t flags;
    std::int32_t id;
    bool operator==(const KeyState&) const = default;
};

// Walks one channel's key list from firstKey, so an empty channel gives an empty vector. The
// selected bit is masked out because selecting a key is not an edit. The id is kept, so a restored
// key has to come back under its old id for two states to compare equal.
std::vector<KeyState> StateOf(const ChannelSet* set, int channel) {
    std::vector<KeyState> keys;
    for (const ControlPoint* k = set->channels[channel].firstKey; k != nullptr; k = k->next)
        keys.push_back({k->position->x, k->position->y, k->gammaIn, k->magnitudeIn, k->gammaOut,
                        k->magnitudeOut, static_cast<std::uint16_t>(k->flags & ~kSelected), k->id});
    return keys;
}

class ChannelUndoTest : public ::testing::Test {
protected:
    // The flags and the undo levels are globals that outlive the test, so they are saved here and
    // put back in TearDown. The keys get twice their frame as value: 10, 20 and 30 at frames 5, 10
    // and 15. With the key at frame 1, channel 0 starts with four keys.
    void SetUp() override {
        savedFlags = ChannelFlags;
        savedLevels = ChannelUndoLevels;
        ChannelFlags = kChannelMoveFrames | kChannelMoveValues;
        ChannelUndoLevels = -5;
        LayoutChannelGraph(editor, 400, 274, kChannelRulers | kChannelShowTools);
        ShowChannelSet(editor, set.get());
        for (float frame : {5.0f, 10.0f, 15.0f})
            ASSERT_TRUE(SetChannelKey(set.get(), 0, frame, frame * 2.0f));
    }
    // The editor lets go of the set here, while the set still exists; the members are destroyed
    // after TearDown.
    void TearDown() override {
        ReleaseChannelSet(editor);
        ChannelFlags = savedFlags;
        ChannelUndoLevels = savedLevels;
    }
    // Returns null when the frame has no key. SelectOnly passes the result on unchecked, so the
    // frames given to it must be keyed.
    ControlPoint* KeyAtFrame(float frame) {
        for (ControlPoint* k = set->channels[0].firstKey; k != nullptr; k = k->next)
            if (k->position->x == frame - 1.0f)
                return k;
        return nullptr;
    }
    void SelectOnly(std::initializer_list<float> frames) {
        DeselectAllChannelKeys(editor);
        for (float frame : frames)
            SelectChannelKey(editor, KeyAtFrame(frame));
    }
    std::string UndoText() const { return UndoMenuText(editor.undo).CStr(); }
    std::string RedoText() const { return RedoMenuText(editor.undo).CStr(); }

    std::uint16_t savedFlags = 0;
    std::int16_t savedLevels = 0;
    // Declared before the editor, so it is destroyed after it.
    OwnedSet set{CreateChannelSet("TEST", 2, kChannelKindMuscle, MuscleDefaults)};
    ChannelEditorState editor;
};

TEST_F(ChannelUndoTest, EachKindOfStepUndoesAndRedoesItsEdit) {
    struct Case {
        const char* name;
        int kind;
        void (*edit)(ChannelEditorState& editor);
    };
    // The edits work on the selected keys at frames 10 and 15. Move, for example, asks for 2
    // frames and 7 units of value, which takes the key at frame 10 with value 20 to frame 12 and
    // value 27.
    const Case cases[] = {
        {"Move", kChannelUndoMove, [](ChannelEditorState& e) { MoveSelectedKeys(e, 2.0f, 7.0f); }},
        {"Scale", kChannelUndoScale,
         [](ChannelEditorState& e) { ScaleSelectedKeys(e, SelectionPivot(e), 1.5f, -2.0f); }},
        {"Bias", kChannelUndoBias,
         [](ChannelEditorState& e) {
             // Three edits under one recorded step: a single undo has to take all of them back.
             PeakSelectedKeys(e);
             SetSelectionAlpha(e, 45.0f);
             SetSelectionMagnitude(e, 3.0f);
         }},
        {"Delete", kChannelUndoDelete, [](ChannelEditorState& e) { RemoveSelectedKeys(e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectOnly({10, 15});
        const std::vector<KeyState> before = StateOf(set.get(), 0);
        // Recorded before the edit, since the step has to hold the keys as they were.
        ASSERT_TRUE(RecordChannelUndo(editor, c.kind, ChannelUndoLevels));
        EXPECT_EQ(UndoText(), std::string("Undo ") + c.name + "\tCtrl-Z");
        c.edit(editor);
        const std::vector<KeyState> after = StateOf(set.get(), 0);
        // An edit that changed nothing would let the comparisons below pass without testing the
        // undo.
        ASSERT_NE(after, before);
        ASSERT_TRUE(UndoChannelEdit(editor));
        EXPECT_EQ(StateOf(set.get(), 0), before);
        EXPECT_EQ(RedoText(), std::string("Redo ") + c.name + "\tCtrl-Y");
        ASSERT_TRUE(RedoChannelEdit(editor));
        EXPECT_EQ(StateOf(set.get(), 0), after);
        // Redo has to put the step back on the undo stack, or this second undo would have nothing
        // to take.
        ASSERT_TRUE(UndoChannelEdit(editor));
        EXPECT_EQ(StateOf(set.get(), 0), before);
        editor.undo.Clear();
    }
}

TEST_F(ChannelUndoTest, UndoingADeleteOfTheFrameOneKeyGivesItBack) {
    SelectOnly({1, 10});
    const std::vector<KeyState> before = StateOf(set.get(), 0);
    ASSERT_TRUE(RecordChannelUndo(editor, kChannelUndoDelete, 5));
    RemoveSelectedKeys(editor);
    // Frame 1 was keyed again with the value of the key after it.
    ASSERT_NE(KeyAtFrame(1), nullptr);
    // The keys at frames 1 and 10 were removed from 1, 5, 10 and 15, so the next key left is the
    // one at frame 5, whose value is 10.
    EXPECT_FLOAT_EQ(KeyAtFrame(1)->position->y, 10.0f);
    ASSERT_TRUE(UndoChannelEdit(editor));
    // The substitute key at frame 1 has to give way to the original: ids are compared too, so a
    // matching position and value are not enough.
    EXPECT_EQ(StateOf(set.get(), 0), before);
    ASSERT_TRUE(RedoChannelEdit(editor));
    // Frames 1, 5 and 15 remain.
    EXPECT_EQ(StateOf(set.get(), 0).size(), 3u);
}

TEST_F(ChannelUndoTest, UndoingAnAddRemovesTheKeyWhereverItMovedAndRedoBringsItsIdBack) {
    editor.scale = 10.0f;
    editor.factor = 0.1f;
    bool added = false;
    // The 19 is a stored x, which means frame 20, behind the last fixture key at frame 15.
    ControlPoint* key = AddChannelKey(editor, ChannelScreenX(editor, 19.0f), ChannelScreenY(editor, 3.0f), &added);
    ASSERT_TRUE(added);
    const std::int32_t id = key->id;
    // An add is recorded once the key exists, while the move below is recorded before its edit.
    ASSERT_TRUE(RecordChannelUndo(editor, kChannelUndoAdd, 5));
    ASSERT_TRUE(RecordChannelUndo(editor, kChannelUndoMove, 5));
    MoveSelectedKeys(editor, 4.0f, 1.0f);
    ASSERT_TRUE(UndoChannelEdit(editor));
    EXPECT_EQ(UndoText(), "Undo Add\tCtrl-Z");
    ASSERT_TRUE(UndoChannelEdit(editor));
    EXPECT_EQ(StateOf(set.get(), 0).size(), 4u);
    EXPECT_EQ(FindKeyById(set.get(), 0, id), nullptr);
    ASSERT_TRUE(RedoChannelEdit(editor));
    // Looked up again by id rather than through the old pointer, because the undo took that key
    // out of the channel.
    ControlPoint* back = FindKeyById(set.get(), 0, id);
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->position->x, 19.0f);
    // The move that came after the add finds the key by its id again.
    ASSERT_TRUE(RedoChannelEdit(editor));
    EXPECT_FLOAT_EQ(back->position->x, 23.0f);
}

TEST_F(ChannelUndoTest, TheLevelsLimitTheStepsKept) {
    struct Case {
        const char* name;
        std::int16_t levels;
        int moves;
        int undone;
    };
    // Six moves with five levels lose the oldest step, so five undos leave the key one unit above
    // its start. A negative level count sets no limit, and zero keeps no step at all.
    const Case cases[] = {
        {"five of six", 5, 6, 5},
        {"unlimited", -5, 8, 8},
        {"none", 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.undo.Clear();
        SelectOnly({10});
        // Read anew for each case, because the case before may leave the key raised: by 1 after
        // the first case.
        const float start = KeyAtFrame(10)->position->y;
        for (int i = 0; i < c.moves; ++i) {
            // The result is ignored, since with zero levels there is no step to record and the
            // move is still wanted.
            RecordChannelUndo(editor, kChannelUndoMove, c.levels);
            MoveSelectedKeys(editor, 0.0f, 1.0f);
        }
        // UndoChannelEdit takes no limit of its own, so the global is brought in line with the one
        // passed while recording.
        ChannelUndoLevels = c.levels;
        int undone = 0;
        while (UndoChannelEdit(editor))
            ++undone;
        EXPECT_EQ(undone, c.undone);
        EXPECT_FLOAT_EQ(KeyAtFrame(10)->position->y, start + c.moves - c.undone);
        // With nothing left to undo the kind's name is empty, but the space and the shortcut stay.
        EXPECT_EQ(UndoText(), "Undo \tCtrl-Z");
    }
    // Levels lowered below the steps kept: the next step leaves only as many as allowed, and
    // the stack stays that small.
    editor.undo.Clear();
    // The key at frame 10 is still selected from the last case, which these move steps need. The
    // global level count still stands at 0, so it is the limit passed in that decides.
    for (int i = 0; i < 6; ++i)
        RecordChannelUndo(editor, kChannelUndoMove, 8);
    RecordChannelUndo(editor, kChannelUndoMove, 2);
    // Six steps were kept under the limit of 8; the seventh comes with a limit of 2, so five have
    // to go at once.
    EXPECT_EQ(editor.undo.Count(), 2);
    for (int i = 0; i < 4; ++i)
        RecordChannelUndo(editor, kChannelUndoMove, 2);
    EXPECT_EQ(editor.undo.Count(), 2);
}

TEST_F(ChannelUndoTest, ANewStepEmptiesTheRedoStackAndKindZeroEmptiesBoth) {
    SelectOnly({5});
    RecordChannelUndo(editor, kChannelUndoMove, 5);
    MoveSelectedKeys(editor, 1.0f, 0.0f);
    ASSERT_TRUE(UndoChannelEdit(editor));
    EXPECT_NE(editor.undo.TopRedo(), nullptr);
    RecordChannelUndo(editor, kChannelUndoBias, 5);
    EXPECT_EQ(editor.undo.TopRedo(), nullptr);
    EXPECT_FALSE(RedoChannelEdit(editor));
    // Kind zero answers false because it records nothing, yet it still drops the bias step
    // recorded above.
    EXPECT_FALSE(RecordChannelUndo(editor, kChannelUndoClear, 5));
    EXPECT_EQ(editor.undo.TopUndo(), nullptr);
    EXPECT_FALSE(UndoChannelEdit(editor));
    // Without a selection no snapshot step is recorded.
    DeselectAllChannelKeys(editor);
    EXPECT_FALSE(RecordChannelUndo(editor, kChannelUndoMove, 5));
    EXPECT_EQ(RedoText(), "Redo \tCtrl-Y");
}

// The channels stay sound: keys in increasing x, the first at frame 1, and the selected bit
// exactly on the keys the selection lists.
void ExpectSound(const ChannelEditorState& editor, const ChannelSet* set) {
    // Counts the selected keys found in the channels. The loop compares bit and list key by key;
    // the total at the end also catches a list entry whose key is no longer in the set.
    std::size_t selected = 0;
    for (int c = 0; c < set->channelCount; ++c) {
        const ControlPoint* first = set->channels[c].firstKey;
        if (first == nullptr)
            continue;
        ASSERT_EQ(first->position->x, 0.0f) << "channel " << c;
        ASSERT_EQ(first->prev, nullptr);
        for (const ControlPoint* k = first; k != nullptr; k = k->next) {
            if (k->next != nullptr) {
                // Strictly less: two keys of a channel may not share a frame.
                ASSERT_LT(k->position->x, k->next->position->x) << "channel " << c;
                ASSERT_EQ(k->next->prev, k);
            }
            ASSERT_EQ(IsPointSelected(k), editor.selection.Contains(k));
            if (IsPointSelected(k)) {
                ++selected;
            }
        }
    }
    ASSERT_EQ(selected, editor.selection.Count());
    if (editor.currentKey != nullptr) {
        ASSERT_GE(ChannelOfKey(set, editor.currentKey), 0);
    }
}

// Applies random editor calls and checks the set after each step until it is freed. The holder is
// read again at every step, so after the free this relies on FreeChannelSet leaving null in it.
// The remaining steps then run on an editor without a set, and only have to get through.
void RunRandomEdits(ChannelEditorState& editor, ChannelSet** holder, unsigned seed, int steps,
                    int freeAt) {
    std::mt19937 random(seed);
    // Gives 0 to n - 1; n must be above zero.
    auto roll = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < steps; ++step) {
        ChannelSet* set = *holder;
        if (step == freeAt && set != nullptr) {
            // The editor has to drop its pointers to the set and its keys before the memory goes.
            ForgetFreedChannelSet(editor, set);
            FreeChannelSet(holder, PoolFree);
            set = nullptr;
        }
        if (set != nullptr && roll(4) == 0)
            ChooseChannel(editor, roll(set->channelCount));
        const std::int16_t x = static_cast<std::int16_t>(editor.graph.left + roll(240));
        const std::int16_t y = static_cast<std::int16_t>(editor.graph.top + roll(210));
        switch (roll(12)) {
        case 0: {
            bool added = false;
            // The call can return a key without having added one; a step is recorded just for a
            // new key.
            if (AddChannelKey(editor, x, y, &added) != nullptr && added)
                RecordChannelUndo(editor, kChannelUndoAdd, ChannelUndoLevels);
            break;
        }
        case 1:
            RecordChannelUndo(editor, kChannelUndoMove, ChannelUndoLevels);
            // From -4 to 4 frames and from -10 to 10 units, so keys are also pushed towards their
            // neighbours and the start of the channel.
            MoveSelectedKeys(editor, static_cast<float>(roll(9) - 4), static_cast<float>(roll(21) - 10));
            break;
        case 2:
            RecordChannelUndo(editor, kChannelUndoScale, ChannelUndoLevels);
            // The first factor runs from 0 to 2.75 and the second from -1.5 to 1.5. A factor of 0
            // draws the keys together, which puts the strict order to the test.
            ScaleSelectedKeys(editor, SelectionPivot(editor), 0.25f * static_cast<float>(roll(12)),
                              0.5f * static_cast<float>(roll(7) - 3));
            break;
        case 3:
            // When there was nothing to copy, half the tries still paste what an earlier step or
            // seed left in the buffer.
            if (CopySelectedKeys(editor) || roll(2) == 0)
                PasteChannelKeys(editor);
            break;
        case 4:
            RecordChannelUndo(editor, kChannelUndoDelete, ChannelUndoLevels);
            RemoveSelectedKeys(editor);
            break;
        case 5:
            DeleteChannelSelection(editor);
            break;
        case 6:
        case 7:
            UndoChannelEdit(editor);
            break;
        case 8:
            RedoChannelEdit(editor);
            break;
        case 9: {
            const ChannelPick pick = PickChannelKey(editor, x, y);
            if (pick.key != nullptr) {
                editor.currentKey = pick.key;
                ToggleChannelKey(editor, pick.key);
            }
            break;
        }
        case 10:
            RunChannelSelectionCommand(editor, static_cast<std::uint16_t>(1720 + 2 * roll(6)));
            break;
        default:
            RecordChannelUndo(editor, kChannelUndoBias, ChannelUndoLevels);
            SetSelectionAlpha(editor, static_cast<float>(roll(400) - 200));
            break;
        }
        if (set != nullptr) {
            ExpectSound(editor, set);
            // An ASSERT in ExpectSound leaves that function alone, so the failure is looked for
            // here to stop the run and name the step.
            if (::testing::Test::HasFatalFailure()) {
                ADD_FAILURE() << "after step " << step;
                return;
            }
        }
    }
}

TEST(ChannelEditorPropertyTest, RandomEditsKeepEveryChannelSound) {
    const std::uint16_t savedFlags = ChannelFlags;
    const std::int16_t savedLevels = ChannelUndoLevels;
    ChannelFlags = kChannelMoveFrames | kChannelMoveValues;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // Seeds divisible by 3 run without a limit; the others get 0 to 6 levels, so seed 7
        // records nothing and seed 8 keeps one step.
        ChannelUndoLevels = static_cast<std::int16_t>(seed % 3 == 0 ? -5 : seed % 7);
        ChannelSet* set = CreateChannelSet("RANDOM", 3, kChannelKindSpine, SpineDefaults);
        ASSERT_NE(set, nullptr);
        ChannelEditorState editor;
        LayoutChannelGraph(editor, 400, 274, kChannelRulers | kChannelShowTools);
        ShowChannelSet(editor, set);
        editor.scale = 8.0f;
        editor.factor = 0.02f;
        editor.offsetY = 0.0f;
        for (int c = 0; c < 3; ++c)
            set->channels[c].flags |= kChannelEditable;
        // Half the runs free the set part way, as removing its item would.
        RunRandomEdits(editor, &set, seed, 300, seed % 2 == 0 ? static_cast<int>(seed * 5) : -1);
        ReleaseChannelSet(editor);
        FreeChannelSet(&set, PoolFree);
        // Breaks instead of returning, so the globals below are still restored.
        if (HasFatalFailure())
            break;
    }
    // The paste buffer is shared and not part of the editor, so the keys copied last would
    // otherwise stay in it.
    TheChannelPasteBuffer().Clear();
    ChannelFlags = savedFlags;
    ChannelUndoLevels = savedLevels;
}

} // namespace
