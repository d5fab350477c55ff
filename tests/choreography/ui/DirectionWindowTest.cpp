// The direction window in the running program, offscreen: New, Open, Save, New Window and
// closing with the save prompt, the title, the window block of a choreography file with
// direction, character and Sculpt windows, snapshots, the preferences, and a picture of a
// scene.

#include "choreography/ui/DirectionWindow.h"

#include "action/ChannelSet.h"
#include "app/MdiManagement.h"
#include "base/HostPath.h"
#include "base/Ini.h"
#include "base/Projects.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/Path.h"
#include "choreography/SceneObjects.h"
#include "choreography/WindowState.h"
#include "choreography/ui/AddCharacterDialog.h"
#include "choreography/ui/DirectionFiles.h"
#include "choreography/ui/DirectionPrefsDialog.h"
#include "choreography/ui/Snapshots.h"
#include "figure/Figure.h"
#include "figure/ui/CharacterWindow.h"
#include "geometry/Segment.h"
#include "sculpt/ui/SculptWindow.h"
#include "tests/app/FrameTestFixture.h"
#include "tests/choreography/ChoreographyTestSupport.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace seam = win::seam;

constexpr int kFileNameField = 1152;
constexpr int kSnapshotList = 14110;

// Starts the program with no scene open; each test makes or opens its own. Files are written to
// and read from the scratch folder, and the fixture's helpers go through the program's own
// commands and dialogs.
class DirectionWindowTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        seam::ScriptAnswers(true);
        ASSERT_TRUE(Start());
        fs::copy(fs::path(ZENTOR_SAMPLES) / "walker", scene.path / "walker");
    }
    void TearDown() override {
        // With the change flags cleared, closing the windows raises no question about saving. The
        // scene is emptied only after its windows are gone.
        ChoreographyChanged = 0;
        CloseAllDocumentWindows();
        Pump();
        ClearSceneRecord();
        ConstructChoreographyGlobals();
        ProgramFixture::TearDown();
    }

    // Pump lets the program finish what the command posted before the window is looked up. The
    // result can be null, which is why the callers assert it.
    DirectionWindow* NewScene() {
        win::SendMessage(FrameWindow(), win::WM_COMMAND, 1998, 0);
        Pump();
        return FindDirectionWindow();
    }

    // Counts every node, whatever its object or the state of its window. Windows() below filters
    // by kind and by a live handle, so the two can give different numbers.
    static std::size_t WindowListLength() {
        std::size_t count = 0;
        for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next)
            ++count;
        return count;
    }

    // The result is a list of its own, so a caller can close windows while looping over it without
    // walking the program's window list as it changes.
    std::vector<Window*> Windows(std::uint16_t kind) {
        std::vector<Window*> found;
        for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next)
            if (node->object != nullptr && node->object->kind == kind &&
                win::IsWindow(node->object->window))
                found.push_back(node->object);
        return found;
    }

    // The next file dialog takes the name.
    void ChooseFile(const std::string& name) {
        // Kept as a string and captured by value, because the step runs when the dialog opens,
        // after this function has returned.
        const std::string stored = scene.Stored(name).CStr();
        seam::AnswerDialog({[stored](win::HWND dialog) {
            win::SetDlgItemText(dialog, kFileNameField, stored.c_str());
            seam::Click(win::GetDlgItem(dialog, win::IDOK), 4, 4);
        }});
    }

    void Open(const std::string& name) {
        // The answer must be queued first: the dialog is opened and answered before SendMessage
        // returns.
        ChooseFile(name);
        win::SendMessage(FrameWindow(), win::WM_COMMAND, 1996, 0);
        Pump();
    }

    // The command goes through a direction window, so one has to be open when this is called.
    void SaveAs(const std::string& name) {
        ChooseFile(name);
        FindDirectionWindow()->SendCommand(1992);
        Pump();
    }

    static std::string Title(Window* window) {
        char text[128] = {};
        win::GetWindowText(window->window, text, sizeof text);
        return text;
    }

    // The figure is added on behalf of an open direction window, so a scene must exist. The walker
    // folder was copied by SetUp.
    Figure* AddWalker() {
        Figure* figure =
            AddFigureFromFile(FindDirectionWindow(), scene.Stored("walker\\walker.fig"));
        Pump();
        return figure;
    }

    std::string Read(const std::string& name) const {
        return test::ReadWholeFile(scene.path / name);
    }

    test::ScratchDirectory scene;
};

