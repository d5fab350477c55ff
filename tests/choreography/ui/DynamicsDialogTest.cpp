// The Dynamics dialog and the simulation in a direction window, offscreen, on the sample
// scene of crates dropped onto a floor: Edit > Dynamics..., the dialog's figure, ranges, mass
// and bounce answered as a user would, Simulate, Esc during a run, and the contact marks.

#include "choreography/ui/DynamicsDialog.h"

#include "action/ChannelSet.h"
#include "app/DialogLibrary.h"
#include "app/MdiManagement.h"
#include "app/View.h"
#include "base/HostPath.h"
#include "choreography/Choreography.h"
#include "choreography/ChoreographyFile.h"
#include "choreography/Dynamics.h"
#include "choreography/FigureList.h"
#include "choreography/SceneObjects.h"
#include "choreography/ui/DirectionModes.h"
#include "choreography/ui/DirectionWindow.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "render/RenderSettings.h"
#include "tests/app/FrameTestFixture.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace seam = win::seam;

// Checks what the dialog, the simulation and the contact drawing leave in the figures' dynamics
// records and on the window's surface. Small helpers read dialog items and act on them by control
// id. The fixture starts the program and finds the direction window, and tests that need bodies
// then load the sample scene over the empty one. Dialog steps are queued before the menu command
// opens the dialog, and each test looks at the records once it has closed. Scene, selection and
// modified flag are globals, so they are put back between tests.
constexpr int kFigureCombo = 14001;
constexpr int kRangeList = 14002;
constexpr int kMassBox = 14003;
constexpr int kStartBox = 14006;
constexpr int kEndBox = 14007;
constexpr int kDeleteButton = 14009;
constexpr int kAddRangeButton = 14010;
constexpr int kBounceBox = 14011;
constexpr win::UINT kDynamicsCommand = 1629;
constexpr int kEditMenu = 1;

std::string Text(win::HWND dialog, int id) {
    char text[256] = {};
    win::GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Reads a list box row by row, in list order. Range rows come back with a tab between start and
// end, as in "1\tEnd", and a count of zero gives an empty vector. LB_GETTEXT is told no buffer
// size, so a row must fit in 256 characters with its terminator.
std::vector<std::string> Lines(win::HWND dialog, int id) {
    std::vector<std::string> lines;
    const auto count =
        static_cast<int>(win::SendDlgItemMessage(dialog, id, win::LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        win::SendDlgItemMessage(dialog, id, win::LB_GETTEXT, static_cast<win::WPARAM>(i),
                                reinterpret_cast<win::LPARAM>(text));
        lines.emplace_back(text);
    }
    return lines;
}

bool Enabled(win::HWND dialog, int id) {
    return win::IsWindowEnabled(win::GetDlgItem(dialog, id)) != win::FALSE;
}

// Sends the WM_COMMAND a control would send its parent: id in the low word, notification code in
// the high word, control handle in lParam.
void Notify(win::HWND dialog, int id, win::WORD code) {
    win::SendMessage(dialog, win::WM_COMMAND, win::MAKEWPARAM(static_cast<win::WORD>(id), code),
                     reinterpret_cast<win::LPARAM>(win::GetDlgItem(dialog, id)));
}

// Typed into the box, which is then left.
void Type(win::HWND dialog, int id, const char* text) {
    win::SetDlgItemText(dialog, id, text);
    // Setting the text does not move the focus, so the notification is sent by hand; the tests
    // read the figure's new value straight after it.
    Notify(dialog, id, win::EN_KILLFOCUS);
}

void Press(win::HWND dialog, int id) {
    seam::Click(win::GetDlgItem(dialog, id), 4, 4);
}

// Holds a running program with one direction window and a scene without figures. The window
// pointer is only borrowed: the window is closed with the other document windows in TearDown.
class DynamicsDialogTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // Scripting is on before Start, so it already covers anything the program asks while
        // starting.
        seam::ScriptAnswers(true);
        ASSERT_TRUE(Start());
        win::SendMessage(FrameWindow(), win::WM_COMMAND, 1998, 0);
        Pump();
        window = FindDirectionWindow();
        ASSERT_NE(window, nullptr);
        // Drops the boxes shown during start-up, so that a test counting boxes sees only its own.
        seam::TakeShownMessageBoxes();
    }
    void TearDown() override {
        // Tests leave the modified flag set, so it is cleared before the windows close. The
        // windows go before the scene record, which they display.
        ChoreographyChanged = 0;
        CloseAllDocumentWindows();
        Pump();
        ClearSceneRecord();
        ConstructChoreographyGlobals();
        ProgramFixture::TearDown();
    }

    // samples/drop.cho in place of the new scene, seen through its camera.
    void OpenDropScene() {
        ClearSceneRecord();
        ChoreographyRecord& scene = *GetChoreography();
        scene.FileName = StoredNameFromHostPath((fs::path(ZENTOR_SAMPLES) / "drop.cho").string());
        ASSERT_TRUE(LoadChoreographyFile(scene.FileName, scene, nullptr, nullptr, nullptr, nullptr,
                                         kReadSettings | kReadScene));
        ASSERT_TRUE(EnsureFigureChannelSets(scene.Figures));
        SelectedFigure = scene.Figures;
        window->SetDirectionView(kViewCamera);
        // Loading and selecting are not edits under test. Clearing the flag here makes a later
        // check of kChoreographyModified speak for the test's own actions.
        ChoreographyChanged = 0;
        Pump();
    }

    // Counts from 0 in the scene's figure list: 0 is the floor, 1 the first crate, 2 the second.
    // The dialog's figure combo uses the same index.
    Figure* FigureAt(int index) const { return FigureAtIndex(GetChoreography()->Figures, index); }

    // Runs the dialog from the Edit menu, each step acting as the user.
    void RunDialog(std::vector<std::function<void(win::HWND)>> steps) {
        // Each wrapper holds its own copy of the step, so the queued answers do not depend on this
        // vector.
        std::vector<seam::DialogStep> answers;
        for (auto& step : steps)
            answers.emplace_back([step](win::HWND dialog) { step(dialog); });
        // Queued first, because the menu command opens the dialog and the steps have to be waiting
        // for it.
        seam::AnswerDialog(std::move(answers));
        ASSERT_TRUE(seam::ChooseMenuItem(FrameWindow(), kEditMenu, kDynamicsCommand));
        Pump();
        EXPECT_TRUE(seam::TakeUnanswered().empty());
    }

    DirectionWindow* window = nullptr;
};

