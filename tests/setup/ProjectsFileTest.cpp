// The projects list the installer writes, and that the main program reads back.

#include "setup/ProgramGroup.h"
#include "setup/ProjectsFile.h"
#include "setup/SetupInf.h"
#include "setup/SetupPaths.h"
#include "tests/base/FileTestSupport.h"

#include "base/Projects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets its own scratch directory. Stored gives a path below it in the form the tested
// functions take, while List reads the file's raw bytes, so line ends are compared too. As members
// are destroyed in reverse order, the settings outlive the directory.
class ProjectsFileTest : public testing::Test {
protected:
    std::string Stored(const std::string& below = "") const { return scratch.Stored(below).CStr(); }
    std::string List() const { return test::ReadWholeFile(scratch.path / "projects.vrn"); }

    test::ScopedSettings settings;
    test::ScratchDirectory scratch;
};

TEST_F(ProjectsFileTest, AddsAnEntryOnceWhateverTheCase) {
    const std::string file = Stored("projects.vrn");
    EXPECT_EQ(AddProjectEntry(file, "Anim:", "C:\\Zentor 3\\ANIM"), kProjectAdded);
    // The first path stays: ELSEWHERE must not turn up in the list below.
    EXPECT_EQ(AddProjectEntry(file, "ANIM:", "C:\\ELSEWHERE"), kProjectListed);
    // Only a first word equal to the name lists it.
    EXPECT_EQ(AddProjectEntry(file, "Ani:", "C:\\ANI"), kProjectAdded);
    // This name ends in one already listed, so a plain search of the text would take it for a
    // duplicate.
    EXPECT_EQ(AddProjectEntry(file, "MyAnim:", "C:\\MINE"), kProjectAdded);
    // A name without its colon gets one.
    EXPECT_EQ(AddProjectEntry(file, "Targa", "C:\\TARGA"), kProjectAdded);
    EXPECT_EQ(AddProjectEntry(file, "targa:", "C:\\TARGA"), kProjectListed);
    EXPECT_EQ(List(), "Anim: C:\\Zentor 3\\ANIM\nAni: C:\\ANI\nMyAnim: C:\\MINE\nTarga: C:\\TARGA\n");
}

TEST_F(ProjectsFileTest, ReadsTheLinesTheMainProgramWritesAndEndsAnOpenLastLine) {
    // A tab after the name, leading blanks, an empty line and a last line without its end: the
    // three names must be recognised all the same.
    test::WriteWholeFile(scratch.path / "projects.vrn",
                         "Temp:\tC:\\tmp\r\n   Models:   C:\\MODELS\r\n\nLast: C:\\LAST");
    const std::string file = Stored("projects.vrn");
    EXPECT_EQ(AddProjectEntry(file, "Temp:", "C:\\x"), kProjectListed);
    EXPECT_EQ(AddProjectEntry(file, "models:", "C:\\x"), kProjectListed);
    EXPECT_EQ(AddProjectEntry(file, "LAST:", "C:\\x"), kProjectListed);
    EXPECT_EQ(AddProjectEntry(file, "Anim:", "C:\\ANIM"), kProjectAdded);
    // The old bytes are kept, carriage returns included. The only addition before the new entry is
    // the newline that closes the last line; without it the two would run together as
    // "C:\LASTAnim:".
    EXPECT_EQ(List(), "Temp:\tC:\\tmp\r\n   Models:   C:\\MODELS\r\n\nLast: C:\\LAST\nAnim: C:\\ANIM\n");
}

TEST_F(ProjectsFileTest, RefusesALineTheMainProgramCouldNotReadAndAnUnwritableFile) {
    const std::string file = Stored("projects.vrn");
    // "Long: " is 6 characters and the path 249, so the line has 255, or 256 with its newline.
    // "Longer: " makes it 257 before the newline, which is too long.
    EXPECT_EQ(AddProjectEntry(file, "Long:", "C:\\" + std::string(246, 'L')), kProjectAdded);
    EXPECT_EQ(AddProjectEntry(file, "Longer:", "C:\\" + std::string(246, 'L')), kProjectLineTooLong);
    // The size is that of the first line alone, so the refused one left nothing behind.
    EXPECT_EQ(List().size(), 256u);
    // The directory was never made, so the file cannot be created in it.
    EXPECT_EQ(AddProjectEntry(Stored("missing\\projects.vrn"), "Anim:", "C:\\A"), kProjectFileFailed);
}

// A script's projects, listed by the installer, read back by the main program.
class UpdateProjectsTest : public ProjectsFileTest, public ProjectsFileReport {
protected:
    void Begin(int count) override { events.push_back("begin " + std::to_string(count)); }
    void Entry(const std::string& name) override { events.push_back("entry " + name); }
    void Progress(int done) override { events.push_back("done " + std::to_string(done)); }
    void AlreadyListed(const std::string& name) override { events.push_back("listed " + name); }
    void TooLong(const std::string& name) override { events.push_back("too long " + name); }

    // Each report call as text, in the order it came, so a test checks the sequence as well as the
    // names.
    std::vector<std::string> events;
};

