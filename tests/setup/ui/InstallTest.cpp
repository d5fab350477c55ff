// The installer as a user meets it, offscreen through the test seam: the install from two
// disks, the parts, the disk prompt, damaged archives, destinations that do not work, a
// second start, Cancel in each dialog, and the backdrop with and without its palette.

#include "setup/ui/Setup.h"

#include "setup/SetupPaths.h"
#include "tests/setup/ZipTestSupport.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/MeterBar.h"
#include "platform/Program.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

using namespace win;

namespace {

// Runs the whole installer without a user. A test queues answers for the dialogs and message boxes
// it expects, starts the installer, and then compares the closing text, the disk prompts, the
// boxes shown and the files installed. Dialog steps are lambdas that run while SetupWinMain is
// working, so they read and click live dialogs. The fixture builds both disks and a script in a
// scratch directory and points HOME and the XDG directories there. The installer state, the seam's
// queues and the meter recorder are global, so SetUp and TearDown between them reset these around
// each test.
const char* const kCompleted = "Setup Completed Successfully!";
const char* const kPartFailed = "At Least One Part of Install Failed! Setup may need to rerun.";

// What the meter was told, with the step the status dialog showed then.
struct MeterCall {
    std::string step;
    UINT message;
    // A position for MTR_SETPOS, the range for MTR_SETRANGE.
    WPARAM value;
};

// Null switches recording off. A window procedure cannot capture, so the test's list is reached
// through this global; TearDown clears it before the list goes away.
std::vector<MeterCall>* meterCalls = nullptr;
// The meter's own procedure as it was before the replacement; RecordingMeter hands each message on
// to it.
WNDPROC meterProcedure = nullptr;

LRESULT RecordingMeter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (meterCalls != nullptr && (message == MTR_SETRANGE || message == MTR_SETPOS)) {
        char step[256] = {};
        // Reads the step at the moment of the call, so a position counts for whichever text the
        // status dialog holds by then.
        GetDlgItemText(GetParent(window), kStatusStep, step, sizeof step);
        meterCalls->push_back({step, message, wParam});
    }
    return CallWindowProc(meterProcedure, window, message, wParam, lParam);
}

