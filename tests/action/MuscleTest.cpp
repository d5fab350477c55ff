// Muscle data: keying points into an action's records, the muscle files, sharing the records
// between figures, and deforming a display copy with them.

#include "action/Muscles.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/LoadedAction.h"
#include "figure/Figure.h"
#include "tests/action/ChannelTestSupport.h"
#include "tests/action/MotionTestSupport.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using test::ExpectNear;

std::vector<std::int32_t> RecordIds(const Segment* segment) {
    std::vector<std::int32_t> ids;
    for (const MuscleRecord* r = segment->muscles->record->records; r != nullptr; r = r->next)
        ids.push_back(r->pointId);
    return ids;
}

const MuscleRecord* RecordOf(const Segment* segment, std::int32_t id) {
    for (const MuscleRecord* r = segment->muscles->record->records; r != nullptr; r = r->next)
        if (r->pointId == id)
            return r;
    return nullptr;
}

// A set record of `channels` channels of the kind, named by the id, channel 0 keyed as given
// (frame, value) and every other channel empty.
std::string SetRecord(int channels, int kind, const char* name,
                      const std::vector<std::pair<int, float>>& keys) {
    std::string text = std::to_string(channels) + " " + std::to_string(kind) +
                       " 2\n-1 -1 -1 -1 0 0 5 -1 1\n" + name + "\ndummypathname\n";
    for (int c = 0; c < channels; ++c) {
        text += "1\n";
        if (c != 0) {
            text += "0\n";
            continue;
        }
        text += std::to_string(keys.size()) + "\n";
        for (const auto& [frame, value] : keys) {
            char line[64];
            std::snprintf(line, sizeof line, "1\n%d %g 0\n0\n0\n", frame - 1,
                          static_cast<double>(value));
            text += line;
        }
    }
    return text + "0\n";
}

const std::string kHeader = "MUSC 2 0 1 0 0 0\n0\n12\n5.000000\n";

class MuscleTest : public test::MotionTest {
protected:
    void SetUp() override {
        model.Add({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 10);
        // Point 20 hangs below point 11 in its stack.
        const std::vector<ControlPoint*> below = model.Add({{10, 0, 0}, {10, 10, 0}}, 20);
        test::Attach(model.Base(11), below[0]);
        model.Finish();
        Entry("C:\\acts\\walk.act", entry);
    }

    test::ModelSegment model;
};

TEST_F(MuscleTest, KeyingMakesTheBindingTheRecordAndItsSetInOrder) {
    test::ModelSegment big("C:\\models\\big.seg");
    big.Add({{0, 0, 0}, {1, 0, 0}}, 12);
    big.Finish();
    ASSERT_TRUE(SetMuscleTranslateKey(big.get(), 0, big.Base(12), 7.0f, 10.0f, 2.0f, &entry));

    ASSERT_NE(big->muscles, nullptr);
    EXPECT_EQ(big->muscles->entry, &entry);
    const MuscleRecord* record = RecordOf(big.get(), 12);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, kMuscleBiasAndTranslate);
    EXPECT_EQ(record->bias, nullptr);
    ASSERT_NE(record->translate, nullptr);
    EXPECT_STREQ(record->translate->name.CStr(), "12");
    EXPECT_EQ(record->translate->kind, kChannelKindMuscle);
    EXPECT_EQ(record->translate->channelCount, kMuscleChannelCount);
    const auto keys = test::Keys(record->translate, 0);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_FLOAT_EQ(keys[0].first, 0.0f);
    EXPECT_FLOAT_EQ(keys[0].second, 2.0f);
    EXPECT_FLOAT_EQ(keys[1].first, 9.0f);
    EXPECT_FLOAT_EQ(keys[1].second, 7.0f);
    // Keying made the action known, so that it is saved with its muscles.
    EXPECT_NE(FindLoadedAction(entry.actionFile), nullptr);
    EXPECT_FLOAT_EQ(MuscleLastKeyFrame(big.get()), 10.0f);

