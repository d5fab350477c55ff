// The Sculpt window's mouse modes under the user's presses, moves and releases, injected
// through the window system's queue.

#include "sculpt/ModelView.h"
#include "sculpt/PasteBuffer.h"
#include "sculpt/PointSelection.h"
#include "sculpt/SplineList.h"
#include "tests/sculpt/EditTestSupport.h"
#include "tests/sculpt/ui/SculptTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace test;
namespace seam = win::seam;

class SculptMouseTest : public SculptToolsFixture {
protected:
    std::pair<int, int> PixelOfPoint(std::int32_t id) const {
        return PixelOf(*window, *Point(id)->position);
    }

    void Press(int x, int y, seam::Button button = seam::Button::Left, unsigned modifiers = 0) {
        seam::PressButton(window->window, x, y, button, modifiers);
        Pump();
    }
    void Move(int x, int y, unsigned modifiers = 0) {
        seam::MoveMouse(window->window, x, y, modifiers);
        Pump();
    }
    void Release(int x, int y, seam::Button button = seam::Button::Left, unsigned modifiers = 0) {
        seam::ReleaseButton(window->window, x, y, button, modifiers);
        Pump();
    }
    void Drag(int x0, int y0, int x1, int y1) {
        Press(x0, y0);
        Move(x1, y1);
        Release(x1, y1);
    }

    int Splines() const {
        int n = 0;
        for (const Spline* s = *box->baseSplines; s != nullptr; s = s->next)
            ++n;
        return n;
    }
    const Spline* LastSpline() const {
        const Spline* s = *box->baseSplines;
        while (s != nullptr && s->next != nullptr)
            s = s->next;
        return s;
    }
};

// ---- adding points ------------------------------------------------------------------

TEST_F(SculptMouseTest, ATemporaryAddNearAPointContinuesItsSplineAndFartherStartsOne) {
    // The Bird's Eye view shows every corner of the box apart.
    window->SetView(kViewBirdsEye);
    window->ZoomToFit();
    window->Draw(0);
    const auto [x, y] = PixelOfPoint(2);
    ClickTool(kAddTool);
    ASSERT_EQ(ToolMode, kModeTemporaryAdd);
    Press(x + 3, y + 2);
    Release(x + 3, y + 2);
    EXPECT_EQ(ToolMode, kModeEdit) << "one press, then the edit mode again";
    EXPECT_EQ(Splines(), 8);
    EXPECT_EQ(CountPoints(*box->baseSplines), 21);
    EXPECT_NE(box->dirty & kDirtyModel, 0u);
    // The new point is the neighbour of a member of the corner's stack.
    ControlPoint* added = box->editState->currentPoint;
    ASSERT_NE(added, nullptr);
    bool beside = false;
    for (ControlPoint* m = StackTop(Point(2)); m != nullptr; m = m->attachedBelow)
        beside = beside || m->next == added || m->prev == added;
    EXPECT_TRUE(beside);

    // 40 pixels off the nearest point, a new spline at that point's view depth.
    const float depth = ViewDepth(*window, *Point(2)->position);
    ClickTool(kAddTool);
    Press(x + 40, y);
    Release(x + 40, y);
    ASSERT_EQ(Splines(), 9);
    const ControlPoint* first = LastSpline()->first;
    EXPECT_NEAR(ViewDepth(*window, *first->position), depth, 1e-3f);
    const auto [fx, fy] = PixelOf(*window, *first->position);
    EXPECT_NEAR(fx, x + 40, 1);
    EXPECT_NEAR(fy, y, 1);
    ExpectSameShape(*box->baseSplines, box->displaySplines);
    SaveScreenshot(window, "box-points-added");
}

TEST_F(SculptMouseTest, APermanentAddPlacesConsecutivePointsAndDragsTheLastOnlyAfterAPress) {
    ClickTool(kAddTool, Click::kRight);
    ASSERT_EQ(ToolMode, kModePermanentAdd);
    EXPECT_NE(window->flags & kViewWaitingForPress, 0u);
    const int cx = window->centreX;
    const int cy = window->centreY;
    // Before the first press the mouse moves nothing.
    Move(cx + 10, cy + 10);
    EXPECT_EQ(Splines(), 8);

    Press(cx + 100, cy - 100);
    Release(cx + 100, cy - 100);
    EXPECT_EQ(ToolMode, kModePermanentAdd) << "the mode lasts";
    EXPECT_EQ(window->flags & kViewWaitingForPress, 0u);
    ASSERT_EQ(Splines(), 9);
    // Without a button the last point follows the mouse now.
    Move(cx + 120, cy - 80);
    const ControlPoint* last = box->editState->currentPoint;
    ASSERT_NE(last, nullptr);
    const auto [lx, ly] = PixelOf(*window, *last->position);
    EXPECT_NEAR(lx, cx + 120, 1);
    EXPECT_NEAR(ly, cy - 80, 1);

    Press(cx + 150, cy - 60);
    Release(cx + 150, cy - 60);
    EXPECT_EQ(Splines(), 9) << "the same spline goes on";
    EXPECT_EQ(Walk(LastSpline()->first).size(), 3u);
    const auto [px, py] = PixelOf(*window, *box->editState->currentPoint->position);
    EXPECT_NEAR(px, cx + 150, 1);
    EXPECT_NEAR(py, cy - 60, 1);
    ExpectSameShape(*box->baseSplines, box->displaySplines);
}

