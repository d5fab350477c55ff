// The way in from the direction window: a path drawn with the Add tool, F6 adds a figure to
// it from the "Add Character To Path" dialog, F2 opens a character window on it, and a new
// scene lets the figures go.

#include "action/ChannelSet.h"
#include "app/DialogLibrary.h"
#include "base/Files.h"
#include "base/HostPath.h"
#include "figure/FigureCommands.h"
#include "tests/figure/ui/CharacterTestSupport.h"

#include "platform/Dialog.h"
#include "platform/Keyboard.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace test;
namespace seam = win::seam;

// Follows a figure from the direction window into the scene: F6 runs the add dialog, F2 opens the
// character window, and the results are read from the choreography, the selection globals and the
// message boxes. Dialogs are answered by callbacks registered before the key that opens them,
// since the key press runs the dialog. The fixture works in a scratch folder made the current
// directory, as that is where the dialog looks for figures. A path must be selected before F6 can
// add anything, so AddFigure draws one when there is none.
constexpr std::uint16_t kFileList = 13002;
constexpr std::uint16_t kNewButton = 13000;

class DirectionFigureTest : public CharacterFixture {
protected:
    // The scene has no file yet: the dialog lists the folders of the folder the program
    // started in.
    void SetUp() override {
        CharacterFixture::SetUp();
        std::filesystem::copy(std::filesystem::path(ZENTOR_SAMPLES) / "walker",
                              scratch.path / "walker");
        // A folder with no figure in it, which must add no line to the dialog's list; the
        // unreadable figure is later written here.
        std::filesystem::create_directories(scratch.path / "empty");
        std::filesystem::copy(std::filesystem::path(ZENTOR_SAMPLES) / "models",
                              scratch.path / "models");
        // The current directory belongs to the whole process, so the old one is kept for TearDown
        // to put back.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(scratch.path);
        // The new scene is started after the change of directory, and the direction window is
        // looked up only after that.
        win::SendMessage(FrameWindow(), win::WM_COMMAND, 1998, 0);
        Pump();
        direction = FindDirectionWindow();
        ASSERT_NE(direction, nullptr);
    }

    void TearDown() override {
        // Leaves the scratch folder before the base fixture tears down, so that the process does
        // not stand in a folder that may be removed.
        std::filesystem::current_path(previous);
        CharacterFixture::TearDown();
    }

    // A path of one point, drawn with the Add tool: the figures go on it.
    void DrawPath() {
        direction->SendCommand(10751);
        seam::Click(direction->window, 60, 60);
        Pump();
        ASSERT_NE(SelectedPath, nullptr);
    }

    // F6, with the dialog's lines noted and the step acting as the user.
    void AddFigure(std::function<void(win::HWND)> step) {
        if (SelectedPath == nullptr)
            DrawPath();
        seam::AnswerDialog({[this, step](win::HWND dialog) {
            char caption[64] = {};
            win::GetWindowText(dialog, caption, sizeof caption);
            // The local buffer hides the member of the same name, hence the explicit this.
            this->caption = caption;
            // Cleared on each run, so the list holds only the latest dialog's lines.
            lines.clear();
            for (int i = 0; i < ListGetCount(dialog); ++i) {
                char line[64] = {};
                win::SendDlgItemMessage(dialog, kFileList, win::LB_GETTEXT,
                                        static_cast<win::WPARAM>(i),
                                        reinterpret_cast<win::LPARAM>(line));
                lines.push_back(line);
            }
            // Comes last because the step may close the dialog, after which its caption and list
            // could not be read.
            step(dialog);
        }});
        direction->OnKeyDown(win::VK_F6);
        Pump();
    }

    static int ListGetCount(win::HWND dialog) {
        return static_cast<int>(win::SendDlgItemMessage(dialog, kFileList, win::LB_GETCOUNT, 0, 0));
    }

    // Taking the boxes also empties the record, so each call gives only the messages since the one
    // before.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& box : seam::TakeShownMessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    std::filesystem::path previous;
    DirectionWindow* direction = nullptr;
    std::string caption;
    std::vector<std::string> lines;
};

