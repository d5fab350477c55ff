// The installer's script: what every query answers, the forms of lines, and the scripts that
// are refused as a whole.

#include "setup/SetupInf.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Section names come in mixed case, keys with blanks around them, and one line has no equals sign.
// AppName is given three times, but only the first counts: the second stands in an unknown section
// and the third after [End]. "2500 KB" is read up to its blank, and any last field starting with
// y, such as "yes please", marks an archive.
const char* const kScript = "; the installer's script\r\n"
                            "[application]\r\n"
                            "  AppName = Zentor 3 \r\n"
                            "defdir=zentor3\r\n"
                            "SpaceNeeded=2500 KB\r\n"
                            "VideoSpaceNeeded=100\r\n"
                            "TutorialSpaceNeeded=700\r\n"
                            "VideoVersion=2\r\n"
                            "CdInstall=0\r\n"
                            "DefPMGroup=ZENTOR.GRP, Zentor 3\r\n"
                            "A line without an equals sign\r\n"
                            "[Disks]\r\n"
                            "1=Zentor Disk 1\r\n"
                            "2=Zentor Disk 2\r\n"
                            "[DIRS]\r\n"
                            "0=\r\n"
                            "1=SAMPLES\r\n"
                            "1=TUTORIAL\r\n"
                            "2=TUTORIAL\\SCENES\r\n"
                            "\r\n"
                            "[Files]\r\n"
                            "Program files..., ZENTOR.ZIP, 0, 1, 0, Y\r\n"
                            "Icon, zentor.png, 0, 1, 2, n\r\n"
                            "Tutorials..., SAMPLES.ZIP, 1, 2, 1, yes please\r\n"
                            "[PM Info]\r\n"
                            "zentor, Zentor\r\n"
                            "readme.txt, Read Me, zentor.png, 3\r\n"
                            "notes, Notes, missing.ico, 5\r\n"
                            "[Projects]\r\n"
                            "Anim:, ANIM\r\n"
                            "Temp:, C:\\tmp\r\n"
                            "[Fonts]\r\n"
                            "Zentor Sans, ZSANS.TTF, 2\r\n"
                            "[Unknown]\r\n"
                            "AppName=From an unknown section\r\n"
                            "[End]\r\n"
                            "[Application]\r\n"
                            "AppName=After the end\r\n";

// `in` is what the string holds before the query. Some queries read it as their argument, and the
// failing ones must replace it, which "left over" makes visible.
struct QueryCase {
    int code;
    int index;
    const char* in;
    std::int32_t result;
    const char* text;
};

// Rows are looked up by index, but the script refers to disks and directories by number: disk 2 is
// index 1. The directory lines are numbered 0, 1, 1, 2, so number 1 answers index 2, and the file
// that asks for it lands in TUTORIAL, not SAMPLES. An icon's result carries the icon number in its
// high word, here 3; its low word is 0, the same answer zentor.PNG gets from
// kQueryFileDirectoryIndex.
const QueryCase kQueries[] = {
    {kQueryAppName, 0, "", 0, "Zentor 3"},
    {kQueryDefDir, 0, "", 0, "ZENTOR3"},
    {kQuerySpaceNeeded, 0, "", 2500, ""},
    {kQueryVideoSpaceNeeded, 0, "", 100, ""},
    {kQueryTutorialSpaceNeeded, 0, "", 700, ""},
    {kQueryCdInstall, 0, "", 0, ""},
    {kQueryDiskCount, 0, "", 2, ""},
    {kQueryDiskLabel, 1, "", 0, "Zentor Disk 2"},
    {kQueryDiskIndex, 2, "", 1, ""},
    {kQueryDiskIndex, 5, "", -1, ""},
    {kQueryVideoVersion, 0, "", 2, ""},
    {kQueryDirectoryCount, 0, "", 4, ""},
    {kQueryDirectoryPath, 3, "", 0, "TUTORIAL\\SCENES"},
    // A number given twice: the last entry wins.
    {kQueryDirectoryIndex, 1, "", 2, ""},
    {kQueryDirectoryIndex, 7, "", -1, ""},
    {kQueryFileCount, 0, "", 3, ""},
    {kQueryFileStatus, 0, "", 0, "Program files..."},
    {kQueryFileName, 2, "", 0, "SAMPLES.ZIP"},
    {kQueryFileDirectory, 2, "", 0, "TUTORIAL"},
    {kQueryFileDirectory, 0, "", 0, ""},
    {kQueryFileDiskLabel, 2, "", 0, "Zentor Disk 2"},
    {kQueryFilePart, 1, "", 2, ""},
    {kQueryFileIsArchive, 0, "", 1, ""},
    {kQueryFileIsArchive, 1, "", 0, ""},
    {kQueryFileIsArchive, 2, "", 1, ""},
    {kQueryFileDirectoryIndex, 0, "zentor.PNG", 0, "zentor.PNG"},
    {kQueryFileDirectoryIndex, 0, "nothing", -1, "nothing"},
    {kQueryGroupName, 0, "", 0, "Zentor 3"},
    {kQueryGroupFile, 0, "", 0, "ZENTOR.GRP"},
    {kQueryItemCount, 0, "", 3, ""},
    {kQueryItemFile, 0, "", -1, "zentor"},
    {kQueryItemCaption, 1, "", 0, "Read Me"},
    // Two fields: no icon file, so the item's own name, which is no file entry.
    {kQueryItemIcon, 0, "", -1, "zentor"},
    {kQueryItemIcon, 1, "", 3 << 16, "zentor.png"},
    {kQueryItemIcon, 2, "", -1, "missing.ico"},
    {kQueryProjectCount, 0, "", 2, ""},
    {kQueryProjectName, 0, "", 0, "Anim:"},
    {kQueryProjectPath, 1, "", 0, "C:\\tmp"},
    {kQueryFontCount, 0, "", 1, ""},
    {kQueryFontFile, 0, "", 0, "ZSANS.TTF"},
    {kQueryFontName, 0, "", 0, "Zentor Sans"},
    {kQueryFontDiskLabel, 0, "", 0, "Zentor Disk 2"},
    // Out of range.
    {kQueryDiskLabel, 2, "left over", -1, ""},
    {kQueryFileName, -1, "left over", -1, ""},
    {kQueryFontDiskLabel, 1, "left over", -1, ""},
    {99, 0, "left over", -1, ""},
};