// ---- bias drags ---------------------------------------------------------------------

TEST_F(SculptMouseTest, AMagnitudeDragStopsAtItsFloorAndTurnsBackAtOnce) {
    const auto [x, y] = PixelOfPoint(2);
    seam::Click(window->window, x, y);
    Pump();
    ControlPoint* point = box->editState->currentPoint;
    ASSERT_NE(point, nullptr);
    const bool after = (box->editState->editFlags & SPAN_AFTER) != 0;
    const auto magnitude = [point, after] {
        return after ? point->magnitudeIn : point->magnitudeOut;
    };
    ClickTool(kMagnitudeTool);
    ASSERT_EQ(ToolMode, kModeMagnitude);
    Press(200, 100);
    Move(220, 100);
    EXPECT_FLOAT_EQ(magnitude(), 1.2f);
    EXPECT_EQ(FieldText(kMagnitudeField), "120.00");
    Move(20, 100);
    EXPECT_FLOAT_EQ(magnitude(), 0.05f);
    Move(10, 100);
    EXPECT_FLOAT_EQ(magnitude(), 0.05f);
    // Back from the floor: the value rises with the first pixel.
    Move(20, 100);
    EXPECT_FLOAT_EQ(magnitude(), 0.15f);
    Release(20, 100);
    EXPECT_EQ(ToolMode, kModeEdit);
    EXPECT_NE(box->dirty & kDirtyModel, 0u);
}

TEST_F(SculptMouseTest, AnAlphaDragIsHeldAt180) {
    Select(2);
    MakeCurrent(2);
    box->editState->editFlags |= SPAN_AFTER;
    ClickTool(kAlphaTool);
    Press(10, 100);
    Move(300, 100);
    EXPECT_FLOAT_EQ(Point(2)->alphaIn, 180.0f);
    Move(290, 100);
    EXPECT_FLOAT_EQ(Point(2)->alphaIn, 170.0f);
    Release(290, 100);
}

// ---- groups -------------------------------------------------------------------------

TEST_F(SculptMouseTest, TheGroupRectangleSelectsThePointsInside) {
    const auto [x, y] = PixelOfPoint(2);
    ClickTool(kGroupTool);
    ASSERT_EQ(ToolMode, kModeGroupRect);
    const int cx = window->centreX;
    const int cy = window->centreY;
    Press(cx - 20, cy - 20);
    Move(cx + 20, cy + 20);
    SaveScreenshot(window, "box-group-rectangle");
    EXPECT_EQ(Surface(window).At(cx, cy - 20), 0x0000FFu) << "the rectangle shows in red";
    Release(cx + 20, cy + 20);
    EditContext context = window->Context();
    DeselectAll(context);
    ClickTool(kGroupTool);
    Drag(x - 5, y - 5, x + 5, y + 5);
    EXPECT_EQ(ToolMode, kModeEdit);
    EXPECT_TRUE(box->editState->selection.Contains(Point(2)));
    EXPECT_FALSE(box->editState->selection.Contains(Point(1)));
    // The red rectangle is gone again.
    EXPECT_NE(Surface(window).At(cx, cy - 20), 0x0000FFu);
}

TEST_F(SculptMouseTest, AnOutlineClosesThreePixelsFromItsFirstVertexAndNotFour) {
    const auto [x, y] = PixelOfPoint(2);
    for (const int distance : {4, 3}) {
        SCOPED_TRACE(distance);
        ClickTool(kGroupTool, Click::kRight);
        ASSERT_EQ(ToolMode, kModeGroupOutline);
        const std::pair<int, int> corners[] = {
            {x - 20, y - 20}, {x + 20, y - 20}, {x + 20, y + 20}, {x - 20, y + 20}};
        for (const auto& [vx, vy] : corners) {
            Move(vx, vy);
            Press(vx, vy);
            Release(vx, vy);
        }
        Move(x - 20 + distance, y - 20);
        if (distance == 3)
            SaveScreenshot(window, "box-group-outline");
        Press(x - 20 + distance, y - 20);
        Release(x - 20 + distance, y - 20);
        if (distance == 4) {
            EXPECT_EQ(ToolMode, kModeGroupOutline) << "still open";
            EXPECT_TRUE(box->editState->selection.Empty());
            continue;
        }
        EXPECT_EQ(ToolMode, kModeEdit);
        EXPECT_TRUE(box->editState->selection.Contains(Point(2)));
        EXPECT_FALSE(box->editState->selection.Contains(Point(1)));
    }
}

