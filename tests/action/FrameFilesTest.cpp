// Skeletal, muscle and spine frame files: written from one pose and read back onto another
// figure, frame or action; the damaged and the newer ones refused.

#include "action/FrameFiles.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/Muscles.h"
#include "action/Selection.h"
#include "action/Spine.h"
#include "figure/Figure.h"
#include "geometry/Segment.h"
#include "tests/action/ChannelTestSupport.h"
#include "tests/action/MotionTestSupport.h"
#include "tests/base/FileTestSupport.h"
#include "tests/figure/FigureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A body with two legs of one model, the body's model `height` tall.
struct TwoLegs {
    // The figure file and its models in the folder of the scratch directory.
    TwoLegs(const ScratchDirectory& scratch, const std::string& folder, float height)
        : man(scratch.Stored(folder + "/man.fig")) {
        const auto model = [&](const char* name) { return scratch.Stored(folder + "/" + name); };
        // The body's height stands for the size of the whole figure: a pose written at height 100
        // and read at 50 has its translations halved.
        body = man.Add(model("body.seg").CStr());
        body->boundsMax = Vector3{0.0f, height, 0.0f};
        // Both legs carry the same model name, so records in a file can tell them apart by their
        // order alone.
        left = man.Add(model("leg.seg").CStr(), body);
        right = man.Add(model("leg.seg").CStr(), body);
        for (Segment* s : {left, right}) {
            // A leg is 10 by 40 by 10, which makes its diagonal the square root of 1800, about
            // 42.43. The test that reads a frame onto a single leg relies on this.
            s->boundsMin = Vector3{-5.0f, -40.0f, -5.0f};
            s->boundsMax = Vector3{5.0f, 0.0f, 5.0f};
        }
    }

    // Owns the segments; the three pointers below are borrowed from it.
    OwnedFigure man;
    Segment* body;
    Segment* left;
    Segment* right;
};

float Value(const Segment* s, int channel, float frame) {
    return ChannelValueAt(SkeletalSetOf(s), channel, frame);
}

class FrameFilesTest : public MotionTest {
protected:
    String File(const std::string& name) const { return scratch.Stored(name); }

    // Creates the parent folders and replaces an earlier file of the same name. The stream is a
    // temporary, so it is flushed and closed before the caller reads the file.
    void WriteText(const std::string& name, const std::string& text) const {
        fs::create_directories((scratch.path / name).parent_path());
        std::ofstream(scratch.path / name) << text;
    }

    // A skeletal frame of one leg record with the length line given.
    std::string OneRecord(const std::string& length, const std::string& version = "1") const {
        // The last line holds channels 0 to 9 in order: here 8 in channel 0, 100 in channels 3 to
        // 5 and -100 in channel 7.
        return "SKEF " + version + " 0 1 0 0 0\n0\n" + length +
               "\nleg.seg\n2\n8 0 0 100 100 100 0 -100 0 0 \n";
    }

    ScratchDirectory scratch;
    // Supplies the scripted answers and keeps the prompts and messages, so a test can check what
    // was asked.
    ScriptedUser user;
    // The action that frames are read into, separate from the one they were written from.
    ActionEntry other;
};