// OpenDropScene is left out on purpose: the scene from SetUp has no figures, and the command
// answers with one message box instead of the dialog.
TEST_F(DynamicsDialogTest, WithoutFiguresTheCommandSaysSo) {
    char text[64] = {};
    win::GetMenuString(win::GetMenu(FrameWindow()), kDynamicsCommand, text, sizeof text,
                       win::MF_BYCOMMAND);
    EXPECT_STREQ(text, "D&ynamics...");
    ASSERT_TRUE(seam::ChooseMenuItem(FrameWindow(), kEditMenu, kDynamicsCommand));
    Pump();
    const auto boxes = seam::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No Figures!");
}

// Follows two figures through one dialog: the second crate, which has a record, and the floor,
// which gains one with its first range and loses it with its last.
TEST_F(DynamicsDialogTest, TheDialogShowsAndEditsTheRangesMassAndBounceOfAFigure) {
    OpenDropScene();
    SelectedFigure = FigureAt(2);
    Figure* floor = FigureAt(0);
    // Each step is one thing the user does, and what it shows is looked at in the next.
    RunDialog({
        [](win::HWND dialog) {
            // The selected figure, the second crate: 1 to End, no range selected.
            EXPECT_EQ(win::SendDlgItemMessage(dialog, kFigureCombo, win::CB_GETCURSEL, 0, 0), 2);
            EXPECT_EQ(Lines(dialog, kRangeList), std::vector<std::string>{"1\tEnd"});
            // The start and end boxes belong to the selected range. With none selected they are
            // disabled and show 0, although the list has a row.
            EXPECT_FALSE(Enabled(dialog, kStartBox));
            EXPECT_EQ(Text(dialog, kStartBox), "0");
            EXPECT_EQ(Text(dialog, kEndBox), "0");
            EXPECT_EQ(Text(dialog, kMassBox), "22.5");
            EXPECT_EQ(Text(dialog, kBounceBox), "50");
            seam::ChooseListItem(win::GetDlgItem(dialog, kRangeList), 0);
        },
        [&](win::HWND dialog) {
            EXPECT_TRUE(Enabled(dialog, kStartBox));
            EXPECT_EQ(Text(dialog, kStartBox), "1");
            EXPECT_EQ(Text(dialog, kEndBox), "End");
            Type(dialog, kBounceBox, "90");
            // The box shows bounce in percent and the record holds a fraction: 90 typed becomes
            // 0.9.
            EXPECT_FLOAT_EQ(FigureAt(2)->dynamics->bounce, 0.9f);
            // A mass below 0 is refused; 0 makes the crate immovable.
            Type(dialog, kMassBox, "-3");
            // The refused entry is also replaced in the box by the mass still in force, 22.5.
            EXPECT_EQ(Text(dialog, kMassBox), "22.5");
            EXPECT_EQ(FigureAt(2)->dynamics->mass, 22.5f);
            Type(dialog, kMassBox, "0");
            EXPECT_EQ(FigureAt(2)->dynamics->inverseMass, 0.0f);
            // The floor, chosen by its index.
            seam::ChooseComboItem(win::GetDlgItem(dialog, kFigureCombo), 0);
        },
        [](win::HWND dialog) {
            // No record: nothing to edit.
            EXPECT_TRUE(Lines(dialog, kRangeList).empty());
            EXPECT_FALSE(Enabled(dialog, kMassBox));
            EXPECT_FALSE(Enabled(dialog, kBounceBox));
            EXPECT_EQ(Text(dialog, kMassBox), "0");
            Press(dialog, kAddRangeButton);
        },
        [&](win::HWND dialog) {
            // Adding the first range creates the record. That range runs from 1 to 90, the scene's
            // length, written as a number and not as End.
            ASSERT_NE(floor->dynamics, nullptr);
            EXPECT_EQ(Lines(dialog, kRangeList), std::vector<std::string>{"1\t90"});
            // The new range is selected at once, so the boxes edit it without a click in the list.
            EXPECT_EQ(win::SendDlgItemMessage(dialog, kRangeList, win::LB_GETCURSEL, 0, 0), 0);
            EXPECT_EQ(Text(dialog, kMassBox), "22.5");
            EXPECT_EQ(Text(dialog, kStartBox), "1");
            Type(dialog, kEndBox, "END");
            // The word is taken in capitals too, and listed as End.
            EXPECT_EQ(Lines(dialog, kRangeList), std::vector<std::string>{"1\tEnd"});
            Type(dialog, kStartBox, "12.5");
            Press(dialog, kAddRangeButton);
        },
        [](win::HWND dialog) {
            // The edited start, 12.5, keeps its fraction. Added behind a range that already
            // reaches End, the second has End on both sides.
            EXPECT_EQ(Lines(dialog, kRangeList),
                      (std::vector<std::string>{"12.5\tEnd", "End\tEnd"}));
            Press(dialog, kDeleteButton);
        },
        [](win::HWND dialog) {
            // Delete took the range just added, not the first row. The remaining one is then
            // selected explicitly before it is deleted.
            EXPECT_EQ(Lines(dialog, kRangeList), std::vector<std::string>{"12.5\tEnd"});
            seam::ChooseListItem(win::GetDlgItem(dialog, kRangeList), 0);
        },
        [](win::HWND dialog) { Press(dialog, kDeleteButton); },
        [&](win::HWND dialog) {
            // The floor's last range gone: its record with it.
            EXPECT_EQ(floor->dynamics, nullptr);
            EXPECT_TRUE(Lines(dialog, kRangeList).empty());
            EXPECT_FALSE(Enabled(dialog, kMassBox));
            Press(dialog, win::IDOK);
        },
    });
    EXPECT_NE(ChoreographyChanged & kChoreographyModified, 0);
    EXPECT_EQ(DynamicsFigure(), nullptr);
}

