// The Sculpt window's Segment menu with its dialogs answered as a user answers them: Save,
// Save As, Import, Export, Revert and Clear, and what each leaves on disk and in memory.

#include "geometry/Group.h"
#include "geometry/SegFile.h"
#include "sculpt/Decal.h"
#include "sculpt/PasteBuffer.h"
#include "tests/geometry/ExportTestSupport.h"
#include "tests/sculpt/EditTestSupport.h"
#include "tests/sculpt/ui/SculptTestSupport.h"

#include "platform/Dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

using namespace test;
namespace seam = win::seam;
namespace fs = std::filesystem;

// Each test queues the answers to the dialogs and message boxes a menu command will open, then
// sends the command and compares the disk, the box's segment in memory and the shown messages with
// what is expected. The answers have to be queued first and in the order of the questions, because
// the test has no turn while a command runs its dialogs. The fixture's box is the segment under
// test, and its model file is copies[0] in a scratch folder. Messages() empties its list, so a
// check sees only the boxes shown since the previous call.
constexpr int kFileName = 1152;
constexpr int kFileTypes = 1136;
constexpr int kRequestText = 4;

class SculptSegmentFilesTest : public SculptToolsFixture {
protected:
    // The files of the box's folder.
    std::set<std::string> Files() const {
        // A sorted set, so a comparison does not depend on the order in which the directory is
        // read. Folders are listed by name too, but not what they contain.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(copies[0].parent_path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Binary, so that two reads compare byte for byte. A file that cannot be opened gives an empty
    // string, not an error.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The string request answered with the text and OK.
    static void AnswerRequest(const std::string& text) {
        seam::AnswerDialog({[text](win::HWND dialog) {
            win::SetDlgItemText(dialog, kRequestText, text.c_str());
            win::SendMessage(dialog, win::WM_COMMAND, win::IDOK, 0);
        }});
    }

    // The file dialog answered with the name, of the file type at the index when one is given.
    static void AnswerFile(const std::string& name, int type = -1) {
        // The type is chosen first, since the click on OK in the second step ends the dialog. With
        // type left at -1 the dialog keeps the type it opens with.
        std::vector<seam::DialogStep> steps;
        if (type >= 0) {
            steps.push_back([type](win::HWND dialog) {
                seam::ChooseComboItem(win::GetDlgItem(dialog, kFileTypes), type);
            });
        }
        steps.push_back([name](win::HWND dialog) {
            win::SetDlgItemText(dialog, kFileName, name.c_str());
            seam::Click(win::GetDlgItem(dialog, win::IDOK), 4, 4);
        });
        seam::AnswerDialog(std::move(steps));
    }

    // Answers must be queued before this call. The Pump handles messages the command left behind,
    // so that windows are up to date when the test looks at them.
    void Command(std::uint16_t id) {
        window->SendCommand(id);
        Pump();
    }
};

TEST_F(SculptSegmentFilesTest, SaveWritesOnlyTheFilesWhoseChangesAreMarked) {
    // Kept for comparison: only the decal mark is set below, so Save adds box.sur while box.seg
    // must still hold the same bytes.
    const std::string model = Read(copies[0]);
    box->dirty = kDirtyDecals;
    Command(1148);
    EXPECT_EQ(Files(), (std::set<std::string>{"box.seg", "box.sur"}));
    EXPECT_EQ(Read(copies[0]), model);
    EXPECT_EQ(box->dirty & kDirtyFiles, 0u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SculptSegmentFilesTest, SaveAsRefusesANameAnotherSegmentUsesInAnyLetterCase) {
    // A second segment of the box's figure, of a model named Ball.seg.
    auto* other = new Segment;
    // Another folder and a capital B: "ball" must be refused all the same, so the clash is judged
    // by the base name, without folder or letter case.
    other->fileName = models.Stored("elsewhere\\Ball.seg");
    box->firstChild = other;
    SetSegmentOwners(figures[0]);
    // The group is what makes Save As write lid.grp. Nothing gives the box decals here, hence no
    // lid.sur among the expected files.
    CreateGroup(nullptr, String("lid"), &box->groups, Vector3{});
    // Two answers for one command: the first name is refused with a message and the name is asked
    // for again.
    AnswerRequest("ball");
    AnswerRequest("lid");
    Command(1149);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "This Segment Is Already Used.\n\nDifferent Name Required."});
    EXPECT_EQ(BaseName(box), "lid");
    EXPECT_EQ(Title(window), "SCULPTURE: [Front] lid");
    // The model and its groups under the new name; the old file stays.
    EXPECT_EQ(Files(), (std::set<std::string>{"box.seg", "lid.grp", "lid.seg"}));
    EXPECT_EQ(box->dirty & kDirtyFiles, 0u);
    // Unlinked before the delete, or the teardown, which frees the scene's figures, would reach a
    // deleted segment through the box.
    box->firstChild = nullptr;
    delete other;
}

