// Action files: reading them into the registry and binding figures to them, the legacy .ske
// and .mor files, and writing them back.

#include "action/ActionFile.h"

#include "action/ChannelSet.h"
#include "action/LoadedAction.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "base/HostPath.h"
#include "base/Projects.h"
#include "choreography/ActionEntry.h"
#include "tests/action/ChannelTestSupport.h"
#include "tests/base/FileTestSupport.h"
#include "tests/figure/FigureTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(ZENTOR_TEST_FIXTURES) / "actions";

String Fixture(const std::string& name) {
    return StoredNameFromHostPath((kFixtures / name).string());
}

String Model(const char* name) {
    return Fixture(name);
}

// The value the segment's bound skeletal set gives a channel at a frame; -1000 unbound.
float Bound(const Segment* s, int channel, float frame) {
    const ChannelSet* set = SkeletalSetOf(s);
    return set != nullptr ? ChannelValueAt(set, channel, frame) : -1000.0f;
}

int RegistrySize() {
    int n = 0;
    for (const LoadedAction* a = FirstLoadedAction(); a != nullptr; a = a->next)
        ++n;
    return n;
}

class ActionFileTest : public ::testing::Test {
protected:
    ~ActionFileTest() override {
        ClearLoadedActions();
        ClearLoadedMuscles();
        ClearLoadedSpines();
        SetBaseDirectory(String());
    }

    ActionEntry* Entry(const std::string& file) {
        entry.actionFile = Fixture(file);
        return &entry;
    }

    test::ScriptedUser user;
    ActionEntry entry;
};

TEST_F(ActionFileTest, AnActionBindsEachSegmentItNamesAndSkipsTheOthers) {
    test::OwnedFigure figure;
    Segment* body = figure.Add(Model("body.seg").CStr());
    Segment* arm = figure.Add(Model("arm.seg").CStr(), body);
    Segment* tail = figure.Add(Model("tail.seg").CStr(), body);
    // The figure has no hand: the file's hand entry, spine file and all, is passed over.
    ASSERT_TRUE(LoadActionFile(Entry("walk.act")->actionFile, figure->root, &entry));

    EXPECT_EQ(entry.actionFrames, 10);
    EXPECT_FLOAT_EQ(entry.referenceSize, 20.0f);
    EXPECT_FLOAT_EQ(Bound(body, 0, 10.0f), 5.0f);
    EXPECT_EQ(body->skeletalEntry, &entry);
    // "noskeletal" binds the segment to the action without a set.
    EXPECT_EQ(arm->skeletalEntry, &entry);
    EXPECT_EQ(SkeletalSetOf(arm), nullptr);
    // The muscle file is damaged: the arm plays no muscles, and the action keeps its name.
    EXPECT_EQ(arm->muscles, nullptr);
    ASSERT_NE(UnreadMuscleFile(entry.actionFile, arm), nullptr);
    EXPECT_EQ(fs::path(HostPath(UnreadMuscleFile(entry.actionFile, arm)->CStr())),
              kFixtures / "muscle" / "walk.mus");
    EXPECT_EQ(tail->skeletalEntry, nullptr);
    EXPECT_EQ(RegistrySize(), 1);
}

TEST_F(ActionFileTest, TwoFiguresShareTheActionReadOnce) {
    test::OwnedFigure first;
    Segment* a = first.Add(Model("body.seg").CStr());
    test::OwnedFigure second(String("C:\\figs\\other.fig"));
    Segment* b = second.Add(Model("BODY.SEG").CStr());
    ActionEntry other;
    other.actionFile = Entry("walk.act")->actionFile;
    ASSERT_TRUE(LoadActionFile(entry.actionFile, first->root, &entry));
    ASSERT_TRUE(LoadActionFile(other.actionFile, second->root, &other));

    EXPECT_EQ(RegistrySize(), 1);
    EXPECT_EQ(a->skeletalSlot, b->skeletalSlot);
    EXPECT_FLOAT_EQ(other.referenceSize, 20.0f);
    // Editing one edits both.
    ASSERT_TRUE(SetChannelKey(*a->skeletalSlot, 0, 10.0f, 8.0f));
    EXPECT_FLOAT_EQ(Bound(b, 0, 10.0f), 8.0f);
}

