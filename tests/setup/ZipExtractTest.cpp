// The installer's ZIP extractor: the legacy methods against the fixtures' CRCs, archives made
// by zip, and what it does with damaged, unsupported and unsafe archives.

#include "setup/ZipArchive.h"
#include "tests/setup/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using test::fs::path;

// Extracts archives through ExtractZipHost into scratch directories and compares the result code
// and the files that appear. A table of fixture members with sizes and CRCs drives the first two
// tests; the others pack files with the zip tool, build archives by hand, or cut and alter the
// bytes of a fixture. The fixture class supplies these steps as Extract, Write and Zipped. Many
// checks cover the whole file list, so a file too many fails as well as one missing.
struct FixtureMember {
    const char* archive;
    const char* path;
    // Size and CRC belong to the extracted bytes, not the packed ones.
    std::uintmax_t size;
    std::uint32_t crc;
};

// The legacy fixtures pack the same three contents, so one CRC serves each content whatever the
// method.
constexpr std::uint32_t kExeCrc = 0xcfb109c8;
constexpr std::uint32_t kJpgCrc = 0x088814e3;
constexpr std::uint32_t kTextCrc = 0x9bd160fa;

// An archive listed here needs all its members listed, because the first test compares the
// complete list of extracted files.
const FixtureMember kFixtureMembers[] = {
    {"Zip.implode.zip", "EXE/TEST.EXE", 45056, kExeCrc},
    {"Zip.implode.zip", "JPG/TEST.JPG", 40372, kJpgCrc},
    // Code page 437 bytes E2 A5 E1 E2, without the UTF-8 flag.
    {"Zip.implode.zip", "\u0393\u00D1\u00DF\u0393.txt", 15498, kTextCrc},
    {"Zip.reduce1.zip", "TECT.TXT", 15498, kTextCrc},
    {"Zip.reduce1.zip", "TEST.EXE", 45056, kExeCrc},
    {"Zip.reduce1.zip", "TEST.JPG", 40372, kJpgCrc},
    {"Zip.reduce2.zip", "TECT.TXT", 15498, kTextCrc},
    {"Zip.reduce2.zip", "TEST.EXE", 45056, kExeCrc},
    {"Zip.reduce2.zip", "TEST.JPG", 40372, kJpgCrc},
    {"Zip.reduce3.zip", "TECT.TXT", 15498, kTextCrc},
    {"Zip.reduce3.zip", "TEST.EXE", 45056, kExeCrc},
    {"Zip.reduce3.zip", "TEST.JPG", 40372, kJpgCrc},
    {"Zip.reduce4.zip", "TECT.TXT", 15498, kTextCrc},
    {"Zip.reduce4.zip", "TEST.EXE", 45056, kExeCrc},
    {"Zip.reduce4.zip", "TEST.JPG", 40372, kJpgCrc},
    {"Zip.shrink.zip", "TECT.TXT", 15498, kTextCrc},
    {"Zip.shrink.zip", "TEST.EXE", 45056, kExeCrc},
    {"Zip.shrink.zip", "TEST.JPG", 40372, kJpgCrc},
    {"Zip.uncompressed.zip", "Folder/File1.txt", 5, 0xd27aa25c},
    {"Zip.uncompressed.zip", "Folder/File2.rtf", 7, 0xcbb3aae6},
    {"Zip.uncompressed.zip", "Folder2/File1.txt", 5, 0xd27aa25c},
    {"Zip.uncompressed.zip", "Folder2/File2.txt", 5, 0x3b190769},
};

class ZipExtractTest : public testing::Test {
protected:
    int Extract(const path& archive, const path& into) {
        return ExtractZipHost(archive.string(), into.string(), [this] { ++progressCalls; });
    }

    path Write(const std::string& name, const std::string& bytes) {
        const path file = scratch.path / name;
        test::WriteWholeFile(file, bytes);
        return file;
    }

    // An archive made by Debian's zip of the files under scratch/source.
    path Zipped(const std::string& name, const std::vector<std::string>& options) {
        std::vector<std::string> arguments{"zip", "-q", "-r"};
        // Options go before the archive name, as in zip -q -r -P secret, then the archive, then
        // the dot.
        arguments.insert(arguments.end(), options.begin(), options.end());
        // The archive lies beside source, so zip does not meet its own output there. Use a new
        // name each time: zip adds to an archive that already exists.
        arguments.push_back((scratch.path / name).string());
        arguments.push_back(".");
        EXPECT_TRUE(test::Run(arguments, scratch.path / "source")) << "zip failed";
        return scratch.path / name;
    }

    test::ScratchDirectory scratch;
    int progressCalls = 0;
};

