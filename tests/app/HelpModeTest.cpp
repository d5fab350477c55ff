// Help as a user reaches it in the running program: F1 before any document, and the click
// help mode of a direction window through its keys, its menu and the mouse.

#include "app/Controls.h"
#include "app/CustomCursor.h"
#include "app/Help.h"
#include "app/WindowHelp.h"
#include "choreography/ui/DirectionWindow.h"
#include "tests/app/FrameTestFixture.h"

#include "platform/Cursor.h"
#include "platform/HelpViewer.h"
#include "platform/Keyboard.h"
#include "platform/Program.h"

#include <string>
#include <vector>

namespace {

constexpr win::UINT kScriptCommand = 1626;
constexpr win::UINT kHelpModeCommand = 9987;
// The popups of the direction window's menu.
constexpr int kEditMenu = 1;
constexpr int kHelpMenu = 3;

class HelpModeTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        win::seam::ScriptAnswers(true);
        ASSERT_TRUE(Start());
        Pump();
    }

    void TearDown() override {
        CloseHelp(kHelpFileNameId);
        EXPECT_EQ(win::seam::TakeUnanswered(), std::vector<std::string>{});
        win::seam::ScriptAnswers(false);
        ProgramFixture::TearDown();
    }

    DirectionWindow* OpenDirectionWindow() {
        win::seam::TypeKey('N', win::seam::kControl);
        Pump();
        return FindDirectionWindow();
    }

    void ShiftF1() {
        win::seam::PressKey(win::VK_SHIFT, win::seam::kShift);
        win::seam::TypeKey(win::VK_F1, win::seam::kShift);
        win::seam::ReleaseKey(win::VK_SHIFT);
        Pump();
    }

    static bool InHelpMode() {
        return ToolMode == kToolModeHelp && IsHelpMode() &&
               GetCustomCursor() == win::LoadCursor(win::ProgramInstance(), "HELP");
    }

    static bool OutOfHelpMode() {
        return ToolMode != kToolModeHelp && !IsHelpMode() && GetCustomCursor() == nullptr;
    }
};

TEST_F(HelpModeTest, F1OpensTheContentsBeforeAnyDocumentIsOpen) {
    ASSERT_EQ(FindDirectionWindow(), nullptr);
    win::seam::TypeKey(win::VK_F1);
    Pump();
    EXPECT_EQ(win::seam::ShownHelpPage(), "contents.html");
    // Help mode needs a document window.
    CloseHelp(kHelpFileNameId);
    ShiftF1();
    EXPECT_FALSE(IsHelpMode());
    EXPECT_EQ(win::seam::ShownHelpPage(), "");
}

TEST_F(HelpModeTest, AMenuChoiceInHelpModeShowsItsPageInsteadOfRunning) {
    ASSERT_NE(OpenDirectionWindow(), nullptr);
    ShiftF1();
    ASSERT_TRUE(InHelpMode());
    // Edit > Script... would tell that the scene has no figures; in help mode it shows its
    // command's page and nothing runs (a message box would be noted).
    ASSERT_TRUE(win::seam::ChooseMenuItem(FrameWindow(), kEditMenu, kScriptCommand));
    Pump();
    EXPECT_EQ(win::seam::ShownHelpPage(), "1626.html");
    EXPECT_TRUE(OutOfHelpMode());
    EXPECT_TRUE(win::seam::TakeShownMessageBoxes().empty());
}

TEST_F(HelpModeTest, HelpModeFromTheMenuEndsWithEscOrAClick) {
    DirectionWindow* direction = OpenDirectionWindow();
    ASSERT_NE(direction, nullptr);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "click");
        ASSERT_TRUE(win::seam::ChooseMenuItem(FrameWindow(), kHelpMenu, kHelpModeCommand));
        Pump();
        ASSERT_TRUE(InHelpMode());
        if (escape) {
            win::seam::TypeKey(win::VK_ESCAPE);
        } else {
            win::seam::Click(direction->window, 40, 40);
        }
        Pump();
        EXPECT_TRUE(OutOfHelpMode());
        EXPECT_EQ(win::seam::ShownHelpPage(), "");
    }
}

} // namespace
