// What the program asks of the system.

#include "platform/SystemInfo.h"
#include "platform/Program.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

using namespace win;

namespace {

TEST(SystemInfo, FullScreenClientAreaIsTheWorkAreaLessACaption) {
    EXPECT_GT(GetSystemMetrics(SM_CYCAPTION), 0);
    EXPECT_GT(GetSystemMetrics(SM_CXFULLSCREEN), 0);
    EXPECT_LE(GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CXSCREEN));
    // The full-screen height already leaves out the caption, so the caption is added back before
    // comparing with the screen. Equality is allowed because nothing else need take room.
    EXPECT_LE(GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION),
              GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(GetSystemMetrics(9999), 0);
}

TEST(SystemInfo, TickCountNeverGoesBack) {
    DWORD first = GetTickCount();
    DWORD second = GetTickCount();
    // The unsigned difference is read as signed so that the check holds across the 32-bit wrap:
    // first 0xFFFFFFFF and second 0 give -1, where a plain first <= second would fail.
    EXPECT_LE(static_cast<std::int32_t>(first - second), 0);
}

TEST(SystemInfo, ModuleFileNameIsTheProgramInStoredForm) {
    char name[512];
    DWORD length = GetModuleFileName(ProgramInstance(), name, sizeof name);
    ASSERT_GT(length, 0u);
    std::string text(name, length);
    EXPECT_EQ(text.substr(0, 3), "C:\\");
    // The 15 characters are the backslash and the 14 of the program's name, so building the tests
    // under another name fails here.
    EXPECT_EQ(text.substr(text.size() - 15), "\\platform_tests");
    char shortName[4];
    // Four bytes hold three characters and the terminator: a path that does not fit is cut, still
    // terminated, and the count is of what was copied.
    EXPECT_EQ(GetModuleFileName(ProgramInstance(), shortName, sizeof shortName), 3u);
    EXPECT_STREQ(shortName, "C:\\");
}

TEST(SystemInfo, AvailablePhysicalMemoryIsReported) {
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
    EXPECT_GT(status.dwAvailPhys, 0u);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
}

TEST(SystemInfo, DiskFreeSpaceIsReportedInSixtyFourBits) {
    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceEx("C:\\tmp", &available, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(available.QuadPart, free.QuadPart);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    // The totals may be null when only the available space is wanted; the failure comes from the
    // missing directory.
    EXPECT_FALSE(GetDiskFreeSpaceEx("C:\\no\\such\\directory\\here", &available, nullptr, nullptr));
}

} // namespace

// One copy at a time: a lock that another holds names its holder.
TEST(SystemInfo, AHeldInstanceLockNamesTheCopyHoldingIt) {
    test::ScratchDirectory runtime;
    test::ScopedEnvironment environment("XDG_RUNTIME_DIR", runtime.path.string());
    const std::string path = (runtime.path / "zentor-test.lock").string();
    const int held = open(path.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    // A flock belongs to the open file description and not to the process, so this descriptor can
    // play the other copy within one process.
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(write(held, "4242\n", 5), 5);
    EXPECT_EQ(ClaimSingleInstance("zentor-test"),
              reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(4242)));
    // Closing the only descriptor drops the lock but leaves the file with 4242 in it, so the next
    // claim has to replace old text as well as take the lock.
    close(held);
    // Free again, it is this process's for good.
    EXPECT_EQ(ClaimSingleInstance("zentor-test"), nullptr);
    EXPECT_EQ(test::ReadWholeFile(path), std::to_string(getpid()) + "\n");
}

TEST(SystemInfo, FontsGoToTheUsersFontDirectory) {
    test::ScopedSettings settings;
    test::ScratchDirectory data;
    test::ScopedEnvironment environment("XDG_DATA_HOME", data.path.string());
    char directory[512];
    const UINT length = GetFontsDirectory(directory, sizeof directory);
    EXPECT_EQ(std::string(directory, length), std::string(data.Stored("fonts").CStr()));
    char tiny[4];
    // A directory that does not fit gives 0 and not a cut path, unlike GetModuleFileName.
    EXPECT_EQ(GetFontsDirectory(tiny, sizeof tiny), 0u);
    test::fs::create_directories(data.path / "fonts");
    EXPECT_TRUE(FlushFontCache());
}