    // The attached point keeps only its bias; records stay in id order however they come.
    for (const std::int32_t id : {20, 11, 10, 21, 12}) {
        ASSERT_TRUE(SetMuscleBiasKey(model.get(), 2, model.Base(id), 50.0f, 4.0f, 100.0f, &entry))
            << id;
    }
    EXPECT_EQ(RecordIds(model.get()), (std::vector<std::int32_t>{10, 11, 12, 20, 21}));
    EXPECT_EQ(RecordOf(model.get(), 20)->kind, kMuscleBiasOnly);
    EXPECT_EQ(RecordOf(model.get(), 20)->translate, nullptr);
    EXPECT_EQ(RecordOf(model.get(), 21)->kind, kMuscleBiasAndTranslate);
    EXPECT_EQ(RecordOf(model.get(), 11)->bias->kind, kChannelKindBias);
    // A bias channel past the six is refused.
    EXPECT_FALSE(SetMuscleBiasKey(model.get(), 6, model.Base(10), 1.0f, 4.0f, 0.0f, &entry));
}

TEST_F(MuscleTest, TheLastKeyFrameIsAtLeastOne) {
    EXPECT_FLOAT_EQ(MuscleLastKeyFrame(model.get()), 1.0f);
    ASSERT_NE(BindSegmentMuscles(model.get(), &entry), nullptr);
    EXPECT_FLOAT_EQ(MuscleLastKeyFrame(model.get()), 1.0f);
}

TEST_F(MuscleTest, AFileRoundTripsByteForByte) {
    test::ScratchDirectory dir;
    // A record without sets, a bias-only record and one of both with an empty bias set.
    const std::string text = kHeader + "3\n3\n10\n0\n0\n2\n20\n2\n" +
                             SetRecord(6, 6, "20", {{1, 0.0f}, {6, 3.0f}}) + "3\n11\n2\n" +
                             SetRecord(6, 6, "11", {}) + "2\n" +
                             SetRecord(3, 7, "11", {{1, 0.0f}, {12, -4.0f}});
    test::WriteWholeFile(dir.path / "in.mus", text);
    ASSERT_TRUE(ReadMuscleChannels(dir.Stored("in.mus"), model.get(), &entry));
    EXPECT_EQ(RecordIds(model.get()), (std::vector<std::int32_t>{10, 20, 11}));
    const MuscleRecord* bare = RecordOf(model.get(), 10);
    EXPECT_EQ(bare->bias, nullptr);
    EXPECT_EQ(bare->translate, nullptr);
    // The empty bias channel answers the bias default: magnitude 100.
    EXPECT_FLOAT_EQ(ChannelValueAt(RecordOf(model.get(), 11)->bias, 2, 5.0f), 100.0f);
    // The file's reference length is its model's: the figure's own stays.
    EXPECT_FLOAT_EQ(entry.referenceSize, 0.0f);

    ASSERT_TRUE(WriteMuscleChannels(dir.Stored("out.mus"), model->muscles->record->records, 12,
                                    Vector3{0, 0, 0}, Vector3{3, 4, 0}));
    EXPECT_EQ(test::ReadWholeFile(dir.path / "out.mus"), text);
}

TEST_F(MuscleTest, ASecondFigureBindsToTheLoadedRecordsWithoutTheFile) {
    test::ScratchDirectory dir;
    test::WriteWholeFile(dir.path / "arm.mus",
                         kHeader + "1\n3\n10\n0\n2\n" + SetRecord(3, 7, "10", {{1, 4.0f}}));
    ASSERT_TRUE(ReadMuscleChannels(dir.Stored("arm.mus"), model.get(), &entry));
    fs::remove(dir.path / "arm.mus");

    test::ModelSegment other("C:\\other\\ARM.SEG");
    other.Add({{0, 0, 0}}, 10);
    other.Finish();
    ActionEntry second;
    second.actionFile = String("c:\\ACTS\\walk.act");
    ASSERT_TRUE(ReadMuscleChannels(dir.Stored("arm.mus"), other.get(), &second));
    EXPECT_EQ(other->muscles->record, model->muscles->record);
    EXPECT_EQ(other->muscles->entry, &second);
    EXPECT_EQ(test::CountMuscleEntries(), 1);

    // A model whose name only contains the other's takes nothing of it.
    test::ModelSegment forearm("C:\\models\\forearm.seg");
    forearm.Finish();
    EXPECT_FALSE(ReadMuscleChannels(dir.Stored("arm.mus"), forearm.get(), &entry));
    EXPECT_EQ(forearm->muscles, nullptr);
}