// Unlike Type, this sends no EN_KILLFOCUS, so the 75 has to be taken from the box when Enter
// closes the dialog. The focus is set first because the key goes to the focused control.
TEST_F(DynamicsDialogTest, EnterKeepsWhatWasTypedInTheBoxLast) {
    OpenDropScene();
    SelectedFigure = FigureAt(3);
    RunDialog({[](win::HWND dialog) {
        win::SetFocus(win::GetDlgItem(dialog, kBounceBox));
        win::SetDlgItemText(dialog, kBounceBox, "75");
        seam::TypeKey(win::VK_RETURN);
    }});
    EXPECT_FLOAT_EQ(FigureAt(3)->dynamics->bounce, 0.75f);
}

TEST_F(DynamicsDialogTest, SimulateClosesTheDialogAndKeysTheBodies) {
    OpenDropScene();
    Figure* crate = FigureAt(1);
    // The stored motion goes first: the run keys it again.
    FreeChannelSet(&crate->dynamics->rigidSet, PoolFreeScene);
    // Frame, tool and render options get known values here, so the checks after the run can tell
    // that the simulation gave them back.
    DirectionFrame = 12;
    ToolMode = kToolModeEdit;
    QuickRenderOptions = kRenderZBuffer;
    RunDialog({[](win::HWND dialog) { Press(dialog, kSimulateButton); }});
    ASSERT_NE(crate->dynamics->rigidSet, nullptr);
    EXPECT_TRUE(HasChannelKeyAt(crate->dynamics->rigidSet, 1, 90));
    // Channel 1 decreases while the crate falls, so frame 10 must lie below frame 1.
    EXPECT_LT(ChannelValueAt(crate->dynamics->rigidSet, 1, 10),
              ChannelValueAt(crate->dynamics->rigidSet, 1, 1));
    EXPECT_EQ(DirectionFrame, 12.0f);
    EXPECT_EQ(CurrentFrame, 12.0f);
    EXPECT_EQ(ToolMode, kToolModeEdit);
    EXPECT_EQ(QuickRenderOptions, kRenderZBuffer);
    EXPECT_NE(ChoreographyChanged & kChoreographyModified, 0);
    // The rigid sets count for no length: the scene keeps its 90 frames.
    EXPECT_EQ(GetChoreography()->Length, 90);
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
}

