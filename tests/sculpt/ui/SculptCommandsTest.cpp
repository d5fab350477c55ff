// The Sculpt window used as a user would: clicks and drags of points, the menu's Undo,
// Save, New Window, Close and Quad View, the scene's commands passed to the direction window,
// help mode and the flattened model's refusals.

#include "choreography/ui/DirectionWindow.h"
#include "sculpt/ModelView.h"
#include "sculpt/PointDrag.h"
#include "tests/sculpt/ui/SculptTestSupport.h"

#include "platform/HelpViewer.h"
#include "platform/Keyboard.h"
#include "platform/Menu.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace test;
namespace seam = win::seam;

// Positions of the menu's popups.
constexpr int kFileMenu = 0;
constexpr int kEditMenu = 1;
constexpr int kSegmentMenu = 2;
constexpr int kWindowMenu = 3;

class SculptCommandsTest : public SculptFixture {
protected:
    void SetUp() override {
        SculptFixture::SetUp();
        box = AddSample("box.seg");
        window = Open(box);
        ASSERT_NE(window, nullptr);
        SculptFlags = kAllAxisLimits;
    }

    // The box's corner at the top right front, and where it shows.
    ControlPoint* Corner() const { return (*box->baseSplines)->first->next; }
    std::pair<int, int> CornerPixel() const { return PixelOf(*window, *Corner()->position); }

    bool Choose(int popup, win::UINT command) {
        const bool chosen = seam::ChooseMenuItem(FrameWindow(), popup, command);
        Pump();
        return chosen;
    }

    Segment* box = nullptr;
    SculptWindow* window = nullptr;
};

TEST_F(SculptCommandsTest, AClickSelectsTheNearestPointAndADragMovesItByTheMotionOverTheZoom) {
    const Vector3 start = *Corner()->position;
    const auto [x, y] = CornerPixel();
    // A little off the corner: the nearest point counts, at any distance.
    seam::PressButton(window->window, x - 4, y + 3);
    Pump();
    EXPECT_EQ(window->editState->currentPoint, Corner());
    EXPECT_TRUE(window->editState->selection.Contains(Corner()));
    EXPECT_EQ(window->editState->selection.Count(), 1u);
    seam::MoveMouse(window->window, x + 26, y + 18);
    Pump();
    seam::ReleaseButton(window->window, x + 26, y + 18);
    Pump();
    // Front view: right is +x, down is -y.
    const Vector3 moved = *Corner()->position;
    EXPECT_NEAR(moved.x - start.x, 30.0f / window->zoom, 1e-3f);
    EXPECT_NEAR(moved.y - start.y, -15.0f / window->zoom, 1e-3f);
    EXPECT_EQ(moved.z, start.z);
    // The stack under it moved along, in the display copy too.
    EXPECT_EQ(Corner()->attachedBelow->position->x, moved.x);
    EXPECT_EQ(box->displaySplines->first->next->position->x, moved.x);
    EXPECT_NE(box->dirty & kDirtyModel, 0u);
    SaveScreenshot(window, "box-corner-dragged");

    // Edit > Undo puts it back.
    ASSERT_TRUE(Choose(kEditMenu, 1110));
    EXPECT_EQ(Corner()->position->x, start.x);
    EXPECT_EQ(Corner()->position->y, start.y);
    EXPECT_EQ(box->displaySplines->first->next->position->x, start.x);
}

TEST_F(SculptCommandsTest, UndoPutsThePointBackInEveryWindowOfTheSegment) {
    // The drag and the Undo in the new window; the first one shows the same segment.
    ASSERT_TRUE(Choose(kWindowMenu, 1170));
    auto* active = dynamic_cast<SculptWindow*>(ActiveWindowObject());
    ASSERT_NE(active, nullptr);
    ASSERT_NE(active, window);
    const auto [x, y] = PixelOf(*active, *Corner()->position);
    seam::PressButton(active->window, x, y);
    seam::MoveMouse(active->window, x + 30, y + 20);
    seam::ReleaseButton(active->window, x + 30, y + 20);
    Pump();
    const seam::Picture dragged = Surface(window);
    ASSERT_TRUE(Choose(kEditMenu, 1110));
    const seam::Picture undone = Surface(window);
    EXPECT_NE(undone.pixels, dragged.pixels);
    // What a fresh drawing of the model as it is now shows.
    window->Draw(0);
    EXPECT_EQ(Surface(window).pixels, undone.pixels);
}

