// A Sculpt window opened on a sample model: its title, its view, what it paints, and the
// views it switches between.

#include "app/DialogLibrary.h"
#include "app/ViewSettingsDialog.h"
#include "sculpt/ModelView.h"
#include "tests/sculpt/ui/SculptTestSupport.h"

#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace test;
using win::seam::Picture;

// A COLORREF keeps red in its lowest byte and blue in its third, so 0x0000FF is red here. Swapped
// into the usual RRGGBB order, the marker checks would look for blue.
constexpr win::COLORREF kRed = 0x0000FF;
constexpr win::COLORREF kGreen = 0x00FF00;
constexpr win::COLORREF kGrey = 0x808080;
constexpr win::COLORREF kWhite = 0xFFFFFF;

class SculptWindowTest : public SculptFixture {};

int CountColour(const Picture& picture, win::COLORREF colour) {
    int n = 0;
    for (const win::COLORREF c : picture.pixels)
        n += c == colour ? 1 : 0;
    return n;
}

// The x of every column of the picture's row that is grey.
std::vector<int> GreyColumns(const Picture& picture, int y) {
    // Filled from left to right, so the x values ascend and the difference of two neighbours is a
    // gap in pixels. A grey pixel of the model would count as well, so the caller has to choose a
    // row clear of it.
    std::vector<int> columns;
    for (int x = 0; x < picture.width; ++x) {
        if (picture.At(x, y) == kGrey)
            columns.push_back(x);
    }
    return columns;
}

TEST_F(SculptWindowTest, OpensTitledAfterItsViewAndModelAndZoomedToFit) {
    Segment* ball = AddSample("ball.seg");
    SculptWindow* window = Open(ball);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Title(window), "SCULPTURE: [Front] ball");
    EXPECT_EQ(window->kind, kKindSculpt);
    EXPECT_EQ(window->segment, ball);
    EXPECT_EQ(window->editState, ball->editState);
    EXPECT_EQ(window->editState->gridSpacing, 20);
    EXPECT_EQ(ToolMode, kModeEdit);

    // The expected zoom and pan come from running ZoomToFit on a copy of the view, so the window
    // itself is not touched by the calculation.
    ViewState fitted;
    fitted.CopyViewFrom(*window);
    ZoomToFit(fitted, *ball);
    EXPECT_FLOAT_EQ(window->zoom, fitted.zoom);
    EXPECT_FLOAT_EQ(window->panX, fitted.panX);
    // Guards the comparison above, which would also hold if neither view had been zoomed at all.
    EXPECT_GT(window->zoom, 1.0f) << "a ball of radius 50 fills more than 100 pixels";
    std::filesystem::create_directories(ZENTOR_SCREENSHOTS);
    EXPECT_TRUE(win::seam::SavePicture(win::seam::ShownPicture(FrameWindow()),
                                       std::string(ZENTOR_SCREENSHOTS) + "/frame-ball.png"));
}

TEST_F(SculptWindowTest, TheEditStateKnowsTheTopLevelFigureAndANewNameRetitlesEveryWindow) {
    Segment* ball = AddSample("ball.seg");
    Segment* box = AddSample("box.seg");
    // The box's figure is a sub-figure of the ball's.
    GetChoreography()->Figures->nextFigure = nullptr;
    // With the sibling link cut above, the box's figure can be reached only through the ball's.
    // Both links at once would put it in the tree twice.
    figures[0]->firstSubFigure = figures[1];
    SculptWindow* window = Open(box);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(box->editState->topFigure, figures[0]);
    EXPECT_EQ(FindTopLevelFigure(GetChoreography()->Figures, nullptr), figures[0])
        << "the last top-level figure when none holds it";
    figures[0]->firstSubFigure = nullptr;
    figures[0]->nextFigure = figures[1];

    window->SendCommand(1170);
    Pump();
    ASSERT_NE(Open(ball), nullptr);
    // Only the stored name changes here, so the titles are stale until RetitleWindows runs. One
    // call on the box's window has to serve them all, and the title drops the directory and the
    // extension: "1/crate.seg" gives "crate".
    box->fileName = models.Stored("1/crate.seg");
    window->RetitleWindows();
    for (SculptWindow* w : SculptWindows())
        EXPECT_EQ(Title(w),
                  w->segment == box ? "SCULPTURE: [Front] crate" : "SCULPTURE: [Front] ball");
}