TEST_F(ActionFileTest, BindingMatchesWholeFileNamesAndOccurrencesOfAModel) {
    // Read for the figure, and bound from the registry after another figure read it.
    for (const bool fromRegistry : {false, true}) {
        SCOPED_TRACE(fromRegistry ? "bound from the registry" : "read");
        // The reader holds the sets of the segments it has; its own are in file order.
        test::OwnedFigure reader;
        Segment* top = reader.Add(Model("forearm.seg").CStr());
        reader.Add(Model("arm.seg").CStr(), top);
        reader.Add(Model("leg.seg").CStr(), top);
        reader.Add(Model("leg.seg").CStr(), top);
        ActionEntry first;
        first.actionFile = Fixture("armforearm.act");
        ActionEntry second;
        second.actionFile = Fixture("legs.act");
        if (fromRegistry) {
            ASSERT_TRUE(LoadActionFile(first.actionFile, reader->root, &first));
            ASSERT_TRUE(LoadActionFile(second.actionFile, reader->root, &second));
        }
        test::OwnedFigure arms;
        Segment* arm = arms.Add(Model("arm.seg").CStr());
        Segment* forearm = arms.Add(Model("forearm.seg").CStr(), arm);
        ActionEntry armEntry;
        armEntry.actionFile = first.actionFile;
        ASSERT_TRUE(LoadActionFile(armEntry.actionFile, arms->root, &armEntry));
        EXPECT_FLOAT_EQ(Bound(arm, 0, 1.0f), 3.0f);
        EXPECT_FLOAT_EQ(Bound(forearm, 0, 1.0f), 7.0f);

        test::OwnedFigure legs;
        Segment* hip = legs.Add(Model("hip.seg").CStr());
        Segment* left = legs.Add(Model("leg.seg").CStr(), hip);
        Segment* right = legs.Add(Model("leg.seg").CStr(), hip);
        ActionEntry legEntry;
        legEntry.actionFile = second.actionFile;
        ASSERT_TRUE(LoadActionFile(legEntry.actionFile, legs->root, &legEntry));
        EXPECT_FLOAT_EQ(Bound(left, 0, 1.0f), 1.0f);
        EXPECT_FLOAT_EQ(Bound(right, 0, 1.0f), 2.0f);
        ClearLoadedActions();
    }
}

TEST_F(ActionFileTest, NamesWithBlanksSurvive) {
    test::OwnedFigure figure;
    Segment* arm = figure.Add(Model("left arm.seg").CStr());
    ASSERT_TRUE(LoadActionFile(Entry("blanks.act")->actionFile, figure->root, &entry));
    EXPECT_FLOAT_EQ(Bound(arm, 1, 1.0f), 4.0f);
}

TEST_F(ActionFileTest, ADamagedOrNewerFileLeavesNoEntryAndNoBinding) {
    for (const char* file : {"truncated.act", "newer.act", "missing.act"}) {
        SCOPED_TRACE(file);
        user.messages.clear();
        test::OwnedFigure figure;
        Segment* body = figure.Add(Model("body.seg").CStr());
        figure.Add(Model("arm.seg").CStr(), body);
        EXPECT_FALSE(LoadActionFile(Entry(file)->actionFile, figure->root, &entry));
        EXPECT_EQ(RegistrySize(), 0);
        EXPECT_EQ(body->skeletalEntry, nullptr);
        EXPECT_EQ(body->skeletalSlot, nullptr);
        if (std::string(file) == "newer.act") {
            ASSERT_EQ(user.messages.size(), 1u);
            EXPECT_EQ(user.messages[0].text, 204);
        } else {
            EXPECT_TRUE(user.messages.empty());
        }
    }
}