// ---- transforms and placements ------------------------------------------------------

TEST_F(SculptMouseTest, ThePivotFollowsTheMouseAndKeepsALockedAxis) {
    window->SetView(kViewTop);
    SculptFlags &= ~kMoveZ;
    ClickTool(kPivotTool);
    ASSERT_EQ(ToolMode, kModePivot);
    const int cx = window->centreX;
    const int cy = window->centreY;
    Drag(cx, cy, cx + 30, cy + 40);
    EXPECT_NEAR(box->pivot->x, 30.0f / window->zoom, 1e-3f);
    EXPECT_EQ(box->pivot->z, 0.0f) << "locked";
    EXPECT_NEAR(box->pivot->y, 0.0f, 1e-5f);
    EXPECT_EQ(ToolMode, kModeEdit);
}

TEST_F(SculptMouseTest, ScalingThroughNothingStopsAtAHundredth) {
    Select(2);
    ClickTool(kScaleTool);
    ASSERT_EQ(ToolMode, kModeScale);
    Press(200, 100);
    Move(150, 100);
    EXPECT_FLOAT_EQ(Point(2)->position->x, 20.0f);
    EXPECT_EQ(FieldText(kScaleFieldX), "50.00");
    Move(100, 100);
    EXPECT_NEAR(Point(2)->position->x, 0.4f, 1e-5f);
    Release(100, 100);
    EXPECT_NEAR(Point(2)->position->y, 0.4f, 1e-5f);
    EXPECT_EQ(FieldText(kScaleFieldX), "100.00");
    EXPECT_NE(box->dirty & kDirtyModel, 0u);
}

TEST_F(SculptMouseTest, RotationTurnsAboutYThenWithShiftAboutZFromTheAngleReached) {
    Select(2);
    ClickTool(kRotateTool);
    ASSERT_EQ(ToolMode, kModeRotate);
    Press(100, 100);
    Move(280, 100);
    // 90 degrees about Y: y stays, x and z trade places.
    EXPECT_NEAR(Point(2)->position->y, 40.0f, 1e-3f);
    EXPECT_NEAR(std::abs(Point(2)->position->x), 40.0f, 1e-3f);
    EXPECT_EQ(FieldText(kRotateFieldX + 1), "90.00");
    const Vector3 turned = *Point(2)->position;
    seam::PressKey(win::VK_SHIFT);
    Pump();
    Move(280, 100, seam::kShift);
    EXPECT_NEAR(Point(2)->position->x, turned.x, 1e-3f) << "no jump when the axis changes";
    EXPECT_NEAR(Point(2)->position->y, turned.y, 1e-3f);
    Move(370, 100, seam::kShift);
    EXPECT_EQ(FieldText(kRotateFieldX + 1), "90.00") << "the angle reached about Y stays";
    EXPECT_EQ(FieldText(kRotateFieldX + 2), "45.00");
    EXPECT_GT(std::abs(Point(2)->position->y - 40.0f), 1.0f) << "about Z now";
    seam::ReleaseKey(win::VK_SHIFT);
    Release(370, 100);
    EXPECT_EQ(ToolMode, kModeEdit);
}

TEST_F(SculptMouseTest, ExtrudingAddsACopyThatFollowsTheMouse) {
    for (const std::int32_t id : {1, 2, 3})
        Select(id);
    ClickTool(kExtrudeTool);
    ASSERT_EQ(ToolMode, kModeExtrude);
    Press(200, 100);
    Move(230, 100);
    Release(230, 100);
    EXPECT_EQ(ToolMode, kModeEdit);
    EXPECT_GT(CountPoints(*box->baseSplines), 20);
    EXPECT_NE(box->dirty & kDirtyModel, 0u);
    // The copies are the selection, their current point where the mouse let go.
    const ControlPoint* current = box->editState->currentPoint;
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(box->editState->selection.Contains(current));
    EXPECT_EQ(FindControlPoint(*box->baseSplines, current->id), current);
    EXPECT_GT(current->id, 18) << "a copy";
    const auto [x, y] = PixelOf(*window, *current->position);
    EXPECT_NEAR(x, 230, 1);
    EXPECT_NEAR(y, 100, 1);
    ExpectSameShape(*box->baseSplines, box->displaySplines);
}