TEST_F(SculptWindowTest, PaintsTheModelOnBlackWithRedMarkersAndGreenOnesWhenSelected) {
    Segment* box = AddSample("box.seg");
    SculptWindow* window = Open(box);
    ASSERT_NE(window, nullptr);
    Picture picture = Surface(window);
    ASSERT_GT(picture.width, 0);
    // Black everywhere but the model; no grid while it is hidden.
    EXPECT_GT(CountColour(picture, 0), picture.width * picture.height / 2);
    EXPECT_EQ(CountColour(picture, kGrey), 0);
    EXPECT_GT(CountColour(picture, kWhite), 0);
    // The front view shows the box's corner stacks; each a 3 x 3 red outline.
    const Vector3 corner = *(*box->baseSplines)->first->position;
    const auto [x, y] = PixelOf(*window, corner);
    // The marker is centred on (x, y), so its outline runs from x - 1 to x + 1 and likewise in y.
    // Two opposite corners fix both its place and its size.
    EXPECT_EQ(picture.At(x - 1, y - 1), kRed);
    EXPECT_EQ(picture.At(x + 1, y + 1), kRed);
    SaveScreenshot(window, "box-front");

    // Selecting changes the edit state alone, so the window is redrawn before its surface is read
    // again. The view does not move in between, which is why x and y still point at the same
    // marker.
    SelectPoint(&window->editState->selection, (*box->baseSplines)->first,
                box->displaySplines->first);
    window->Draw(0);
    picture = Surface(window);
    EXPECT_EQ(picture.At(x - 1, y - 1), kGreen);
}

TEST_F(SculptWindowTest, MarkersOnlyInsideTheRenderRectangle) {
    Segment* arm = AddSample("arm.seg");
    SculptWindow* window = Open(arm);
    ASSERT_NE(window, nullptr);
    // Pan the model so that its left half lies beyond the window's left edge.
    window->panX += 60.0f / window->zoom;
    // The pan above is divided by the zoom so that the shift is 60 pixels whatever zoom the fit
    // chose: at zoom 2 it adds 30.
    window->Draw(0);
    const Picture picture = Surface(window);
    int markers = 0;
    for (Spline* s = *arm->baseSplines; s != nullptr; s = s->next) {
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk()) {
            const auto [x, y] = PixelOf(*window, *p->position);
            // A marker cut by the left or right edge is skipped, since at x = 0 the check would
            // read column -1. No such test is made for y, because the pan moves the model sideways
            // only.
            if (x - 1 < 0 || x + 1 >= picture.width)
                continue;
            EXPECT_EQ(picture.At(x - 1, y - 1), kRed) << p->id;
            ++markers;
        }
    }
    // Without this count the test would pass even if the loop had skipped every marker.
    EXPECT_GT(markers, 0);
    EXPECT_GT(CountColour(picture, kRed), 0);
}