TEST_F(MuscleTest, ADamagedFileLeavesNoBindingAndNoRecord) {
    const std::string translate = SetRecord(3, 7, "10", {{1, 4.0f}});
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"kind 4", kHeader + "1\n4\n10\n0\n0\n"},
        {"a short set", kHeader + "1\n3\n10\n0\n2\n" + translate.substr(0, translate.size() / 2)},
        {"a negative count", kHeader + "-1\n"},
        {"an id past 32 bits", kHeader + "1\n3\n4294967306\n0\n0\n"},
        {"a bad tag", "MUSK 2 0 1 0 0 0\n0\n12\n5.000000\n0\n"},
        {"a short line", kHeader + "2\n3\n10\n0\n0\n3\n"},
        {"no reference length", "MUSC 2 0 1 0 0 0\n0\n12\n"},
    };
    test::ScratchDirectory dir;
    // Another action's entry stays as it was.
    ActionEntry other;
    other.actionFile = String("C:\\acts\\run.act");
    ASSERT_NE(BindSegmentMuscles(model.get(), &other), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteWholeFile(dir.path / "bad.mus", c.text);
        EXPECT_FALSE(ReadMuscleChannels(dir.Stored("bad.mus"), model.get(), &entry));
        EXPECT_EQ(model->muscles->next, nullptr);
        EXPECT_EQ(FindLoadedMuscles(entry.actionFile), nullptr);
        EXPECT_EQ(test::CountMuscleEntries(), 1);
        // The action still names the file it could not read.
        ASSERT_NE(UnreadMuscleFile(entry.actionFile, model.get()), nullptr);
    }
    EXPECT_FALSE(ReadMuscleChannels(dir.Stored("missing.mus"), model.get(), &entry));
}

TEST_F(MuscleTest, AFailedWriteKeepsTheOldFile) {
    test::ScratchDirectory dir;
    test::WriteWholeFile(dir.path / "old.mus", "the old muscles\n");
    ASSERT_TRUE(SetMuscleTranslateKey(model.get(), 0, model.Base(10), 1.0f, 2.0f, 0.0f, &entry));
    ChannelSet* set = model->muscles->record->records->translate;
    // More keys than a record can count.
    ControlPoint* last = set->channels[0].firstKey;
    while (last->next != nullptr)
        last = last->next;
    for (int i = 2; i < 32770; ++i) {
        last = InsertControlPointWithAllocator(last, static_cast<float>(i), 0.0f, PoolAllocAction,
                                               PoolFreeAction);
        ASSERT_NE(last, nullptr);
    }
    EXPECT_FALSE(WriteMuscleChannels(dir.Stored("old.mus"), model->muscles->record->records, 5,
                                     ZeroVector, ZeroVector));
    EXPECT_EQ(test::ReadWholeFile(dir.path / "old.mus"), "the old muscles\n");
}

TEST_F(MuscleTest, RemovingARecordUnbindsEveryFigureBoundToIt) {
    Figure first;
    Figure second;
    model->figure = &first;
    test::ModelSegment other;
    other->figure = &second;
    ASSERT_NE(BindSegmentMuscles(model.get(), &entry), nullptr);
    ASSERT_NE(BindSegmentMuscles(other.get(), &entry), nullptr);
    ASSERT_EQ(model->muscles->record, other->muscles->record);

    RemoveSegmentMuscles(entry.actionFile, model.get());
    EXPECT_EQ(model->muscles, nullptr);
    EXPECT_EQ(other->muscles, nullptr);
    EXPECT_NE(first.rebindRequest, 0);
    EXPECT_NE(second.rebindRequest, 0);

    // A segment that goes away leaves its record.
    ASSERT_NE(BindSegmentMuscles(model.get(), &entry), nullptr);
    {
        test::ModelSegment gone;
        ASSERT_NE(BindSegmentMuscles(gone.get(), &entry), nullptr);
    }
    ClearLoadedMuscles();
    EXPECT_EQ(model->muscles, nullptr);
}