TEST_F(ZipExtractTest, ExtractsEveryFixtureMemberWithItsCrc) {
    std::map<std::string, std::vector<std::string>> expected;
    for (const FixtureMember& m : kFixtureMembers)
        expected[m.archive].push_back(m.path);
    for (auto& [archive, files] : expected) {
        // FilesBelow returns sorted names, so the expected ones are sorted too.
        std::sort(files.begin(), files.end());
        const path into = scratch.path / archive;
        EXPECT_EQ(Extract(test::ZipFixture(archive), into), kZipDone) << archive;
        EXPECT_EQ(test::FilesBelow(into), files) << archive;
    }
    for (const FixtureMember& m : kFixtureMembers) {
        const path file = scratch.path / m.archive / m.path;
        const std::string bytes = test::ReadWholeFile(file);
        EXPECT_EQ(bytes.size(), m.size) << m.archive << " " << m.path;
        EXPECT_EQ(test::Crc32(bytes), m.crc) << m.archive << " " << m.path;
    }
    EXPECT_GT(progressCalls, 0);
}

TEST_F(ZipExtractTest, SameNamedMembersHoldTheSameBytesInEveryArchive) {
    std::map<std::string, std::string> first;
    for (const FixtureMember& m : kFixtureMembers) {
        const path into = scratch.path / m.archive;
        // An archive appears once for each of its members but is extracted at the first one.
        if (!test::fs::exists(into)) {
            ASSERT_EQ(Extract(test::ZipFixture(m.archive), into), kZipDone);
        }
        // The key drops the directory, so Folder/File1.txt and Folder2/File1.txt are compared with
        // each other as well.
        const std::string name = path(m.path).filename().string();
        const std::string bytes = test::ReadWholeFile(into / m.path);
        // emplace keeps an entry already there, so later members are measured against the first.
        auto [at, inserted] = first.emplace(name, bytes);
        if (!inserted) {
            // Comparing inside EXPECT_TRUE keeps a failure from printing both files.
            EXPECT_TRUE(at->second == bytes) << m.archive << " " << m.path;
        }
    }
}

TEST_F(ZipExtractTest, ExtractsArchivesMadeByZipWithModesAndTimes) {
    std::string big;
    // The numbers run 0, 919, 838 and so on, repeating after 1000 lines. The text comes to 1778000
    // bytes, far past the 32 KB window of deflate, and the largest product, 1583792081, still fits
    // a 32-bit int.
    for (int i = 0; i < 200000; ++i)
        big += "line " + std::to_string(i * 7919 % 1000) + "\n";
    Write("source/docs/read me.txt", big);
    Write("source/empty.txt", "");
    Write("source/bin/tool", "#!/bin/sh\necho tool\n");
    chmod((scratch.path / "source/bin/tool").c_str(), 04755);
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, (scratch.path / "source/docs/read me.txt").c_str(), old, 0);
    for (const auto& [name, options] :
         std::vector<std::pair<std::string, std::vector<std::string>>>{{"deflated.zip", {}},
                                                                       {"stored.zip", {"-0"}}}) {
        const path into = scratch.path / ("out-" + name);
        ASSERT_EQ(Extract(Zipped(name, options), into), kZipDone) << name;
        EXPECT_EQ(test::ReadWholeFile(into / "docs/read me.txt"), big) << name;
        EXPECT_EQ(test::ReadWholeFile(into / "empty.txt"), "") << name;
        struct stat s;
        ASSERT_EQ(stat((into / "bin/tool").c_str(), &s), 0);
        // The set-id bit stays behind; the permissions come along.
        EXPECT_EQ(s.st_mode & 07777, 0755u) << name;
        ASSERT_EQ(stat((into / "docs/read me.txt").c_str(), &s), 0);
        EXPECT_EQ(s.st_mtim.tv_sec, 1000000000) << name;
    }
}

TEST_F(ZipExtractTest, ReplacesALongerFileWithExactlyTheMember) {
    const path into = scratch.path / "out";
    Write("out/Folder/File1.txt", std::string(10000, 'x'));
    ASSERT_EQ(Extract(test::ZipFixture("Zip.uncompressed.zip"), into), kZipDone);
    EXPECT_EQ(test::Crc32(test::ReadWholeFile(into / "Folder/File1.txt")), 0xd27aa25cu);
    EXPECT_EQ(test::fs::file_size(into / "Folder/File1.txt"), 5u);
}

TEST_F(ZipExtractTest, ATruncatedArchiveIsDamagedAndWritesNothing) {
    std::string bytes = test::ReadWholeFile(test::ZipFixture("Zip.implode.zip"));
    // The ZIP end record takes at least 22 bytes, so losing the last 10 breaks it; 10 bytes are
    // too few to hold one at all, and 0 is an empty file.
    for (std::size_t keep : {bytes.size() / 2, bytes.size() - 10, std::size_t{10}, std::size_t{0}}) {
        const path archive = Write("cut.zip", bytes.substr(0, keep));
        const path into = scratch.path / ("out" + std::to_string(keep));
        EXPECT_EQ(Extract(archive, into), kZipDamaged) << keep;
        EXPECT_EQ(test::FilesBelow(into), std::vector<std::string>{}) << keep;
    }
}

