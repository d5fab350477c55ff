#include "geometry/SegmentSave.h"

#include "base/Projects.h"
#include "geometry/Group.h"
#include "geometry/Segment.h"
#include "sculpt/ColorList.h"
#include "tests/base/FileTestSupport.h"
#include "tests/geometry/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace test;

class SegmentSaveTest : public ::testing::Test {
protected:
    SegmentSaveTest() { segment.fileName = dir.Stored("arm.v2\\arm.seg"); }
    ~SegmentSaveTest() override {
        FreeColorList(&segment.colorGroups);
        SetBaseDirectory(String());
    }

    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path)) {
            if (entry.is_regular_file())
                names.insert(entry.path().filename().string());
        }
        return names;
    }

    ScopedSettings settings;
    ScratchDirectory dir;
    ScriptedUser user;
    Segment segment;
};

TEST_F(SegmentSaveTest, OnlyTheFilesWhoseBitsAreSetAreWritten) {
    fs::create_directories(dir.path / "arm.v2");
    segment.dirty = kDirtyDecals | kDirtyPatches;
    EXPECT_TRUE(SaveSegment(&segment));
    EXPECT_EQ(Files(), std::set<std::string>{"arm.sur"});
    EXPECT_EQ(segment.dirty, kDirtyPatches);
    EXPECT_EQ(user.cursor, (std::vector<bool>{true, false}));

    segment.colorGroups = new ColorGroup;
    segment.dirty = kDirtyColors | kDirtyModel;
    EXPECT_TRUE(SaveSegment(&segment));
    EXPECT_EQ(Files(), (std::set<std::string>{"arm.col", "arm.seg", "arm.sur"}));
    EXPECT_EQ(segment.dirty, 0u);
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(SegmentSaveTest, AFileThatCannotBeWrittenIsReportedAndKeepsItsBit) {
    // A directory where the decal file should go.
    fs::create_directories(dir.path / "arm.v2" / "arm.sur");
    segment.dirty = kDirtyDecals | kDirtyGroups;
    EXPECT_FALSE(SaveSegment(&segment));
    EXPECT_EQ(segment.dirty, kDirtyDecals);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, 81);
}

TEST_F(SegmentSaveTest, ThePromptSavesForgetsOrCancels) {
    fs::create_directories(dir.path / "arm.v2");
    segment.dirty = 0;
    EXPECT_TRUE(AskSaveSegmentChanges(&segment));
    EXPECT_TRUE(user.composedMessages.empty());

    const struct {
        std::int16_t answer;
        bool goOn;
        std::uint32_t dirtyAfter;
    } cases[] = {
        {kAnswerCancel, false, kDirtyDecals | 2 | 4 | kDirtyPatches},
        {kAnswerNo, true, 2 | kDirtyPatches},
        {kAnswerYes, true, 2 | 4 | kDirtyPatches},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        segment.dirty = kDirtyDecals | 2 | 4 | kDirtyPatches;
        user.messageAnswers = {c.answer};
        EXPECT_EQ(AskSaveSegmentChanges(&segment), c.goOn);
        EXPECT_EQ(segment.dirty, c.dirtyAfter);
        EXPECT_EQ(user.composedMessages.back().text,
                  "Segment: [arm.seg] Has Changed.\n\nDo You Want To Save Changes?");
        EXPECT_EQ(user.composedMessages.back().type, kBoxYesNoCancel);
    }

    // Yes with a file that cannot be written: the caller must not go on and drop the change.
    fs::remove(dir.path / "arm.v2" / "arm.sur");
    fs::create_directories(dir.path / "arm.v2" / "arm.sur");
    segment.dirty = kDirtyDecals;
    user.messageAnswers = {kAnswerYes};
    EXPECT_FALSE(AskSaveSegmentChanges(&segment));
    EXPECT_EQ(segment.dirty, kDirtyDecals);
}

} // namespace
