// The directory-selection dialog: a project name and the directory the user went to.

#include "app/DialogLibrary.h"
#include "app/FileDialogs.h"
#include "app/ProgramUserInteraction.h"
#include "app/Window.h"
#include "tests/app/DialogTestSupport.h"
#include "tests/app/WindowTestFixture.h"
#include "tests/base/FileTestSupport.h"

#include "base/Projects.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace win;

namespace {

constexpr int kProjectName = 211;
constexpr int kOwnOk = 100;
constexpr int kDirectoryText = 1088;
constexpr int kFileName = 1152;
constexpr int kProjects = 206;
constexpr std::uint16_t kEnterNewProject = 22;

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Shown {
    std::string caption;
    std::string projectName;
    std::string directory;
    bool fileNameVisible = true;
    bool focusInName = false;
};

class DirectorySelectionTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        seam::ForgetAnswers();
        seam::TakeUnanswered();
        std::filesystem::create_directories(scratch.path / "models");
        FreeProjectList();
        SetProjectListPath(projects.Stored("PROJECTS.VRN"));
        InstallProgramUserInteraction();
    }

    void TearDown() override {
        SetUserInteraction(nullptr);
        FreeProjectList();
        SetProjectListPath(String());
        WindowFixture::TearDown();
        EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{});
    }

    // Notes what the dialog shows, then lets `act` be the user.
    void Answer(std::function<void(HWND)> act) {
        seam::AnswerDialog({[this, act](HWND dialog) {
            char caption[64] = {};
            GetWindowText(dialog, caption, sizeof caption);
            shown = {caption, ItemText(dialog, kProjectName), ItemText(dialog, kDirectoryText),
                     IsWindowVisible(GetDlgItem(dialog, kFileName)) != FALSE,
                     GetFocus() == GetDlgItem(dialog, kProjectName)};
            act(dialog);
        }});
    }

    test::ScopedSettings settings;
    test::ScratchDirectory scratch;
    test::ScratchDirectory projects;
    Shown shown;
};

TEST_F(DirectorySelectionTest, OkNamesTheProjectOfTheDirectoryShown) {
    const std::string models = std::string(scratch.Stored().CStr()) + "\\models";
    Answer([](HWND dialog) {
        SetDlgItemText(dialog, kProjectName, "Models");
        seam::Click(GetDlgItem(dialog, kOwnOk), 4, 4);
    });
    String name("Old:");
    String directory(models.c_str());
    ASSERT_TRUE(SelectProjectDirectory(kEnterNewProject, &name, &directory));
    EXPECT_EQ(shown.caption, "Enter New Project");
    EXPECT_EQ(shown.projectName, "Old:");
    EXPECT_EQ(shown.directory, Lower(models));
    EXPECT_FALSE(shown.fileNameVisible);
    EXPECT_TRUE(shown.focusInName);
    EXPECT_STREQ(name.CStr(), "Models:");
    EXPECT_STREQ(directory.CStr(), models.c_str());
}

TEST_F(DirectorySelectionTest, CancelKeepsNameAndDirectory) {
    Answer([](HWND dialog) {
        SetDlgItemText(dialog, kProjectName, "Other");
        seam::TypeKey(VK_ESCAPE);
    });
    String name("Keep:");
    String directory(scratch.Stored().CStr());
    EXPECT_FALSE(SelectProjectDirectory(kEnterNewProject, &name, &directory));
    EXPECT_STREQ(name.CStr(), "Keep:");
    EXPECT_STREQ(directory.CStr(), scratch.Stored().CStr());
}

// An unlisted project met in a name: the user gives its directory, and it is listed.
TEST_F(DirectorySelectionTest, AnUnknownProjectIsAskedForAndAdded) {
    AddProject(String("Known:"), scratch.Stored());
    Answer([](HWND) { seam::TypeKey(VK_RETURN); });
    String resolved;
    // The dialog opens in the current directory when it is given none.
    test::ScopedWorkingDirectory inScratch(scratch.path / "models");
    EXPECT_EQ(ResolveProjectPath(String("Art:sky.tga"), &resolved), 2);
    EXPECT_EQ(shown.caption, "Unrecognized Project");
    EXPECT_EQ(shown.projectName, "Art:");
    const std::string models = std::string(scratch.Stored().CStr()) + "\\models";
    EXPECT_STREQ(resolved.CStr(), (models + "\\sky.tga").c_str());
    const Project* art = FindProject(String("Art:"));
    ASSERT_NE(art, nullptr);
    EXPECT_STREQ(art->directory.CStr(), models.c_str());
}

// Double-clicking a project whose directory is gone asks for it; Cancel falls back on the
// dialog's own directory.
TEST_F(DirectorySelectionTest, AnInvalidProjectOfTheFileDialogAsksForItsDirectory) {
    AddProject(String("Gone:"), String((std::string(scratch.Stored().CStr()) + "\\gone").c_str()));
    std::string fieldAfter;
    seam::AnswerDialog({
        [](HWND dialog) { seam::ChooseListItem(GetDlgItem(dialog, kProjects), 0); },
        [](HWND dialog) {
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kProjects, LBN_DBLCLK),
                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, kProjects)));
        },
        [&](HWND dialog) {
            fieldAfter = ItemText(dialog, kDirectoryText);
            seam::TypeKey(VK_ESCAPE);
        },
    });
    Answer([](HWND) { seam::TypeKey(VK_ESCAPE); });
    String name((std::string(scratch.Stored().CStr()) + "\\*.seg").c_str());
    EXPECT_EQ(PromptOpenFileNameFromFrame(191, 383, &name, "seg", nullptr), 0);
    EXPECT_EQ(shown.caption, "Invalid Project");
    EXPECT_EQ(shown.projectName, "Gone:");
    EXPECT_EQ(fieldAfter, Lower(scratch.Stored().CStr()));
}

} // namespace
