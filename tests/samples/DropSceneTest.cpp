// The sample of rigid bodies, samples/drop.cho: three crates dropped onto the floor. Its
// stored motion is what the simulation gives, bit for bit in every run and in another process,
// and the crates end up lying on the floor.

#include "samples/generator/SampleScene.h"

#include "action/ChannelSet.h"
#include "base/HostPath.h"
#include "base/Projects.h"
#include "choreography/Choreography.h"
#include "choreography/ChoreographyFile.h"
#include "choreography/Dynamics.h"
#include "choreography/DynamicsSimulation.h"
#include "choreography/FigureList.h"
#include "choreography/SceneObjects.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Names the environment variable that holds the path a child process writes its keys to; its mere
// presence turns the motion test into the child's part.
constexpr const char* kKeysFile = "ZENTOR_DROP_KEYS";

class DropSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUserInteraction(&user);
        ClearSceneRecord();
        ConstructChoreographyGlobals();
        scene = GetChoreography();
        scene->FileName =
            StoredNameFromHostPath((fs::path(ZENTOR_SAMPLES) / kDropChoreography).string());
        // A fatal failure here or below ends SetUp, and googletest then skips the test body but
        // still runs TearDown.
        ASSERT_TRUE(LoadChoreographyFile(scene->FileName, *scene, nullptr, nullptr, nullptr,
                                         nullptr, kReadSettings | kReadScene));
        ASSERT_TRUE(EnsureFigureChannelSets(scene->Figures));
    }
    void TearDown() override {
        // The scene lives in globals, so it is emptied and rebuilt for the next test. The
        // interaction pointer must be cleared as well, since it points at a member that dies with
        // this fixture.
        ClearSceneRecord();
        ConstructChoreographyGlobals();
        SetBaseDirectory(String());
        SetUserInteraction(nullptr);
    }

    // Every key of every rigid set, its frame and value bit for bit.
    std::vector<std::uint32_t> Keys() const {
        // Keys are gathered in list order by figure, channel and key, so two results can be
        // compared index by index. Comparing bits is stricter than comparing floats: 0.0 and -0.0
        // count as different.
        std::vector<std::uint32_t> keys;
        for (const Figure* f = scene->Figures; f != nullptr; f = f->nextFigure) {
            if (f->dynamics == nullptr || f->dynamics->rigidSet == nullptr)
                continue;
            const ChannelSet* set = f->dynamics->rigidSet;
            for (int c = 0; c < set->channelCount; ++c)
                for (const ControlPoint* k = set->channels[c].firstKey; k != nullptr; k = k->next) {
                    keys.push_back(std::bit_cast<std::uint32_t>(k->position->x));
                    keys.push_back(std::bit_cast<std::uint32_t>(k->position->y));
                }
        }
        return keys;
    }
    // The rigid sets as the file writes them.
    std::string Written() const {
        const fs::path file = scratch.path / "sets.txt";
        std::FILE* out = std::fopen(file.c_str(), "w");
        for (const Figure* f = scene->Figures; f != nullptr; f = f->nextFigure)
            WriteDynamics(out, f->dynamics);
        // Closing flushes the buffered text; a read before this could miss its end. Each call
        // overwrites the same file.
        std::fclose(out);
        return test::ReadWholeFile(file);
    }

    test::ScriptedUser user;
    test::ScratchDirectory scratch;
    ChoreographyRecord* scene = nullptr;
};

TEST_F(DropSceneTest, ItsStoredMotionIsWhatEverySimulationGives) {
    // The child has run SetUp too, so it simulates from the same loaded scene. It must return
    // before the code below, or it would start a child of its own.
    if (const char* out = std::getenv(kKeysFile)) {
        // The child's part: its keys for the parent to compare.
        SimulateDynamics(*scene, nullptr);
        // Bits go out as decimal integers, one to a line, so no rounding of floats to text can
        // hide or cause a difference.
        std::ofstream keys(out);
        for (const std::uint32_t k : Keys())
            keys << k << '\n';
        return;
    }
    // Taken before any simulation, so this text holds the motion as loaded from the file.
    const std::string stored = Written();
    EXPECT_NE(stored.find("Rigid Channel"), std::string::npos);
    const SimulationOutcome outcome = SimulateDynamics(*scene, nullptr);
    EXPECT_TRUE(outcome.keyed);
    EXPECT_GT(outcome.contactsResolved, 0u);
    EXPECT_EQ(outcome.bodyFrames, 3 * 90);
    EXPECT_TRUE(user.messages.empty());
    const std::vector<std::uint32_t> first = Keys();
    // 3 crates x 7 channels x 90 keys x 2 words (frame and value) = 3780.
    EXPECT_EQ(first.size(), 3u * 7 * 90 * 2);
    EXPECT_EQ(Written(), stored);
    // This run starts from the scene the first one left, so any state carried over between runs
    // would show up as changed keys.
    SimulateDynamics(*scene, nullptr);
    EXPECT_EQ(Keys(), first);

    const fs::path childKeys = scratch.path / "child.txt";
    // The link is resolved here in the parent, because inside the shell /proc/self would no longer
    // mean this test program. The filter limits the child to this one test.
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 ") + kKeysFile + "='" +
                                childKeys.string() + "' '" +
                                fs::read_symlink("/proc/self/exe").string() +
                                "' --gtest_filter=DropSceneTest."
                                "ItsStoredMotionIsWhatEverySimulationGives > /dev/null";
    // A failed assertion in the child gives a nonzero exit status and stops the test here.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::uint32_t> child;
    std::ifstream in(childKeys);
    for (std::uint32_t k = 0; in >> k;)
        child.push_back(k);
    EXPECT_EQ(child, first);
}

TEST_F(DropSceneTest, TheCratesComeToLieOnTheFloor) {
    int crates = 0;
    for (const Figure* f = scene->Figures; f != nullptr; f = f->nextFigure) {
        if (f->dynamics == nullptr)
            continue;
        ++crates;
        const ChannelSet* set = f->dynamics->rigidSet;
        // Unlike Keys(), which skips a figure with dynamics but no rigid set, this treats it as a
        // failure.
        ASSERT_NE(set, nullptr);
        const float x = ChannelValueAt(set, 0, 90);
        const float y = ChannelValueAt(set, 1, 90);
        const float z = ChannelValueAt(set, 2, 90);
        // Lying on a face of the crate, a little sunk, and on the floor's 4000 x 4000.
        EXPECT_GT(y, 50.0f) << crates;
        EXPECT_LT(y, 400.0f) << crates;
        // The floor reaches 2000 from the centre to each edge, so 1850 keeps a crate's position at
        // least 150 inside it.
        EXPECT_LT(std::abs(x), 1850.0f) << crates;
        EXPECT_LT(std::abs(z), 1850.0f) << crates;
        // Falling at the start, from different heights.
        EXPECT_LT(ChannelValueAt(set, 1, 10), ChannelValueAt(set, 1, 1)) << crates;
    }
    // Without this count the test would pass on a scene with no crates, as the loop would check
    // nothing.
    EXPECT_EQ(crates, 3);
}

} // namespace