TEST_F(DirectionWindowTest, ANewSceneSavedAsRobotIsTitledByItsViewAndName) {
    DirectionWindow* window = NewScene();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Title(window), "DIRECTION: [Top]");
    EXPECT_EQ(window->viewNumber, kViewTop);
    EXPECT_FLOAT_EQ(window->zoom, 0.25f);
    SaveAs("robot.cho");
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    // The name appears in the title once the scene has been saved, without its extension.
    EXPECT_EQ(Title(window), "DIRECTION: [Top] robot");
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // file begins with the header line.
    EXPECT_EQ(Read("robot.cho").rfind("CHOR 9 0 1 0 0 0\n", 0), 0u);
    EXPECT_EQ(ChoreographyChanged & kChoreographyModified, 0);
}

TEST_F(DirectionWindowTest, AFileWithItsWindowsReadsBackToTheSameBytes) {
    DirectionWindow* first = NewScene();
    ASSERT_NE(first, nullptr);
    Figure* walker = AddWalker();
    ASSERT_NE(walker, nullptr);
    ASSERT_EQ(OpenCharacterWindow(walker, 1.0f), 0);
    ASSERT_EQ(OpenSculptWindow(walker->root), 0);
    Pump();
    ASSERT_EQ(NewDirectionWindow(), 0);
    Pump();
    // Ten snapshots are one more than the nine that have keys, so the file must also carry one
    // that only the dialog can reach.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(AddSnapshot(&SnapshotList, String(("shot " + std::to_string(i)).c_str())));
    SaveAs("windows.cho");
    const std::string written = Read("windows.cho");
    ASSERT_FALSE(written.empty());

    Open("windows.cho");
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    // The scene that was open had the same windows. Two and not four direction windows show that
    // opening the file replaced them and did not add to them.
    EXPECT_EQ(Windows(kKindDirection).size(), 2u);
    EXPECT_EQ(Windows(kKindCharacter).size(), 1u);
    EXPECT_EQ(Windows(kKindSculpt).size(), 1u);
    EXPECT_EQ(SnapshotCount(SnapshotList), 10);
    ASSERT_TRUE(WriteChoreographyFile(scene.Stored("again.cho")));
    // Writing the loaded scene again must give identical bytes. That covers what the other checks
    // do not look at, such as the order of the windows and the contents of the snapshots.
    EXPECT_EQ(Read("again.cho"), written);
}

TEST_F(DirectionWindowTest, AFileWithoutADirectionWindowOpensOneInTheTopView) {
    // The second file is opened while the first one's window is still there, so the count of one
    // also shows that the old window was closed.
    for (const char* fixture : {"v5.cho", "v7.cho"}) {
        SCOPED_TRACE(fixture);
        fs::copy_file(fs::path(ZENTOR_TEST_FIXTURES) / "choreography" / fixture,
                      scene.path / fixture, fs::copy_options::overwrite_existing);
        Open(fixture);
        const auto directions = Windows(kKindDirection);
        ASSERT_EQ(directions.size(), 1u);
        auto* window = static_cast<DirectionWindow*>(directions[0]);
        EXPECT_EQ(window->viewNumber, kViewTop);
        EXPECT_FLOAT_EQ(window->zoom, 0.25f);
        EXPECT_EQ(SelectedPath, GetChoreography()->Paths);
    }
}

TEST_F(DirectionWindowTest, AMaximizedWindowComesBackMaximized) {
    DirectionWindow* window = NewScene();
    ASSERT_NE(window, nullptr);
    win::ShowWindow(window->window, win::SW_SHOWMAXIMIZED);
    Pump();
    // Asserted before saving: if the flag had not been recorded by now, the check after opening
    // would say nothing about the file.
    ASSERT_NE(window->sizeFlags & kSizeMaximized, 0);
    SaveAs("max.cho");
    Open("max.cho");
    const auto directions = Windows(kKindDirection);
    ASSERT_EQ(directions.size(), 1u);
    EXPECT_NE(directions[0]->sizeFlags & kSizeMaximized, 0);
}