TEST_F(FrameFilesTest, AFrameOfTwoLegsOfOneModelLandsOnBothLegsAtTheReadersSize) {
    TwoLegs from(scratch, "big", 100.0f);
    Entry("C:\\act\\walk.act", entry);
    // The slot is null because the leg has no set yet; the later calls pass the slot that this
    // kind of call has filled in.
    ASSERT_TRUE(SetSkeletalKey(0, nullptr, 5.0f, 10.0f, from.left, 0.0f, &entry));
    ASSERT_TRUE(SetSkeletalKey(0, nullptr, 5.0f, 20.0f, from.right, 0.0f, &entry));
    ASSERT_TRUE(SetSkeletalKey(3, from.right->skeletalSlot, 5.0f, 150.0f, from.right, 100.0f,
                               &entry));
    ASSERT_TRUE(SetSkeletalKey(9, from.left->skeletalSlot, 5.0f, 33.0f, from.left, 0.0f, &entry));
    const String path = File("big/action/pose.skf");
    // Written from frame 5 and read back at frame 3, so the keys must follow the frame asked for
    // and not the one in the writer's action.
    ASSERT_TRUE(WriteSkeletalFrame(path, from.body, 5.0f));

    // The legs come before the body, each in the writer's order.
    std::ifstream in(scratch.path / "big/action/pose.skf");
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "SKEF 1 0 1 0 0 0");

    // Half the writer's height, so the translations 10 and 20 arrive as 5 and 10.
    TwoLegs to(scratch, "small", 50.0f);
    other.actionFile = String("C:\\act\\other.act");
    ASSERT_TRUE(ReadSkeletalFrame(path, to.body, 3.0f, &other));
    EXPECT_FLOAT_EQ(Value(to.left, 0, 3.0f), 5.0f) << "half the size: half the translation";
    EXPECT_FLOAT_EQ(Value(to.right, 0, 3.0f), 10.0f) << "the second leg is not the first again";
    EXPECT_FLOAT_EQ(Value(to.right, 3, 3.0f), 150.0f) << "scales are copied";
    EXPECT_FLOAT_EQ(Value(to.left, 9, 3.0f), 33.0f) << "and rolls";
    EXPECT_FLOAT_EQ(Value(to.left, 7, 3.0f), -100.0f);
    // Keying above frame 1 keyed the rest values at frame 1 first.
    EXPECT_FLOAT_EQ(Value(to.left, 0, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Value(to.right, 3, 1.0f), 100.0f);
    EXPECT_EQ(to.body->skeletalSlot, nullptr) << "the body had no set: no record";
}

TEST_F(FrameFilesTest, RecordsOfModelsTheFigureLacksAreSkippedAndNamesAreWholeLines) {
    TwoLegs to(scratch, "man", 100.0f);
    // The space in the name makes a reader that splits on blanks miss this model.
    Segment* arm = to.man.Add(scratch.Stored("man/left arm.seg").CStr(), to.body);
    // The reader has to consume the ten values of tail.seg although no segment uses them, and has
    // to expect no value line after the 0 of nothing.seg; otherwise it would lose its place before
    // the arm's record. The length of 100 equals the body's height, so the 7 is not scaled.
    WriteText("man/action/pose.skf",
              "SKEF 1 0 1 0 0 0\n0\n100\ntail.seg\n2\n1 2 3 100 100 100 0 -100 0 0 \n"
              "nothing.seg\n0\nleft arm.seg\n2\n7 0 0 100 100 100 0 -100 0 5 \n");
    other.actionFile = String("C:\\act\\other.act");
    ASSERT_TRUE(ReadSkeletalFrame(File("man/action/pose.skf"), to.body, 4.0f, &other));
    EXPECT_FLOAT_EQ(Value(arm, 0, 4.0f), 7.0f);
    EXPECT_FLOAT_EQ(Value(arm, 9, 4.0f), 5.0f);
    EXPECT_EQ(to.left->skeletalSlot, nullptr);
}

TEST_F(FrameFilesTest, PastingOntoASegmentReachesOnlyItsBranchAndItsNextSiblings) {
    TwoLegs to(scratch, "man", 100.0f);
    WriteText("man/action/pose.skf",
              "SKEF 1 0 1 0 0 0\n0\n100\nbody.seg\n2\n9 0 0 100 100 100 0 -100 0 0 \n"
              "leg.seg\n2\n4 0 0 100 100 100 0 -100 0 0 \n");
    other.actionFile = String("C:\\act\\other.act");
    // Starts at the left leg, so the body's record in the file finds no segment to land on.
    ASSERT_TRUE(ReadSkeletalFrame(File("man/action/pose.skf"), to.left, 2.0f, &other));
    EXPECT_EQ(to.body->skeletalSlot, nullptr) << "the parent is not in the branch";
    // At the size of the segment the frame is read from.
    EXPECT_NEAR(Value(to.left, 0, 2.0f), 4.0f * std::sqrt(1800.0f) / 100.0f, 1e-5f);
}