TEST_F(SculptSegmentFilesTest, SaveAsAddsTheExtensionByTheFileNameAloneAndKeepsDotsOfFolders) {
    fs::create_directories(models.path / "v1.0");
    // Only the name in memory changes; box.seg is not copied into v1.0, so just the new files are
    // found there. An extension test on the whole path would meet the dot of "v1.0" and leave
    // "lid" without its .seg.
    box->fileName = models.Stored("v1.0\\box.seg");
    box->decals = new Decal;
    AnswerRequest("lid");
    Command(1149);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(models.path / "v1.0"))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"lid.seg", "lid.sur"}));

    // An existing file is overwritten only when the user agrees.
    AnswerRequest("lid");
    seam::AnswerMessageBox(win::IDCANCEL);
    // Marked by hand, so that the check below can tell a cancelled save, which leaves the mark,
    // from one that was done and cleared it.
    box->dirty |= kDirtyModel;
    Command(1149);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"This File Already Exists.\n\nOverwrite Existing File?"});
    EXPECT_NE(box->dirty & kDirtyModel, 0u) << "not saved";
    FreeDecalList(&box->decals);
}

TEST_F(SculptSegmentFilesTest, ImportAddsTheFilesPointsWithIdsAboveTheModelsAndShowsEveryPoint) {
    fs::copy_file(fs::path(ZENTOR_SAMPLES) / "models" / "arm.seg", models.path / "arm.seg");
    Select(2);
    Command(kHideTool);
    // Without this, the checks for shown points after the import could pass although nothing had
    // ever been hidden.
    ASSERT_NE(box->editState->editFlags & POINTS_HIDDEN, 0u);
    AnswerFile(models.Stored("arm.seg").CStr());
    Command(1150);
    EXPECT_EQ(box->editState->editFlags & POINTS_HIDDEN, 0u);
    EXPECT_FALSE(Pressed(kHideTool));
    EXPECT_EQ(Point(3)->flags & kHidden, 0) << "shown again";
    EXPECT_NE(box->dirty & kDirtyModel, 0u);
    // The arm's points follow the box's 18.
    EXPECT_NE(FindControlPoint(*box->baseSplines, 19), nullptr);
    // The maximum has to follow the imported ids; a stale one would let later points repeat ids
    // already in use.
    EXPECT_EQ(box->maxPointId, MaxControlPointId(*box->baseSplines));
    EXPECT_EQ(box->editState->undoKind, kUndoNothing);
    ExpectSameShape(*box->baseSplines, box->displaySplines);

    // A damaged file changes nothing and says so.
    WriteWholeFile(models.path / "bad.dxf", "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n10\nx\n");
    const int points = CountPoints(*box->baseSplines);
    AnswerFile(models.Stored("bad.dxf").CStr());
    Command(1150);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Trouble Opening Segment"});
    EXPECT_EQ(CountPoints(*box->baseSplines), points);
    ExpectSameShape(*box->baseSplines, box->displaySplines);
}

TEST_F(SculptSegmentFilesTest, RevertAsksThenReadsTheModelAgainAndKeepsTheDecals) {
    Select(2);
    Point(2)->position->x = 99.0f;
    box->dirty |= kDirtyModel | kDirtyDecals;
    box->decals = new Decal;
    // Leaves the front view, so that the title checked at the end shows Revert putting the window
    // back into it.
    window->SetView(kViewTop);
    seam::AnswerMessageBox(win::IDNO);
    Command(1146);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Segment: [box] has Changed.\nAbandon Changes?"});
    EXPECT_EQ(Point(2)->position->x, 99.0f);

    seam::AnswerMessageBox(win::IDYES);
    Command(1146);
    Messages();
    // 40 is the value in the file, 99 the abandoned edit. Point() searches by id on each call, so
    // no pointer is held across the reading.
    EXPECT_EQ(Point(2)->position->x, 40.0f);
    EXPECT_NE(box->decals, nullptr);
    EXPECT_NE(box->dirty & kDirtyDecals, 0u);
    EXPECT_EQ(box->dirty & kDirtyModel, 0u);
    EXPECT_EQ(Title(window), "SCULPTURE: [Front] box");
    ExpectSameShape(*box->baseSplines, box->displaySplines);
    FreeDecalList(&box->decals);
}