std::string ItemText(HWND dialog, int id) {
    char text[1024] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

class InstallTest : public testing::Test {
protected:
    void SetUp() override {
        // Drops what an earlier test left behind; the two Take calls are made for their emptying,
        // and the results are ignored.
        seam::ForgetAnswers();
        seam::TakeShownMessageBoxes();
        seam::TakeUnanswered();
        ::Setup() = SetupState{};
        WriteScript(kScript);
        test::WriteWholeFile(disk1 / "PROGRAM.ZIP",
                             test::HandMadeZip({{"zentor", "#!/bin/sh\n", 0x031E, 0100755u << 16},
                                                {"zentor.hlp/index.html", "<p>help</p>"}}));
        test::WriteWholeFile(disk1 / "zentor.png", "a picture");
        test::WriteWholeFile(disk2 / "TSANS.TTF", "a font");
        // The archive lies below the directory its script entry names, on the disk as later in the
        // destination, while the font lies at the top of its disk.
        test::WriteWholeFile(disk2 / "SAMPLES" / "SAMPLES.ZIP",
                             test::HandMadeZip({{"demo.txt", "a sample"}}));
    }

    void TearDown() override {
        // The list belongs to this fixture, so the pointer must not outlive it.
        meterCalls = nullptr;
        // Fails a test in which a dialog or box came up that had no answer queued, so an
        // unexpected question cannot pass silently.
        EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{});
        // Answers that were queued but not used must not reach the next test.
        seam::ForgetAnswers();
    }

    void WriteScript(const std::string& script) { test::WriteWholeFile(disk1 / "SETUP.INF", script); }

    std::string Stored(const test::fs::path& path) const {
        return StoredNameFromHostPath(path.string()).CStr();
    }

    // Runs the installer from the first disk as its program would start.
    int Run() {
        ::Setup() = SetupState{};
        ::Setup().modulePath = Stored(disk1 / "setup");
        // The null argument stands for no earlier instance. The state was made new just above, but
        // prompts and meter_ go on collecting, so after a second Run they hold both.
        return SetupWinMain(ProgramInstance(), nullptr, nullptr, SW_SHOWDEFAULT);
    }

    // The install dialog's step that clicks INSTALL, after `before`; it records the meter.
    seam::DialogStep ClickInstall(std::function<void(HWND)> before = {}) {
        return [this, before](HWND dialog) {
            if (before)
                before(dialog);
            // The recorder goes in before the click, since the click starts the install and the
            // first meter calls could be missed.
            HWND meter = GetDlgItem(::Setup().statusDialog, kStatusMeter);
            ASSERT_NE(meter, nullptr);
            meterCalls = &meter_;
            meterProcedure = reinterpret_cast<WNDPROC>(
                SetWindowLongPtr(meter, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingMeter)));
            seam::Click(GetDlgItem(dialog, kInstallButton), 5, 5);
        };
    }

    // The closing dialog's step: notes its text and presses OK.
    seam::DialogStep Complete() {
        return [this](HWND dialog) {
            completed = ItemText(dialog, kCompleteText);
            seam::Click(GetDlgItem(dialog, IDOK), 5, 5);
        };
    }

    // Answers a disk prompt with a path; the callback runs after the prompt's text is noted and
    // before OK closes it. The path need not exist, which makes the installer ask again.
    seam::DialogStep InsertDisk(const test::fs::path& path, std::function<void(HWND)> also = {}) {
        return [this, path, also](HWND dialog) {
            prompts.push_back(ItemText(dialog, kDiskLabel));
            if (also)
                also(dialog);
            SetDlgItemText(dialog, kDiskPath, Stored(path).c_str());
            seam::Click(GetDlgItem(dialog, IDOK), 5, 5);
        };
    }

    seam::DialogStep CancelDisk() {
        return [this](HWND dialog) {
            prompts.push_back(ItemText(dialog, kDiskLabel));
            seam::Click(GetDlgItem(dialog, IDCANCEL), 5, 5);
        };
    }

    // Taking empties the seam's record, so a second call gives the boxes shown since the first.
    std::vector<std::string> ShownTexts() {
        std::vector<std::string> texts;
        for (const seam::ShownMessageBox& box : seam::TakeShownMessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    // The last position and range the meter had in each step.
    std::map<std::string, std::pair<WPARAM, WPARAM>> MeterEnds() const {
        std::map<std::string, std::pair<WPARAM, WPARAM>> ends;
        for (const MeterCall& call : meter_) {
            // Calls made before a step has its text belong to none and are left out.
            if (call.step.empty())
                continue;
            // Later calls overwrite earlier ones: range 3 followed by positions 1, 2 and 3 ends as
            // {3, 3}. A value that was not sent stays 0.
            auto& [position, range] = ends[call.step];
            (call.message == MTR_SETPOS ? position : range) = call.value;
        }
        return ends;
    }

    // A file entry gives text, name, directory number, disk number, part and whether to unpack.
    // SAMPLES.ZIP,2,2,1,Y is in directory 2, SAMPLES, on disk 2, belongs to the tutorials and is
    // unpacked; part 0 is the program, and part 2 goes whatever is checked. Directory 0 is empty
    // and stands for the destination itself.
    static constexpr const char* kScript = "[Application]\r\n"
                                           "AppName=Zentor Test\r\n"
                                           "DefDir=ZENTOR3\r\n"
                                           "SpaceNeeded=10\r\n"
                                           "TutorialSpaceNeeded=5\r\n"
                                           "DefPMGroup=ZENTOR.GRP,Zentor\r\n"
                                           "[Disks]\r\n"
                                           "1=Disk One\r\n"
                                           "2=Disk Two\r\n"
                                           "[Dirs]\r\n"
                                           "0=\r\n"
                                           "1=ANIM\r\n"
                                           "2=SAMPLES\r\n"
                                           "[Files]\r\n"
                                           "The program...,PROGRAM.ZIP,0,1,0,Y\r\n"
                                           "The icon...,zentor.png,0,1,2,N\r\n"
                                           "The samples...,SAMPLES.ZIP,2,2,1,Y\r\n"
                                           "[PM Info]\r\n"
                                           "zentor,Zentor,zentor.png,0\r\n"
                                           "[Projects]\r\n"
                                           "Anim:,ANIM\r\n"
                                           "[Fonts]\r\n"
                                           "Test Sans,TSANS.TTF,2\r\n";

    test::ScopedSettings settings;
    // Declared before the environments and paths below, which are built from it in this order.
    test::ScratchDirectory scratch;
    test::ScopedEnvironment home{"HOME", (scratch.path / "home").string()};
    test::ScopedEnvironment data{"XDG_DATA_HOME", (scratch.path / "data").string()};
    test::ScopedEnvironment config{"XDG_CONFIG_HOME", (scratch.path / "config").string()};
    const test::fs::path disk1 = scratch.path / "disk1";
    const test::fs::path disk2 = scratch.path / "disk two";
    // DefDir has no drive, so it falls under HOME.
    const test::fs::path installed = scratch.path / "home" / "ZENTOR3";
    std::vector<MeterCall> meter_;
    std::vector<std::string> prompts;
    std::string completed;
};

TEST_F(InstallTest, InstallsFromTwoDisksWithOnePrompt) {
    // An older, longer file: the 9 bytes of the new picture have to replace all 5000.
    test::WriteWholeFile(installed / "zentor.png", std::string(5000, 'x'));
    seam::AnswerDialog({ClickInstall([](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, kProgramSpace), "10");
        EXPECT_EQ(ItemText(dialog, kTutorialSpace), "5");
        EXPECT_EQ(ItemText(dialog, kTotalSpace), "15");
        EXPECT_NE(ItemText(dialog, kFreeSpace), "0");
        EXPECT_EQ(IsDlgButtonChecked(dialog, kChoiceProgram), BST_CHECKED);
    })});
    // One answer for two files, the samples and the font, both on the second disk.
    seam::AnswerDialog({InsertDisk(disk2)});
    seam::AnswerDialog({Complete()});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(completed, kCompleted);
    EXPECT_EQ(prompts, std::vector<std::string>{"Disk Two"});
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{});
    EXPECT_EQ(test::ReadWholeFile(installed / "zentor"), "#!/bin/sh\n");
    EXPECT_EQ(test::ReadWholeFile(installed / "zentor.hlp" / "index.html"), "<p>help</p>");
    EXPECT_EQ(test::ReadWholeFile(installed / "zentor.png"), "a picture");
    EXPECT_EQ(test::ReadWholeFile(installed / "SAMPLES" / "demo.txt"), "a sample");
    EXPECT_TRUE(test::fs::is_directory(installed / "ANIM"));
    const std::string destination = Stored(installed);
    EXPECT_EQ(test::ReadWholeFile(installed / "projects.vrn"), "Anim: " + destination + "\\ANIM\n");
    EXPECT_TRUE(test::fs::exists(scratch.path / "data" / "applications" / "zentor-zentor.desktop"));
    EXPECT_EQ(test::ReadWholeFile(scratch.path / "data" / "fonts" / "TSANS.TTF"), "a font");

    // The meter ends every step full.
    const auto ends = MeterEnds();
    // Pairs of last position and range, in the order of steps: three file entries give {3, 3}, the
    // single project, icon and font {1, 1} each.
    const std::pair<WPARAM, WPARAM> expected[] = {{4, 4}, {3, 3}, {1, 1}, {1, 1}, {1, 1}};
    const char* const steps[] = {"Creating destination directory tree...", "Copying files...",
                                 "Updating Projects file...", "Creating Group & Icons...",
                                 "Copying fonts..."};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        // Fatal, because at would throw for a step that was not recorded.
        ASSERT_EQ(ends.count(steps[i]), 1u) << steps[i];
        EXPECT_EQ(ends.at(steps[i]), expected[i]) << steps[i];
    }

    // Again over the same destination: the project stays as it was, once said so; the font
    // is there already and is left alone.
    test::WriteWholeFile(disk2 / "TSANS.TTF", "another font");
    seam::AnswerDialog({ClickInstall()});
    seam::AnswerDialog({InsertDisk(disk2)});
    seam::AnswerMessageBox(IDOK);
    seam::AnswerDialog({Complete()});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(completed, kCompleted);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{
                                "Project Anim: already exists setup will not modify this project."});
    EXPECT_EQ(test::ReadWholeFile(installed / "projects.vrn"), "Anim: " + destination + "\\ANIM\n");
    EXPECT_EQ(test::ReadWholeFile(scratch.path / "data" / "fonts" / "TSANS.TTF"), "a font");
}

