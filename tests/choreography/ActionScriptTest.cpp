// Action scripts: which entry plays at a frame and at which action frame, the stride, and the
// edits of the Script dialog.

#include "choreography/ActionScript.h"

#include "action/ChannelSet.h"
#include "base/HostPath.h"
#include "choreography/ActionEntry.h"
#include "choreography/Choreography.h"
#include "figure/Figure.h"
#include "geometry/Segment.h"
#include "tests/base/FileTestSupport.h"
#include "tests/choreography/ChoreographyTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

String Fixture(const char* name) {
    return StoredNameFromHostPath(
        (std::filesystem::path(ZENTOR_TEST_FIXTURES) / "actions" / name).string());
}

ActionEntry Entry(std::int16_t wait, std::int16_t start, std::int16_t end, std::int16_t length,
                  std::int16_t hold, std::uint16_t flags = 0) {
    ActionEntry e;
    e.wait = wait;
    e.start = start;
    e.end = end;
    e.length = length;
    e.hold = hold;
    e.flags = flags;
    return e;
}

// The action frame the row plays at the scene frame.
float Play(ActionEntry* row, float frame, const ActionEntry** playing = nullptr) {
    ChoreographyRecord record;
    Figure figure;
    float time = 0.0f;
    ActionEntry* e = EntryAtFrame(row, frame, &time);
    e->localTime = time;
    ActionLocalFrame(e, record, figure, frame, UnitScale, time);
    if (playing != nullptr)
        *playing = e;
    return e->localTime;
}

TEST(ActionScriptTest, AnEntryWaitsPlaysAndHolds) {
    ActionEntry entry = Entry(5, 1, 30, 30, 10);
    const struct {
        float frame;
        float action;
    } cases[] = {{1, 1},   {3, 1},   {5, 1},   {6, 1},   {7, 2},   {20, 15},
                 {35, 30}, {36, 30}, {40, 30}, {45, 30}, {46, 30}, {100, 30}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Play(&entry, c.frame), c.action) << "frame " << c.frame;

    // With the overlap flag the last frame is the next cycle's first and never shows.
    ActionEntry overlapping = Entry(5, 1, 30, 30, 10, kActionOverlap);
    EXPECT_FLOAT_EQ(Play(&overlapping, 35), 1.0f + 29.0f * 29.0f / 30.0f);
    EXPECT_LT(Play(&overlapping, 35), 30.0f);

    // Length 0 plays Start until the local time reaches 1, then End.
    ActionEntry instant = Entry(2, 4, 9, 0, 0);
    EXPECT_FLOAT_EQ(Play(&instant, 2), 4.0f);
    EXPECT_FLOAT_EQ(Play(&instant, 3), 9.0f);
    EXPECT_FLOAT_EQ(Play(&instant, 50), 9.0f);
}

TEST(ActionScriptTest, EntriesOfARowPlayOneAfterTheOther) {
    ActionEntry a = Entry(0, 1, 40, 40, 0);
    ActionEntry b = Entry(0, 1, 20, 20, 0);
    a.next = &b;
    const ActionEntry* playing = nullptr;
    float time = 0.0f;
    EXPECT_EQ(EntryAtFrame(&a, 40, &time), &a);
    EXPECT_FLOAT_EQ(time, 40.0f);
    EXPECT_EQ(EntryAtFrame(&a, 41, &time), &b);
    EXPECT_FLOAT_EQ(time, 1.0f);
    EXPECT_FLOAT_EQ(Play(&a, 41, &playing), 1.0f);
    EXPECT_EQ(playing, &b);
    EXPECT_EQ(ScriptLength(&a), 60);
}

TEST(ActionScriptTest, EntriesAreCountedRowByRow) {
    ActionEntry a;
    ActionEntry b;
    ActionEntry c;
    a.next = &b;
    a.nextRow = &c;
    EXPECT_EQ(ActionEntryIndexOf(&a, &c), 2);
    EXPECT_EQ(ActionEntryAtIndex(&a, 1), &b);
    EXPECT_EQ(ActionEntryAtIndex(&a, 2), &c);
    EXPECT_EQ(ActionEntryAtIndex(&a, 3), nullptr);
    EXPECT_EQ(ActionEntryAtIndex(nullptr, 0), nullptr);
    ActionEntry stranger;
    EXPECT_EQ(ActionEntryIndexOf(&a, &stranger), 0);
    EXPECT_EQ(ActionEntryIndexOf(nullptr, &a), 0);
}

