#include "base/HostPath.h"
#include "base/Files.h"
#include "base/TextFile.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace test;

class HostPathTest : public ::testing::Test {
protected:
    std::string Host(const std::string& storedBelow) {
        return HostPath(Show(scratch.Stored()).append("\\").append(storedBelow).c_str());
    }
    std::string Under(const std::string& below) { return (scratch.path / below).string(); }

    ScopedSettings settings;
    ScratchDirectory scratch;
};

TEST_F(HostPathTest, AStoredNameFindsItsFileWithoutRegardToCase) {
    const fs::path models = fs::path(ZENTOR_TEST_FIXTURES) / "models";
    const String stored =
        ConcatStrings(StoredNameFromHostPath(models.string()), String("\\arm.seg"));
    EXPECT_EQ(HostPath(stored.CStr()), (models / "Arm.SEG").string());
    EXPECT_TRUE(FileHasTag(stored.CStr(), "SCUL"));
}

TEST_F(HostPathTest, AnExactNameWinsElseTheFirstInByteOrder) {
    for (const char* name : {"arm.seg", "Arm.seg", "ARM.seg"})
        WriteWholeFile(scratch.path / "Models" / name, name);
    EXPECT_EQ(Host("models\\arm.seg"), Under("Models/arm.seg"));
    EXPECT_EQ(Host("MODELS\\Arm.seg"), Under("Models/Arm.seg"));
    EXPECT_EQ(Host("Models\\aRM.SEG"), Under("Models/ARM.seg"));
    // What does not exist keeps the name as written, for creating it.
    EXPECT_EQ(Host("models\\New\\Leg.seg"), Under("Models/New/Leg.seg"));
}

TEST_F(HostPathTest, DotsCollapseAndSeparatorsAreHostOnes) {
    fs::create_directories(scratch.path / "a" / "c");
    EXPECT_EQ(Host("a\\.\\b\\..\\c\\x.seg"), Under("a/c/x.seg"));
    EXPECT_EQ(HostPath("C:\\..\\..\\tmp\\.\\x"), "/tmp/x");
    EXPECT_EQ(HostPath("\\usr\\\\lib"), "/usr/lib");
    EXPECT_EQ(HostPath("..\\..\\x.seg"), "../../x.seg");
    EXPECT_EQ(HostPath("C:"), "/");
    EXPECT_EQ(HostPath(""), "");
}

TEST_F(HostPathTest, DriveLettersMapThroughTheDriveTable) {
    settings.Write("[DRIVES]\nd=" + scratch.path.string() + "/\n");
    fs::create_directories(scratch.path / "Anim");
    EXPECT_EQ(HostPath("D:\\anim\\walk.act"), Under("Anim/walk.act"));
    EXPECT_EQ(HostPath("d:anim"), Under("Anim"));
    EXPECT_EQ(HostPath("E:\\x.seg"), ""); // a drive the table does not have
    EXPECT_EQ(HostPath("c:\\tmp"), "/tmp");
    // The drive whose directory holds the path most closely gives its stored form.
    EXPECT_EQ(Show(StoredNameFromHostPath(Under("Anim/walk.act"))), "D:\\Anim\\walk.act");
    EXPECT_EQ(Show(StoredNameFromHostPath(scratch.path.string())), "D:\\");
    EXPECT_EQ(Show(StoredNameFromHostPath("/usr/lib/")), "C:\\usr\\lib");
    EXPECT_EQ(Show(StoredNameFromHostPath("rel/x.seg")), "rel\\x.seg");
}

TEST_F(HostPathTest, NamesAreWindows1252InsideAndUtf8Outside) {
    WriteWholeFile(scratch.path / "caf\xC3\xA9.seg", "x");
    EXPECT_EQ(Host("CAF\xE9.SEG"), Under("caf\xC3\xA9.seg"));
    DirectoryIterator it;
    ASSERT_EQ(it.First(scratch.Stored().CStr()), 0);
    std::vector<std::string> names;
    do
        names.emplace_back(it.Name());
    while (it.Next() == 0);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "caf\xE9.seg"}));
}

TEST_F(HostPathTest, AListingIsSortedAndHoldsDotAndDotDot) {
    WriteWholeFile(scratch.path / "b.seg", "");
    WriteWholeFile(scratch.path / "B.fig", "");
    WriteWholeFile(scratch.path / "a.seg", "");
    fs::create_directories(scratch.path / "sub");
    DirectoryIterator it;
    ASSERT_EQ(it.First(scratch.Stored().CStr()), 0);
    std::vector<std::string> listing;
    do
        listing.push_back(std::string(it.Name()) + (it.IsDirectory() ? "/" : ""));
    while (it.Next() == 0);
    EXPECT_EQ(listing, (std::vector<std::string>{"./", "../", "B.fig", "a.seg", "b.seg", "sub/"}));
    EXPECT_EQ(it.Next(), 1);

    EXPECT_EQ(it.First(scratch.Stored("missing").CStr()), 1);
    EXPECT_STREQ(it.Name(), "");
}

} // namespace