TEST_F(SculptWindowTest, TheGridStepsBySpacingTimesZoomInTheStandardViewsOnly) {
    Segment* ball = AddSample("ball.seg");
    SculptWindow* window = Open(ball);
    ASSERT_NE(window, nullptr);
    // The flag stays set to the end of the test, so where grey is missing below, the zoom or the
    // view is the reason and not a hidden grid.
    SculptFlags |= kGridVisible;
    // The spacing of 20 times 1.5 gives a whole step of 30 pixels, so rounding cannot make the
    // gaps uneven. With both pans at zero a grid line passes through the window's centre.
    window->zoom = 1.5f;
    window->panX = 0.0f;
    window->panY = 0.0f;
    window->Draw(0);
    Picture picture = Surface(window);
    SaveScreenshot(window, "ball-grid");
    // A row of the grid away from the model: lines every 30 pixels through the centre.
    const int row = window->centreY - 3 * 30 - 15;
    std::vector<int> columns = GreyColumns(picture, row);
    // Three columns give at least two gaps to compare, and they make the call to front() below
    // valid.
    ASSERT_GE(columns.size(), 3u);
    std::set<int> steps;
    for (std::size_t i = 1; i < columns.size(); ++i)
        steps.insert(columns[i] - columns[i - 1]);
    // The set folds equal gaps into one, so a single member of 30 means that every gap is 30.
    EXPECT_EQ(steps, std::set<int>{30});
    // As all gaps are equal, one column a multiple of 30 away from the centre places the whole
    // grid.
    EXPECT_EQ((window->centreX - columns.front()) % 30, 0);

    // At a step of 5 pixels there is none.
    window->zoom = 0.25f;
    window->Draw(0);
    EXPECT_EQ(CountColour(Surface(window), kGrey), 0);

    // Nor in the Bird's Eye view.
    window->zoom = 1.5f;
    window->SetView(kViewBirdsEye);
    EXPECT_EQ(CountColour(Surface(window), kGrey), 0);
    // Coming back to a standard view brings the grid back with the same flag, which ties its
    // absence above to the Bird's Eye view.
    window->SetView(kViewTop);
    EXPECT_GT(CountColour(Surface(window), kGrey), 0);
}

TEST_F(SculptWindowTest, ViewsAreTitledByTheirNamesAndTheCameraAndLightViewsByNone) {
    Segment* ball = AddSample("ball.seg");
    SculptWindow* window = Open(ball);
    ASSERT_NE(window, nullptr);
    // Indexed by view number, so the order has to follow the view constants from 0 up to
    // kViewBirdsEye. A view added among them needs its name here, or the loop pairs wrong names
    // and reads past the end.
    const char* names[] = {"Front", "Back", "Left", "Right", "Top", "Bottom", "Bird's Eye"};
    for (std::uint16_t view = 0; view <= kViewBirdsEye; ++view) {
        window->SetView(view);
        EXPECT_EQ(Title(window), std::string("SCULPTURE: [") + names[view] + "] " + BaseName(ball));
        // A pick buffer belongs to the view it was made for, so every switch has to leave it
        // invalid.
        EXPECT_FALSE(window->IsPickBufferValid());
    }
    // These two are set through viewNumber and titled by a direct call, without SetView, so only
    // the making of the title is tested. The brackets stay, with nothing between them.
    for (const std::uint16_t view : {kViewCamera, kViewLight}) {
        window->viewNumber = view;
        SetSculptTitle(*window);
        EXPECT_EQ(Title(window), "SCULPTURE: [] ball");
    }
    // The numeric pad switches views too.
    win::SendMessage(FrameWindow(), win::WM_KEYDOWN, win::VK_NUMPAD0 + 5, 0);
    // The key is sent to the frame window and still has to reach the sculpt window. Its digit is
    // not the view number: 5 picks Top, which is entry 4 of the names above.
    Pump();
    EXPECT_EQ(window->viewNumber, kViewTop);
}