// A figure on a straight path of 100 with a root of bone length 10, whose one entry (10 action
// frames over 30 scene frames) strides 50 at reference size 10.
class StrideTest : public ::testing::Test {
public:
    StrideTest() : set(&path) {
        test::MakePath(path, {{0, 0, 0}, {0, 0, -100}});
        record.Length = 31;
        root.length = 10.0f;
        root.scale = UnitScale;
        entry = Entry(0, 1, 11, 30, 0, kActionUseStride);
        entry.strideLength = 50.0f;
        entry.referenceSize = 10.0f;
        root.skeletalEntry = &entry;
        figure.root = &root;
        figure.channels = set.get();
        figure.actionScript = &entry;
        figure.currentEntry = &entry;
    }
    ~StrideTest() override {
        figure.root = nullptr;
        figure.channels = nullptr;
    }

    float Play(float frame) {
        entry.localTime = frame;
        ActionLocalFrame(&entry, record, figure, frame, UnitScale, frame);
        return entry.localTime;
    }

    Path path;
    test::SetOnPath set;
    ChoreographyRecord record;
    Segment root;
    ActionEntry entry;
    Figure figure;
};

TEST_F(StrideTest, TheStrideFollowsTheTravelAlongThePath) {
    // Half a stride is half the cycle; a whole stride starts it again.
    EXPECT_NEAR(Play(1), 1.0f, 1e-4f);
    EXPECT_NEAR(Play(8.5f), 6.0f, 1e-3f);
    EXPECT_NEAR(Play(16), 1.0f, 1e-3f);
    EXPECT_NEAR(StrideScaleFactor(figure, UnitScale), 1.0f, 1e-6f);
}

TEST_F(StrideTest, WithoutAStrideToFollowTheActionPlaysPlainly) {
    const float plain = (8.0f - 1.0f) * 11.0f / 30.0f + 1.0f;
    const struct {
        const char* what;
        void (*change)(StrideTest&);
    } cases[] = {
        {"a zero stride length", [](StrideTest& t) { t.entry.strideLength = 0.0f; }},
        {"a zero reference size", [](StrideTest& t) { t.entry.referenceSize = 0.0f; }},
        {"a zero bone", [](StrideTest& t) { t.root.length = 0.0f; }},
        {"no path", [](StrideTest& t) { t.set->path = nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*this);
        EXPECT_FLOAT_EQ(Play(8), plain);
        entry.strideLength = 50.0f;
        entry.referenceSize = 10.0f;
        root.length = 10.0f;
        set->path = &path;
    }
}

class ScriptEditTest : public ::testing::Test {
protected:
    ScriptEditTest() {
        figure.root = &root;
        root.boundsMin = {0, 0, 0};
        root.boundsMax = {3, 4, 0};
    }
    ~ScriptEditTest() override {
        FreeActionScript(&figure.actionScript);
        figure.root = nullptr;
    }

    // The file names of the script row by row, rows separated by "|".
    std::string Script() const {
        std::string text;
        for (const ActionEntry* row = figure.actionScript; row != nullptr; row = row->nextRow) {
            if (row != figure.actionScript)
                text += "|";
            for (const ActionEntry* e = row; e != nullptr; e = e->next)
                text += std::string(e->IsTween() ? "~" : e->actionFile.BaseName().CStr()) + " ";
        }
        return text;
    }

    test::ScriptedUser user;
    Segment root;
    Figure figure;
};

TEST_F(ScriptEditTest, AddTweenDuplicateAndRemoveChangeTheScript) {
    ActionEntry* walk =
        AddActionToScript(&figure, nullptr, Fixture("walk.act"), ActionChoice::kFromList);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->start, 1);
    EXPECT_EQ(walk->end, 10);
    EXPECT_EQ(walk->length, 10);
    EXPECT_EQ(walk->actionFrames, 10);
    ASSERT_NE(AddActionToScript(&figure, walk, Fixture("legs.act"), ActionChoice::kBrowse),
              nullptr);
    // A separator selected adds to the end of the first row.
    ASSERT_NE(AddActionToScript(&figure, nullptr, Fixture("slide.act"), ActionChoice::kFromList),
              nullptr);
    EXPECT_EQ(Script(), "walk legs slide ");

    ActionEntry* tween = AddTween(&figure, walk);
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(tween->length, 1);
    EXPECT_EQ(tween->actionFrames, 1);
    EXPECT_FLOAT_EQ(walk->referenceSize, 5.0f);
    walk->wait = 2;
    walk->flags |= kActionOverlap | kActionEntryChanged;
    ActionEntry* copy = DuplicateEntry(walk);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->wait, 2);
    EXPECT_EQ(copy->flags, kActionOverlap);
    EXPECT_EQ(Script(), "walk walk ~ legs slide ");

    ASSERT_NE(AddOverloadRow(&figure, Fixture("hold.act"), ActionChoice::kFromList), nullptr);
    EXPECT_EQ(Script(), "walk walk ~ legs slide |hold ");
    EXPECT_EQ(ScriptLength(figure.actionScript), 2 + 10 + 2 + 10 + 1 + 10 + 10);

    // The first entry of a row hands the row on; a lone entry's row goes.
    ActionEntry* first = figure.actionScript;
    RemoveEntry(&figure.actionScript, first);
    delete first;
    EXPECT_EQ(Script(), "walk ~ legs slide |hold ");
    ActionEntry* hold = figure.actionScript->nextRow;
    RemoveEntry(&figure.actionScript, hold);
    delete hold;
    EXPECT_EQ(Script(), "walk ~ legs slide ");
}

