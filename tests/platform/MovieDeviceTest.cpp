// The "avivideo" device: opening movies and the device alone, drawing frames into a window in
// the rectangle it is given, waiting for the end or being told of it, and what a stop, a new
// play or a closed window does to the notification.

#include "WindowTest.h"

#include "platform/Multimedia.h"
#include "platform/TestSeam.h"
#include "tests/base/FileTestSupport.h"
#include "tests/render/avi/MovieTestSupport.h"


namespace {

using namespace win;

// Frames of one colour each: blue, green, red (as the DIB stores them, blue first).
bool WriteColourMovie(const String& name, int frames, int fps) {
    AviStreamWriter writer;
    if (writer.Open(name, 8, 4, fps, {}) != kAviOk)
        return false;
    for (int n = 0; n < frames; ++n) {
        std::vector<std::uint8_t> bits(8 * 4 * 3, 0);
        for (std::size_t i = 0; i < bits.size(); i += 3)
            bits[i + static_cast<std::size_t>(n % 3)] = 255;
        if (writer.WriteFrame(bits.data(), static_cast<std::uint32_t>(bits.size()), n) != kAviOk)
            return false;
    }
    return writer.Close() == kAviOk;
}

class MovieDeviceTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteColourMovie(dir.Stored("colours.avi"), 3, 30));
        parent = MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150);
        pane = MakeChild(parent, 10, 10, 100, 80, RegisterRecordingClass());
        HDC dc = GetDC(pane);
        const RECT all{0, 0, 100, 80};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(pane, dc);
    }
    void TearDown() override {
        for (MCIDEVICEID device : opened)
            mciSendCommand(device, MCI_CLOSE, MCI_WAIT, 0);
        WindowTest::TearDown();
    }

    MCIERROR Open(const char* element, MCIDEVICEID* device) {
        MCI_DGV_OPEN_PARMS open{};
        open.lpstrDeviceType = "avivideo";
        open.lpstrElementName = element;
        const DWORD flags = MCI_OPEN_TYPE | MCI_WAIT | (element != nullptr ? MCI_OPEN_ELEMENT : 0);
        const MCIERROR error =
            mciSendCommand(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&open));
        if (error == 0) {
            *device = open.wDeviceID;
            opened.push_back(open.wDeviceID);
        }
        return error;
    }
    MCIDEVICEID OpenInPane(RECT place) {
        const String name = dir.Stored("colours.avi");
        MCIDEVICEID device = 0;
        EXPECT_EQ(Open(name.CStr(), &device), 0u);
        MCI_DGV_RECT_PARMS put{};
        put.rc = place;
        EXPECT_EQ(mciSendCommand(device, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT | MCI_WAIT,
                                 reinterpret_cast<DWORD_PTR>(&put)),
                  0u);
        MCI_DGV_WINDOW_PARMS window{};
        window.hWnd = pane;
        EXPECT_EQ(mciSendCommand(device, MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_WAIT,
                                 reinterpret_cast<DWORD_PTR>(&window)),
                  0u);
        return device;
    }
    MCIERROR Play(MCIDEVICEID device, DWORD flags) {
        MCI_DGV_PLAY_PARMS play{};
        play.dwCallback = reinterpret_cast<DWORD_PTR>(parent);
        return mciSendCommand(device, MCI_PLAY, MCI_FROM | flags,
                              reinterpret_cast<DWORD_PTR>(&play));
    }
    std::vector<Received> WaitForNotice() { return WaitFor(parent, MM_MCINOTIFY); }

    test::ScratchDirectory dir;
    HWND parent = nullptr;
    HWND pane = nullptr;
    std::vector<MCIDEVICEID> opened;
};

TEST_F(MovieDeviceTest, APlayDrawsTheMovieIntoTheRectangleAndTellsTheEnd) {
    const MCIDEVICEID device = OpenInPane({20, 10, 40, 30}); // left, top, width, height
    ASSERT_EQ(Play(device, MCI_NOTIFY), 0u);
    const std::vector<Received> notices = WaitForNotice();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(notices[0].lParam, static_cast<LPARAM>(device));
    const seam::Picture shown = seam::ReadSurface(pane);
    // The last frame is red, stretched over exactly the rectangle.
    EXPECT_EQ(shown.At(20, 10), RGB(255, 0, 0));
    EXPECT_EQ(shown.At(59, 39), RGB(255, 0, 0));
    EXPECT_EQ(shown.At(19, 10), RGB(255, 255, 255));
    EXPECT_EQ(shown.At(60, 39), RGB(255, 255, 255));
    EXPECT_EQ(shown.At(20, 9), RGB(255, 255, 255));
    EXPECT_EQ(shown.At(20, 40), RGB(255, 255, 255));
}