TEST_F(FrameFilesTest, AFileThatCannotBeReadKeysNothing) {
    TwoLegs to(scratch, "man", 100.0f);
    other.actionFile = String("C:\\act\\other.act");
    struct Bad {
        const char* what;
        std::string text;
    };
    // The length is the divisor of the scaling, so zero, negative and non-finite values have to be
    // refused before a key is set. A number parser may well accept the words nan and inf, hence
    // the last two cases.
    const Bad bad[] = {
        {"a wrong tag", "SKEL 1 0 1 0 0 0\n0\n100\nleg.seg\n2\n1 0 0 100 100 100 0 -100 0 0\n"},
        {"a short header", "SKEF 1 0 1\n0\n100\n"},
        {"no long line", "SKEF 1 0 1 0 0 0\n"},
        {"no length", "SKEF 1 0 1 0 0 0\n0\n"},
        {"a zero length", OneRecord("0")},
        {"a negative length", OneRecord("-20")},
        {"a length that is not a number", OneRecord("nan")},
        {"an infinite length", OneRecord("inf")},
    };
    for (const Bad& b : bad) {
        WriteText("man/action/bad.skf", b.text);
        EXPECT_FALSE(ReadSkeletalFrame(File("man/action/bad.skf"), to.body, 2.0f, &other))
            << b.what;
        EXPECT_EQ(to.left->skeletalSlot, nullptr) << b.what;
    }
    EXPECT_FALSE(ReadSkeletalFrame(File("man/action/none.skf"), to.body, 2.0f, &other));
    // Damaged and missing files are refused without a message; a newer version, tested next, does
    // tell the user.
    EXPECT_TRUE(user.messages.empty());

    WriteText("man/action/new.skf", OneRecord("100", "2"));
    EXPECT_FALSE(ReadSkeletalFrame(File("man/action/new.skf"), to.body, 2.0f, &other));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, 204);

    // A record cut short ends the reading; what was keyed before it stays.
    WriteText("man/action/cut.skf", "SKEF 1 0 1 0 0 0\n0\n100\nleg.seg\n2\n3 0 0 100 100 100 0 "
                                    "-100 0 0\nleg.seg\n2\n1 2 3\n");
    EXPECT_TRUE(ReadSkeletalFrame(File("man/action/cut.skf"), to.body, 2.0f, &other));
    // The first record went to the left leg, and the size of 100 leaves its 3 unscaled.
    EXPECT_FLOAT_EQ(Value(to.left, 0, 2.0f), 3.0f);
    // The second leg.seg record would have been the right leg's, but it has three values instead
    // of ten.
    EXPECT_EQ(to.right->skeletalSlot, nullptr);
}

TEST_F(FrameFilesTest, AWriterThatCannotMakeItsFolderAnswersFalse) {
    TwoLegs from(scratch, "man", 100.0f);
    Entry("C:\\act\\walk.act", entry);
    ASSERT_TRUE(SetSkeletalKey(0, nullptr, 2.0f, 1.0f, from.left, 0.0f, &entry));
    // A plain file takes the folder's name, so the folder cannot be created.
    WriteText("blocked", "a file where a folder should be");
    EXPECT_FALSE(WriteSkeletalFrame(File("blocked/pose.skf"), from.body, 2.0f));
    EXPECT_FALSE(fs::exists(scratch.path / "blocked" / "pose.skf"));
}