TEST_F(ActionFileTest, ANewerFileLeavesTheRegistryAsItWas) {
    test::OwnedFigure figure;
    figure.Add(Model("body.seg").CStr());
    ASSERT_TRUE(LoadActionFile(Entry("walk.act")->actionFile, figure->root, &entry));
    const LoadedAction* before = FirstLoadedAction();
    ActionEntry newer;
    newer.actionFile = Fixture("newer.act");
    EXPECT_FALSE(LoadActionFile(newer.actionFile, figure->root, &newer));
    EXPECT_EQ(FirstLoadedAction(), before);
    EXPECT_EQ(RegistrySize(), 1);
}

TEST_F(ActionFileTest, AnActionRoundTripsByteForByte) {
    for (const char* file : {"walk.act", "legs.act", "blanks.act"}) {
        SCOPED_TRACE(file);
        test::OwnedFigure figure;
        Segment* body = figure.Add(Model("body.seg").CStr());
        figure.Add(Model("arm.seg").CStr(), body);
        figure.Add(Model("hand.seg").CStr(), body);
        Segment* hip = figure.Add(Model("hip.seg").CStr(), body);
        figure.Add(Model("leg.seg").CStr(), hip);
        figure.Add(Model("leg.seg").CStr(), hip);
        figure.Add(Model("left arm.seg").CStr(), body);
        ActionEntry read;
        read.actionFile = Fixture(file);
        ASSERT_TRUE(LoadActionFile(read.actionFile, figure->root, &read));

        test::ScratchDirectory out;
        ASSERT_TRUE(WriteAction(out.Stored("copy"), figure->root, &read));
        EXPECT_EQ(test::ReadWholeFile(out.path / "copy.act"),
                  test::ReadWholeFile(kFixtures / file));
        ClearLoadedActions();
        ClearLoadedMuscles();
        ClearLoadedSpines();
    }
}

TEST_F(ActionFileTest, ASegmentWithOnlyMuscleDataIsWrittenWithNoSkeletal) {
    test::ScratchDirectory dir;
    const std::string muscles = "MUSC 2 0 1 0 0 0\n0\n5\n1.000000\n1\n2\n7\n0\n";
    test::WriteWholeFile(dir.path / "muscle" / "run.mus", muscles);
    test::OwnedFigure figure;
    Segment* arm = figure.Add(dir.Stored("arm.seg").CStr());
    entry.actionFile = dir.Stored("run.act");
    entry.actionFrames = 5;
    ASSERT_TRUE(ReadMuscleChannels(dir.Stored("muscle\\run.mus"), arm, &entry));

    ASSERT_TRUE(WriteAction(dir.Stored("run"), figure->root, &entry));
    const std::string text = test::ReadWholeFile(dir.path / "run.act");
    EXPECT_EQ(text, "ACTI 1 0 1 0 0 0\n0\n5\n0 0 0 0 0 0 0 0 0\n0\n"
                    "arm.seg\nnoskeletal\nmuscle\\run.mus\nnospine\n");
    EXPECT_EQ(test::ReadWholeFile(dir.path / "muscle" / "run.mus"), muscles);
}

TEST_F(ActionFileTest, AFailedWriteKeepsTheOldFile) {
    test::ScratchDirectory dir;
    test::WriteWholeFile(dir.path / "old.act", "the old action\n");
    test::OwnedFigure figure;
    Segment* body = figure.Add(dir.Stored("body.seg").CStr());
    entry.actionFile = dir.Stored("old.act");
    ChannelSet** slot = BindSegmentToAction(body, &entry);
    ASSERT_NE(slot, nullptr);
    body->skeletalSlot = slot;
    *slot = CreateChannelSet("body.seg", 10, 16, nullptr);
    ASSERT_NE(*slot, nullptr);
    // More keys than a record can count.
    ControlPoint* last = nullptr;
    for (int i = 0; i < 32768; ++i) {
        last = InsertControlPointWithAllocator(last, static_cast<float>(i), 0.0f, PoolAllocAction,
                                               PoolFreeAction);
        ASSERT_NE(last, nullptr);
        if ((*slot)->channels[0].firstKey == nullptr)
            (*slot)->channels[0].firstKey = last;
    }
    EXPECT_FALSE(WriteAction(dir.Stored("old"), figure->root, &entry));
    EXPECT_EQ(test::ReadWholeFile(dir.path / "old.act"), "the old action\n");
}

