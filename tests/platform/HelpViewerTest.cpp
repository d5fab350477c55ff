#include "platform/HelpViewer.h"

#include "base/HostPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace win;

namespace {

namespace fs = std::filesystem;

void WritePage(const fs::path& directory, const std::string& name, const std::string& text) {
    std::ofstream(directory / name)
        << "<html><head><title>" << text << "</title></head><body>" << text << "</body></html>";
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory = fs::path(HostTempDirectory()) /
                    ("zentor-help-" + std::to_string(getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(directory);
        WritePage(directory, "contents.html", "Contents page");
        WritePage(directory, "using.html", "Using page");
        WritePage(directory, "12007.html", "Preferences page");
        helpFile = StoredNameFromHostPath(directory.string());
        seam::RecordHelpCalls(true);
    }

    void TearDown() override {
        WinHelp(nullptr, helpFile.CStr(), HELP_QUIT, 0);
        seam::RecordHelpCalls(false);
        fs::remove_all(directory);
    }

    fs::path directory;
    String helpFile;
};

TEST_F(HelpViewerTest, EachCommandShowsItsPage) {
    struct Case {
        UINT command;
        UINT_PTR data;
        const char* page;
        const char* text;
    };
    const Case cases[] = {
        {HELP_CONTEXT, 12007, "12007.html", "Preferences page"},
        // Only the low 16 bits are the context.
        {HELP_CONTEXT, 0x10000 + 12007, "12007.html", "Preferences page"},
        {HELP_CONTENTS, 0, "contents.html", "Contents page"},
        {HELP_HELPONHELP, 0, "using.html", "Using page"},
        // A context without a page falls back on the contents.
        {HELP_CONTEXT, 999, "contents.html", "Contents page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(WinHelp(nullptr, helpFile.CStr(), c.command, c.data), TRUE);
        EXPECT_EQ(seam::ShownHelpPage(), c.page);
        EXPECT_EQ(seam::ShownHelpText(), c.text);
    }
}

TEST_F(HelpViewerTest, QuitClosesTheViewer) {
    ASSERT_EQ(WinHelp(nullptr, helpFile.CStr(), HELP_CONTENTS, 0), TRUE);
    EXPECT_EQ(WinHelp(nullptr, helpFile.CStr(), HELP_QUIT, 0), TRUE);
    EXPECT_EQ(seam::ShownHelpPage(), "");
    const auto calls = seam::TakeHelpCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].command, HELP_QUIT);
    EXPECT_EQ(calls[1].helpFile, helpFile.CStr());
}

TEST_F(HelpViewerTest, MissingFileOrUnknownCommandFailsAndShowsNothing) {
    const String missing = StoredNameFromHostPath((directory / "absent.hlp").string());
    EXPECT_EQ(WinHelp(nullptr, missing.CStr(), HELP_CONTENTS, 0), FALSE);
    EXPECT_EQ(WinHelp(nullptr, nullptr, HELP_CONTENTS, 0), FALSE);
    EXPECT_EQ(seam::ShownHelpPage(), "");
    // A directory without contents is not a help file.
    fs::remove(directory / "contents.html");
    EXPECT_EQ(WinHelp(nullptr, helpFile.CStr(), HELP_CONTEXT, 12007), FALSE);
    WritePage(directory, "contents.html", "Contents page");
    EXPECT_EQ(WinHelp(nullptr, helpFile.CStr(), 99, 0), FALSE);
    EXPECT_EQ(seam::ShownHelpPage(), "");
    for (const auto& call : seam::TakeHelpCalls()) {
        EXPECT_EQ(call.result, FALSE);
    }
}

} // namespace