// A host that presses Esc once the window has shown some frames.
class EscapingHost final : public WindowDynamicsHost {
public:
    EscapingHost(DirectionWindow* window, int frames)
        : WindowDynamicsHost(window), frames(frames) {}
    // The base class shows the frame before it is counted, so with frames at 6 Esc comes after the
    // sixth is on screen. Comparing with == presses the key once, even if more frames follow.
    void ShowFrame(float frame) override {
        WindowDynamicsHost::ShowFrame(frame);
        if (++shown == frames)
            seam::PressKey(win::VK_ESCAPE);
    }
    int frames;
    int shown = 0;
};

TEST_F(DynamicsDialogTest, EscStopsARunWithTheFramesSoFarKeyed) {
    OpenDropScene();
    Figure* crate = FigureAt(1);
    FreeChannelSet(&crate->dynamics->rigidSet, PoolFreeScene);
    // Esc is a key press, so the direction window needs the focus for the run to notice it.
    win::SetFocus(window->window);
    SimulationOutcome outcome;
    {
        EscapingHost host(window, 6);
        outcome = RunSimulation(host);
    }
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.framesWithBodies, 6);
    ASSERT_NE(crate->dynamics->rigidSet, nullptr);
    // The run starts at frame 1, so six frames put the last key at 6 and none at 7.
    EXPECT_TRUE(HasChannelKeyAt(crate->dynamics->rigidSet, 1, 6));
    EXPECT_FALSE(HasChannelKeyAt(crate->dynamics->rigidSet, 1, 7));
    EXPECT_NE(ChoreographyChanged & kChoreographyModified, 0);
}

TEST_F(DynamicsDialogTest, AContactIsMarkedInPureGreenWhereItShows) {
    OpenDropScene();
    window->Draw(0);
    const auto green = [&] {
        const seam::Picture shown = seam::ReadSurface(window->window);
        int count = 0;
        for (win::COLORREF pixel : shown.pixels)
            count += pixel == 0x00FF00 ? 1 : 0;
        return count;
    };
    // The scene already draws some pure green, so marks are measured as an increase over this
    // count.
    const int before = green();
    // A disc of radius 3 and a line, in part over the green marker of the floor's place.
    DrawContactMark(window, {0, 0, 0}, {0, 1, 0});
    // A disc of radius 3 covers about 28 pixels, but those already green add nothing to the count.
    // Ten more leaves room for that overlap.
    EXPECT_GE(green(), before + 10);
    // Far off the view: nothing.
    window->Draw(0);
    DrawContactMark(window, {90000, 0, 0}, {0, 1, 0});
    // The redraw wiped the first mark, so an equal count shows that the distant contact drew
    // nothing.
    EXPECT_EQ(green(), before);
}

} // namespace