TEST_F(ActionFileTest, AVersionTwoSkeletalFileConvertsToOrientKeys) {
    test::OwnedFigure figure;
    Segment* body = figure.Add(Model("body.seg").CStr());
    entry.actionFile = Fixture("skeletal\\old.ske");
    ASSERT_TRUE(ReadLegacySkeletalAction(entry.actionFile, figure->root, &entry));
    EXPECT_EQ(entry.start, 1);
    EXPECT_EQ(entry.end, 10);
    const ChannelSet* set = SkeletalSetOf(body);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->kind, 16);
    EXPECT_EQ(set->channelCount, 10);
    for (int c = 6; c <= 8; ++c) {
        const auto keys = test::Keys(set, c);
        ASSERT_EQ(keys.size(), 2u) << "channel " << c;
        EXPECT_FLOAT_EQ(keys[0].first, 0.0f);
        EXPECT_FLOAT_EQ(keys[1].first, 9.0f);
    }
    // Latitude 0 points the bone down, 90 along +z; translate and roll move over.
    EXPECT_NEAR(ChannelValueAt(set, 7, 1.0f), -1.0f, 1e-6);
    EXPECT_NEAR(ChannelValueAt(set, 8, 10.0f), 1.0f, 1e-6);
    EXPECT_NEAR(ChannelValueAt(set, 7, 10.0f), 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(ChannelValueAt(set, 0, 10.0f), 5.0f);
    EXPECT_FLOAT_EQ(ChannelValueAt(set, 9, 1.0f), 15.0f);
}

TEST_F(ActionFileTest, MorphFilesOfVersionsThreeAndSixNameTheSideFiles) {
    for (const char* file : {"morph\\old3.mor", "morph\\old6.mor"}) {
        SCOPED_TRACE(file);
        test::OwnedFigure figure;
        Segment* body = figure.Add(Model("body.seg").CStr());
        Segment* hand = figure.Add(Model("hand.seg").CStr(), body);
        entry.actionFile = Fixture(file);
        ASSERT_TRUE(ReadMorphFile(entry.actionFile, figure->root, &entry));
        EXPECT_EQ(entry.end, std::string(file).find('6') != std::string::npos ? 12 : 10);
        EXPECT_NE(MuscleRecordsOf(entry.actionFile, body), nullptr);
        EXPECT_NE(body->muscles, nullptr);
        EXPECT_EQ(MuscleRecordsOf(entry.actionFile, hand), nullptr);
        LoadedSpines* spines = FindLoadedSpines(entry.actionFile);
        EXPECT_NE(FindSpineSegmentRecord(spines, hand), nullptr);
        EXPECT_EQ(FindSpineSegmentRecord(spines, body), nullptr);
        ClearLoadedMuscles();
        ClearLoadedSpines();
    }
}

TEST_F(ActionFileTest, TheSearchFallsBackToTheFolderBesideTheFigure) {
    test::OwnedFigure figure(Fixture("man.fig"));
    Segment* body = figure.Add(Model("body.seg").CStr());
    // The action moved: its name is found in the folder "skeletal" beside the figure.
    entry.actionFile = StoredNameFromHostPath("/nowhere/actions/old.act");
    LoadActionChannels(figure.get(), &entry);
    EXPECT_FLOAT_EQ(Bound(body, 0, 10.0f), 5.0f);
}

} // namespace
