#include "app/StatusHelp.h"

#include "app/Window.h"
#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"
#include "tests/app/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;

namespace {

// A control id the string table has no help for.
constexpr std::uint16_t kNoHelpId = 10959;

struct SplitCase {
    const char* help;
    const char* title;
    const char* text;
};

TEST(StatusHelpSplit, TheBarParts) {
    const std::vector<SplitCase> cases = {
        {"K|Peak all selected Control Points.", "K", "Peak all selected Control Points."},
        {"Ctrl+N|Create a new Choreography.", "Ctrl+N", "Create a new Choreography."},
        {"Select the Patriarch Segment.", " ", "Select the Patriarch Segment."},
        {" |Blank shortcut.", " ", "Blank shortcut."},
        {"|No shortcut.", "", "No shortcut."},
        {"A|b|c", "A", "b|c"},
        {"K|", "K", ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.help);
        String title;
        String text;
        SplitStatusHelp(c.help, &title, &text);
        EXPECT_STREQ(title.CStr(), c.title);
        EXPECT_STREQ(text.CStr(), c.text);
    }
}

TEST(StatusHelpMenuIds, FromFirstUpToButNotIncludingTheEnd) {
    const struct {
        std::int16_t id;
        bool helped;
    } cases[] = {{-1, false},  {0, false},    {1000, false},  {1001, true},   {1518, true},
                 {9998, true}, {9999, false}, {10701, false}, {-32000, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsMenuHelpId(c.id), c.helped) << c.id;
    }
}

// A panel with controls, a status bar with its two items, and a window with mode help.
class ModeHelpWindow : public Window {
public:
    void GetModeHelp(String* help) override {
        help->Assign(ConcatStrings(String("Mode "), String::FromShort(ToolMode)));
    }
};

class StatusHelpTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        bar = MakeWindowObject<Window>(kKindStatusBar, 400, 20);
        ASSERT_NE(bar, nullptr);
        bar->controlTable = &titleItem;
        bar->CreateControls();
        StatusBarWindow = bar->window;
        LastHelpSource = nullptr;
        LastHelpMode = 0;

        panel = MakeWindowObject<Window>(kKindToolsPanel);
        ASSERT_NE(panel, nullptr);
        panel->controlTable = &withBar;
        panel->CreateControls();
    }

    void TearDown() override {
        StatusBarWindow = nullptr;
        LastHelpSource = nullptr;
        WindowFixture::TearDown();
    }

    void Mark() {
        SetDlgItemText(StatusBarWindow, kStatusHelpTitle, "x");
        SetDlgItemText(StatusBarWindow, kStatusHelpText, "x");
    }

    std::pair<std::string, std::string> Shown() const {
        char title[300] = {};
        char text[300] = {};
        GetDlgItemText(StatusBarWindow, kStatusHelpTitle, title, sizeof title);
        GetDlgItemText(StatusBarWindow, kStatusHelpText, text, sizeof text);
        return {title, text};
    }

    ControlSpec textItem{nullptr, "STATIC", kStatusHelpText, 0, 0, 44, 2, 356, 15, "", 0x80};
    ControlSpec titleItem{&textItem, "STATIC", kStatusHelpTitle, 0, 0, 2, 2, 40, 15, "", 0x80};

    ControlSpec decoration{nullptr, "STATIC", kNoControlId, 0, 0, 5, 100, 20, 10, "", 0};
    ControlSpec missing{&decoration, "BUTTON", kNoHelpId, 0, 0, 5, 75, 20, 20, "", 0};
    ControlSpec withoutBar{&missing, "BUTTON", 10575, 0, 0, 5, 40, 20, 20, "", 0};
    ControlSpec withBar{&withoutBar, "BUTTON", 10701, 0, 0, 5, 5, 20, 20, "", 0};

    Window* bar = nullptr;
    Window* panel = nullptr;
};

struct ControlCase {
    std::uint16_t id;
    const char* title;
    const char* text;
};

