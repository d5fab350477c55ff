// The Script dialog and the Add Action dialog, answered as a user would, and Edit > Script in
// the running program.

#include "choreography/ui/ScriptDialog.h"

#include "action/ActionEditState.h"
#include "action/LoadedAction.h"
#include "action/ui/SkeletalWindow.h"
#include "app/MdiManagement.h"
#include "app/DialogLibrary.h"
#include "base/HostPath.h"
#include "base/Projects.h"
#include "choreography/ActionEntry.h"
#include "choreography/ActionScript.h"
#include "choreography/Choreography.h"
#include "choreography/SceneObjects.h"
#include "choreography/ui/DirectionWindow.h"
#include "figure/Figure.h"
#include "geometry/Segment.h"
#include "tests/app/DialogTestSupport.h"
#include "tests/app/FrameTestFixture.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace win;

namespace {

constexpr int kFigureCombo = 13002;
constexpr int kTotal = 13003;
constexpr int kList = 13004;
constexpr int kFile = 13015;
constexpr int kLength = 13021;
constexpr int kWait = 13020;
constexpr int kAdd = 13025;
constexpr int kAddTween = 13026;
constexpr int kAddOverload = 13027;
constexpr int kDuplicate = 13028;
constexpr int kRemove = 13029;
constexpr int kAddList = 13002;

String Fixture(const char* name) {
    return StoredNameFromHostPath(
        (std::filesystem::path(ZENTOR_TEST_FIXTURES) / "actions" / name).string());
}

void Notify(HWND dialog, int id, WORD code) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void SelectLine(HWND dialog, int id, int line) {
    SendDlgItemMessage(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    Notify(dialog, id, LBN_SELCHANGE);
}

void TypeNumber(HWND dialog, int id, const char* text) {
    SetDlgItemText(dialog, id, text);
    Notify(dialog, id, EN_CHANGE);
}

Figure* SceneFigure(const char* file) {
    auto* figure = new Figure(new Segment, Fixture(file));
    figure->topFigure = figure;
    figure->root->boundsMax = {3, 4, 0};
    AppendFigure(&GetChoreography()->Figures, figure);
    return figure;
}

// A scene of two figures: man, whose script is walk and legs with an overload row of slide,
// and dog without a script.
class ScriptDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        seam::ScriptAnswers(true);
        man = SceneFigure("man.fig");
        dog = SceneFigure("dog.fig");
        ActionEntry* walk =
            AddActionToScript(man, nullptr, Fixture("walk.act"), ActionChoice::kFromList);
        ASSERT_NE(walk, nullptr);
        ASSERT_NE(AddActionToScript(man, walk, Fixture("legs.act"), ActionChoice::kFromList),
                  nullptr);
        ASSERT_NE(AddOverloadRow(man, Fixture("slide.act"), ActionChoice::kFromList), nullptr);
        SelectedFigure = man;
    }

    void TearDown() override {
        ClearSceneRecord();
        EXPECT_TRUE(seam::TakeUnanswered().empty());
        seam::ScriptAnswers(false);
    }

    // Each step acts as the user once the dialog has taken what the one before queued; the
    // Add Action dialogs the steps open take the scripts that follow, in turn.
    static LONG_PTR Run(std::vector<std::function<void(HWND)>> steps,
                        std::vector<std::vector<std::function<void(HWND)>>> added = {}) {
        const auto script = [](std::vector<std::function<void(HWND)>> actions) {
            std::vector<seam::DialogStep> out;
            for (auto& action : actions)
                out.emplace_back([action](HWND dialog) { action(dialog); });
            return out;
        };
        seam::AnswerDialog(script(std::move(steps)));
        for (auto& dialog : added)
            seam::AnswerDialog(script(std::move(dialog)));
        return RunDialog(nullptr, ActionListDlgProc, "DlgActionList");
    }

    Figure* man = nullptr;
    Figure* dog = nullptr;
};