// A byte of one member's data flipped: that member leaves no file, the others come out.
TEST_F(ZipExtractTest, AFlippedByteLeavesNoFileForItsMember) {
    struct Case {
        const char* archive;
        const char* member;
    };
    const Case cases[] = {
        {"Zip.implode.zip", "EXE/TEST.EXE"}, {"Zip.shrink.zip", "TEST.EXE"},
        {"Zip.reduce1.zip", "TEST.EXE"},     {"Zip.reduce4.zip", "TEST.JPG"},
        {"Zip.uncompressed.zip", "Folder2/File2.txt"},
    };
    for (const Case& c : cases) {
        std::string bytes = test::ReadWholeFile(test::ZipFixture(c.archive));
        // The first match is the local header, as the central directory follows the data, and the
        // name starts 30 bytes into that header.
        const std::size_t header = bytes.find(c.member) - 30;
        // The lengths of name and extra field stand at offsets 26 and 28. Their low bytes are
        // enough below 256, and the cast keeps a byte above 127 from counting as negative.
        const std::size_t data = header + 30 + static_cast<unsigned char>(bytes[header + 26]) +
                                 static_cast<unsigned char>(bytes[header + 28]);
        // The stored member has 5 bytes, so its offset has to be below 5.
        const std::size_t at = data + (c.archive == std::string("Zip.uncompressed.zip") ? 2 : 1500);
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        const path into = scratch.path / ("out-" + std::string(c.archive));
        EXPECT_EQ(Extract(Write("flipped.zip", bytes), into), kZipDamaged) << c.archive;
        const std::vector<std::string> files = test::FilesBelow(into);
        EXPECT_EQ(std::count(files.begin(), files.end(), c.member), 0) << c.archive;
        // One fewer than the archive holds: 3 of 4 in the uncompressed one, 2 of 3 in the others.
        EXPECT_EQ(files.size(), c.archive == std::string("Zip.uncompressed.zip") ? 3u : 2u)
            << c.archive;
    }
}

TEST_F(ZipExtractTest, EncryptionBzip2AndZip64AreUnsupported) {
    Write("source/a.txt", std::string(5000, 'a'));
    const std::vector<std::vector<std::string>> options = {
        {"-P", "secret"}, {"-Z", "bzip2"}, {"-fz"}};
    int n = 0;
    for (const auto& option : options) {
        const std::string name = "unsupported" + std::to_string(n++) + ".zip";
        const path into = scratch.path / ("out-" + name);
        EXPECT_EQ(Extract(Zipped(name, option), into), kZipUnsupported) << option[0];
        EXPECT_EQ(test::FilesBelow(into), std::vector<std::string>{}) << option[0];
    }
}

TEST_F(ZipExtractTest, NamesLeavingTheDirectoryAndLinksAreUnsafe) {
    // Placed first in the archive, it would already be written if names were checked one at a time
    // during extraction.
    const test::HandMember sound{"fine.txt", "fine"};
    // The last entry is a symbolic link: the mode 0120777 sits in the upper half of the external
    // attributes and the data is the link's target.
    std::vector<test::HandMember> unsafe = {
        {"../x", "x"}, {"/x", "x"}, {"C:\\x", "x"}, {"a/../../x", "x"}, {"a\\..\\..\\x", "x"},
        {"link", "/etc/passwd", 0x031E, 0120777u << 16},
    };
    for (const test::HandMember& bad : unsafe) {
        // One level down, so that ../x would land in out, where the file list sees it.
        const path into = scratch.path / "out" / "inside";
        const path archive = Write("unsafe.zip", test::HandMadeZip({sound, bad}));
        EXPECT_EQ(Extract(archive, into), kZipUnsafe) << bad.name;
        EXPECT_EQ(test::FilesBelow(scratch.path / "out"), std::vector<std::string>{}) << bad.name;
    }
}

TEST_F(ZipExtractTest, AFailedWriteAndAMissingArchiveHaveTheirResults) {
    Write("plain", "a regular file");
    EXPECT_EQ(Extract(test::ZipFixture("Zip.uncompressed.zip"), scratch.path / "plain" / "under"),
              kZipWriteFailed);
    EXPECT_EQ(Extract(scratch.path / "nowhere.zip", scratch.path / "out"), kZipMissing);
}

TEST_F(ZipExtractTest, DirectoryMembersAndDosNamesBecomeDirectoriesAndFiles) {
    // A made-by value with upper byte 0 means DOS; there 0x10 marks a directory and 0x20 an
    // ordinary file with the archive bit.
    const path archive = Write("hand.zip", test::HandMadeZip({
                                               {"empty/", "", 0x0014, 0x10},
                                               {"dos\\name.txt", "dos", 0x0014, 0x20},
                                           }));
    const path into = scratch.path / "out";
    ASSERT_EQ(Extract(archive, into), kZipDone);
    EXPECT_TRUE(test::fs::is_directory(into / "empty"));
    EXPECT_EQ(test::ReadWholeFile(into / "dos" / "name.txt"), "dos");
}

} // namespace
