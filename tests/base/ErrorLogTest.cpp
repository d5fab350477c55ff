#include "base/ErrorLog.h"

#include "base/Projects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zentor-log-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        DisableErrorLog();
        SetCurrentProjectPath(String());
        fs::remove_all(dir);
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(ErrorLogTest, SwitchedOffWritesNothing) {
    SetCurrentProjectPath(String(dir.c_str()));
    LogErrorText("abc");
    EXPECT_FALSE(fs::exists(dir / "ERROR"));
}

TEST_F(ErrorLogTest, EntriesAreAppendedWithTheTime) {
    SetCurrentProjectPath(String(dir.c_str()));
    EnableErrorLog();
    LogErrorText("abc");
    LogErrorText("can't open decal file: x.tga\n");
    const std::string log = Read(dir / "ERROR");
    // ctime's form: "Mon Dec 21 14:47:13 2026\n"
    const std::regex entries("abc     \\w{3} \\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n"
                             "can't open decal file: x.tga\n     \\w{3} .*\n");
    EXPECT_TRUE(std::regex_match(log, entries)) << log;
}

TEST_F(ErrorLogTest, WithoutAProjectDirectoryTheLogGoesToTheTemporaryDirectory) {
    const char* saved = std::getenv("TMPDIR");
    const std::string savedValue = saved ? saved : "";
    setenv("TMPDIR", dir.c_str(), 1);
    EnableErrorLog();
    LogErrorText("abc");
    if (saved)
        setenv("TMPDIR", savedValue.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(fs::exists(dir / "ERROR"));
}

TEST_F(ErrorLogTest, MemoryTotalIsLogged) {
    SetCurrentProjectPath(String(dir.c_str()));
    EnableErrorLog();
    LogMemoryTotal();
    EXPECT_EQ(Read(dir / "ERROR").rfind("total: ", 0), 0u);
}

} // namespace
