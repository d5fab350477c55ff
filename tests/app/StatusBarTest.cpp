#include "app/StatusBar.h"

#include "app/Controls.h"
#include "app/Meter.h"
#include "app/ProgramHandles.h"
#include "app/StatusHelp.h"
#include "platform/Dialog.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"
#include "tests/app/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;

namespace {

class StatusBarTest : public test::ProgramWindowFixture {
protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        savedFrame = FrameWindow();
        savedStatusBar = StatusBarWindow;
        frame = MakeWindowObject<Window>(kKindDirection, 600, 400);
        ASSERT_NE(frame, nullptr);
        SetFrameWindow(frame->window);
        CreateStatusBar();
        ASSERT_NE(StatusBarWindow, nullptr);
        ASSERT_NE(StatusBarWindow, savedStatusBar);
        seam::DispatchPending();
    }

    void TearDown() override {
        StatusBarWindow = savedStatusBar;
        LastHelpSource = nullptr;
        SetFrameWindow(savedFrame);
        ProgramWindowFixture::TearDown();
    }

    RECT ItemRect(std::uint16_t id) {
        return test::RectInParent(GetDlgItem(StatusBarWindow, id), StatusBarWindow);
    }

    Window* frame = nullptr;
    HWND savedFrame = nullptr;
    HWND savedStatusBar = nullptr;
};

TEST_F(StatusBarTest, LiesAlongTheBottomOfTheFrame) {
    RECT frameClient{};
    GetClientRect(frame->window, &frameClient);
    const RECT bar = test::RectInParent(StatusBarWindow, frame->window);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, frameClient.bottom - 20);
    EXPECT_EQ(bar.right - bar.left, frameClient.right + 1);
    EXPECT_EQ(bar.bottom - bar.top, 20);
    EXPECT_TRUE(IsWindowVisible(StatusBarWindow));
}

// The meter keeps to the right edge at its width; the help text takes what the bar gains.
TEST_F(StatusBarTest, MeterStaysAtTheRightEdge) {
    for (int width : {500, 900}) {
        MoveWindow(StatusBarWindow, -1, 300, width, 21, TRUE);
        seam::DispatchPending();
        RECT client{};
        GetClientRect(StatusBarWindow, &client);
        const RECT meter = ItemRect(kStatusMeter);
        EXPECT_EQ(meter.left, client.right - 200) << width;
        EXPECT_EQ(meter.right - meter.left, 198) << width;
        const RECT text = ItemRect(kStatusHelpText);
        EXPECT_EQ(text.left, 46) << width;
        EXPECT_EQ(text.right - text.left, client.right - 248) << width;
        const RECT textFrame = ItemRect(kStatusHelpTextFrame);
        EXPECT_EQ(textFrame.left, 44) << width;
        EXPECT_EQ(textFrame.right - textFrame.left, client.right - 244) << width;
    }
}

TEST_F(StatusBarTest, ShowsHelpAndMeter) {
    SetStatusHelp(String("Finding Patches: head"));
    EXPECT_EQ(seam::ShownText(GetDlgItem(StatusBarWindow, kStatusHelpText)),
              "Finding Patches: head");
    EXPECT_EQ(seam::ShownText(GetDlgItem(StatusBarWindow, kStatusHelpTitle)), " ");

    SetStatusMeter(String("Saving"), 50);
    const ControlSpec* meter = FindOwnControl(StatusBarWindow, kStatusMeter);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(std::string(meter->text), "Saving");
    EXPECT_EQ(meter->bitmapOrValue, 50);
    SetStatusMeter(String(" "), -1);
    EXPECT_EQ(meter->bitmapOrValue, kMeterNoText);
}

} // namespace