TEST_F(FrameFilesTest, SavingAFrameAsksItsNameAndWhetherToOverwrite) {
    TwoLegs from(scratch, "man", 100.0f);
    Entry("C:\\act\\walk.act", entry);
    ASSERT_TRUE(SetSkeletalKey(0, nullptr, 2.0f, 1.0f, from.left, 0.0f, &entry));
    // The extension typed by the user is replaced: the frame is saved as stand.skf.
    user.stringAnswers = {"stand.txt"};
    ASSERT_TRUE(SaveSkeletalFrame(from.body, 2.0f));
    EXPECT_TRUE(fs::exists(scratch.path / "man" / "action" / "stand.skf"));
    ASSERT_EQ(user.prompts.size(), 1u);
    EXPECT_EQ(user.prompts[0], "Skeletal Frame Name:");

    // Cancel at the overwrite question keeps the old file.
    SetSkeletalKey(0, from.left->skeletalSlot, 2.0f, 9.0f, from.left, 0.0f, &entry);
    user.stringAnswers = {"stand"};
    user.messageAnswers = {kAnswerCancel};
    // The key now holds 9 instead of 1, so an overwrite would show as a difference in the file.
    const std::string before = ReadWholeFile(scratch.path / "man" / "action" / "stand.skf");
    // Cancelling is not a failure, so the answer is still true.
    EXPECT_TRUE(SaveSkeletalFrame(from.body, 2.0f));
    EXPECT_EQ(ReadWholeFile(scratch.path / "man" / "action" / "stand.skf"), before);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, 27);
}