TEST_F(InstallTest, WithBothPartsUncheckedOnlyWhatAlwaysGoesIsCopied) {
    seam::AnswerDialog({ClickInstall([](HWND dialog) {
        seam::Click(GetDlgItem(dialog, kChoiceProgram), 3, 3);
        seam::Click(GetDlgItem(dialog, kChoiceTutorials), 3, 3);
        // Lets pending messages run, so the fields are up to date before they are read.
        seam::DispatchPending();
        EXPECT_EQ(ItemText(dialog, kProgramSpace), "0");
        EXPECT_EQ(ItemText(dialog, kTutorialSpace), "0");
        EXPECT_EQ(ItemText(dialog, kTotalSpace), "0");
    })});
    // The font belongs to no part; it is on the second disk.
    seam::AnswerDialog({InsertDisk(disk2)});
    seam::AnswerDialog({Complete()});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(completed, kCompleted);
    EXPECT_EQ(prompts, std::vector<std::string>{"Disk Two"});
    EXPECT_TRUE(test::fs::exists(scratch.path / "data" / "fonts" / "TSANS.TTF"));
    // The icon has part 2, which neither box controls. It is the second of three entries, hence
    // the position 2 in the last check.
    EXPECT_TRUE(test::fs::exists(installed / "zentor.png"));
    EXPECT_FALSE(test::fs::exists(installed / "zentor"));
    EXPECT_FALSE(test::fs::exists(installed / "SAMPLES" / "demo.txt"));
    // The skipped entries leave the meter where it was.
    EXPECT_EQ(MeterEnds().at("Copying files..."), (std::pair<WPARAM, WPARAM>{2, 3}));
}