// The result code is dropped. The string starts empty, so a query that fails or has nothing to
// tell gives "".
std::string Text(int code, int index) {
    std::string text;
    QuerySetupInf(code, index, &text);
    return text;
}

TEST(SetupInfTest, EveryQueryAnswersFromTheScript) {
    // Parsing fills the state that the queries read, so the test stops here on failure rather than
    // reporting every row.
    ASSERT_EQ(ParseSetupInf(kScript), kInfLoaded);
    for (const QueryCase& q : kQueries) {
        // A fresh copy for each row, because the query writes its answer into the string it is
        // given.
        std::string text = q.in;
        EXPECT_EQ(QuerySetupInf(q.code, q.index, &text), q.result) << q.code << "/" << q.index;
        EXPECT_EQ(text, q.text) << q.code << "/" << q.index;
    }
}

TEST(SetupInfTest, LinesEndWithCrLfLfOrCr) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
        // The last line is left open on purpose. The count of 2 below holds only if the text after
        // the final line end is still read as a line.
        std::string script = std::string("[Application]") + end + "AppName=Zentor" + end +
                             "[Disks]" + end + "1=One" + end + "[Dirs]" + end + "0=" + end +
                             "[Files]" + end + "F, A.ZIP, 0, 1, 0, Y" + end + "G, B.TXT, 0, 1, 2, n";
        // On failure the line end is shown as its character code, 13 or 10, since the character
        // itself would not be visible.
        ASSERT_EQ(ParseSetupInf(script), kInfLoaded) << static_cast<int>(end[0]);
        EXPECT_EQ(Text(kQueryAppName, 0), "Zentor");
        // A query that answers with a number alone can be asked without a string.
        EXPECT_EQ(QuerySetupInf(kQueryFileCount, 0, nullptr), 2);
        EXPECT_EQ(Text(kQueryFileName, 0), "A.ZIP");
    }
}

TEST(SetupInfTest, NumbersSaturateAndOddFieldsReadSensibly) {
    ASSERT_EQ(ParseSetupInf("[Application]\n"
                            "SpaceNeeded=3000000000\n"
                            "TutorialSpaceNeeded=70000\n"
                            "VideoVersion=99999\n"
                            "CdInstall=-1\n"
                            "DefPMGroup=Zentor Group\n"
                            "[Disks]\n"
                            "99999999=Big\n"
                            "[PM Info]\n"
                            "zentor, Zentor, zentor.png\n"),
              kInfLoaded);
    // 3000000000 does not fit a signed 32-bit number and stops at its maximum, and the video
    // version stops at the 16-bit one. The tutorial's 70000 passes whole, so it is held in more
    // than 16 bits, and a negative CdInstall reads as 0.
    EXPECT_EQ(QuerySetupInf(kQuerySpaceNeeded, 0, nullptr), 2147483647);
    EXPECT_EQ(QuerySetupInf(kQueryTutorialSpaceNeeded, 0, nullptr), 70000);
    EXPECT_EQ(QuerySetupInf(kQueryVideoVersion, 0, nullptr), 32767);
    EXPECT_EQ(QuerySetupInf(kQueryCdInstall, 0, nullptr), 0);
    // The disk number 99999999 was itself held to 32767 on reading, so it is found under that
    // number, at index 0.
    EXPECT_EQ(QuerySetupInf(kQueryDiskIndex, 32767, nullptr), 0);
    // Without a comma the group is a name alone, and the icon a file alone.
    EXPECT_EQ(Text(kQueryGroupName, 0), "Zentor Group");
    EXPECT_EQ(Text(kQueryGroupFile, 0), "");
    EXPECT_EQ(Text(kQueryItemIcon, 0), "zentor.png");
}

