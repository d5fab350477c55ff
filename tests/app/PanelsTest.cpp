#include "app/Panels.h"

#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/PanelPlacement.h"
#include "app/ProgramHandles.h"
#include "base/StringTable.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"
#include "tests/app/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace win;

namespace {

constexpr std::uint16_t kShowTools = 3001;
constexpr std::uint16_t kHideTools = 3002;
constexpr std::int16_t kShownText = 10701;
constexpr std::int16_t kHiddenText = 10702;

class RecordingView : public DocumentView {
public:
    void FillToolsPanel() override { ++toolsFills; }
    void OnCommand(WinMessage* message) override { commands.push_back(*message); }
    void OnKeyDown(std::uint16_t virtualKey) override { keys.push_back(virtualKey); }

    int toolsFills = 0;
    std::vector<WinMessage> commands;
    std::vector<std::uint16_t> keys;
};

class PanelsTest : public test::ProgramWindowFixture {
protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        savedFrame = FrameWindow();
        savedActive = ActiveMdiChild();
        savedPlacement = ToolsPanelPlacement();
        ToolsPanelPlacement() = PanelPlacement{};
        frame = MakeWindowObject<Window>(kKindDirection, 600, 400);
        ASSERT_NE(frame, nullptr);
        SetFrameWindow(frame->window);
        menu = CreateMenu();
        AppendMenu(menu, MF_STRING, kHideTools, "Show Tools");
        SetMenu(frame->window, menu);

        view = MakeWindowObject<RecordingView>(kKindSculpt);
        ASSERT_NE(view, nullptr);
        view->toolsPanel = {nullptr, 100, 80, kShownText, kHiddenText, kShowTools, kHideTools};
        SetActiveMdiChild(view->window);
    }

    void TearDown() override {
        CloseToolsPanel();
        SetActiveMdiChild(savedActive);
        SetFrameWindow(savedFrame);
        ToolsPanelPlacement() = savedPlacement;
        ProgramWindowFixture::TearDown();
    }

    std::string MenuText(std::uint16_t command) {
        char text[256] = {};
        if (GetMenuString(menu, command, text, sizeof text, MF_BYCOMMAND) <= 0) {
            return "";
        }
        return text;
    }

    Window* frame = nullptr;
    RecordingView* view = nullptr;
    HMENU menu = nullptr;
    HWND savedFrame = nullptr;
    HWND savedActive = nullptr;
    PanelPlacement savedPlacement;
};

TEST_F(PanelsTest, OpensCentredFilledAndNamedInTheMenu) {
    view->CreateToolsPanel();
    const HWND panel = ToolsPanelWindow();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(view->toolsFills, 1);
    EXPECT_TRUE(IsWindowVisible(panel));
    char title[32] = {};
    GetWindowText(panel, title, sizeof title);
    EXPECT_STREQ(title, "Tools");
    std::int16_t screenWidth = 0;
    std::int16_t screenHeight = 0;
    GetScreenSize(&screenWidth, &screenHeight);
    RECT rect{};
    GetWindowRect(panel, &rect);
    EXPECT_EQ(rect.left, (screenWidth - 100) / 2);
    EXPECT_EQ(rect.top, (screenHeight - 80) / 2);
    // The size asked for is the panel's plus a caption.
    EXPECT_EQ(rect.right - rect.left, 100);
    EXPECT_EQ(rect.bottom - rect.top, 80 + GetCaptionHeight());
    EXPECT_EQ(MenuText(kShowTools), std::string(ResString(kShownText).CStr()));
    EXPECT_EQ(MenuText(kHideTools), "");
}

TEST_F(PanelsTest, ClosingRemembersWhereThePanelWas) {
    view->CreateToolsPanel();
    const HWND panel = ToolsPanelWindow();
    ASSERT_NE(panel, nullptr);
    MoveWindow(panel, 70, 90, 100, 80 + GetCaptionHeight(), TRUE);
    view->ToggleToolsPanel();
    EXPECT_EQ(ToolsPanelWindow(), nullptr);
    EXPECT_FALSE(IsWindow(panel));
    std::int16_t x = 0;
    std::int16_t y = 0;
    GetToolsPanelPosition(&x, &y);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 90);
    EXPECT_EQ(MenuText(kHideTools), std::string(ResString(kHiddenText).CStr()));

    view->ToggleToolsPanel();
    ASSERT_NE(ToolsPanelWindow(), nullptr);
    RECT rect{};
    GetWindowRect(ToolsPanelWindow(), &rect);
    EXPECT_EQ(rect.left, 70);
    EXPECT_EQ(rect.top, 90);
}

TEST_F(PanelsTest, CommandsAndKeysGoToTheActiveDocumentWindow) {
    view->CreateToolsPanel();
    PostMessage(ToolsPanelWindow(), WM_COMMAND, MAKEWPARAM(1234, 0), 0);
    seam::DispatchPending();
    // The view also gives itself commands of its own (edit mode when it gains the focus).
    const auto forwarded =
        std::count_if(view->commands.begin(), view->commands.end(),
                      [](const WinMessage& m) { return LOWORD(m.wParam) == 1234; });
    EXPECT_EQ(forwarded, 1);
    FindWindowObject(ToolsPanelWindow())->OnKeyDown('K');
    EXPECT_EQ(view->keys, std::vector<std::uint16_t>{'K'});
}

} // namespace