TEST_F(SculptMouseTest, APasteLandsAtTheMouse) {
    Select(2);
    Select(3);
    window->SendCommand(1114);
    window->SendCommand(1116);
    ASSERT_EQ(ToolMode, kModePaste);
    const int cx = window->centreX;
    const int cy = window->centreY;
    Press(cx + 50, cy);
    Release(cx + 50, cy);
    EXPECT_EQ(ToolMode, kModeEdit);
    EXPECT_EQ(CountPoints(*box->baseSplines), 22);
    const Spline* pasted = LastSpline();
    // The copy keeps its shape: point 2 was 40 to the right of the pivot.
    EXPECT_NEAR(pasted->first->position->x, 50.0f / window->zoom + 40.0f, 1e-3f);
    EXPECT_NE(box->dirty & kDirtyModel, 0u);
}

TEST_F(SculptMouseTest, TheCentreOfGravityBecomesTheOrigin) {
    ClickTool(kPivotTool, Click::kRight);
    ASSERT_EQ(ToolMode, kModeCentreOfGravity);
    const auto [x, y] = PixelOfPoint(2);
    Press(x, y);
    Release(x, y);
    EXPECT_EQ(ToolMode, kModeEdit);
    EXPECT_NEAR(Point(2)->position->x, 0.0f, 1.0f / window->zoom);
    EXPECT_NEAR(Point(2)->position->y, 0.0f, 1.0f / window->zoom);
    EXPECT_NEAR(Point(1)->position->x, -80.0f, 1.0f / window->zoom);
    EXPECT_NE(box->dirty & kDirtyModel, 0u);
}

// ---- the view -----------------------------------------------------------------------

TEST_F(SculptMouseTest, ZoomStopsAtItsFloorAndRisesAtOnceFromThere) {
    ClickTool(kZoomTool);
    ASSERT_EQ(ToolMode, kModeZoom);
    window->zoom = 1.0f;
    const float start = window->zoom;
    Press(300, 100);
    Move(310, 100);
    EXPECT_FLOAT_EQ(window->zoom, start + 0.1f);
    Move(0, 100);
    EXPECT_FLOAT_EQ(window->zoom, 0.01f);
    Move(10, 100);
    EXPECT_FLOAT_EQ(window->zoom, 0.11f);
    Release(10, 100);
    EXPECT_EQ(ToolMode, kModeEdit);
}

TEST_F(SculptMouseTest, AZoomBoxFillsTheViewAndOneOfNoSizeKeepsTheZoom) {
    const float start = window->zoom;
    ClickTool(kZoomTool);
    Press(100, 100, seam::Button::Right);
    Release(100, 100, seam::Button::Right);
    EXPECT_FLOAT_EQ(window->zoom, start);
    EXPECT_EQ(ToolMode, kModeEdit);

    ClickTool(kZoomTool);
    Press(100, 100, seam::Button::Right);
    Move(150, 125);
    SaveScreenshot(window, "box-zoom-box");
    Release(150, 125, seam::Button::Right);
    EXPECT_GT(window->zoom, start * 2.0f);
}

TEST_F(SculptMouseTest, APreviewClickRendersTheWindowAndReturnsToEdit) {
    ClickTool(kPreviewTool);
    ASSERT_EQ(ToolMode, kModePreview);
    EXPECT_TRUE(ShowsCursor(window, "Quick"));
    Press(100, 100);
    Release(100, 100);
    EXPECT_EQ(ToolMode, kModeEdit);
    SaveScreenshot(window, "box-preview");
}

TEST_F(SculptMouseTest, TurningGoesToTheBirdsEyeViewAndPanningMovesTheView) {
    ClickTool(kTurnTool);
    ASSERT_EQ(ToolMode, kModeTurn);
    const Vector3 angles = window->angles;
    Drag(200, 100, 200, 130);
    EXPECT_EQ(window->viewNumber, kViewBirdsEye);
    EXPECT_FLOAT_EQ(window->angles.x, angles.x + 30.0f);
    EXPECT_EQ(Title(window), "SCULPTURE: [Bird's Eye] box");
    EXPECT_FALSE(window->GridView());

    window->SetView(kViewFront);
    ClickTool(kMoveTool);
    ASSERT_EQ(ToolMode, kModePan);
    const float panX = window->panX;
    Drag(200, 100, 250, 100);
    EXPECT_NEAR(window->panX, std::trunc(panX) + 50.0f / window->zoom, 1e-3f);
    EXPECT_EQ(ToolMode, kModeEdit);
}

} // namespace
