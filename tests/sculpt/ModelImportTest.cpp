// Segment > Import and Revert without a window: what a model file or DXF file adds to or
// puts in place of the model, and that a file that cannot be read changes nothing.

#include "sculpt/ModelImport.h"
#include "geometry/SegFile.h"
#include "sculpt/Decal.h"
#include "tests/base/FileTestSupport.h"
#include "tests/sculpt/EditTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace test;

class ModelImportTest : public ::testing::Test {
protected:
    ModelImportTest() {
        // The model: one spline whose largest id is 57.
        s.Add({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, false, 55);
        s.segment.fileName = dir.Stored("model.seg");
        s.Open();
        *s.segment.pivot = Vector3{100, 0, 0};
    }

    // A model file of two points on one spline, ids 1 and 2; cut short when asked.
    String ModelFile(bool truncated = false) {
        std::string text = "SCUL 2 0 1 0 0 0\n0\n-5 -5 -5 5 5 5\n0 0 0\n1\n2\n"
                           "0 0 1\n1 2 3\n0\n0\n"
                           "0 0 2\n4 5 6\n0\n0\n";
        if (truncated)
            text = text.substr(0, text.size() - 10);
        WriteWholeFile(dir.path / "import.seg", text);
        return dir.Stored("import.seg");
    }

    std::string ReadFile(const std::string& name) {
        std::ifstream in(dir.path / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void ExpectUnchanged() {
        ASSERT_EQ(CountSplines(s.Base()), 1);
        EXPECT_EQ(PointIds(s.Base()->first), (std::vector<std::int32_t>{55, 56, 57}));
        ExpectSameShape(s);
        EXPECT_EQ(s.segment.maxPointId, 57);
    }

    ScopedSettings settings;
    ScratchDirectory dir;
    RecordingUser user;
    EditSegment s;
};

TEST_F(ModelImportTest, AModelFileIsAppendedWithIdsAboveTheLargestAndMovedByThePivot) {
    EditContext context = s.Context();
    ASSERT_TRUE(ImportModelFile(context, ModelFile()));
    ASSERT_EQ(CountSplines(s.Base()), 2);
    EXPECT_EQ(PointIds(s.Base()->next->first), (std::vector<std::int32_t>{58, 59}));
    ExpectNear(*s.Base()->next->first->position, Vector3{101, 2, 3}, 1e-5f);
    ExpectSameShape(s);
    EXPECT_EQ(s.segment.maxPointId, 59);
    EXPECT_TRUE(s.feedback.Modified());
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(ModelImportTest, AFileThatCannotBeReadWholeLeavesTheModelAndItsDisplayCopy) {
    const Spline* display = s.Display();
    struct Case {
        const char* name;
        std::string file;
        std::string text;
    } cases[] = {
        {"truncated model", "cut.seg", ""},
        {"bad DXF", "bad.dxf", "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\nx\n10\nnot a number\n"},
        {"missing", "missing.seg", ""},
    };
    ModelFile(true);
    std::filesystem::rename(dir.path / "import.seg", dir.path / "cut.seg");
    WriteWholeFile(dir.path / "bad.dxf", cases[1].text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.messages.clear();
        EditContext context = s.Context();
        EXPECT_FALSE(ImportModelFile(context, dir.Stored(c.file)));
        EXPECT_EQ(user.messages, std::vector<std::uint16_t>{43});
        ExpectUnchanged();
        EXPECT_EQ(s.Display(), display) << "the display copy was kept, not made again";
    }
    EXPECT_FALSE(s.feedback.Modified());
}

TEST_F(ModelImportTest, ADxfFileReplacesTheSplines) {
    std::filesystem::copy_file(std::filesystem::path(ZENTOR_TEST_FIXTURES) / "dxf" / "square.dxf",
                               dir.path / "square.dxf");
    EditContext context = s.Context();
    ASSERT_TRUE(ImportModelFile(context, dir.Stored("square.dxf")));
    ASSERT_NE(s.Base(), nullptr);
    // None of the old points is left, and the new ones are numbered from 1.
    EXPECT_EQ(FindControlPoint(s.Base(), 55), nullptr);
    EXPECT_NE(FindControlPoint(s.Base(), 1), nullptr);
    EXPECT_EQ(s.segment.maxPointId, MaxControlPointId(s.Base()));
    ExpectSameShape(s);
}

TEST_F(ModelImportTest, RevertReadsTheModelAgainAndKeepsTheDecalsInMemory) {
    ASSERT_TRUE(WriteSegmentFile(&s.segment, s.segment.fileName, s.Base()));
    s.Add({{0, 50, 0}, {10, 50, 0}});
    s.segment.decals = new Decal;
    s.segment.dirty = kDirtyModel | kDirtyDecals;
    s.Select({55});
    EditContext context = s.Context();
    ASSERT_TRUE(RevertModel(context));
    ExpectUnchanged();
    EXPECT_TRUE(s.State().selection.Empty());
    EXPECT_NE(s.segment.decals, nullptr);
    EXPECT_EQ(s.segment.dirty & kDirtyModel, 0u);
    EXPECT_NE(s.segment.dirty & kDirtyDecals, 0u) << "the decals are still to be saved";
    ExpectNear(*s.segment.pivot, Vector3{100, 0, 0}, 0.0f);
    FreeDecalList(&s.segment.decals);

    // Without its file the model stays as it is.
    std::filesystem::remove(dir.path / "model.seg");
    s.Add({{0, 50, 0}, {10, 50, 0}});
    s.Open();
    EditContext again = s.Context();
    EXPECT_FALSE(RevertModel(again));
    EXPECT_EQ(CountSplines(s.Base()), 2);
    EXPECT_EQ(user.messages, std::vector<std::uint16_t>{43});
}

} // namespace