TEST_F(UpdateProjectsTest, ListsTheProjectsBelowTheDestinationForTheMainProgram) {
    // The parsed script is state shared within the program: UpdateProjectsFile is not handed it,
    // so parsing has to come first. CdInstall=1 is what adds the CDROM: line.
    ASSERT_EQ(ParseSetupInf("[Application]\nCdInstall=1\n"
                            "[Projects]\nAnim:, SAMPLES\\ANIM\nTemp:, C:\\tmp\n"),
              kInfLoaded);
    const std::string destination = Stored("Zentor 3");
    // The list is written into the destination, which therefore has to exist before the update.
    ASSERT_TRUE(MakeDirectories(destination));
    const std::string source = Stored("");
    ASSERT_EQ(UpdateProjectsFile(source, destination, *this), 1);
    // The count covers the script's two projects but not CDROM:, which goes in without an event of
    // its own and is mentioned only when it is already listed.
    EXPECT_EQ(events, (std::vector<std::string>{"begin 2", "entry Anim:", "done 1", "entry Temp:",
                                                "done 2"}));
    const std::string mount = MountPointOf(source);
    // SAMPLES\ANIM is relative and is put below the destination, while C:\tmp has a drive and is
    // taken as it stands.
    EXPECT_EQ(test::ReadWholeFile(scratch.path / "Zentor 3" / "projects.vrn"),
              "CDROM: " + mount + "\nAnim: " + destination + "\\SAMPLES\\ANIM\nTemp: C:\\tmp\n");

    // A second run adds nothing and says so once per project.
    events.clear();
    ASSERT_EQ(UpdateProjectsFile(source, destination, *this), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"begin 2", "listed CDROM:", "entry Anim:",
                                                "listed Anim:", "done 1", "entry Temp:",
                                                "listed Temp:", "done 2"}));

    // The main program finds the file and resolves names in the projects.
    FreeProjectList();
    // The path is set before the list is loaded from it. Its name is in capitals although the file
    // on disk is in small letters, so it must be found regardless of case.
    SetProjectListPath(String(JoinPath(destination, "PROJECTS.VRN").c_str()));
    LoadProjectList();
    String resolved;
    EXPECT_EQ(ResolveProjectPath(String("Anim:x.seg"), &resolved), 1);
    EXPECT_EQ(test::Show(resolved), destination + "\\SAMPLES\\ANIM\\x.seg");
    EXPECT_EQ(ResolveProjectPath(String("Temp:a.tga"), &resolved), 1);
    EXPECT_EQ(test::Show(resolved), "C:\\tmp\\a.tga");
    // The list and its path are shared state too, and are cleared so that later tests do not
    // resolve names against this scratch directory.
    FreeProjectList();
    SetProjectListPath(String());
}

TEST_F(UpdateProjectsTest, AnEntryThatCannotBeWrittenFailsTheStepButTheOthersAreTried) {
    ASSERT_EQ(ParseSetupInf("[Projects]\nLong:, " + std::string(300, 'L') + "\nAnim:, ANIM\n"),
              kInfLoaded);
    const std::string destination = Stored();
    EXPECT_EQ(UpdateProjectsFile(Stored(), destination, *this), 0);
    // Events 0 and 1 are "begin 2" and "entry Long:", so the refusal is the third. The step
    // returns 0 even though Anim: is written after it.
    EXPECT_EQ(events[2], "too long Long:");
    EXPECT_EQ(List(), "Anim: " + destination + "\\ANIM\n");
}

TEST(ProgramGroupTest, BuildsTheGroupAndItsItemsWithQuotedFields) {
    ASSERT_EQ(ParseSetupInf("[Application]\nDefPMGroup=, Zentor\n"
                            "[Disks]\n1=One\n[Dirs]\n0=\n"
                            "[Files]\nIcon, zentor.png, 0, 1, 0, n\n"
                            "[PM Info]\nzentor, Zentor, zentor.png, 2\nreadme, Read (Me), x.ico, 4\n"),
              kInfLoaded);
    std::vector<std::string> made;
    const std::string commands = BuildProgramGroupCommands(
        "C:\\Apps", [&made](const std::string& file, int position) {
            made.push_back(file + " " + std::to_string(position));
        });
    // An empty group file leaves the name alone; an icon that is no file entry gets index 0.
    EXPECT_EQ(commands, "[CreateGroup(Zentor)]"
                        "[AddItem(C:\\Apps\\zentor,Zentor,C:\\Apps\\zentor.png,2)]"
                        "[AddItem(C:\\Apps\\readme,\"Read (Me)\",C:\\Apps\\x.ico,0)]");
    // The callback gets each item's bare file name, without the directory, and a position that
    // counts from 1.
    EXPECT_EQ(made, (std::vector<std::string>{"zentor 1", "readme 2"}));

    // A new parse replaces the whole script, so the items above are gone. The script names the
    // group file first, but the command puts it last.
    ASSERT_EQ(ParseSetupInf("[Application]\nDefPMGroup=ZENTOR.GRP, Zentor 3\n"), kInfLoaded);
    EXPECT_EQ(BuildProgramGroupCommands("C:\\x"), "[CreateGroup(Zentor 3,ZENTOR.GRP)]");
    // A field in quotes has its own quotes doubled. Commas, brackets and parentheses call for
    // quoting, but a blank alone does not, as Zentor 3 shows above.
    EXPECT_EQ(ProgmanField("C:\\a,b [c] \"d\""), "\"C:\\a,b [c] \"\"d\"\"\"");
    EXPECT_EQ(ProgmanField("C:\\$'%&"), "C:\\$'%&");
}

} // namespace