TEST_F(SculptSegmentFilesTest, ClearingAChangedModelAsksAndKeepsItWhenItsSaveFails) {
    Select(2);
    Point(2)->position->x = 99.0f;
    box->dirty |= kDirtyModel;
    // Cancel keeps everything.
    seam::AnswerMessageBox(win::IDCANCEL);
    Command(1140);
    // The number of points the walk visits, which is not the highest id: the import test counts on
    // ids up to 18.
    EXPECT_EQ(CountPoints(*box->baseSplines), 20);

    // Yes with a model that cannot be written: nothing is lost.
    const String name = box->fileName;
    // Uses the file box.seg as if it were a folder, so no file can be created under it and the
    // save must fail.
    box->fileName = models.Stored("0/box.seg/box.seg");
    seam::AnswerMessageBox(win::IDYES);
    Command(1140);
    EXPECT_EQ(CountPoints(*box->baseSplines), 20);
    EXPECT_NE(box->dirty & kDirtyModel, 0u);
    Messages();

    // No clears.
    box->fileName = name;
    seam::AnswerMessageBox(win::IDNO);
    Command(1140);
    // The holder that baseSplines points to stays; only the list in it becomes null.
    EXPECT_EQ(*box->baseSplines, nullptr);
    EXPECT_EQ(box->displaySplines, nullptr);
    EXPECT_TRUE(box->editState->selection.Empty());
    EXPECT_NE(box->dirty & kDirtyModel, 0u) << "an empty model to save";
}

TEST_F(SculptSegmentFilesTest, ExportWritesFilesOtherToolsReadAndReportsOnesItCannotWrite) {
    const fs::path folder = copies[0].parent_path();
    // Folder 0 is the box's own, as it was the first sample added. This name brings its extension;
    // the next two leave it to the chosen type, index 1 giving out.rib and index 2 out.obj.
    AnswerFile(models.Stored("0\\out.dxf").CStr());
    Command(1152);
    AnswerFile(models.Stored("0\\out").CStr(), 1);
    Command(1152);
    AnswerFile(models.Stored("0\\out").CStr(), 2);
    Command(1152);
    EXPECT_TRUE(Messages().empty());
    for (const char* file : {"out.dxf", "out.rib", "out.obj"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(fs::exists(folder / file));
    }
    std::string faces;
    // An independent reader judges the DXF: the script prints how many 3DFACE entities ezdxf
    // finds, and one that cannot parse the file ends in an error instead of a number.
    WriteWholeFile(folder / "count.py",
                   "import sys, ezdxf\n"
                   "print(len(ezdxf.readfile(sys.argv[1]).modelspace().query('3DFACE')))\n");
    ASSERT_TRUE(RunCommand("/usr/bin/python3 " + (folder / "count.py").string() + " " +
                               (folder / "out.dxf").string(),
                           &faces))
        << faces;
    EXPECT_GT(std::stoi(faces), 0);
    std::string info;
    ASSERT_TRUE(RunCommand("assimp info " + (folder / "out.obj").string(), &info)) << info;
    EXPECT_NE(Read(folder / "out.rib").find("Patch \"bicubic\""), std::string::npos);

    // A folder where the file would go; the dialog adds the extension.
    fs::create_directories(folder / "taken.dxf");
    AnswerFile(models.Stored("0\\taken").CStr(), 0);
    Command(1152);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Trouble Saving DXF"});
}

TEST_F(SculptSegmentFilesTest, ExportSelectedWritesTheSelectionRelativeToThePivotInAFolder) {
    *box->pivot = Vector3{10, 0, 0};
    Select(1);
    Select(2);
    Select(3);
    // Cleared so that a model mark found afterwards could only come from the export.
    box->dirty = 0;
    AnswerRequest("lid");
    Command(1154);
    const fs::path file = copies[0].parent_path() / "lid" / "lid.seg";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(box->dirty & kDirtyModel, 0u) << "the model itself was not saved";
    EXPECT_EQ(box->editState->selection.Count(), 3u);
    Segment read;
    read.fileName = models.Stored("0/lid/lid.seg");
    ASSERT_TRUE(LoadSegment(&read));
    ASSERT_NE(*read.baseSplines, nullptr);
    EXPECT_EQ(PointIds((*read.baseSplines)->first), (std::vector<std::int32_t>{1, 2, 3}));
    // Point 2 lies at x = 40 in the sample; less the pivot's 10 that makes 30.
    EXPECT_EQ((*read.baseSplines)->first->next->position->x, 30.0f);
}

TEST_F(SculptSegmentFilesTest, ACutThatCannotCopyDeletesNothing) {
    window->SendCommand(1136);
    {
        // The budget of zero covers the cut alone. SendCommand is used without Command's Pump, so
        // that messages are handled only after the block has ended and memory can be had again.
        PoolBudget nothing(0);
        window->SendCommand(1112);
    }
    Pump();
    // Told (without memory the text may not be had), and nothing deleted.
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(CountPoints(*box->baseSplines), 20);
    // The fixture frees the buffer after each test, so null here means that the failed cut left no
    // partial copy.
    EXPECT_EQ(PasteBuffer, nullptr);
}

} // namespace
