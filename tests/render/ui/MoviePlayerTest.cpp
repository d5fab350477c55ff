// Movies in the dialogs' preview panes, offscreen: the movie inside the pane's rectangle inset
// by a pixel, the end told to the pane's parent, so that the dialog can loop it, and the
// playing flag; and rendered movies handed to the desktop's media player.

#include "render/ui/MoviePlayer.h"

#include "render/RenderSettings.h"
#include "render/ui/RenderCommand.h"
#include "tests/base/FileTestSupport.h"
#include "tests/platform/WindowTest.h"
#include "tests/render/avi/MovieTestSupport.h"

#include "platform/Multimedia.h"
#include "platform/TestSeam.h"


namespace {

using namespace win;

// The dialog is the pane's parent. The tests draw in the pane but look for the end-of-play message
// in the dialog's log.
class MoviePlayerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The clip is 16 by 12 pixels and three frames long, so its last frame has index 2.
        ASSERT_TRUE(
            test::WritePatternMovie(dir.Stored("clip.avi"), 16, 12, 3, {}, kDefaultRiffLimit, 30));
        dialog = MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 240, 160);
        pane = MakeChild(dialog, 20, 20, 120, 90, RegisterRecordingClass());
        HDC dc = GetDC(pane);
        const RECT all{0, 0, 120, 90};
        // The pane starts out white, so a pixel of another colour afterwards was drawn by the
        // movie.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(pane, dc);
        ASSERT_EQ(OpenMoviePlayer(), kMovieDone);
    }
    void TearDown() override {
        // Playback ends and slot 0 and the device are closed while the pane still exists; the base
        // class takes the windows down last.
        StopMovieIfPlaying();
        CloseMovie(0);
        MciCloseAviDevice();
        WindowTest::TearDown();
    }

    std::vector<Received> WaitForNotice() { return WaitFor(dialog, MM_MCINOTIFY); }

    test::ScratchDirectory dir;
    HWND dialog = nullptr;
    HWND pane = nullptr;
};

TEST_F(MoviePlayerTest, AMoviePlaysInsideTheRectangleAndItsEndReachesTheParent) {
    ASSERT_EQ(PlayMovieInRect(dir.Stored("clip.avi"), 10, 10, 50, 40, pane), kMovieDone);
    EXPECT_TRUE(IsMoviePlaying());
    const std::vector<Received> notices = WaitForNotice();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    const seam::Picture shown = seam::ReadSurface(pane);
    const auto white = RGB(255, 255, 255);
    int inside = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            // The rectangle's corners are (10,10) and (50,40), the far edges exclusive. Inset by
            // one pixel it covers columns 11 to 48 and rows 11 to 38, which is 38 by 28 pixels.
            const bool within = x >= 11 && x <= 48 && y >= 11 && y <= 38;
            if (within)
                inside += shown.At(x, y) != white ? 1 : 0;
            else
                EXPECT_EQ(shown.At(x, y), white) << x << "," << y;
        }
    // 38 * 28 * 9 / 10 is 957 of 1064 pixels, so a tenth may come out white before the test fails.
    EXPECT_GT(inside, 38 * 28 * 9 / 10) << "the movie fills the inset rectangle";
    // The dialog plays it again on that notice, as its preview loops.
    ASSERT_EQ(PlayMovie(0, false), kMovieDone);
    EXPECT_TRUE(IsMoviePlaying());
    StopMovieIfPlaying();
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_NE(StopMovie(0), kMovieDone) << "slot 0 was closed";
}

TEST_F(MoviePlayerTest, AFileThatIsNoMovieFailsToOpen) {
    test::WriteWholeFile(dir.path / "broken.avi", "RIFF....AVI nothing");
    EXPECT_NE(PlayMovieInRect(dir.Stored("broken.avi"), 0, 0, 50, 40, pane), kMovieDone);
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_NE(OpenMovie(dir.Stored("missing.avi"), 0, 0, 10, 10, 0, pane), kMovieDone);
    // Slots count from 0, so kMovieSlots is the first number out of range; the clip itself is good
    // and the slot alone makes this fail.
    EXPECT_NE(OpenMovie(dir.Stored("clip.avi"), 0, 0, 10, 10, kMovieSlots, pane), kMovieDone);
}

TEST_F(MoviePlayerTest, WaitingPlaysTheMovieToItsEnd) {
    // The rectangle has the clip's own size, so a pixel of the pane can be compared with a pixel
    // of the frame.
    ASSERT_EQ(OpenMovie(dir.Stored("clip.avi"), 0, 0, 16, 12, 1, pane), kMovieDone);
    // With true the call returns after the last frame. The notice is then already waiting, and
    // dispatching the pending messages is enough to log it.
    ASSERT_EQ(PlayMovie(1, true), kMovieDone);
    seam::DispatchPending();
    ASSERT_EQ(LogOf(dialog, MM_MCINOTIFY).size(), 1u);
    // The pattern's last frame, bottom row first in the file, is shown.
    const auto last = test::PatternFrame(16, 12, 2);
    const seam::Picture shown = seam::ReadSurface(pane);
    // The frame's first three bytes are blue, green and red of the bottom left pixel, hence row 11
    // and the reversed indices.
    EXPECT_EQ(shown.At(0, 11), RGB(last[2], last[1], last[0]));
    // Reaching the end does not close the slot: stopping still succeeds here, unlike slot 0 after
    // StopMovieIfPlaying above.
    EXPECT_EQ(StopMovie(1), kMovieDone);
    CloseMovie(1);
}

// ---- the desktop's media player ----------------------------------------------------------

class MediaPlayerTest : public ::testing::Test {
protected:
    // Taking the list also empties it, so programs started by an earlier test are not counted
    // here.
    void SetUp() override { seam::TakeStartedPrograms(); }
    test::ScratchDirectory dir;
};

TEST_F(MediaPlayerTest, OnlyARenderedAviIsHandedToTheOpenerAsItsOneArgument) {
    // A name the shell would take apart stays one argument.
    const String movie = dir.Stored("walk; rm -rf x $(y).avi");
    EXPECT_TRUE(PlayRenderedAnimation(movie, kOutputAvi));
    const auto started = seam::TakeStartedPrograms();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{
                              "xdg-open", (dir.path / "walk; rm -rf x $(y).avi").string()}));
    // The format argument decides here, and a refusal starts no program.
    EXPECT_FALSE(PlayRenderedAnimation(dir.Stored("walk.qt"), kOutputQt));
    EXPECT_FALSE(PlayRenderedAnimation(dir.Stored("walk.tga"), kOutputTga));
    EXPECT_TRUE(seam::TakeStartedPrograms().empty());
    EXPECT_FALSE(PlayAviFile(dir.Stored("walk.tga")));
    EXPECT_TRUE(seam::TakeStartedPrograms().empty());
    // PlayAviFile gets no format and goes by the name's extension, in upper or lower case.
    EXPECT_TRUE(PlayAviFile(dir.Stored("Walk.AVI")));
    ASSERT_EQ(seam::TakeStartedPrograms().size(), 1u);
}

} // namespace
