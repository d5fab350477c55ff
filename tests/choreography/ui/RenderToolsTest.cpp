// The direction window's Preview and Render tools, offscreen, as the user reaches them: the
// button bar's buttons with either mouse button and their keys, and a band dragged over the
// view, which is rendered; the window is back in the edit tool afterwards.

#include "choreography/ui/DirectionWindow.h"

#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "choreography/Choreography.h"
#include "render/RenderSettings.h"
#include "tests/render/ui/RenderProgramFixture.h"

#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace seam = win::seam;

constexpr std::uint16_t kPreviewTool = 10720;
constexpr std::uint16_t kRenderTool = 10721;

class RenderToolsTest : public RenderProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        StartWithScene("RenderFormat=TGA\nRenderMode=WIREFRAME\nOutputMode=SELECTION\n", "band.tga");
    }

    // The tool's button on the bar, clicked with the mouse button.
    void ClickTool(std::uint16_t id, seam::Button button = seam::Button::Left) {
        const win::HWND control = GetControl(ButtonBarWindow(), id);
        ASSERT_NE(control, nullptr);
        seam::Click(control, 5, 5, button);
        Pump();
    }

};

TEST_F(RenderToolsTest, TheRenderToolRendersTheBandDraggedWithTheRightButton) {
    ClickTool(kRenderTool);
    EXPECT_EQ(ToolMode, 19);
    EXPECT_EQ(GetButtonCheck(ButtonBarWindow(), kRenderTool), 1);
    // The status bar says what the tool does.
    String help;
    window->GetModeHelp(&help);
    EXPECT_STREQ(help.CStr(), "L-Click to Render entire window, R-Click and drag for area.");
    seam::PressButton(window->window, 20, 30, seam::Button::Right);
    Pump();
    seam::MoveMouse(window->window, 70, 50);
    Pump();
    seam::MoveMouse(window->window, 119, 79);
    Pump();
    seam::ReleaseButton(window->window, 119, 79, seam::Button::Right);
    Pump();
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    ASSERT_TRUE(fs::exists(out.path / "band1.tga"));
    const std::string header = test::ReadWholeFile(out.path / "band1.tga").substr(0, 18);
    EXPECT_EQ(static_cast<std::uint8_t>(header[12]), 100);
    EXPECT_EQ(static_cast<std::uint8_t>(header[14]), 50);
    // Back in the edit tool, the button released and the band the whole client again.
    EXPECT_EQ(ToolMode, 11);
    EXPECT_EQ(GetButtonCheck(ButtonBarWindow(), kRenderTool), 0);
    EXPECT_EQ(window->renderLeft, 0);
    EXPECT_EQ(window->renderRight, window->clientWidth - 1);
}

TEST_F(RenderToolsTest, RightClicksOpenTheSettingsAndTheKeysChooseTheTools) {
    seam::AnswerDialog({[](win::HWND dialog) { win::EndDialog(dialog, 2); }});
    ClickTool(kRenderTool, seam::Button::Right);
    EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{});
    EXPECT_NE(ToolMode, 19);
    EXPECT_EQ(GetButtonCheck(ButtonBarWindow(), kRenderTool), 0);

    seam::AnswerDialog({[](win::HWND dialog) { win::EndDialog(dialog, 2); }});
    ClickTool(kPreviewTool, seam::Button::Right);
    EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{});
    EXPECT_EQ(GetButtonCheck(ButtonBarWindow(), kPreviewTool), 0);

    win::SetFocus(window->window);
    seam::TypeKey('Q');
    Pump();
    EXPECT_EQ(ToolMode, 20);
    EXPECT_EQ(GetButtonCheck(ButtonBarWindow(), kPreviewTool), 1);
    seam::TypeKey(win::VK_OEM_3);
    Pump();
    EXPECT_EQ(ToolMode, 19);
    EXPECT_EQ(GetButtonCheck(ButtonBarWindow(), kRenderTool), 1);
    EXPECT_EQ(GetButtonCheck(ButtonBarWindow(), kPreviewTool), 0);
    seam::TypeKey(win::VK_ESCAPE);
    Pump();
    EXPECT_EQ(ToolMode, 11);
}

TEST_F(RenderToolsTest, APreviewClickDrawsTheWholeViewAndEndsTheTool) {
    QuickRenderOptions = kRenderZBuffer | kRenderGouraud;
    ClickTool(kPreviewTool);
    EXPECT_EQ(ToolMode, 20);
    window->FillClient(0x123456);
    seam::Click(window->window, 40, 40);
    Pump();
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    EXPECT_EQ(ToolMode, 11);
    const seam::Picture shown = seam::ReadSurface(window->window);
    int kept = 0;
    for (win::COLORREF pixel : shown.pixels)
        kept += pixel == 0x123456 ? 1 : 0;
    EXPECT_LT(kept, shown.width * shown.height / 10);
}

} // namespace