TEST_F(InstallTest, CancellingTheDiskPromptAsksWhetherToAbort) {
    test::fs::remove_all(disk2);
    seam::AnswerDialog({ClickInstall()});
    // Cancel asks whether to abort: No brings the same prompt back, Yes ends the copying, and the
    // box about uncopied files follows.
    seam::AnswerDialog({CancelDisk()});
    seam::AnswerMessageBox(IDNO);
    seam::AnswerDialog({CancelDisk()});
    seam::AnswerMessageBox(IDYES);
    seam::AnswerMessageBox(IDOK);
    seam::AnswerDialog({Complete()});
    // The return value is 0 although the install failed; the failure shows in the closing text.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Disk Two", "Disk Two"}));
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"Do you really want to abort?",
                                                      "Do you really want to abort?",
                                                      "Could not copy all files!"}));
    EXPECT_EQ(completed, kPartFailed);
    // What was copied before stays.
    EXPECT_TRUE(test::fs::exists(installed / "zentor"));
}

TEST_F(InstallTest, ADamagedArchiveIsRetriedOrGivenUp) {
    const std::string archive = test::ReadWholeFile(disk1 / "PROGRAM.ZIP");
    test::WriteWholeFile(disk1 / "PROGRAM.ZIP", archive.substr(0, archive.size() / 2));
    seam::AnswerDialog({ClickInstall()});
    // Retry meets the same file and the same message, Cancel leads to the abort question, and Yes
    // gives up; the answers match the expected texts one for one.
    seam::AnswerMessageBox(IDRETRY);
    seam::AnswerMessageBox(IDCANCEL);
    seam::AnswerMessageBox(IDYES);
    seam::AnswerMessageBox(IDOK);
    seam::AnswerDialog({Complete()});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ShownTexts(),
              (std::vector<std::string>{"Trouble Unpacking PROGRAM.ZIP!", "Trouble Unpacking PROGRAM.ZIP!",
                                        "Do you really want to abort?", "Could not copy all files!"}));
    EXPECT_EQ(completed, kPartFailed);
    EXPECT_FALSE(test::fs::exists(installed / "zentor"));
}