TEST_F(MovieDeviceTest, WaitingReturnsAtTheEndOfTheMovie) {
    const MCIDEVICEID device = OpenInPane({0, 0, 8, 4});
    ASSERT_EQ(Play(device, MCI_WAIT | MCI_NOTIFY), 0u);
    EXPECT_EQ(seam::ReadSurface(pane).At(0, 0), RGB(255, 0, 0));
    seam::DispatchPending();
    ASSERT_EQ(LogOf(parent, MM_MCINOTIFY).size(), 1u);
    EXPECT_EQ(LogOf(parent, MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_SUCCESSFUL);
}

TEST_F(MovieDeviceTest, AStopOrANewPlayCutsTheNoticeShort) {
    ASSERT_TRUE(WriteColourMovie(dir.Stored("long.avi"), 3, 1));
    const String name = dir.Stored("long.avi");
    MCIDEVICEID device = 0;
    ASSERT_EQ(Open(name.CStr(), &device), 0u);
    ASSERT_EQ(Play(device, MCI_NOTIFY), 0u);
    ASSERT_EQ(Play(device, MCI_NOTIFY), 0u);
    ASSERT_EQ(mciSendCommand(device, MCI_STOP, MCI_WAIT, 0), 0u);
    seam::DispatchPending();
    const std::vector<Received> notices = LogOf(parent, MM_MCINOTIFY);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].wParam, MCI_NOTIFY_SUPERSEDED);
    EXPECT_EQ(notices[1].wParam, MCI_NOTIFY_ABORTED);
}

TEST_F(MovieDeviceTest, WhatCannotBePlayedIsRefused) {
    MCIDEVICEID device = 0;
    EXPECT_EQ(Open(dir.Stored("missing.avi").CStr(), &device), MCIERR_FILE_NOT_FOUND);
    test::WriteWholeFile(dir.path / "text.avi", "RIFF but not a movie");
    EXPECT_EQ(Open(dir.Stored("text.avi").CStr(), &device), MCIERR_INVALID_FILE);
    MCI_DGV_OPEN_PARMS other{};
    other.lpstrDeviceType = "cdaudio";
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&other)),
              MCIERR_INVALID_DEVICE_NAME);
    // The device alone opens, plays nothing and closes.
    ASSERT_EQ(Open(nullptr, &device), 0u);
    EXPECT_EQ(Play(device, 0), MCIERR_UNSUPPORTED_FUNCTION);
    EXPECT_EQ(mciSendCommand(device, MCI_CLOSE, MCI_WAIT, 0), 0u);
    EXPECT_EQ(mciSendCommand(device, MCI_CLOSE, MCI_WAIT, 0), MCIERR_INVALID_DEVICE_ID);
    char text[128];
    EXPECT_TRUE(mciGetErrorString(MCIERR_FILE_NOT_FOUND, text, sizeof text));
    EXPECT_STREQ(text, "Cannot find the specified file.");
}

TEST_F(MovieDeviceTest, AWindowThatGoesEndsThePlay) {
    ASSERT_TRUE(WriteColourMovie(dir.Stored("long.avi"), 3, 2));
    const String name = dir.Stored("long.avi");
    MCIDEVICEID device = 0;
    ASSERT_EQ(Open(name.CStr(), &device), 0u);
    MCI_DGV_WINDOW_PARMS window{};
    window.hWnd = pane;
    ASSERT_EQ(mciSendCommand(device, MCI_WINDOW, MCI_DGV_WINDOW_HWND,
                             reinterpret_cast<DWORD_PTR>(&window)),
              0u);
    ASSERT_EQ(Play(device, MCI_NOTIFY), 0u);
    DestroyWindow(pane);
    const std::vector<Received> notices = WaitForNotice();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].wParam, MCI_NOTIFY_ABORTED);
}

} // namespace