TEST_F(ScriptEditTest, TweensLeftStrayGoOneAtATime) {
    ActionEntry* walk =
        AddActionToScript(&figure, nullptr, Fixture("walk.act"), ActionChoice::kFromList);
    ASSERT_NE(walk, nullptr);
    ActionEntry* legs =
        AddActionToScript(&figure, walk, Fixture("legs.act"), ActionChoice::kFromList);
    ASSERT_NE(AddTween(&figure, walk), nullptr);
    ASSERT_NE(AddTween(&figure, legs), nullptr);
    EXPECT_EQ(Script(), "walk ~ legs ~ ");
    EXPECT_TRUE(RemoveStrayTweens(&figure.actionScript));
    EXPECT_EQ(Script(), "walk ~ legs ");
    EXPECT_FALSE(RemoveStrayTweens(&figure.actionScript));
    // Removing the entry after a tween leaves it at the end of its row.
    RemoveEntry(&figure.actionScript, legs);
    delete legs;
    EXPECT_TRUE(RemoveStrayTweens(&figure.actionScript));
    EXPECT_EQ(Script(), "walk ");
}

TEST_F(ScriptEditTest, AMissingOrNewActionIsAFrameToMakeAndAnUnreadableOneIsRefused) {
    ActionEntry* missing =
        AddActionToScript(&figure, nullptr, Fixture("nothing.act"), ActionChoice::kFromList);
    ASSERT_NE(missing, nullptr);
    ActionEntry* fresh = AddActionToScript(&figure, missing, Fixture("walk.act"), ActionChoice::kNew);
    ASSERT_NE(fresh, nullptr);
    for (const ActionEntry* e : {missing, fresh}) {
        EXPECT_EQ(e->start, 1);
        EXPECT_EQ(e->end, 1);
        EXPECT_EQ(e->length, 1);
        EXPECT_EQ(e->actionFrames, 1);
        EXPECT_FLOAT_EQ(e->referenceSize, RootReferenceSize(figure));
    }
    EXPECT_EQ(Script(), "nothing walk ");
    EXPECT_EQ(AddOverloadRow(&figure, Fixture("muscle\\walk.mus"), ActionChoice::kBrowse), nullptr);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, kFileIneligible);
    ActionEntry* overload = AddOverloadRow(&figure, Fixture("wave.act"), ActionChoice::kNew);
    ASSERT_NE(overload, nullptr);
    EXPECT_EQ(figure.actionScript->nextRow, overload);
    EXPECT_EQ(overload->length, 1);
    FreeActionScript(&figure.actionScript);

    // Legacy files by their own headers, measured against the figure.
    ActionEntry* ske =
        AddActionToScript(&figure, nullptr, Fixture("skeletal\\old.ske"), ActionChoice::kBrowse);
    ASSERT_NE(ske, nullptr);
    EXPECT_EQ(ske->end, 10);
    EXPECT_FLOAT_EQ(ske->referenceSize, 5.0f);
    ActionEntry* mor =
        AddActionToScript(&figure, ske, Fixture("morph\\old6.mor"), ActionChoice::kBrowse);
    ASSERT_NE(mor, nullptr);
    EXPECT_EQ(mor->length, 12);
    EXPECT_FLOAT_EQ(mor->strideLength, 40.0f);
    EXPECT_NE(mor->flags & kActionUseStride, 0);
}

} // namespace
