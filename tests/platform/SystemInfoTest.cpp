// What the program asks of the system.

#include "platform/SystemInfo.h"
#include "platform/Program.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;

namespace {

TEST(SystemInfo, FullScreenClientAreaIsTheWorkAreaLessACaption) {
    EXPECT_GT(GetSystemMetrics(SM_CYCAPTION), 0);
    EXPECT_GT(GetSystemMetrics(SM_CXFULLSCREEN), 0);
    EXPECT_LE(GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION),
              GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(GetSystemMetrics(9999), 0);
}

TEST(SystemInfo, TickCountNeverGoesBack) {
    DWORD first = GetTickCount();
    DWORD second = GetTickCount();
    EXPECT_LE(static_cast<std::int32_t>(first - second), 0);
}

TEST(SystemInfo, ModuleFileNameIsTheProgramInStoredForm) {
    char name[512];
    DWORD length = GetModuleFileName(ProgramInstance(), name, sizeof name);
    ASSERT_GT(length, 0u);
    std::string text(name, length);
    EXPECT_EQ(text.substr(0, 3), "C:\\");
    EXPECT_EQ(text.substr(text.size() - 15), "\\platform_tests");
    char shortName[4];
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
    EXPECT_FALSE(GetDiskFreeSpaceEx("C:\\no\\such\\directory\\here", &available, nullptr, nullptr));
}

} // namespace