TEST_F(InstallTest, ADestinationThatCannotBeMadeStopsTheInstall) {
    test::WriteWholeFile(scratch.path / "plain", "a file");
    // A regular file cannot be a parent, so making this directory fails.
    const test::fs::path under = scratch.path / "plain" / "under";
    seam::AnswerDialog({ClickInstall([this, under](HWND dialog) {
        seam::Click(GetDlgItem(dialog, kSetLocationButton), 5, 5);
        // Runs the location dialog to its end, so the new destination can be read in the next
        // line.
        seam::DispatchPending();
        EXPECT_EQ(ItemText(dialog, kDestinationText), Stored(under));
    })});
    seam::AnswerDialog({[under](HWND location) {
        SetDlgItemText(location, kLocationEdit, under.c_str());
        seam::Click(GetDlgItem(location, kLocationOk), 5, 5);
    }});
    seam::AnswerMessageBox(IDOK);
    seam::AnswerMessageBox(IDOK);
    seam::AnswerDialog({Complete()});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"Trouble Making Directory " + Stored(under) + "!",
                                                      "Could not create destination directory structure!"}));
    EXPECT_EQ(completed, kPartFailed);
}

TEST_F(InstallTest, WithoutRoomOrADestinationTheInstallDoesNotStart) {
    std::string script = kScript;
    // The first match is the program's entry, as TutorialSpaceNeeded comes later; 14 is the length
    // of SpaceNeeded=10. The test relies on a disk with less than the new figure free.
    script.replace(script.find("SpaceNeeded=10"), 14, "SpaceNeeded=2000000000");
    WriteScript(script);
    seam::AnswerDialog({[](HWND dialog) {
        seam::Click(GetDlgItem(dialog, kInstallButton), 5, 5);
        seam::DispatchPending();
        EXPECT_TRUE(IsWindow(dialog));
        // Nor with the location emptied.
        seam::Click(GetDlgItem(dialog, kSetLocationButton), 5, 5);
        seam::DispatchPending();
        seam::Click(GetDlgItem(dialog, kInstallButton), 5, 5);
        seam::DispatchPending();
        seam::Click(GetDlgItem(dialog, IDCANCEL), 5, 5);
    }});
    seam::AnswerMessageBox(IDOK);
    seam::AnswerDialog({[](HWND location) {
        // Blanks alone become an empty location, as StoredLocation returns for them.
        SetDlgItemText(location, kLocationEdit, "  ");
        seam::Click(GetDlgItem(location, kLocationOk), 5, 5);
    }});
    seam::AnswerMessageBox(IDOK);
    seam::AnswerMessageBox(IDOK);
    seam::AnswerDialog({Complete()});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"Available Disk Space to low on this Drive!",
                                                      "No Destination Directory Given!",
                                                      "No Destination Directory Given!"}));
    EXPECT_EQ(completed, kPartFailed);
    EXPECT_FALSE(test::fs::exists(installed));
}