TEST_F(ScriptDialogTest, TheListShowsRowsSeparatorsAndTotals) {
    std::vector<std::string> lines;
    std::string total;
    std::string file;
    bool wholeLineSelectsNothing = false;
    std::vector<std::string> dogLines;
    Run({[&](HWND d) {
             lines = ListItems(d, kList);
             total = ItemText(d, kTotal);
             file = ItemText(d, kFile);
             SelectLine(d, kList, 2);
             wholeLineSelectsNothing =
                 ItemText(d, kLength) == "0" && !IsWindowEnabled(GetDlgItem(d, kDuplicate));
             // The figure combo lists the scene's figures depth first.
             SendDlgItemMessage(d, kFigureCombo, CB_SETCURSEL, 1, 0);
             Notify(d, kFigureCombo, CBN_SELCHANGE);
             dogLines = ListItems(d, kList);
         },
         [](HWND d) { ClickDialogButton(d, IDOK); }});
    EXPECT_EQ(lines,
              (std::vector<std::string>{"walk\t10", "legs\t10", kOverloadLine, "   slide\t10"}));
    EXPECT_EQ(total, "20");
    EXPECT_EQ(std::filesystem::path(HostPath(file.c_str())).filename(), "walk.act");
    EXPECT_TRUE(wholeLineSelectsNothing);
    EXPECT_TRUE(dogLines.empty());
    EXPECT_EQ(ScriptFigure(), nullptr);
}

TEST_F(ScriptDialogTest, AddAddTweenDuplicateAndRemoveChangeTheScript) {
    std::vector<std::string> afterAdd;
    std::vector<std::string> afterTween;
    std::vector<std::string> afterDuplicate;
    std::vector<std::string> afterRemove;
    std::vector<std::string> offered;
    std::string totalAfterWait;
    bool tweenAllowedOnTween = true;
    Run({[&](HWND d) {
             SelectLine(d, kList, 0);
             ClickDialogButton(d, kAdd);
         },
         [&](HWND d) {
             afterAdd = ListItems(d, kList);
             SelectLine(d, kList, 0);
             ClickDialogButton(d, kAddTween);
             afterTween = ListItems(d, kList);
             SelectLine(d, kList, 1);
             tweenAllowedOnTween = IsWindowEnabled(GetDlgItem(d, kAddTween)) != 0;
             SelectLine(d, kList, 3);
             ClickDialogButton(d, kDuplicate);
             afterDuplicate = ListItems(d, kList);
             SelectLine(d, kList, 0);
             TypeNumber(d, kWait, "5");
             totalAfterWait = ItemText(d, kTotal);
             // Taking walk out leaves the tween first in its row, which goes with it.
             ClickDialogButton(d, kRemove);
             afterRemove = ListItems(d, kList);
         },
         [](HWND d) { ClickDialogButton(d, IDOK); }},
        {{[&](HWND d) {
            offered = ListItems(d, kAddList);
            SelectLine(d, kAddList, 0);
            ClickDialogButton(d, IDOK);
        }}});
    EXPECT_EQ(offered, (std::vector<std::string>{"step", "old3.mor", "old6.mor", "old.ske"}));
    EXPECT_EQ(afterAdd, (std::vector<std::string>{"walk\t10", "step\t4", "legs\t10", kOverloadLine,
                                                  "   slide\t10"}));
    EXPECT_EQ(afterTween, (std::vector<std::string>{"walk\t10", " -TWEEN-\t1", "step\t4",
                                                    "legs\t10", kOverloadLine, "   slide\t10"}));
    EXPECT_FALSE(tweenAllowedOnTween);
    EXPECT_EQ(afterDuplicate,
              (std::vector<std::string>{"walk\t10", " -TWEEN-\t1", "step\t4", "legs\t10",
                                        "legs\t10", kOverloadLine, "   slide\t10"}));
    EXPECT_EQ(totalAfterWait, "40");
    EXPECT_EQ(afterRemove, (std::vector<std::string>{"step\t4", "legs\t10", "legs\t10",
                                                     kOverloadLine, "   slide\t10"}));
    EXPECT_EQ(ScriptLength(man->actionScript), 24);
}

TEST_F(ScriptDialogTest, AnOverloadRowGoesLastAndAChangedActionIsAskedAbout) {
    man->actionScript->flags |= 0x10;
    std::vector<std::string> lines;
    std::vector<std::string> kept;
    Run({[&](HWND d) { ClickDialogButton(d, kAddOverload); },
         [&](HWND d) {
             lines = ListItems(d, kList);
             SelectLine(d, kList, 0);
             seam::AnswerMessageBox(IDCANCEL);
             ClickDialogButton(d, kRemove);
             kept = ListItems(d, kList);
         },
         [](HWND d) { ClickDialogButton(d, IDOK); }},
        {{[](HWND d) {
            SelectLine(d, kAddList, 3);
            ClickDialogButton(d, IDOK);
        }}});
    EXPECT_EQ(lines, (std::vector<std::string>{"walk\t10", "legs\t10", kOverloadLine,
                                               "   slide\t10", kOverloadLine, "      old\t10"}));
    EXPECT_EQ(kept, lines);
    const auto boxes = seam::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Action: [walk] Has Changed."), std::string::npos);
}