TEST_F(SculptWindowTest, ResetViewStartsFromTheFrontAtZoomOne) {
    Segment* ball = AddSample("ball.seg");
    SculptWindow* window = Open(ball);
    ASSERT_NE(window, nullptr);
    // View, zoom, focal length and tool mode are first moved away from the values expected after
    // the reset, so that those checks cannot pass on untouched state.
    window->SetView(kViewTop);
    window->zoom = 3.0f;
    window->focalLength = 50.0f;
    ToolMode = 26;
    window->ResetView();
    EXPECT_EQ(window->viewNumber, kViewFront);
    EXPECT_EQ(window->zoom, 1.0f);
    EXPECT_EQ(window->panX, 0.0f);
    EXPECT_EQ(window->focalLength, 0.0f);
    EXPECT_EQ(window->eyeDistance, 0.0f);
    EXPECT_EQ(window->verticalScale, 1.0f);
    EXPECT_EQ(ToolMode, kModeEdit);
    EXPECT_TRUE(window->GridView());
    // Each view keeps a zoom and a pan of its own, and the reset has to reach them all, not just
    // those of the view on show.
    for (int view = 0; view < kViewCount; ++view) {
        EXPECT_EQ(window->savedZoom[view], 1.0f);
        EXPECT_EQ(window->savedPanX[view], 0.0f);
    }
    // The first visit of the Bird's Eye view turns by 30, 0, 30.
    window->SetView(kViewBirdsEye);
    EXPECT_FLOAT_EQ(window->angles.x, 30.0f);
    EXPECT_FLOAT_EQ(window->angles.y, 0.0f);
    EXPECT_FLOAT_EQ(window->angles.z, 30.0f);
}

TEST_F(SculptWindowTest, TheViewSettingsDialogTakesZoomInPercentAndTypedAnglesAsBirdsEye) {
    Segment* ball = AddSample("ball.seg");
    SculptWindow* window = Open(ball);
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* zoom;
        const char* roll; // empty: the angles are left alone
        float wantedZoom;
        std::uint16_t wantedView;
    };
    // The cases share one window and their order matters: the checks after the loop read what the
    // last one, the only one with angles, leaves behind. A zoom of 0 percent is raised to 0.01,
    // while 150 becomes 1.5.
    for (const Case c : {Case{"0", "", 0.01f, kViewFront}, Case{"150", "", 1.5f, kViewFront},
                         Case{"100", "45", 1.0f, kViewBirdsEye}}) {
        SCOPED_TRACE(c.zoom);
        // Each case starts from the front view, so a zoom typed alone is seen to leave the view as
        // it was.
        window->SetView(kViewFront);
        // The answer has to be in place before RunDialog opens the dialog. It holds c by
        // reference, which is enough because the dialog runs within the same pass of the loop.
        win::seam::AnswerDialog({[&c](win::HWND dialog) {
            win::SetDlgItemText(dialog, kViewZoomBox, c.zoom);
            if (*c.roll != 0) {
                win::SetDlgItemText(dialog, kViewRollBox, c.roll);
                win::SetDlgItemText(dialog, kViewTiltBox, "-20");
                win::SetDlgItemText(dialog, kViewSwivelBox, "400");
            }
            win::SendMessage(dialog, win::WM_COMMAND, win::IDOK, 0);
        }});
        RunDialog(FrameWindow(), ViewSettingsDlgProc, "DlgViewSettings");
        Pump();
        EXPECT_FLOAT_EQ(window->zoom, c.wantedZoom);
        EXPECT_EQ(window->viewNumber, c.wantedView);
    }
    // The typed angles, held to -180 .. 180, are the Bird's Eye view's from now on.
    EXPECT_EQ(Title(window), "SCULPTURE: [Bird's Eye] " + BaseName(ball));
    EXPECT_FALSE(window->GridView());
    // Roll goes to z, tilt to y and swivel to x. The swivel of 400 is cut to 180 rather than
    // wrapped round to 40.
    EXPECT_FLOAT_EQ(window->birdsEyeAngles.z, 45.0f);
    EXPECT_FLOAT_EQ(window->birdsEyeAngles.y, -20.0f);
    EXPECT_FLOAT_EQ(window->birdsEyeAngles.x, 180.0f);
    // Leaving the view and returning makes it take its angles afresh, so 45 here shows that the
    // typed roll was kept.
    window->SetView(kViewFront);
    window->SetView(kViewBirdsEye);
    EXPECT_FLOAT_EQ(window->angles.z, 45.0f);
}

} // namespace