TEST_F(DirectionWindowTest, ATruncatedFileLeavesNoWindowOfItAndAnEmptyScene) {
    NewScene();
    AddWalker();
    ASSERT_EQ(NewDirectionWindow(), 0);
    SaveAs("whole.cho");
    const std::string whole = Read("whole.cho");
    // Only the last 40 bytes are cut off, so the loader meets good data first and fails late.
    // Everything built up to that point has to be taken down again: windows, figures, camera and
    // snapshots.
    test::WriteWholeFile(scene.path / "cut.cho", whole.substr(0, whole.size() - 40));
    // The flags are cleared so that opening the cut file asks nothing about saving, and the boxes
    // shown so far are dropped. The single box expected below is then the one about the failed
    // opening.
    ChoreographyChanged = 0;
    seam::TakeShownMessageBoxes();
    Open("cut.cho");
    const auto boxes = seam::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Trouble Opening Choreography");
    EXPECT_TRUE(Windows(kKindDirection).empty());
    EXPECT_TRUE(Windows(kKindCharacter).empty());
    EXPECT_EQ(GetChoreography()->Figures, nullptr);
    EXPECT_EQ(GetChoreography()->Camera, nullptr);
    EXPECT_EQ(SnapshotList, nullptr);
}

TEST_F(DirectionWindowTest, ClosingAsksOnceForTheLastWindowAndCancelOrAFailedSaveKeepAll) {
    struct Case {
        const char* what;
        int answer;
        bool unwritable;
        bool closed;
    };
    const Case cases[] = {
        {"No closes", win::IDNO, false, true},
        {"Cancel keeps every window", win::IDCANCEL, false, false},
        {"Yes saves and closes", win::IDYES, false, true},
        {"a failed Yes keeps every window", win::IDYES, true, false},
    };
    // An ordinary file takes the name that the unwritable case uses as a folder, so saving to
    // file\scene.cho cannot succeed.
    test::WriteWholeFile(scene.path / "file", "not a folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DirectionWindow* first = NewScene();
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(NewDirectionWindow(), 0);
        Pump();
        // Naming the scene directly lets a Yes save without a file dialog. The question shows the
        // name as [scene], without folder or extension.
        GetChoreography()->FileName = scene.Stored(c.unwritable ? "file\\scene.cho" : "scene.cho");
        first->SetModified(true);
        seam::TakeShownMessageBoxes();
        // One of two windows goes without a question.
        first->OnClose();
        Pump();
        EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
        ASSERT_EQ(Windows(kKindDirection).size(), 1u);
        // Queued only now, after the first window has closed without a question, so the answer is
        // there for the last window.
        seam::AnswerMessageBox(c.answer);
        static_cast<DirectionWindow*>(Windows(kKindDirection)[0])->OnClose();
        Pump();
        const auto boxes = seam::TakeShownMessageBoxes();
        // At least one box and not exactly one, since a save that fails may add a message of its
        // own. The question has to come first.
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  "Choreography: [scene] Has Changed.\n\nDo You Want To Save Changes?");
        EXPECT_EQ(Windows(kKindDirection).empty(), c.closed);
        if (c.answer == win::IDYES && !c.unwritable) {
            EXPECT_EQ(Read("scene.cho").rfind("CHOR 9", 0), 0u);
        }
        // Where the window was kept, the round cleans up after itself. Otherwise the next NewScene
        // would meet a modified scene and an extra window.
        if (!c.closed) {
            EXPECT_NE(GetChoreography()->Camera, nullptr) << "the scene stays";
            ChoreographyChanged = 0;
            CloseAllDocumentWindows();
            Pump();
        }
    }
}

