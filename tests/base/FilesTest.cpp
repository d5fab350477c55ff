#include "base/Files.h"

#include "base/Projects.h"
#include "base/SafeFileWriter.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace test;

class FilesTest : public ::testing::Test {
protected:
    std::string StoredText(const std::string& below) { return Show(scratch.Stored(below)); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(scratch.path))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScopedSettings settings;
    ScratchDirectory scratch;
    ScriptedUser user;
};

TEST_F(FilesTest, MakePathDirectoriesCreatesWhatIsMissing) {
    fs::create_directories(scratch.path / "A");
    const fs::path before = fs::current_path();
    EXPECT_TRUE(MakePathDirectories(StoredText("a\\b\\c\\arm.seg").c_str()));
    EXPECT_TRUE(fs::is_directory(scratch.path / "A" / "b" / "c"));
    EXPECT_FALSE(fs::exists(scratch.path / "A" / "b" / "c" / "arm.seg"));
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_TRUE(user.messages.empty());

    // Relative names too, from their first directory.
    ScopedWorkingDirectory cwd(scratch.path);
    EXPECT_TRUE(MakePathDirectories("rel\\dir\\x.seg"));
    EXPECT_TRUE(fs::is_directory(scratch.path / "rel" / "dir"));
}

TEST_F(FilesTest, ADirectoryThatCannotBeMadeIsReported) {
    WriteWholeFile(scratch.path / "file", "x");
    EXPECT_FALSE(MakePathDirectories(StoredText("file\\sub\\arm.seg").c_str()));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].caption, 301);
    EXPECT_EQ(user.messages[0].text, 29); // "Create Directory Error"
    EXPECT_EQ(user.messages[0].type, 0);
}

TEST_F(FilesTest, CopyFileDataMakesTheTargetExactlyTheSource) {
    std::string data;
    for (int i = 0; i < 3000; ++i)
        data += static_cast<char>(i * 7);
    WriteWholeFile(scratch.path / "src.bin", data);
    WriteWholeFile(scratch.path / "dst.bin", std::string(5000, 'o'));
    EXPECT_EQ(CopyFileData(StoredText("src.bin").c_str(), StoredText("dst.bin").c_str()),
              kCopyDone);
    EXPECT_EQ(ReadWholeFile(scratch.path / "dst.bin"), data);

    WriteWholeFile(scratch.path / "block.bin", std::string(1024, 'b'));
    EXPECT_EQ(CopyFileData(StoredText("block.bin").c_str(), StoredText("copy.bin").c_str()),
              kCopyDone);
    EXPECT_EQ(ReadWholeFile(scratch.path / "copy.bin"), std::string(1024, 'b'));
}

TEST_F(FilesTest, CopyFileDataReportsFailuresAndKeepsTheTarget) {
    WriteWholeFile(scratch.path / "dst.bin", "old");
    fs::create_directories(scratch.path / "dir");
    EXPECT_EQ(CopyFileData(StoredText("missing").c_str(), StoredText("dst.bin").c_str()),
              kCopySourceNotOpened);
    // A directory opens but cannot be read.
    EXPECT_EQ(CopyFileData(StoredText("dir").c_str(), StoredText("dst.bin").c_str()),
              kCopyReadFailed);
    EXPECT_EQ(CopyFileData(StoredText("dst.bin").c_str(), StoredText("nodir\\x.bin").c_str()),
              kCopyTargetNotCreated);
    EXPECT_EQ(ReadWholeFile(scratch.path / "dst.bin"), "old");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dir", "dst.bin"}));
}

TEST_F(FilesTest, CopyFileWithStatusLeavesAnExistingTarget) {
    WriteWholeFile(scratch.path / "src.seg", "new");
    WriteWholeFile(scratch.path / "dst.seg", "old");
    EXPECT_TRUE(CopyFileWithStatus(StoredText("src.seg").c_str(), StoredText("dst.seg").c_str()));
    EXPECT_EQ(ReadWholeFile(scratch.path / "dst.seg"), "old");
    EXPECT_TRUE(user.statusTexts.empty());

    EXPECT_TRUE(
        CopyFileWithStatus(StoredText("src.seg").c_str(), StoredText("sub\\dst.seg").c_str()));
    EXPECT_EQ(ReadWholeFile(scratch.path / "sub" / "dst.seg"), "new");
    EXPECT_EQ(user.statusTexts, (std::vector<std::string>{"Copying: [src.seg]...", " "}));
    EXPECT_EQ(user.cursor, (std::vector<bool>{true, false}));

    EXPECT_FALSE(CopyFileWithStatus(StoredText("nothing.seg").c_str(),
                                    StoredText("sub\\other.seg").c_str()));
}