TEST_F(SculptCommandsTest, AReleaseTakenByARedrawStillEndsTheDrag) {
    // A real selection: the drag redraws the windows, and the redraw looks into the queue.
    SelectPoint(&window->editState->selection, (*box->baseSplines)->first,
                box->displaySplines->first);
    const auto [x, y] = CornerPixel();
    seam::PressButton(window->window, x, y);
    seam::MoveMouse(window->window, x + 20, y);
    seam::ReleaseButton(window->window, x + 20, y);
    Pump();
    const float after = (*box->baseSplines)->first->position->x;
    EXPECT_EQ(MouseKeyState & 0x30, 0) << "neither the drag nor the button is held";
    EXPECT_EQ(win::GetCapture(), nullptr);
    seam::MoveMouse(window->window, x + 60, y);
    Pump();
    EXPECT_EQ((*box->baseSplines)->first->position->x, after);
}

TEST_F(SculptCommandsTest, SaveWritesAModelThatReadsBackEqual) {
    const auto [x, y] = CornerPixel();
    seam::PressButton(window->window, x, y);
    seam::MoveMouse(window->window, x + 10, y - 10);
    seam::ReleaseButton(window->window, x + 10, y - 10);
    Pump();
    ASSERT_NE(box->dirty & kDirtyModel, 0u);
    ASSERT_TRUE(Choose(kSegmentMenu, 1148));
    EXPECT_EQ(box->dirty & kDirtyModel, 0u);
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());

    Segment copy;
    copy.fileName = box->fileName;
    ASSERT_TRUE(LoadSegment(&copy));
    Spline* read = *copy.baseSplines;
    for (Spline* s = *box->baseSplines; s != nullptr; s = s->next, read = read->next) {
        ASSERT_NE(read, nullptr);
        ControlPoint* q = read->first;
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk(), q = q->NextInWalk()) {
            ASSERT_NE(q, nullptr);
            EXPECT_EQ(p->id, q->id);
            EXPECT_NEAR(p->position->x, q->position->x, 1e-3f);
            EXPECT_NEAR(p->position->y, q->position->y, 1e-3f);
            EXPECT_NEAR(p->position->z, q->position->z, 1e-3f);
            EXPECT_EQ(p->attachedTo != nullptr, q->attachedTo != nullptr);
        }
        EXPECT_EQ(q, nullptr);
    }
    EXPECT_EQ(read, nullptr);
}

TEST_F(SculptCommandsTest, AFailedSaveSaysSoAndKeepsTheModelChanged) {
    box->dirty |= kDirtyModel;
    // A file stands where the model's directory would be.
    box->fileName = models.Stored("0/box.seg/box.seg");
    seam::TakeShownMessageBoxes();
    ASSERT_TRUE(Choose(kSegmentMenu, 1148));
    const auto boxes = seam::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Create Directory Error");
    EXPECT_EQ(boxes[1].text, "Trouble Saving Segment");
    EXPECT_NE(box->dirty & kDirtyModel, 0u);
}

TEST_F(SculptCommandsTest, NewWindowAndCloseWorkOnTheSameSegment) {
    ASSERT_TRUE(Choose(kWindowMenu, 1170));
    std::vector<SculptWindow*> windows = SculptWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]->segment, windows[1]->segment);
    EXPECT_EQ(windows[0]->editState, windows[1]->editState);
    SculptWindow* active = dynamic_cast<SculptWindow*>(ActiveWindowObject());
    ASSERT_NE(active, nullptr);
    ASSERT_TRUE(Choose(kWindowMenu, 1172));
    windows = SculptWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_NE(windows[0], active);
    // The edit state belongs to the segment and outlives the windows.
    EXPECT_NE(box->editState, nullptr);
}

