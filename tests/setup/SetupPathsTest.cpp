// The installer's paths and plain copies: joining, the typed location, free space, mount
// points, and copies that keep mode and time and never leave half a file.

#include "setup/FileCopy.h"
#include "setup/SetupPaths.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

// Calls the path and copy functions with stored names, which carry a drive and backslashes, and
// judges the results through the host's own view: stat, statvfs and the filesystem library. The
// first two tests compare strings; the later ones act on a fresh scratch directory, with
// ScopedSettings made before it. The copy tests share a fixture and check the returned status as
// well as the files left behind.
TEST(SetupPathsTest, JoinsWithOneSeparator) {
    struct Case {
        const char* directory;
        const char* rest;
        const char* joined;
    };
    // A separator on either side or on both comes out as one, so "C:\ZENTOR3\" and "\A" give
    // "C:\ZENTOR3\A". An empty side adds none: "" and "A" stay the relative "A".
    const Case cases[] = {
        {"C:\\ZENTOR3", "SAMPLES", "C:\\ZENTOR3\\SAMPLES"},
        {"C:\\ZENTOR3\\", "SAMPLES", "C:\\ZENTOR3\\SAMPLES"},
        {"C:\\", "projects.vrn", "C:\\projects.vrn"},
        {"C:\\ZENTOR3", "", "C:\\ZENTOR3"},
        {"C:\\ZENTOR3", "\\A", "C:\\ZENTOR3\\A"},
        {"C:\\ZENTOR3\\", "\\A", "C:\\ZENTOR3\\A"},
        {"", "A", "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinPath(c.directory, c.rest), c.joined) << c.directory << " + " << c.rest;
    // The trailing separator stays, so a file name can be appended directly; a name with no
    // directory gives an empty string.
    EXPECT_EQ(ModuleDirectory("C:\\media\\disk\\setup"), "C:\\media\\disk\\");
    EXPECT_EQ(ModuleDirectory("setup"), "");
}

TEST(SetupPathsTest, ALocationWithoutADriveLiesUnderHome) {
    test::ScopedSettings settings;
    test::ScratchDirectory home;
    test::ScopedEnvironment environment("HOME", home.path.string());
    const std::string stored = home.Stored().CStr();
    struct Case {
        const char* typed;
        std::string stored;
    };
    // Outer blanks are dropped and inner ones kept, a host path from the root gets C:, and a name
    // with a drive keeps its case. Blanks alone give an empty string, not the home directory.
    const Case cases[] = {
        {"ZENTOR3", stored + "\\ZENTOR3"},
        {"  Zentor 3\\Mine ", stored + "\\Zentor 3\\Mine"},
        {"~/Apps/zentor", stored + "\\Apps\\zentor"},
        {"~", stored},
        {"/opt/zentor", "C:\\opt\\zentor"},
        {"D:\\ZENTOR", "D:\\ZENTOR"},
        {"c:\\Typed Case", "c:\\Typed Case"},
        {"   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredLocation(c.typed), c.stored) << c.typed;
}

TEST(SetupPathsTest, FreeSpaceIsThatOfTheNearestExistingDirectory) {
    test::ScopedSettings settings;
    test::ScratchDirectory scratch;
    // Blocks open to ordinary users times the fragment size, widened to 64 bits first; the shift
    // comes after the product and turns bytes into KB: 1000 blocks of 4096 bytes give 4000.
    const auto freeKb = [&] {
        struct statvfs info{};
        EXPECT_EQ(statvfs(scratch.path.c_str(), &info), 0);
        return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize >> 10;
    };
    // Other programs write meanwhile: the measure lies between the free space just before and
    // just after it, within a megabyte, in a round where the disk stayed still enough.
    std::uint64_t measured = 0;
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    for (int round = 0; round < 20; ++round) {
        const std::uint64_t before = freeKb();
        measured = FreeSpaceKb(scratch.Stored("not\\yet\\made").CStr());
        const std::uint64_t after = freeKb();
        // Takes off at most what is there, since unsigned values would wrap: with 500 KB free, low
        // is 0.
        low = std::min(before, after) - std::min<std::uint64_t>(std::min(before, after), 1024);
        high = std::max(before, after) + 1024;
        if (measured >= low && measured <= high)
            break;
    }
    EXPECT_GE(measured, low);
    EXPECT_LE(measured, high);
    EXPECT_GT(measured, 0u);
    EXPECT_EQ(FreeSpaceKb("Q:\\ZENTOR3"), 0u);
}

TEST(SetupPathsTest, TheMountPointHoldsThePathOnItsDevice) {
    test::ScopedSettings settings;
    test::ScratchDirectory scratch;
    const std::string mount = MountPointOf(scratch.Stored("missing").CStr());
    const std::string host = HostPathOf(mount);
    ASSERT_FALSE(host.empty());
    struct stat here, top;
    ASSERT_EQ(stat(scratch.path.c_str(), &here), 0);
    ASSERT_EQ(stat(host.c_str(), &top), 0);
    EXPECT_EQ(here.st_dev, top.st_dev);
    // Searching backwards from position 0 can match there alone, so this asks whether the mount
    // point is a prefix of the path.
    EXPECT_EQ(scratch.path.string().rfind(host == "/" ? "/" : host, 0), 0u) << host;
    // A parent on another device shows that the mount point is the topmost directory of its own;
    // the root has no parent to compare.
    if (host != "/") {
        struct stat above;
        ASSERT_EQ(stat(test::fs::path(host).parent_path().c_str(), &above), 0);
        EXPECT_NE(above.st_dev, here.st_dev);
    }
}

TEST(SetupPathsTest, MakesDirectoriesWithTheirParents) {
    test::ScopedSettings settings;
    test::ScratchDirectory scratch;
    EXPECT_TRUE(MakeDirectories(scratch.Stored("a\\b c\\d").CStr()));
    EXPECT_TRUE(test::fs::is_directory(scratch.path / "a" / "b c" / "d"));
    EXPECT_TRUE(MakeDirectories(scratch.Stored("a").CStr()));
    test::WriteWholeFile(scratch.path / "file", "x");
    EXPECT_FALSE(MakeDirectories(scratch.Stored("file\\under").CStr()));
    EXPECT_FALSE(MakeDirectories("Q:\\NOWHERE"));
}

class CopyPlainFileTest : public testing::Test {
protected:
    std::string Stored(const std::string& below) const { return scratch.Stored(below).CStr(); }

    test::ScopedSettings settings;
    test::ScratchDirectory scratch;
};

TEST_F(CopyPlainFileTest, CopiesTheBytesTheModeAndTheTime) {
    test::WriteWholeFile(scratch.path / "from" / "tool", "#!/bin/sh\n");
    chmod((scratch.path / "from" / "tool").c_str(), 0750);
    const timespec old[2] = {{1200000000, 0}, {1200000000, 0}};
    utimensat(AT_FDCWD, (scratch.path / "from" / "tool").c_str(), old, 0);
    // The old target is longer than the 10-byte source, so bytes left over from it would show.
    test::WriteWholeFile(scratch.path / "to" / "tool", std::string(5000, 'x'));
    ASSERT_EQ(CopyPlainFile(Stored("from\\tool"), Stored("to\\tool")), kCopyDone);
    EXPECT_EQ(test::ReadWholeFile(scratch.path / "to" / "tool"), "#!/bin/sh\n");
    struct stat s;
    ASSERT_EQ(stat((scratch.path / "to" / "tool").c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, 0750u);
    EXPECT_EQ(s.st_mtim.tv_sec, 1200000000);
    // Only the copy itself is left in the directory.
    EXPECT_EQ(std::distance(test::fs::directory_iterator(scratch.path / "to"),
                            test::fs::directory_iterator()),
              1);
}

TEST_F(CopyPlainFileTest, EachFailureHasItsStatusAndLeavesTheOldFile) {
    test::WriteWholeFile(scratch.path / "source", std::string(10000, 's'));
    test::WriteWholeFile(scratch.path / "old", "old");
    test::WriteWholeFile(scratch.path / "plain", "a file");
    EXPECT_EQ(CopyPlainFile(Stored("missing"), Stored("old")), kCopySourceMissing);
    EXPECT_EQ(CopyPlainFile(Stored(""), Stored("old")), kCopySourceMissing);
    // A read that fails half way is the source's fault.
    EXPECT_EQ(CopyPlainFile(StoredNameFromHostPath("/proc/self/mem").CStr(), Stored("old")),
              kCopySourceMissing);
    EXPECT_EQ(CopyPlainFile(Stored("source"), Stored("plain\\under")), kCopyDestinationFailed);
    EXPECT_EQ(CopyPlainFile(Stored("source"), Stored("no\\such\\dir")), kCopyDestinationFailed);
    EXPECT_EQ(CopyPlainFile(Stored("source"), "Q:\\X"), kCopyDestinationFailed);
    // A write that fails half way: the file may grow no larger than 4 KB.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Past the limit the default action of SIGXFSZ ends the process; ignored, the write fails with
    // an error that the copy can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowering the soft limit alone leaves the hard one as it was, so the old value can be put
    // back without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The status is kept and checked after limit and handler are restored, so the test's own
    // output does not run into the limit.
    const int status = CopyPlainFile(Stored("source"), Stored("old"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(status, kCopyDestinationFailed);
    EXPECT_EQ(test::ReadWholeFile(scratch.path / "old"), "old");
    // The three are source, old and plain; a partial copy would be a fourth.
    EXPECT_EQ(std::distance(test::fs::directory_iterator(scratch.path),
                            test::fs::directory_iterator()),
              3);
}

} // namespace