TEST_F(InstallTest, ASecondStartSaysSoAndEnds) {
    // Puts the lock file in the scratch directory, so a real installer on the machine does not
    // interfere.
    test::ScopedEnvironment runtime("XDG_RUNTIME_DIR", scratch.path.string());
    const int held = open((scratch.path / "zentor-setup.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    // flock belongs to the open file, not the process, so the claim below fails even though this
    // same process holds the lock.
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const HINSTANCE previous = ClaimSingleInstance("zentor-setup");
    // The lock must be held until the claim has been made.
    close(held);
    ASSERT_NE(previous, nullptr);
    seam::AnswerMessageBox(IDOK);
    // Called directly, since Run passes no previous instance.
    EXPECT_EQ(SetupWinMain(ProgramInstance(), previous, nullptr, SW_SHOWDEFAULT), 0);
    const auto boxes = seam::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Setup is already running!");
    EXPECT_EQ(boxes[0].caption, "setup");
    EXPECT_FALSE(test::fs::exists(installed));
}

TEST_F(InstallTest, WithoutItsScriptTheInstallerEndsAtOnce) {
    test::fs::remove(disk1 / "SETUP.INF");
    seam::AnswerMessageBox(IDOK);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Trouble loading setup.inf file!"});
    EXPECT_FALSE(test::fs::exists(installed));
}

TEST_F(InstallTest, CancelInTheInstallAndLocationDialogsChangesNothing) {
    seam::AnswerDialog({[this](HWND dialog) {
        const std::string before = ItemText(dialog, kDestinationText);
        EXPECT_EQ(before, Stored(installed));
        seam::Click(GetDlgItem(dialog, kSetLocationButton), 5, 5);
        seam::DispatchPending();
        EXPECT_EQ(ItemText(dialog, kDestinationText), before);
        seam::Click(GetDlgItem(dialog, IDCANCEL), 5, 5);
    }});
    seam::AnswerDialog({[](HWND location) {
        SetDlgItemText(location, kLocationEdit, "elsewhere");
        seam::Click(GetDlgItem(location, kLocationCancel), 5, 5);
    }});
    seam::AnswerDialog({Complete()});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(completed, kPartFailed);
    EXPECT_FALSE(test::fs::exists(installed));
}

// Cancel in the status dialog asks; No goes on, Yes stops the loop at its next step.
TEST_F(InstallTest, CancelInTheStatusDialogAbortsOnceConfirmed) {
    // With the disk moved, no path given below leads to the samples, so the loop keeps coming back
    // to the prompt.
    test::fs::rename(disk2, scratch.path / "moved");
    const auto pressCancel = [](HWND) {
        HWND status = ::Setup().statusDialog;
        // Posted rather than sent, so the step can still enter its path and press OK before the
        // status dialog handles the cancel.
        PostMessage(status, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(status, IDCANCEL)));
    };
    seam::AnswerDialog({ClickInstall()});
    seam::AnswerDialog({InsertDisk(scratch.path / "nowhere", pressCancel)});
    seam::AnswerMessageBox(IDNO);
    seam::AnswerDialog({InsertDisk(scratch.path / "still nowhere", pressCancel)});
    seam::AnswerMessageBox(IDYES);
    seam::AnswerMessageBox(IDOK);
    seam::AnswerDialog({Complete()});
    EXPECT_EQ(Run(), 0);
    // After Yes no third prompt comes.
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"Abort Install?", "Abort Install?",
                                                      "Could not copy all files!"}));
    EXPECT_EQ(completed, kPartFailed);
}

TEST_F(InstallTest, TheBackdropShowsWithOrWithoutAPalette) {
    // Built from a list, as a string literal starting with a zero byte would come out empty. With
    // 256 entries of 4 bytes the file has 1028 bytes.
    std::string palette = {0x00, 0x03, 0x00, 0x01};
    for (int i = 0; i < 256; ++i)
        palette += std::string{static_cast<char>(i), static_cast<char>(i), static_cast<char>(i), 0};
    // The empty string means no file at all; the 5 bytes of short are far from a whole palette.
    const std::string files[] = {"", "short", palette};
    for (const std::string& file : files) {
        test::fs::remove(disk1 / "PALETTE.PAL");
        if (!file.empty())
            test::WriteWholeFile(disk1 / "PALETTE.PAL", file);
        // Black at first in each round, so a step that did not run cannot pass on the colour of
        // the round before.
        COLORREF corner = 0;
        seam::AnswerDialog({[&corner](HWND dialog) {
            const seam::Picture shown = seam::ReadSurface(::Setup().mainWindow);
            ASSERT_GT(shown.width, 0);
            corner = shown.At(2, 2);
            seam::Click(GetDlgItem(dialog, IDCANCEL), 5, 5);
        }});
        seam::AnswerDialog({Complete()});
        EXPECT_EQ(Run(), 0);
        // The top of the night-blue sky.
        EXPECT_EQ(corner, RGB(24, 60, 140)) << file.size();
    }
}

} // namespace