TEST_F(StatusHelpTest, ControlHelpShowsTheControlsStringOnce) {
    const std::vector<ControlCase> cases = {
        {10701, "Ctrl+N", "Create a new Choreography."},
        {10575, " ", "Enter Minimum Longitude Adjustment Mode."},
        {kNoHelpId, " ", " "},
        // Decoration has no help: the status bar stays as it was.
        {kNoControlId, "x", "x"},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.id);
        Mark();
        panel->ShowControlHelp(panel->window, c.id);
        EXPECT_EQ(Shown(), (std::pair<std::string, std::string>{c.title, c.text}));
        EXPECT_EQ(LastHelpSource, GetDlgItem(panel->window, c.id));
        // While the cursor stays over the control nothing is written again.
        Mark();
        panel->ShowControlHelp(panel->window, c.id);
        EXPECT_EQ(Shown(), (std::pair<std::string, std::string>{"x", "x"}));
    }

    // Without a status bar nothing is shown, but the control is still remembered.
    StatusBarWindow = nullptr;
    panel->ShowControlHelp(panel->window, 10701);
    EXPECT_EQ(LastHelpSource, GetDlgItem(panel->window, 10701));
}

TEST_F(StatusHelpTest, MenuHelpOnlyForCommandIds) {
    const struct {
        WORD id;
        const char* text;
    } cases[] = {
        {1518, "Select the Patriarch Segment."},
        {1002, " "},
        {1000, "x"},
        {9999, "x"},
        {10701, "x"},
        {0xFFFF, "x"},
    };
    const HWND source = GetDlgItem(panel->window, 10701);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Mark();
        LastHelpSource = source;
        WinMessage message{panel->window, WM_MENUSELECT, MAKEWPARAM(c.id, 0x8000), 0};
        EXPECT_EQ(DispatchWindowMessage(panel, &message), 1);
        const std::string title = c.text[0] == 'x' ? "x" : " ";
        EXPECT_EQ(Shown(), (std::pair<std::string, std::string>{title, c.text}));
        EXPECT_EQ(LastHelpSource, source);
    }
}

TEST_F(StatusHelpTest, ModeHelpChangesWithTheWindowOrTheMode) {
    auto* view = MakeWindowObject<ModeHelpWindow>(kKindSculpt);
    ASSERT_NE(view, nullptr);
    ToolMode = 11;
    view->ShowModeHelp();
    EXPECT_EQ(Shown(), (std::pair<std::string, std::string>{" ", "Mode 11"}));
    Mark();
    view->ShowModeHelp();
    EXPECT_EQ(Shown(), (std::pair<std::string, std::string>{"x", "x"}));

    ToolMode = kToolModeHelp;
    view->ShowModeHelp();
    EXPECT_EQ(Shown(), (std::pair<std::string, std::string>{" ", "Mode 9"}));

    // Another window shows its own, the root class's blank.
    Mark();
    panel->ShowModeHelp();
    EXPECT_EQ(Shown(), (std::pair<std::string, std::string>{" ", " "}));

    ClearStatusHelp();
    EXPECT_EQ(LastHelpSource, StatusBarWindow);
    Mark();
    ClearStatusHelp();
    EXPECT_EQ(Shown(), (std::pair<std::string, std::string>{"x", "x"}));
    // After clearing, the same window's mode help shows again.
    view->ShowModeHelp();
    EXPECT_EQ(Shown(), (std::pair<std::string, std::string>{" ", "Mode 9"}));
}

TEST_F(StatusHelpTest, MovingTheMouseOverAControlShowsItsHelp) {
    const HWND button = GetDlgItem(panel->window, 10701);
    ASSERT_NE(button, nullptr);
    seam::MoveMouse(button, 3, 3);
    seam::DispatchPending();
    EXPECT_EQ(Shown(),
              (std::pair<std::string, std::string>{"Ctrl+N", "Create a new Choreography."}));
    seam::MoveMouse(GetDlgItem(panel->window, 10575), 3, 3);
    seam::DispatchPending();
    EXPECT_EQ(Shown(), (std::pair<std::string, std::string>{
                           " ", "Enter Minimum Longitude Adjustment Mode."}));
}

} // namespace