TEST_F(DirectionFigureTest, F6AddsTheChosenFigureAndF2OpensItsWindow) {
    // Drops whatever boxes came up during the set-up, so the exact comparisons below see only this
    // test's.
    seam::TakeShownMessageBoxes();
    // The virtual key codes of the function keys are consecutive, so VK_F1 + 1 is F2.
    direction->OnKeyDown(win::VK_F1 + 1);
    Pump();
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Figure Selected"});
    // Without a path a figure has nowhere to go.
    direction->OnKeyDown(win::VK_F6);
    Pump();
    EXPECT_EQ(Messages(), std::vector<std::string>{"First Add A Path"});
    EXPECT_EQ(GetChoreography()->Figures, nullptr);

    AddFigure([](win::HWND dialog) { PostOk(dialog); });
    EXPECT_EQ(caption, "Add Character To Path");
    EXPECT_EQ(lines, std::vector<std::string>{"walker"}) << "the figure files one folder down";
    Figure* walker = GetChoreography()->Figures;
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(SelectedFigure, walker);
    // A figure standing directly on a path is its own top figure.
    EXPECT_EQ(walker->topFigure, walker);
    ASSERT_NE(walker->channels, nullptr) << "the figure's channel set";
    EXPECT_EQ(walker->channels->path, SelectedPath);
    EXPECT_NE(ChoreographyChanged & kChoreographyModified, 0);
    EXPECT_TRUE(CharacterWindows().empty()) << "an existing figure waits for Edit figure";

    direction->OnKeyDown(win::VK_F1 + 1);
    Pump();
    const std::vector<CharacterWindow*> windows = CharacterWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(Title(windows[0]), "CHARACTER: [Front] walker");
    EXPECT_EQ(windows[0]->figure, walker);
}

TEST_F(DirectionFigureTest, NewMakesAnEmptyFigureInAFolderOfItsOwnAndOpensItsWindow) {
    DrawPath();
    // Two dialogs follow one key press, and the answers are used in the order they are registered:
    // the first presses New, the second types the file name.
    seam::AnswerDialog({[](win::HWND dialog) {
        win::SendMessage(dialog, win::WM_COMMAND, kNewButton, 0);
    }});
    seam::AnswerDialog({[](win::HWND dialog) {
        win::SetDlgItemText(dialog, 4, "dancer.fig");
        PostOk(dialog);
    }});
    direction->OnKeyDown(win::VK_F6);
    Pump();
    Figure* dancer = GetChoreography()->Figures;
    ASSERT_NE(dancer, nullptr);
    // The typed dancer.fig ends up as dancer/dancer.fig, in a folder named after the figure. The
    // stored name is turned into a host path before the comparison.
    EXPECT_EQ(HostPath(dancer->fileName.CStr()), (scratch.path / "dancer" / "dancer.fig").string());
    EXPECT_TRUE(std::filesystem::is_directory(scratch.path / "dancer")) << "the figure's folder";
    EXPECT_EQ(dancer->root, nullptr);
    EXPECT_NE(dancer->changeBits & kFigureFileChanged, 0);
    const std::vector<CharacterWindow*> windows = CharacterWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(Title(windows[0]), "CHARACTER: [Front] dancer");
}

TEST_F(DirectionFigureTest, AFigureFileThatCannotBeReadJoinsNothingAndSaysSo) {
    // The contents are not a complete figure, so the file is listed by its name but fails to load
    // once chosen.
    test::WriteWholeFile(scratch.path / "empty" / "broken.fig", "FIGU 4 0 1 0 0 0\n0\nx\n");
    seam::TakeShownMessageBoxes();
    AddFigure([](win::HWND dialog) {
        // The broken file comes before walker in the list, so entry 0 is the one to pick.
        ListSetSelection(dialog, kFileList, 0);
        PostOk(dialog);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"broken", "walker"}));
    EXPECT_EQ(GetChoreography()->Figures, nullptr);
    EXPECT_EQ(SelectedFigure, nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Trouble Opening Figure"});
}

TEST_F(DirectionFigureTest, ASavedRotationIsThereAgainInANewScene) {
    AddFigure([](win::HWND dialog) { PostOk(dialog); });
    direction->OnKeyDown(win::VK_F1 + 1);
    Pump();
    CharacterWindow* window = CharacterWindows().at(0);
    Segment* leg = Part(window->figure, "leftleg");
    leg->rotation.x = 42.0f;
    // The rotation was written straight into the segment, so the window has to be told of the
    // change before the save command.
    window->SetModified(true);
    window->SendCommand(1424);
    Pump();
    // A new scene, the changes not to be saved: the figures and their windows go.
    seam::AnswerMessageBox(win::IDNO);
    win::SendMessage(FrameWindow(), win::WM_COMMAND, 1998, 0);
    Pump();
    EXPECT_TRUE(CharacterWindows().empty());
    EXPECT_EQ(GetChoreography()->Figures, nullptr);
    EXPECT_EQ(SelectedFigure, nullptr);

    // The new scene may bring another direction window, so the pointer from SetUp is not used
    // again.
    direction = FindDirectionWindow();
    ASSERT_NE(direction, nullptr);
    AddFigure([](win::HWND dialog) { PostOk(dialog); });
    ASSERT_NE(SelectedFigure, nullptr);
    // The earlier figure is gone with its scene, so 42 can only have been read back from the file.
    EXPECT_FLOAT_EQ(Part(SelectedFigure, "leftleg")->rotation.x, 42.0f);
}

} // namespace
