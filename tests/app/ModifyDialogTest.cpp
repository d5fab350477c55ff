// The Modify command of the file dialogs: its dialog, what it does to projects, directories
// and files, and the failures it reports.

#include "app/FileDialogs.h"
#include "app/ProgramUserInteraction.h"
#include "app/Window.h"
#include "tests/app/DialogTestSupport.h"
#include "tests/app/WindowTestFixture.h"
#include "tests/base/FileTestSupport.h"

#include "base/Ini.h"
#include "base/Projects.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/MessageBox.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace win;

namespace {

constexpr int kNameText = 403;
constexpr int kModifyButton = 1;
constexpr int kNewButton = 401;
constexpr int kDeleteButton = 402;
// The edit field of the name question that follows the Modify dialog, not a control of the Modify
// dialog itself.
constexpr int kAnswerEdit = 4;
// This list and the command below belong to the file dialog, from which Modify is started.
constexpr int kFileList = 1120;
constexpr int kModifyCommand = 208;

// What the Modify dialog showed.
struct ModifyShown {
    std::string caption;
    std::string name;
    bool modifyEnabled = false;
    bool newEnabled = false;
};

class ModifyDialogTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Answers are queued globally; one left over from an earlier test would be given to the
        // first dialog opened here.
        seam::ForgetAnswers();
        seam::TakeShownMessageBoxes();
        seam::TakeUnanswered();
        test::WriteWholeFile(scratch.path / "arm.seg", "x\n");
        test::WriteWholeFile(scratch.path / "full" / "leg.seg", "x\n");
        std::filesystem::create_directories(scratch.path / "empty");
        FreeProjectList();
        // The project file gets a scratch directory of its own, so it does not turn up among the
        // files being modified.
        SetProjectListPath(projects.Stored("PROJECTS.VRN"));
        Window* object = MakeWindowObject<Window>(kKindToolsPanel);
        ASSERT_NE(object, nullptr);
        InstallProgramUserInteraction();
    }

    void TearDown() override {
        SetUserInteraction(nullptr);
        FreeProjectList();
        SetProjectListPath(String());
        WindowFixture::TearDown();
        // A dialog or box that opened without a queued answer is recorded, so an unexpected
        // question fails the test here even if its other checks pass.
        EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{});
    }

    // The user presses the button of the Modify dialog, noting what it shows.
    void PressInModify(int button) {
        seam::AnswerDialog({[this, button](HWND dialog) {
            char caption[64] = {};
            GetWindowText(dialog, caption, sizeof caption);
            shown = {caption, ItemText(dialog, kNameText),
                     IsWindowEnabled(GetDlgItem(dialog, kModifyButton)) != FALSE,
                     IsWindowEnabled(GetDlgItem(dialog, kNewButton)) != FALSE};
            seam::Click(GetDlgItem(dialog, button), 4, 4);
        }});
    }

    static void Answer(const std::string& text) {
        // The text is captured by value, since the handler runs after Answer has returned.
        seam::AnswerDialog({[text](HWND dialog) {
            SetDlgItemText(dialog, kAnswerEdit, text.c_str());
            seam::TypeKey(VK_RETURN);
        }});
    }

    // Taking the boxes also empties the record, so each case sees just its own messages.
    std::vector<std::string> MessagesShown() {
        std::vector<std::string> texts;
        for (const seam::ShownMessageBox& box : seam::TakeShownMessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    test::ScopedSettings settings;
    // Has to be declared before inScratch, which is initialised from its path. Members are
    // destroyed in reverse order, so the working directory is released before this directory goes.
    test::ScratchDirectory scratch;
    test::ScratchDirectory projects;
    // Modify works in the directory the file dialog shows, the current one then; deleting a
    // directory leaves it.
    test::ScopedWorkingDirectory inScratch{scratch.path};
    ModifyShown shown;
};

TEST_F(ModifyDialogTest, FilesAndDirectoriesChangeOrTheFailureIsShown) {
    struct Case {
        const char* what;
        std::int16_t mode;
        std::string name;
        int button;
        // The name typed into the follow-up question; empty when the button asks for none, as
        // Delete does.
        std::optional<std::string> answer;
        // The message shown, or none.
        std::optional<std::string> failure;
        // What the caller's name must hold afterwards. A failed rename keeps the old name, but a
        // failed delete still clears it, and creating a directory that exists yields that
        // directory's name.
        std::string nameAfter;
        std::function<bool(const test::fs::path&)> onDisk;
    };
    const std::string full = scratch.Stored("full").CStr();
    const std::string empty = scratch.Stored("empty").CStr();
    // The cases share one disk and run in order: "empty" names the directory for both creation
    // cases and must not be removed before them, and arm.seg is gone after the first.
    const Case cases[] = {
        {"rename", kModifyFile, "arm.seg", kModifyButton, "hand.seg", std::nullopt, "hand.seg",
         [](const test::fs::path& p) {
             return test::fs::exists(p / "hand.seg") && !test::fs::exists(p / "arm.seg");
         }},
        {"rename a missing file", kModifyFile, "gone.seg", kModifyButton, "x.seg",
         "Rename File Error", "gone.seg",
         [](const test::fs::path& p) { return !test::fs::exists(p / "x.seg"); }},
        {"delete a missing file", kModifyFile, "gone.seg", kDeleteButton, std::nullopt,
         "Delete File Error", "", [](const test::fs::path&) { return true; }},
        {"new directory", kModifyDirectory, empty, kNewButton, "made", std::nullopt, "made",
         [](const test::fs::path& p) { return test::fs::is_directory(p / "made"); }},
        {"new directory that exists", kModifyDirectory, empty, kNewButton, "full",
         "Create Directory Error", "full", [](const test::fs::path&) { return true; }},
        {"remove an empty directory", kModifyDirectory, empty, kDeleteButton, std::nullopt,
         std::nullopt, "", [](const test::fs::path& p) { return !test::fs::exists(p / "empty"); }},
        {"remove a full directory", kModifyDirectory, full, kDeleteButton, std::nullopt,
         "Remove Directory Error", "",
         [](const test::fs::path& p) { return test::fs::exists(p / "full" / "leg.seg"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, because removing a directory changes the working directory and
        // the bare file names depend on it.
        test::ScopedWorkingDirectory here(scratch.path);
        // Answers are queued in the order the windows open: the Modify dialog, then the name
        // question, then the error box.
        PressInModify(c.button);
        if (c.answer)
            Answer(*c.answer);
        if (c.failure)
            seam::AnswerMessageBox(IDOK);
        String name(c.name.c_str());
        // The result is 1 even when the operation failed and its message was shown; 0 is left for
        // cancelling and for an empty name.
        EXPECT_EQ(ModifyProjectOrFile(c.mode, &name), 1);
        EXPECT_EQ(shown.caption, c.mode == kModifyFile ? "Modify File" : "Modify Directory");
        EXPECT_EQ(shown.name, c.name);
        // A directory cannot be renamed here and a file cannot be created, so each mode has one of
        // the two buttons disabled.
        EXPECT_EQ(shown.modifyEnabled, c.mode != kModifyDirectory);
        EXPECT_EQ(shown.newEnabled, c.mode != kModifyFile);
        EXPECT_EQ(MessagesShown(),
                  c.failure ? std::vector<std::string>{*c.failure} : std::vector<std::string>{});
        EXPECT_STREQ(name.CStr(), c.nameAfter.c_str());
        EXPECT_TRUE(c.onDisk(scratch.path));
    }
}

TEST_F(ModifyDialogTest, CancelAndAnEmptyNameChangeNothing) {
    PressInModify(IDCANCEL);
    String name("arm.seg");
    EXPECT_EQ(ModifyProjectOrFile(kModifyFile, &name), 0);
    EXPECT_STREQ(name.CStr(), "arm.seg");
    EXPECT_TRUE(test::fs::exists(scratch.path / "arm.seg"));

    // No dialog at all.
    String nothing("");
    // No answer is queued for this call, so a dialog opened by mistake would be caught by the
    // check in TearDown.
    EXPECT_EQ(ModifyProjectOrFile(kModifyFile, &nothing), 0);
}

TEST_F(ModifyDialogTest, AProjectIsEditedInTheDirectorySelection) {
    AddProject(String("Temp:"), scratch.Stored());
    PressInModify(kModifyButton);
    std::string title;
    std::string proposed;
    // Capturing locals by reference is fine here, since the dialog opens and closes inside the
    // ModifyProjectOrFile call below.
    seam::AnswerDialog({[&](HWND dialog) {
        char caption[64] = {};
        GetWindowText(dialog, caption, sizeof caption);
        title = caption;
        proposed = ItemText(dialog, 211);
        // Typed without a colon; the project must still be stored, and the name returned, as
        // "Work:".
        SetDlgItemText(dialog, 211, "Work");
        seam::TypeKey(VK_RETURN);
    }});
    String name("Temp:");
    EXPECT_EQ(ModifyProjectOrFile(kModifyProject, &name), 1);
    EXPECT_EQ(shown.caption, "Modify Project");
    EXPECT_EQ(title, "Modify This Project");
    EXPECT_EQ(proposed, "Temp:");
    EXPECT_STREQ(name.CStr(), "Work:");
    // Editing replaces the entry instead of adding a second one, and the directory stays as it
    // was.
    EXPECT_EQ(FindProject(String("Temp:")), nullptr);
    const Project* work = FindProject(String("Work:"));
    ASSERT_NE(work, nullptr);
    EXPECT_STREQ(work->directory.CStr(), scratch.Stored().CStr());
}

// From the file dialog: the selected file is the one in the directory shown, and the list
// shows what is left.
TEST_F(ModifyDialogTest, DeletingTheSelectedFileOfTheFileDialog) {
    test::ScratchDirectory elsewhere;
    // The current directory differs from the folder shown, so deleting the bare name "arm.seg"
    // works only if the dialog's folder is used.
    test::ScopedWorkingDirectory away(elsewhere.path);
    const std::string folder = scratch.Stored().CStr();
    std::vector<std::string> before;
    std::vector<std::string> after;
    // The three steps belong to one file dialog and run in turn. The second opens the Modify
    // dialog, answered by the handler queued after this one, and the third sees the list once that
    // dialog has closed.
    seam::AnswerDialog({
        [&](HWND dialog) {
            before = ListItems(dialog, kFileList);
            seam::ChooseListItem(GetDlgItem(dialog, kFileList), 0);
        },
        [](HWND dialog) { seam::Click(GetDlgItem(dialog, kModifyCommand), 4, 4); },
        [&](HWND dialog) {
            after = ListItems(dialog, kFileList);
            seam::TypeKey(VK_ESCAPE);
        },
    });
    PressInModify(kDeleteButton);
    // The remembered name for "SEG" decides where the file dialog opens and what it lists: the
    // scratch folder, filtered to *.seg, hence arm.seg alone.
    WriteLastFileName("SEG", String((folder + "\\*.seg").c_str()));
    String name;
    // Escape closes the file dialog without a choice, so the result is 0 although the deletion has
    // been carried out.
    EXPECT_EQ(PromptOpenFileNameFromFrame(191, 383, &name, "seg", "SEG"), 0);
    EXPECT_EQ(before, std::vector<std::string>{"arm.seg"});
    EXPECT_EQ(after, std::vector<std::string>{});
    EXPECT_EQ(shown.name, "arm.seg");
    EXPECT_FALSE(test::fs::exists(scratch.path / "arm.seg"));
    // The switch to the dialog's folder must be temporary: the caller gets its own working
    // directory back.
    EXPECT_EQ(test::fs::current_path(), elsewhere.path);
}

} // namespace
