/*
 * Builds the default button bar inside a recording frame window and checks its placement, its
 * buttons and its closing. The fixture saves the program-wide frame window and active document
 * child, installs its own frame before the bar is created, and puts both back after the bar is
 * closed. Clicks come through the test seam, and the frame's recorded commands are read once
 * pending messages have been dispatched.
 */
#include "app/ButtonBar.h"

#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/ProgramHandles.h"
#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"
#include "tests/app/PanelTestSupport.h"

#include <gtest/gtest.h>

using namespace win;

namespace {

class ButtonBarTest : public test::ProgramWindowFixture {
protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure is
        // checked again here before the globals are touched.
        ASSERT_FALSE(HasFatalFailure());
        savedFrame = FrameWindow();
        savedActive = ActiveMdiChild();
        SetActiveMdiChild(nullptr);
        frame = MakeWindowObject<test::CommandRecorder>(kKindDirection, 600, 400);
        ASSERT_NE(frame, nullptr);
        SetFrameWindow(frame->window);
        CreateDefaultButtonBar();
        ASSERT_NE(ButtonBarWindow(), nullptr);
        seam::DispatchPending();
    }

    void TearDown() override {
        CloseButtonBar();
        SetActiveMdiChild(savedActive);
        SetFrameWindow(savedFrame);
        ProgramWindowFixture::TearDown();
    }

    test::CommandRecorder* frame = nullptr;
    HWND savedFrame = nullptr;
    HWND savedActive = nullptr;
};

TEST_F(ButtonBarTest, DefaultBarLiesAlongTheTopWithNewAndOpen) {
    RECT frameClient{};
    GetClientRect(frame->window, &frameClient);
    const RECT bar = test::RectInParent(ButtonBarWindow(), frame->window);
    EXPECT_EQ(bar.left, -1);
    EXPECT_EQ(bar.top, -1);
    // The bar reaches one pixel past the client area on both sides: with a client width of 600 it
    // runs from -1 to 601, which is 602 wide.
    EXPECT_EQ(bar.right - bar.left, frameClient.right + 2);
    EXPECT_EQ(bar.bottom - bar.top, 30);
    EXPECT_TRUE(IsWindowVisible(ButtonBarWindow()));
    EXPECT_NE(GetDlgItem(ButtonBarWindow(), kNewChoreographyButton), nullptr);
    EXPECT_NE(GetDlgItem(ButtonBarWindow(), kOpenChoreographyButton), nullptr);
}

// With no document window the bar's commands go to the frame.
TEST_F(ButtonBarTest, DefaultButtonsReachTheFrame) {
    seam::Click(GetDlgItem(ButtonBarWindow(), kNewChoreographyButton), 5, 5);
    seam::Click(GetDlgItem(ButtonBarWindow(), kOpenChoreographyButton), 5, 5);
    seam::DispatchPending();
    ASSERT_EQ(frame->commands.size(), 2u);
    EXPECT_EQ(frame->commands[0].message, WM_COMMAND);
    EXPECT_EQ(LOWORD(frame->commands[0].wParam), kNewChoreographyButton);
    EXPECT_EQ(LOWORD(frame->commands[1].wParam), kOpenChoreographyButton);
    // Momentary buttons spring back.
    const ControlSpec* newButton = FindOwnControl(ButtonBarWindow(), kNewChoreographyButton);
    ASSERT_NE(newButton, nullptr);
    EXPECT_EQ(newButton->flags & kControlPressed, 0);
}

TEST_F(ButtonBarTest, ClosingForgetsTheBar) {
    // The handle is kept because ButtonBarWindow answers null after closing, and the window itself
    // must be gone too.
    const HWND bar = ButtonBarWindow();
    CloseButtonBar();
    EXPECT_EQ(ButtonBarWindow(), nullptr);
    EXPECT_FALSE(IsWindow(bar));
}

} // namespace