TEST_F(ScriptDialogTest, NumbersTooLargeForAFrameCountSaturate) {
    std::string total;
    Run({[&](HWND d) {
             SelectLine(d, kList, 0);
             TypeNumber(d, kLength, "99999");
             TypeNumber(d, kWait, "-70000");
             total = ItemText(d, kTotal);
         },
         [](HWND d) { ClickDialogButton(d, IDOK); }});
    EXPECT_EQ(man->actionScript->length, 32767);
    EXPECT_EQ(man->actionScript->wait, -32768);
    EXPECT_EQ(total, "10");
}

class ScriptCommandTest : public ProgramFixture {
protected:
    void CtrlL() {
        seam::PressKey(VK_CONTROL, seam::kControl);
        seam::TypeKey('L', seam::kControl);
        seam::ReleaseKey(VK_CONTROL);
        Pump();
    }

    void SetUp() override {
        ProgramFixture::SetUp();
        seam::ScriptAnswers(true);
        ASSERT_TRUE(Start());
        Pump();
    }
    void TearDown() override {
        for (const std::string& what : seam::TakeUnanswered())
            ADD_FAILURE() << "unanswered: " << what;
        seam::ScriptAnswers(false);
        ProgramFixture::TearDown();
        ClearSceneRecord();
    }
};

TEST_F(ScriptCommandTest, CtrlLOpensTheScriptOnlyWithFigures) {
    seam::TypeKey('N', seam::kControl);
    Pump();
    ASSERT_NE(FindDirectionWindow(), nullptr);
    Figure* figure = SceneFigure("man.fig");
    bool shown = false;
    seam::AnswerDialog({[&shown](HWND d) {
        shown = ListItems(d, kList).empty();
        ClickDialogButton(d, IDOK);
    }});
    CtrlL();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    EXPECT_NE(ChoreographyChanged & kChoreographyModified, 0);
    ChoreographyChanged = 0;

    GetChoreography()->Figures = nullptr;
    delete figure->root;
    figure->root = nullptr;
    delete figure;
    seam::AnswerMessageBox(IDOK);
    CtrlL();
    const auto boxes = seam::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No Figures!");
    EXPECT_EQ(ChoreographyChanged & kChoreographyModified, 0);
}

TEST_F(ScriptCommandTest, EditAndANewActionOpenTheSkeletalWindowInPlaceOfTheDialog) {
    seam::TypeKey('N', seam::kControl);
    Pump();
    Figure* figure = SceneFigure("man.fig");
    ActionEntry* walk =
        AddActionToScript(figure, nullptr, Fixture("walk.act"), ActionChoice::kFromList);
    ASSERT_NE(walk, nullptr);
    SelectedFigure = figure;
    bool editEnabled = false;
    seam::AnswerDialog({[&editEnabled](HWND d) {
        SelectLine(d, kList, 0);
        editEnabled = IsWindowEnabled(GetDlgItem(d, 13005)) != 0;
        ClickDialogButton(d, 13005);
    }});
    CtrlL();
    EXPECT_TRUE(editEnabled);
    auto* window = dynamic_cast<SkeletalWindow*>(ActiveWindowObject());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->actionState->actionEntry, walk);
    window->OnClose();
    Pump();

    // Add, then New in the Add Action dialog: a new action of one frame, made in the window.
    seam::AnswerDialog({[](HWND d) { ClickDialogButton(d, kAdd); }});
    seam::AnswerDialog({[](HWND d) { ClickDialogButton(d, 13000); }});
    seam::AnswerDialog({[](HWND d) {
        SetDlgItemText(d, 4, "jump");
        ClickDialogButton(d, IDOK);
    }});
    CtrlL();
    window = dynamic_cast<SkeletalWindow*>(ActiveWindowObject());
    ASSERT_NE(window, nullptr);
    ActionEntry* jump = window->actionState->actionEntry;
    ASSERT_NE(jump, nullptr);
    EXPECT_STREQ(jump->actionFile.FileNamePart().CStr(), "jump.act");
    EXPECT_EQ(jump->length, 1);
    EXPECT_EQ(walk->next, jump) << "after the entry selected";
    window->OnClose();
    Pump();
    SelectedFigure = nullptr;
}

} // namespace