TEST_F(DirectionWindowTest, SnapshotsAreAddedRemovedAndRecalledByTheirKeys) {
    DirectionWindow* first = NewScene();
    ASSERT_NE(first, nullptr);
    Figure* walker = AddWalker();
    ASSERT_EQ(NewDirectionWindow(), 0);
    ASSERT_EQ(OpenCharacterWindow(walker, 1.0f), 0);
    Pump();
    // The snapshot records the three windows open now, two direction windows and a character
    // window, with a direction window first.
    ASSERT_TRUE(AddSnapshot(&SnapshotList, String("three")));
    ASSERT_EQ(SnapshotList->records->kind, kKindDirection);
    // Down to the first direction window: the recall brings back the three windows, and the
    // one that was open goes.
    for (Window* w : Windows(kKindDirection))
        if (w != first)
            w->OnClose();
    for (Window* w : Windows(kKindCharacter))
        w->OnClose();
    Pump();
    ASSERT_EQ(Windows(kKindDirection).size(), 1u);
    ASSERT_TRUE(Windows(kKindCharacter).empty());
    // Cleared here so that the check after the recall shows it was the recall that marked the
    // scene as modified.
    ChoreographyChanged = 0;
    MouseKeyState = kMouseCtrl;
    first->OnKeyDown('1');
    MouseKeyState = 0;
    Pump();
    EXPECT_EQ(Windows(kKindDirection).size(), 2u);
    EXPECT_EQ(Windows(kKindCharacter).size(), 1u);
    for (Window* w : Windows(kKindDirection))
        EXPECT_NE(w, first) << "the window open before the recall went";
    EXPECT_NE(ChoreographyChanged & kChoreographyModified, 0);

    // Ctrl+5 with four snapshots does nothing.
    for (int i = 0; i < 3; ++i)
        AddSnapshot(&SnapshotList, String("more"));
    // One snapshot from above and three more make four, so Ctrl+5 asks for one past the end.
    ASSERT_EQ(SnapshotCount(SnapshotList), 4);
    const std::size_t before = WindowListLength();
    MouseKeyState = kMouseCtrl;
    static_cast<DirectionWindow*>(Windows(kKindDirection)[0])->OnKeyDown('5');
    MouseKeyState = 0;
    Pump();
    EXPECT_EQ(WindowListLength(), before);
    // The index counts from 0, so 4 means the fifth snapshot. With four in the list the call
    // reports false and leaves the windows alone.
    EXPECT_FALSE(RecallSnapshot(4));

    // The dialog lists the first nine with their keys, the tenth without; Remove takes the
    // selected one away.
    for (int i = 0; i < 6; ++i)
        AddSnapshot(&SnapshotList, String("tenth"));
    std::vector<std::string> lines;
    seam::AnswerDialog({[&lines](win::HWND dialog) {
        // The lines are read before Remove is pressed, so they still show all ten, while the count
        // after the dialog is nine. The test selects no line itself and relies on the dialog
        // opening with one selected.
        const win::HWND list = win::GetDlgItem(dialog, kSnapshotList);
        const int count = static_cast<int>(win::SendMessage(list, win::LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[128] = {};
            win::SendMessage(list, win::LB_GETTEXT, static_cast<win::WPARAM>(i),
                             reinterpret_cast<win::LPARAM>(text));
            lines.emplace_back(text);
        }
        win::SendMessage(dialog, win::WM_COMMAND, 14112, 0);
        win::SendMessage(dialog, win::WM_COMMAND, win::IDOK, 0);
    }});
    static_cast<DirectionWindow*>(Windows(kKindDirection)[0])->SendCommand(1965);
    Pump();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "three\tCtrl+1");
    EXPECT_EQ(lines[8], "tenth\tCtrl+9");
    EXPECT_EQ(lines[9], "tenth");
    EXPECT_EQ(SnapshotCount(SnapshotList), 9);
}

TEST_F(DirectionWindowTest, ThePreferencesShowTheSpacingWholeAndMakeDefaultWritesThem) {
    DirectionWindow* window = NewScene();
    ASSERT_NE(window, nullptr);
    // A spacing with a fraction shows how the field displays it: 12.5 appears as 12, cut off and
    // not rounded up.
    DirectionGridSpacing = 12.5f;
    DirectionDisplayFlags |= kDirectionGrid;
    std::string shown;
    seam::AnswerDialog({[&shown](win::HWND dialog) {
        char text[32] = {};
        win::GetDlgItemText(dialog, kDirectionSpacingField, text, sizeof text);
        shown = text;
        win::SendMessage(win::GetDlgItem(dialog, kDirectionGridBox), win::BM_SETCHECK, 0, 0);
        win::SetDlgItemText(dialog, kDirectionSpacingField, "300");
        // Make Default is pressed before OK, while the dialog still holds the typed values. The
        // settings text is read once both are done.
        win::SendMessage(dialog, win::WM_COMMAND, kDirectionMakeDefault, 0);
        win::SendMessage(dialog, win::WM_COMMAND, win::IDOK, 0);
    }});
    MouseKeyState = kMouseCtrl;
    window->OnKeyDown('P');
    MouseKeyState = 0;
    Pump();
    EXPECT_EQ(shown, "12");
    EXPECT_EQ(DirectionDisplayFlags & kDirectionGrid, 0u);
    EXPECT_FLOAT_EQ(DirectionGridSpacing, 300.0f);
    const std::string settings = SettingsText();
    EXPECT_NE(settings.find("Grid=OFF"), std::string::npos);
    EXPECT_NE(settings.find("GridSpacing=300"), std::string::npos);
    EXPECT_NE(settings.find("CameraCone="), std::string::npos);

    // "on" is not "ON".
    WriteIniString("DIRECTION", "TitleSafe", "on");
    // The flag is switched on first, so it can end up clear only if loading clears it. The value
    // is compared with regard to case, and on counts as off.
    ViewDisplayFlags |= kShowTitleSafe;
    LoadDirectionPrefs();
    EXPECT_EQ(ViewDisplayFlags & kShowTitleSafe, 0);
    // The spacing is a global that outlives the window, so it is set to a plain value again and
    // the 300 is not carried further.
    DirectionGridSpacing = 200.0f;
}