TEST(SetupInfTest, RefusesScriptsThatReachOutsideOrNameWhatIsNotListed) {
    // Valid by itself, and it ends inside [Dirs], so a tail can go on with directory lines without
    // a section header. It lists only disk 1 and directory 0, which makes the other numbers in the
    // tails unknown ones.
    const std::string base = "[Application]\nAppName=Zentor\n[Disks]\n1=One\n[Dirs]\n0=\n";
    // Directories may not be rooted, name a drive or climb out: "A\..\..\UP" goes down one level
    // and up two. File names may not contain a path at all.
    const char* const refused[] = {
        "1=\\ROOTED\n",
        "1=/ROOTED\n",
        "1=C:DRIVE\n",
        "1=A\\..\\..\\UP\n",
        "1=..\n",
        "[Files]\nF, A\\B.ZIP, 0, 1, 0, Y\n",
        "[Files]\nF, .., 0, 1, 0, Y\n",
        "[Files]\nF, A.ZIP, 5, 1, 0, Y\n",
        "[Files]\nF, A.ZIP, 0, 3, 0, Y\n",
        "[Fonts]\nSans, FONTS/SANS.TTF, 1\n",
        "[Fonts]\nSans, SANS.TTF, 4\n",
        "[PM Info]\nbin\\zentor, Zentor\n",
        "[PM Info]\nzentor, Zentor, C:zentor.png, 0\n",
    };
    for (const char* tail : refused) {
        // The good script is loaded again before each tail, so that the empty name afterwards
        // shows the refusal clearing it and not a script that was never there.
        ASSERT_EQ(ParseSetupInf(base), kInfLoaded);
        EXPECT_EQ(ParseSetupInf(base + tail), kInfRefused) << tail;
        // Nothing of a refused script stays.
        EXPECT_EQ(Text(kQueryAppName, 0), "") << tail;
    }
    // A "." part stays within the directory and is accepted, and the file may then refer to the
    // number just listed.
    EXPECT_EQ(ParseSetupInf(base + "1=SAMPLES\\.\\ANIM\n[Files]\nF, A.ZIP, 1, 1, 0, Y\n"), kInfLoaded);
}

TEST(SetupInfTest, LoadsAFileUpToItsLimitAndReportsAMissingOne) {
    test::ScopedSettings settings;
    test::ScratchDirectory scratch;
    // For kQueryLoad the string is the path to read, not a place for an answer.
    std::string missing = scratch.Stored("NOTHERE.INF").CStr();
    EXPECT_EQ(QuerySetupInf(kQueryLoad, 0, &missing), kInfCannotOpen);

    test::WriteWholeFile(scratch.path / "SETUP.INF", "[Application]\nAppName=Zentor\n");
    // The file was written as SETUP.INF, so this path also tests that case does not matter.
    std::string stored = scratch.Stored("setup.inf").CStr();
    EXPECT_EQ(QuerySetupInf(kQueryLoad, 0, &stored), kInfLoaded);
    EXPECT_EQ(Text(kQueryAppName, 0), "Zentor");

    // What lies past the limit is not read.
    std::string big = "[Application]\nAppName=Zentor\n";
    // The semicolons fill the text to exactly kMaxSetupInfBytes, so the DefDir line starts at the
    // first byte past the limit. A line beginning with a semicolon is a comment, so the filler
    // itself adds nothing.
    big += std::string(kMaxSetupInfBytes - big.size(), ';');
    big += "\nDefDir=TOO_FAR\n";
    test::WriteWholeFile(scratch.path / "SETUP.INF", big);
    // Being too long is no error: the load succeeds with the part within the limit.
    EXPECT_EQ(QuerySetupInf(kQueryLoad, 0, &stored), kInfLoaded);
    EXPECT_EQ(Text(kQueryDefDir, 0), "");
    EXPECT_EQ(Text(kQueryAppName, 0), "Zentor");
}

} // namespace