TEST_F(FrameFilesTest, MuscleFramesHoldTheSelectedPointsAndReadBackOntoThemOnly) {
    ModelSegment model(scratch.Stored("models/arm.seg").CStr());
    model.Add({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 1);
    model.Finish();
    Entry("C:\\act\\wave.act", entry);
    for (const std::int32_t id : {1, 2})
        ASSERT_TRUE(
            SetMuscleTranslateKey(model.get(), 1, model.Base(id), 6.0f, 5.0f, 0.0f, &entry));
    ASSERT_TRUE(SetMuscleBiasKey(model.get(), 0, model.Base(1), 2.0f, 5.0f, 0.0f, &entry));
    // Set on the displayed point, not in a channel: the bias line of the file carries 12 and 1.5,
    // not the 2 keyed above.
    model.Display(1)->alphaIn = 12.0f;
    model.Display(1)->magnitudeOut = 1.5f;
    SelectionList selection;
    ASSERT_TRUE(SelectPoint(&selection, model.Base(1), model.Display(1)));
    ASSERT_TRUE(WriteMuscleFrame("pose.muf", model.get(), 5.0f));
    const std::string text = ReadWholeFile(scratch.path / "models" / "muscle" / "pose.muf");
    EXPECT_EQ(text, "MUSF 2 0 1 0 0 0\n0\n3 1 0 6 0\n2 1 12 0 1 0 0 1.5\n3 2 0 0 0\n");

    // Read onto another frame of another action, with the second point selected as well:
    // only the selected points' lines count.
    ASSERT_TRUE(SelectPoint(&selection, model.Base(2), model.Display(2)));
    ActionEntry second;
    second.actionFile = String("C:\\act\\second.act");
    ASSERT_TRUE(ReadMuscleFrame("pose.muf", model.get(), 3.0f, &second));
    const MuscleRecord* records = nullptr;
    // The model holds one binding per action, so the records just read are found by their entry.
    for (const MuscleBinding* b = model->muscles; b != nullptr; b = b->next)
        if (b->entry == &second)
            records = b->record->records;
    ASSERT_NE(records, nullptr);
    EXPECT_FLOAT_EQ(ChannelValueAt(records->translate, 1, 3.0f), 6.0f);
    EXPECT_FLOAT_EQ(ChannelValueAt(records->bias, 0, 3.0f), 12.0f);
    // The file holds the magnitude as 1.5 and the channel as 150, while the angle of 12 is taken
    // over unchanged.
    EXPECT_FLOAT_EQ(ChannelValueAt(records->bias, 5, 3.0f), 150.0f);
    ClearPointSelection(&selection);

    // Nothing selected: every line is passed over.
    ActionEntry third;
    third.actionFile = String("C:\\act\\third.act");
    // Passing over the lines counts as success, but must not leave a binding for the action.
    EXPECT_TRUE(ReadMuscleFrame("pose.muf", model.get(), 3.0f, &third));
    for (const MuscleBinding* b = model->muscles; b != nullptr; b = b->next)
        EXPECT_NE(b->entry, &third);

    // Version 1 keys its lines by id, whatever is selected.
    WriteText("models/muscle/old.muf", "MUSF 1 0 1 0 0 0\n0\n3 2 2 4.5\n2 5 1 1.25\n");
    ActionEntry fourth;
    fourth.actionFile = String("C:\\act\\fourth.act");
    ASSERT_TRUE(ReadMuscleFrame("old.muf", model.get(), 4.0f, &fourth));
    WriteText("models/muscle/short.muf", "MUSF 2 0 1 0 0 0\n0\n2 1 1 2\n");
    // A point has to be selected again, or the short line would be passed over and its missing
    // values never noticed.
    ASSERT_TRUE(SelectPoint(&selection, model.Base(1), model.Display(1)));
    EXPECT_FALSE(ReadMuscleFrame("short.muf", model.get(), 4.0f, &fourth));
    WriteText("models/muscle/new.muf", "MUSF 3 0 1 0 0 0\n0\n");
    EXPECT_FALSE(ReadMuscleFrame("new.muf", model.get(), 4.0f, &fourth));
    ClearPointSelection(&selection);
}

TEST_F(FrameFilesTest, SpineFramesKeyThePointsInOrderAndAShortFileOnlyTheFirst) {
    ModelSegment model(scratch.Stored("models/tail.seg").CStr());
    model.Add({{0, 0, 0}, {0, -10, 0}, {0, -20, 0}}, 1);
    model.Finish();
    // Gives the model a size of 100, which the lengths in the files below are measured against.
    model->boundsMax = Vector3{0, 100, 0};
    ASSERT_TRUE(BuildSpineChain(model.Base(1), &model->spineChain));
    // Borrowed from the model's own splines and not a copy; it is set back to null at the end of
    // the test.
    model->spineSpline = *model->baseSplines;
    Entry("C:\\act\\swish.act", entry);
    // Two entries for three points: nine values for the first, and a 0 without values for the
    // second.
    WriteText("models/spine/bend.spf",
              "SPIF 1 0 1 0 0 0\n200\n2\n10 0 0 100 100 100 45 0 0 \n0\n");
    ASSERT_TRUE(ReadSpineFrame("bend.spf", model.get(), 6.0f, &entry));
    const SpinePoint* first = model->spineChain;
    ASSERT_NE(first->slot, nullptr);
    // The 10 becomes 5, while the 45 in channel 6 is an angle and keeps its value.
    EXPECT_FLOAT_EQ(ChannelValueAt(*first->slot, 0, 6.0f), 5.0f) << "100 over 200: halved";
    EXPECT_FLOAT_EQ(ChannelValueAt(*first->slot, 6, 6.0f), 45.0f);
    // The file ended before this point, so it has either no slot or an empty one.
    const SpinePoint* third = first->next->next;
    EXPECT_TRUE(third->slot == nullptr || *third->slot == nullptr);

    ASSERT_TRUE(WriteSpineFrame("copy.spf", model.get(), 6.0f));
    // The writer notes its own size of 100 and the value at that size, 5, rather than the numbers
    // of the file read before. The prefix ends just after these.
    EXPECT_EQ(ReadWholeFile(scratch.path / "models" / "spine" / "copy.spf").substr(0, 26),
              "SPIF 1 0 1 0 0 0\n100\n2\n5 0");
    WriteText("models/spine/zero.spf", "SPIF 1 0 1 0 0 0\n0\n");
    EXPECT_FALSE(ReadSpineFrame("zero.spf", model.get(), 6.0f, &entry));
    FreeSpineChain(&model->spineChain, PoolFreeAction);
    model->spineSpline = nullptr;
}

} // namespace