TEST_F(DirectionWindowTest, AScenePictureShowsItsFiguresPathsAndMarkers) {
    DirectionWindow* window = NewScene();
    ASSERT_NE(window, nullptr);
    // A fixed size makes the pixel counts below independent of how the window was first placed.
    win::MoveWindow(window->window, 0, 0, 640, 480, win::TRUE);
    Figure* walker = AddWalker();
    ASSERT_NE(walker, nullptr);
    auto* path = new Path;
    path->name = String("walk");
    // The points run 600 units from side to side. At the zoom of 0.5 set below that is 300 pixels,
    // which fits in a window 640 wide.
    test::MakePath(*path, {{-300, 0, 300}, {0, 0, 0}, {300, 0, -300}});
    GetChoreography()->Paths = path;
    walker->channels->path = path;
    window->zoom = 0.5f;
    window->Draw(0);
    const seam::Picture picture = seam::ReadSurface(window->window);
    int cyan = 0;
    int green = 0;
    for (const win::COLORREF pixel : picture.pixels) {
        // A COLORREF holds blue in its high byte and red in its low one, so 0xFFFF00 is blue with
        // green, which is cyan, and 0x00FF00 is pure green.
        cyan += pixel == 0xFFFF00 ? 1 : 0;
        green += pixel == 0x00FF00 ? 1 : 0;
    }
    // The limits are lower bounds well short of a full count, so small changes in how a line is
    // drawn do not break the test, while an undrawn figure does.
    EXPECT_GT(cyan, 50) << "the walker";
    EXPECT_GT(green, 20) << "the markers";
    fs::create_directories(ZENTOR_SCREENSHOTS);
    EXPECT_TRUE(seam::SavePicture(picture, std::string(ZENTOR_SCREENSHOTS) + "/direction.png"));
}

// The particle sample at frame 20: the view draws its 19 particles as red dots.
TEST_F(DirectionWindowTest, TheFountainAtFrameTwentyShowsItsParticlesAsRedDots) {
    // The scene file is copied together with the two folders of its sample, so that it opens from
    // the scratch folder without a message.
    fs::copy(fs::path(ZENTOR_SAMPLES) / "fountain.cho", scene.path / "fountain.cho");
    for (const char* folder : {"Fountain", "Floor"})
        fs::copy(fs::path(ZENTOR_SAMPLES) / folder, scene.path / folder);
    Open("fountain.cho");
    DirectionWindow* window = FindDirectionWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    // The frame is set directly, without the frame field, so Draw has to bring the particles to
    // frame 20 by itself.
    DirectionFrame = 20.0f;
    window->Draw(0);
    const seam::Picture picture = seam::ReadSurface(window->window);
    int red = 0;
    for (const win::COLORREF pixel : picture.pixels)
        red += pixel == win::RGB(255, 0, 0) ? 1 : 0;
    // For 19 particles this asks for more than 76 red pixels, an average of over four to a dot, so
    // single pixels would not be enough.
    EXPECT_GT(red, 19 * 4);
    fs::create_directories(ZENTOR_SCREENSHOTS);
    EXPECT_TRUE(seam::SavePicture(picture, std::string(ZENTOR_SCREENSHOTS) + "/fountain-20.png"));
    // The frame is a global too, so it goes back to the first frame.
    DirectionFrame = 1.0f;
}

} // namespace