class MuscleDeformationTest : public MuscleTest {
protected:
    // Keys the point's channel at the frames with the values.
    void Key(std::int32_t id, bool translate, int channel,
             const std::vector<std::pair<float, float>>& keys, ActionEntry* on) {
        for (const auto& [frame, value] : keys) {
            const bool keyed = translate
                                   ? SetMuscleTranslateKey(model.get(), channel, model.Base(id),
                                                           value, frame, value, on)
                                   : SetMuscleBiasKey(model.get(), channel, model.Base(id), value,
                                                      frame, value, on);
            ASSERT_TRUE(keyed);
        }
    }
};

TEST_F(MuscleDeformationTest, ATranslateKeyAtFrameOneHoldsAtEveryFrame) {
    Key(11, true, 0, {{1.0f, 10.0f}}, &entry);
    for (const float frame : {1.0f, 5.0f, 40.0f}) {
        ApplyMuscles(model.get(), frame);
        ExpectNear(*model.Display(11)->position, {20, 0, 0}, 1e-5f);
        // The stack below the point follows; the others stay.
        ExpectNear(*model.Display(20)->position, {20, 0, 0}, 1e-5f);
        ExpectNear(*model.Display(12)->position, {20, 0, 0}, 0.0f);
        ExpectNear(*model.Display(21)->position, {10, 10, 0}, 0.0f);
    }
}

TEST_F(MuscleDeformationTest, MagnitudeScalesBothSidesUnlessThePointIsSmooth) {
    const struct {
        bool smooth;
        float magnitudeOut;
        float alphaOut;
    } cases[] = {{false, 0.5f, 2.0f}, {true, 0.5f, 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smooth ? "smooth" : "peaked");
        ControlPoint* base = model.Base(10);
        base->flags = c.smooth ? kSmooth : 0;
        base->alphaIn = 1.0f;
        base->alphaOut = 2.0f;
        Key(10, false, 2, {{1.0f, 50.0f}}, &entry);
        Key(10, false, 5, {{1.0f, 50.0f}}, &entry);
        Key(10, false, 0, {{1.0f, 2.0f}}, &entry);
        ApplyMuscles(model.get(), 3.0f);
        const ControlPoint* d = model.Display(10);
        EXPECT_FLOAT_EQ(d->magnitudeIn, 0.5f);
        EXPECT_FLOAT_EQ(d->alphaIn, 3.0f);
        EXPECT_FLOAT_EQ(d->magnitudeOut, c.magnitudeOut);
        EXPECT_FLOAT_EQ(d->alphaOut, c.alphaOut);
        ClearLoadedMuscles();
    }
}

TEST_F(MuscleDeformationTest, ARecordOfAnUnknownIdChangesNothing) {
    ASSERT_NE(BindSegmentMuscles(model.get(), &entry), nullptr);
    auto* record = new MuscleRecord;
    record->pointId = 999;
    record->translate =
        CreateChannelSet("999", kMuscleChannelCount, kChannelKindMuscle, MuscleDefaults);
    ASSERT_TRUE(SetChannelKey(record->translate, 0, 1.0f, 5.0f));
    model->muscles->record->records = record;
    ApplyMuscles(model.get(), 1.0f);
    for (const std::int32_t id : {10, 11, 12, 20, 21})
        ExpectNear(*model.Display(id)->position, *model.Base(id)->position, 0.0f);
}

TEST_F(MuscleDeformationTest, FrameZeroPlaysEachActionAtItsOwnTime) {
    ActionEntry other;
    other.actionFile = String("C:\\acts\\wave.act");
    Key(10, true, 1, {{1.0f, 0.0f}, {11.0f, 10.0f}}, &entry);
    Key(12, true, 1, {{1.0f, 0.0f}, {11.0f, 20.0f}}, &other);
    entry.localTime = 11.0f;
    other.localTime = 1.0f;
    ApplyMuscles(model.get(), 0.0f);
    EXPECT_NEAR(model.Display(10)->position->y, 10.0f, 1e-4f);
    EXPECT_NEAR(model.Display(12)->position->y, 0.0f, 1e-4f);
    // An explicit frame plays both there.
    ApplyMuscles(model.get(), 11.0f);
    EXPECT_NEAR(model.Display(12)->position->y, 20.0f, 1e-4f);
}

} // namespace