TEST_F(SculptCommandsTest, QuadViewLeavesFourWindowsInRightBirdsEyeFrontAndTop) {
    // Another segment's window and a direction window: the first closes, the second stays,
    // minimized.
    win::SendMessage(FrameWindow(), win::WM_COMMAND, 1998, 0);
    Pump();
    ASSERT_NE(FindDirectionWindow(), nullptr);
    // The new scene has none of the old one's figures.
    box = AddSample("box.seg");
    Segment* ball = AddSample("ball.seg");
    ASSERT_NE(Open(ball), nullptr);
    window = Open(box);
    ASSERT_NE(window, nullptr);
    seam::TypeKey('4', seam::kControl | seam::kShift);
    Pump();
    const std::vector<SculptWindow*> windows = SculptWindows();
    ASSERT_EQ(windows.size(), 4u);
    const std::uint16_t views[] = {kViewRight, kViewBirdsEye, kViewFront, kViewTop};
    const char* names[] = {"Right", "Bird's Eye", "Front", "Top"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(windows[i]->segment, box);
        EXPECT_EQ(windows[i]->viewNumber, views[i]);
        EXPECT_EQ(Title(windows[i]), std::string("SCULPTURE: [") + names[i] + "] " + BaseName(box));
        EXPECT_EQ(windows[i]->sizeFlags & 0x1, 0) << "drawing again";
        // Each zoomed to fit its own view.
        ViewState fitted;
        fitted.CopyViewFrom(*windows[i]);
        ZoomToFit(fitted, *box);
        EXPECT_FLOAT_EQ(windows[i]->zoom, fitted.zoom);
        SaveScreenshot(windows[i], std::string("box-quad-") + std::to_string(i));
    }
    EXPECT_EQ(windows[1]->GridView(), false);
    DirectionWindow* direction = FindDirectionWindow();
    ASSERT_NE(direction, nullptr);
    EXPECT_TRUE(win::IsIconic(direction->window));
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
}

TEST_F(SculptCommandsTest, TheScenesCommandsGoToTheDirectionWindow) {
    // Without a direction window New makes one, and the document windows go.
    ASSERT_TRUE(Choose(kFileMenu, 1998));
    ASSERT_NE(FindDirectionWindow(), nullptr);
    EXPECT_TRUE(SculptWindows().empty());
    EXPECT_EQ(GetChoreography()->Figures, nullptr) << "the new scene has no figures";

    box = AddSample("box.seg");
    window = Open(box);
    ASSERT_NE(window, nullptr);
    seam::TakeShownMessageBoxes();
    ASSERT_TRUE(Choose(kFileMenu, 1994));
    const auto boxes = seam::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Trouble Saving Choreography");
    ASSERT_TRUE(Choose(kWindowMenu, 1988));
    EXPECT_TRUE(SculptWindows().empty());
}

TEST_F(SculptCommandsTest, InHelpModeACommandShowsItsHelpInstead) {
    box->editState->undoKind = kUndoMove;
    seam::TypeKey(win::VK_F1, seam::kShift);
    Pump();
    ASSERT_EQ(ToolMode, kToolModeHelp);
    seam::TakeShownMessageBoxes();
    ASSERT_TRUE(Choose(kEditMenu, 1110));
    EXPECT_EQ(seam::ShownHelpPage(), "1110.html");
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    EXPECT_EQ(box->editState->undoKind, kUndoMove) << "nothing was undone";
    EXPECT_NE(ToolMode, kToolModeHelp);
}

TEST_F(SculptCommandsTest, AFlattenedModelRefusesUndoAndEditClicks) {
    box->editState->editFlags |= FLATTEN_MODE;
    box->editState->undoKind = kUndoMove;
    seam::TakeShownMessageBoxes();
    seam::TypeKey('Z', seam::kControl);
    Pump();
    const auto boxes = seam::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot Perform Operation\n\nWhile Flattened.");
    EXPECT_EQ(box->editState->undoKind, kUndoMove);
    EXPECT_EQ(ToolMode, kModeEdit);
    const auto [x, y] = CornerPixel();
    seam::Click(window->window, x, y);
    Pump();
    EXPECT_EQ(box->editState->currentPoint, nullptr);
    // Drawn rolled out, and the base splines as they were.
    window->Draw(0);
    EXPECT_NE(box->editState->editFlags & DISPLAY_FLATTENED, 0u);
    SaveScreenshot(window, "box-flattened");
}

TEST_F(SculptCommandsTest, TheStatusLineTellsTheMode) {
    String help;
    window->GetModeHelp(&help);
    EXPECT_STREQ(help.CStr(), "Edit Mode.");
    ToolMode = 21;
    window->GetModeHelp(&help);
    EXPECT_STREQ(help.CStr(), " ");
    ToolMode = 26;
    window->GetModeHelp(&help);
    EXPECT_STREQ(
        help.CStr(),
        "L-Click and drag to Zoom, R-Click and drag for area, Ctrl+L-Click to zoom Template.");
    ToolMode = kModeEdit;
}

} // namespace
