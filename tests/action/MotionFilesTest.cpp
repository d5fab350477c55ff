// A figure whose action names a muscle file and a spine file: read, posed at its frames and
// saved back as it was read.
//
// The fixture's model has the spine spline 1, 2, 3 up the y axis, point 4 past its far end
// and point 5 near its start. Its muscles move point 5 ten along x by frame 10; its spine
// turns about z at its middle point, by 90 degrees at frame 10 and 180 at frame 20.

#include "action/ActionFile.h"
#include "action/LoadedAction.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "base/HostPath.h"
#include "choreography/ActionEntry.h"
#include "figure/FigureFile.h"
#include "figure/Posing.h"
#include "sculpt/SplineList.h"
#include "tests/action/ChannelTestSupport.h"
#include "tests/base/FileTestSupport.h"
#include "tests/figure/FigureTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

using test::ExpectNear;

const fs::path kFixture = fs::path(ZENTOR_TEST_FIXTURES) / "actions" / "motion";

class MotionFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(kFixture, dir.path, fs::copy_options::recursive);
        body = figure.Add(dir.Stored("body.seg").CStr());
        body->baseMatrix = IdentityMatrix;
        entry.actionFile = dir.Stored("bend.act");
    }
    ~MotionFilesTest() override {
        ClearLoadedActions();
        ClearLoadedMuscles();
        ClearLoadedSpines();
    }

    const Vector3& Shown(std::int32_t id) const {
        return *FindControlPoint(body->displaySplines, id)->position;
    }

    test::ScratchDirectory dir;
    test::OwnedFigure figure;
    Segment* body = nullptr;
    ActionEntry entry;
};

TEST_F(MotionFilesTest, AnActionWithMusclesAndSpineIsPosedAndSavedAsItWasRead) {
    ASSERT_TRUE(LoadActionFile(entry.actionFile, figure->root, &entry));
    ASSERT_NE(body->muscles, nullptr);
    ASSERT_NE(body->spineChain, nullptr);
    ASSERT_TRUE(LoadFigureModels(nullptr, figure->root));

    const struct {
        float frame;
        Vector3 far;
        Vector3 moved;
    } frames[] = {
        {1.0f, {5, 24, 0}, {-5, 1, 0}},
        {10.0f, {14, 5, 0}, {5, 1, 0}},
        {20.0f, {-5, -4, 0}, {5, 1, 0}},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.frame);
        PoseFigureModels(nullptr, IdentityMatrix, figure->root, IdentityMatrix, UnitScale, f.frame,
                         true);
        ExpectNear(Shown(4), f.far, 1e-3f);
        ExpectNear(Shown(5), f.moved, 1e-3f);
        ExpectNear(Shown(1), {0, 0, 0}, 1e-4f);
    }

    for (const char* side : {"bend.act", "muscle/bend.mus", "spine/bend.spi"})
        fs::remove(dir.path / side);
    ASSERT_TRUE(WriteAction(dir.Stored("bend"), figure->root, &entry));
    for (const char* side : {"bend.act", "muscle/bend.mus", "spine/bend.spi"})
        EXPECT_EQ(test::ReadWholeFile(dir.path / side), test::ReadWholeFile(kFixture / side))
            << side;
}

TEST_F(MotionFilesTest, AMuscleFileThatCannotBeReadStaysNamed) {
    const std::string damaged = "MUSC 2 0 1 0 0 0\n0\n20\n";
    test::WriteWholeFile(dir.path / "muscle" / "bend.mus", damaged);
    ASSERT_TRUE(LoadActionFile(entry.actionFile, figure->root, &entry));
    EXPECT_EQ(body->muscles, nullptr);
    EXPECT_NE(body->spineChain, nullptr);
    ASSERT_TRUE(LoadFigureModels(nullptr, figure->root));

    ASSERT_TRUE(WriteAction(dir.Stored("bend"), figure->root, &entry));
    EXPECT_EQ(test::ReadWholeFile(dir.path / "bend.act"),
              test::ReadWholeFile(kFixture / "bend.act"));
    EXPECT_EQ(test::ReadWholeFile(dir.path / "muscle" / "bend.mus"), damaged);
}

} // namespace