TEST_F(FilesTest, CreatedFilesAreNotExecutable) {
    const mode_t saved = umask(022);
    const int created = FileCreate(StoredText("created.bin").c_str());
    const int opened = FileOpen(StoredText("opened.bin").c_str(), O_RDWR | O_CREAT);
    umask(saved);
    ASSERT_GE(created, 0);
    ASSERT_GE(opened, 0);
    FileClose(created);
    FileClose(opened);
    for (const char* name : {"created.bin", "opened.bin"}) {
        struct stat s;
        ASSERT_EQ(stat((scratch.path / name).c_str(), &s), 0);
        EXPECT_EQ(s.st_mode & 0777, 0644u) << name;
    }
}

TEST_F(FilesTest, NamesInProjectFormReachTheirFiles) {
    FreeProjectList();
    ASSERT_NE(AddProject(String("Work:"), scratch.Stored()), nullptr);
    WriteWholeFile(scratch.path / "Models" / "Arm.seg", "SCUL 2 0 1 0 0 0\n0\n");
    EXPECT_TRUE(FileExists("Work:models\\arm.seg"));
    EXPECT_TRUE(DirectoryExistsText("work:MODELS"));
    EXPECT_FALSE(DirectoryExistsText("Work:models\\arm.seg"));
    EXPECT_TRUE(FileRename("Work:models\\arm.seg", "Work:models\\leg.seg"));
    EXPECT_TRUE(fs::exists(scratch.path / "Models" / "leg.seg"));
    EXPECT_TRUE(FileDelete("Work:Models\\Leg.seg"));
    EXPECT_FALSE(FileDelete("Work:Models\\Leg.seg"));
    EXPECT_FALSE(FileDelete(""));
    FreeProjectList();
}

TEST_F(FilesTest, AReplacedFileIsWhollyNewOrWhollyOld) {
    const fs::path target = scratch.path / "fig.fig";
    WriteWholeFile(target, "old document\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);

    {
        SafeFileWriter writer = OpenProjectWriter(StoredText("fig.fig").c_str());
        ASSERT_TRUE(writer.IsOpen());
        std::fputs("half a docu", writer.Stream());
        // Interrupted: never committed.
    }
    EXPECT_EQ(ReadWholeFile(target), "old document\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"fig.fig"}));

    {
        SafeFileWriter writer = OpenProjectWriter(StoredText("fig.fig").c_str());
        std::fputs("whole document\n", writer.Stream());
        std::fgetc(writer.Stream()); // a failed operation on the stream, as a full disk gives
        EXPECT_FALSE(writer.Commit());
    }
    EXPECT_EQ(ReadWholeFile(target), "old document\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"fig.fig"}));

    SafeFileWriter writer = OpenProjectWriter(StoredText("fig.fig").c_str());
    std::fputs("new document\n", writer.Stream());
    EXPECT_TRUE(writer.Commit());
    EXPECT_EQ(ReadWholeFile(target), "new document\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"fig.fig"}));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ByteOrderTest, SwapsReverseAndLittleEndianKeepsThisProcessorsOrder) {
    std::uint16_t a = 0x1234;
    std::uint32_t b = 0x12345678;
    std::int16_t c = -2; // 0xFFFE
    SwapBytes16(&a);
    SwapBytes32(&b);
    SwapBytes16(&c);
    EXPECT_EQ(a, 0x3412);
    EXPECT_EQ(b, 0x78563412u);
    EXPECT_EQ(c, static_cast<std::int16_t>(0xFEFF));
    LittleEndian16(&a);
    LittleEndian32(&b);
    EXPECT_EQ(a, 0x3412);
    EXPECT_EQ(b, 0x78563412u);
    char bytes[] = "abcdef";
    CopyBytes(bytes, bytes + 2, 4);
    EXPECT_STREQ(bytes, "ababcd");
}

} // namespace
