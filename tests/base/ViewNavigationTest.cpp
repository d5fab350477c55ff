/*
 * Drives the mouse navigation of a view without a window. A Begin call stores the starting mouse
 * position and view values in a NavigationDrag, and later calls turn new mouse positions into
 * zoom, pan, focal length or angles from that stored state. Some steps also update the drag, so
 * the sequences in the tables depend on their order. The display flags are global and are reset
 * after each test.
 */
#include "base/ViewNavigation.h"

#include "base/Matrix4x3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A square view 101 pixels on a side with its origin in the middle.
ViewState SquareView() {
    ViewState view;
    // Right and bottom edges are inclusive: 0 to 100 makes 101 pixels.
    view.renderRight = 100;
    view.renderBottom = 100;
    view.clientWidth = 101;
    view.clientHeight = 101;
    view.centreX = 50;
    view.centreY = 50;
    return view;
}

class ViewNavigationTest : public ::testing::Test {
protected:
    // The flags outlive a test, and a perspective setting left behind would change the tests that
    // follow.
    void TearDown() override { ViewDisplayFlags = 0; }
};

// NaN compares false with everything, so a plain check for being below the floor would let it
// through; it has to end at the floor too.
TEST_F(ViewNavigationTest, ClampZoomKeepsTheZoomAtOrAboveTheFloor) {
    const struct {
        float typed;
        float expected;
    } cases[] = {
        {2.5f, 2.5f},  {0.01f, 0.01f}, {0.005f, 0.01f},
        {0.0f, 0.01f}, {-3.0f, 0.01f}, {std::numeric_limits<float>::quiet_NaN(), 0.01f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClampZoom(c.typed), c.expected) << c.typed;
    }
}

// The factor is ((mouse - left) / (start - left)) squared. From 30 to 20 with the edge at 10 that
// is (10 / 20) squared, or 0.25. A start on the edge would divide by zero and must leave the zoom
// as it is, and the square makes -10 / 10 count as 1.
TEST_F(ViewNavigationTest, DragZoomScalesBySquaredDistanceFromTheLeftEdge) {
    const struct {
        std::int16_t left, startX, mouseX;
        float expected;
    } cases[] = {
        {10, 30, 20, 0.5f},  // from 2d to d: a quarter of the saved 2.0
        {10, 20, 30, 8.0f},  // from d to 2d: four times
        {10, 10, 90, 2.0f},  // starting on the edge leaves the zoom alone
        {10, 30, 10, 0.01f}, // onto the edge: the floor
        {10, 20, 0, 2.0f},   // as far left of the edge as the start was right of it
    };
    for (const auto& c : cases) {
        ViewState view = SquareView();
        view.renderLeft = c.left;
        view.zoom = 2.0f;
        NavigationDrag drag;
        BeginZoom(drag, view, nullptr, c.startX, 40);
        view.zoom = 2.0f;
        ZoomByDrag(drag, view, c.mouseX, nullptr);
        EXPECT_FLOAT_EQ(view.zoom, c.expected) << c.startX << " -> " << c.mouseX;
    }
}

// From 20 to 40 doubles the distance to the left edge at 0, a factor of 4. The picture's scale is
// passed for both views, but it may change only in the camera view.
TEST_F(ViewNavigationTest, DragZoomInTheCameraViewScalesItsTemplateAlike) {
    for (const std::uint16_t number : {kViewFront, kViewCamera}) {
        ViewState view = SquareView();
        view.viewNumber = number;
        float scale = 1.0f;
        NavigationDrag drag;
        BeginZoom(drag, view, &scale, 20, 40);
        ZoomByDrag(drag, view, 40, &scale);
        EXPECT_FLOAT_EQ(view.zoom, 4.0f);
        EXPECT_FLOAT_EQ(scale, number == kViewCamera ? 4.0f : 1.0f);
    }
}

// The zoom factor is 100 pixels over the longer side of the box, here 100 / 40 = 2.5, and dividing
// by a side of zero must be avoided. The pan is the view's centre less the box's centre plus 3
// pixels, with y negated: x gives 50 - 30 + 3 = 23 and y gives -(50 - 20 + 3) = -33. Either corner
// may come first.
TEST_F(ViewNavigationTest, ZoomBoxCentresOnTheBoxAndFillsTheViewWithItsLimitingSide) {
    const struct {
        const char* what;
        std::int16_t x1, y1, x2, y2;
        float zoom, panX, panY;
    } cases[] = {
        {"twice as wide as high fills the width", 10, 10, 50, 30, 2.5f, 23.0f, -33.0f},
        {"the same box dragged up and left", 50, 30, 10, 10, 2.5f, 23.0f, -33.0f},
        {"twice as high as wide fills the height", 10, 10, 30, 50, 2.5f, 33.0f, -23.0f},
        {"a flat box fills the width", 10, 20, 50, 20, 2.5f, 23.0f, -33.0f},
        {"an upright line fills the height", 20, 10, 20, 50, 2.5f, 33.0f, -23.0f},
        // A click: the view moves to it but keeps its zoom.
        {"no size keeps the zoom", 20, 20, 20, 20, 1.0f, 33.0f, -33.0f},
        // The halves of the corner sums are not truncated.
        {"odd sums keep their halves", 10, 10, 11, 11, 100.0f, 42.5f, -42.5f},
    };
    for (const auto& c : cases) {
        ViewState view = SquareView();
        NavigationDrag drag;
        BeginZoom(drag, view, nullptr, c.x1, c.y1);
        // The current position is set by hand, in place of the mouse moves that would bring the
        // box to this corner.
        drag.currentX = c.x2;
        drag.currentY = c.y2;
        ZoomToBox(drag, view);
        EXPECT_FLOAT_EQ(view.zoom, c.zoom) << c.what;
        EXPECT_FLOAT_EQ(view.panX, c.panX) << c.what;
        EXPECT_FLOAT_EQ(view.panY, c.panY) << c.what;
    }
}

// The pixel shift is divided by the zoom before the box changes it, and added to the old pan: 1 +
// 23 / 2. Dividing by the new zoom of 5 would miss the box. The new zoom multiplies the old one, 2
// x 2.5.
TEST_F(ViewNavigationTest, ZoomBoxPansByScreenPixelsOverTheOldZoom) {
    ViewState view = SquareView();
    view.zoom = 2.0f;
    view.panX = 1.0f;
    NavigationDrag drag;
    BeginZoom(drag, view, nullptr, 10, 10);
    drag.currentX = 50;
    drag.currentY = 30;
    ZoomToBox(drag, view);
    EXPECT_FLOAT_EQ(view.panX, 1.0f + 23.0f / 2.0f);
    EXPECT_FLOAT_EQ(view.panY, -33.0f / 2.0f);
    EXPECT_FLOAT_EQ(view.zoom, 5.0f);
}

TEST_F(ViewNavigationTest, TemplateScaleStopsAtTheFloorAndRestartsFromThere) {
    ViewState view = SquareView();
    float scale = 1.0f;
    NavigationDrag drag;
    BeginZoom(drag, view, &scale, 100, 40);
    const struct {
        std::int16_t mouseX;
        float expected;
    } steps[] = {
        {150, 1.5f}, {20, 0.2f},   {0, 0.01f}, // below the floor: the drag starts again at x 0
        {10, 0.11f}, {-40, 0.01f}, {-30, 0.11f},
    };
    for (const auto& step : steps) {
        ZoomTemplateScale(drag, scale, step.mouseX);
        EXPECT_NEAR(scale, step.expected, 1e-6f) << step.mouseX;
    }
}

// One pixel changes the focal length by one unit, and the eye moves with it so that the gap of
// 5000 between them stays. The eye distance is also kept in element 11 of the view matrix, which
// must follow each change.
TEST_F(ViewNavigationTest, FocalLengthFollowsTheMouseAndMovesTheEye) {
    ViewDisplayFlags = kPerspectiveBirdsEye;
    ViewState view = SquareView();
    view.viewNumber = kViewBirdsEye;
    EnsureBirdsEyeFocalLength(view);
    EXPECT_EQ(view.eyeDistance, 10000.0f);
    EXPECT_EQ(view.focalLength, 5000.0f);

    NavigationDrag drag;
    BeginZoom(drag, view, nullptr, 100, 40);
    ZoomFocalLength(drag, view, 150);
    EXPECT_EQ(view.focalLength, 5050.0f);
    EXPECT_EQ(view.eyeDistance, 10050.0f);
    EXPECT_EQ(view.viewMatrix.m[11], 10050.0f);
    // Past the shortest focal length the eye goes back to where the drag found it.
    ZoomFocalLength(drag, view, -5000);
    EXPECT_EQ(view.focalLength, 10.0f);
    EXPECT_EQ(view.eyeDistance, 10000.0f);
    EXPECT_EQ(view.viewMatrix.m[11], 10000.0f);
}

// A missing focal length is set to half the eye distance, 600 / 2 = 300, and one that is already
// there is kept. Both the perspective flag and the bird's eye view are needed; with either missing
// nothing is touched.
TEST_F(ViewNavigationTest, FocalLengthIsMadeOnlyForAPerspectiveBirdsEyeWithoutOne) {
    const struct {
        std::uint8_t flags;
        std::uint16_t number;
        float focal, eye;
        float expectedFocal, expectedEye;
    } cases[] = {
        {kPerspectiveBirdsEye, kViewBirdsEye, 0.0f, 600.0f, 300.0f, 600.0f},
        {kPerspectiveBirdsEye, kViewBirdsEye, 80.0f, 600.0f, 80.0f, 600.0f},
        {kPerspectiveBirdsEye, kViewFront, 0.0f, 0.0f, 0.0f, 0.0f},
        {0, kViewBirdsEye, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        ViewDisplayFlags = c.flags;
        ViewState view;
        view.viewNumber = c.number;
        view.focalLength = c.focal;
        view.eyeDistance = c.eye;
        EnsureBirdsEyeFocalLength(view);
        EXPECT_EQ(view.focalLength, c.expectedFocal);
        EXPECT_EQ(view.eyeDistance, c.expectedEye);
    }
}

// The drag starts from the pan cut to whole numbers, 3.7 to 3 and -2.2 to -2, and adds the mouse
// movement over the zoom: 3 + 10 / 2 = 8. Screen y grows downwards and pan y upwards, so y is
// subtracted: -2 - 4 / 2 = -4. The result itself may have a fraction.
TEST_F(ViewNavigationTest, PanFollowsTheMouseFromTheTruncatedPan) {
    const struct {
        std::int16_t dx, dy;
        float panX, panY;
    } cases[] = {
        {10, 4, 8.0f, -4.0f},
        {-3, -1, 1.5f, -1.5f},
        {0, 0, 3.0f, -2.0f}, // back at the start: the pan as whole numbers
    };
    for (const auto& c : cases) {
        ViewState view;
        view.zoom = 2.0f;
        view.panX = 3.7f;
        view.panY = -2.2f;
        NavigationDrag drag;
        // The empty placement means there is no picture to move along with this drag.
        BeginPan(drag, view, {}, 100, 50);
        PanTo(drag, view, static_cast<std::int16_t>(100 + c.dx),
              static_cast<std::int16_t>(50 + c.dy));
        EXPECT_FLOAT_EQ(view.panX, c.panX) << c.dx << "," << c.dy;
        EXPECT_FLOAT_EQ(view.panY, c.panY) << c.dx << "," << c.dy;
    }
}

// The offsets run against the pan: x is 5 - dx / 2 and y is 6 + dy / 2. For a movement of 3 and -3
// the sums are 3.5 and 4.5, stored as 3 and 4. Moving the picture must leave the view's own pan at
// zero.
TEST_F(ViewNavigationTest, MovingTheTemplateKeepsWholeOffsets) {
    const struct {
        std::int16_t dx, dy;
        std::int32_t offsetX, offsetY;
    } cases[] = {
        {-10, 4, 10, 8},
        {3, -3, 3, 4}, // 3.5 and 4.5: the sums truncate
        {0, 0, 5, 6},
    };
    for (const auto& c : cases) {
        std::int32_t offsetX = 5;
        std::int32_t offsetY = 6;
        float scale = 1.0f;
        const TemplatePlacement picture{&scale, &offsetX, &offsetY};
        ViewState view;
        view.zoom = 2.0f;
        NavigationDrag drag;
        BeginPan(drag, view, picture, 100, 50);
        MoveTemplateTo(drag, view.zoom, picture, static_cast<std::int16_t>(100 + c.dx),
                       static_cast<std::int16_t>(50 + c.dy));
        EXPECT_EQ(offsetX, c.offsetX) << c.dx << "," << c.dy;
        EXPECT_EQ(offsetY, c.offsetY) << c.dx << "," << c.dy;
        EXPECT_EQ(view.panX, 0.0f);
    }
}

// Each step adds the movement since the previous step, not since the start. Without tilting, y
// drives the swivel and x the roll; with it, x drives the tilt. The second step therefore tilts by
// 150 - 130 = 20 and keeps the roll of 30, and the third rolls on by 160 - 150 = 10 to 40 without
// a jump.
TEST_F(ViewNavigationTest, TurnAnglesContinueAcrossModifierChanges) {
    ViewState view;
    NavigationDrag drag;
    BeginTurn(drag, view, 100, 100);
    const struct {
        std::int16_t x, y;
        bool tilting;
        float swivel, tilt, roll;
    } steps[] = {
        {130, 110, false, 10.0f, 0.0f, 30.0f},
        {150, 110, true, 10.0f, 20.0f, 30.0f},
        {160, 90, false, -10.0f, 20.0f, 40.0f},
        {150, 90, true, -10.0f, 10.0f, 40.0f},
    };
    for (const auto& step : steps) {
        TurnTo(drag, view, step.x, step.y, step.tilting);
        EXPECT_FLOAT_EQ(view.angles.x, step.swivel) << step.x;
        EXPECT_FLOAT_EQ(view.angles.y, step.tilt) << step.x;
        EXPECT_FLOAT_EQ(view.angles.z, step.roll) << step.x;
    }
}

// The model point under the view's centre at the pivot depth shows there after every step.
TEST_F(ViewNavigationTest, TurnKeepsThePivotUnderTheViewCentre) {
    ViewState view;
    view.panX = 7.0f;
    view.panY = -3.0f;
    NavigationDrag drag;
    drag.pivotDepth = 50.0f;
    // The point under the view's centre is minus the pan, at the pivot depth. Turning moves it in
    // view space, so each step has to rewrite both the pan and drag.pivotDepth to match where it
    // went.
    const Vector3 pivot{-7.0f, 3.0f, 50.0f}; // the front view's matrix is the identity
    BeginTurn(drag, view, 100, 100);
    const struct {
        std::int16_t x, y;
        bool tilting;
    } steps[] = {{100, 190, false}, {140, 150, false}, {170, 120, true}, {90, 60, false}};
    for (const auto& step : steps) {
        TurnTo(drag, view, step.x, step.y, step.tilting);
        Vector3 shown = pivot;
        TransformPoint(view.viewMatrix, shown);
        EXPECT_NEAR(shown.x, -view.panX, 1e-3f);
        EXPECT_NEAR(shown.y, -view.panY, 1e-3f);
        EXPECT_NEAR(shown.z, drag.pivotDepth, 1e-3f);
    }
    // A quarter swivel from the front turns the pivot from straight ahead to straight up.
    ViewState front;
    NavigationDrag quarter;
    quarter.pivotDepth = 100.0f;
    BeginTurn(quarter, front, 0, 0);
    TurnTo(quarter, front, 0, 90, false);
    // The pivot's distance of 100 moves from the depth into the vertical pan. The sign depends on
    // the direction of the swivel, so just the size is checked.
    EXPECT_NEAR(front.panX, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(front.panY), 100.0f, 1e-3f);
    EXPECT_NEAR(quarter.pivotDepth, 0.0f, 1e-3f);
}

// With a focal length set, turning must not move the eye: element 11 of the matrix stays at the
// eye distance of 600. The mouse movement of 25 and 35 becomes roll and swivel, which EndTurn
// copies into the bird's eye angles.
TEST_F(ViewNavigationTest, TurnInPerspectiveKeepsTheEyeAndTheEndStoresTheBirdsEyeAngles) {
    ViewState view;
    view.focalLength = 300.0f;
    view.eyeDistance = 600.0f;
    NavigationDrag drag;
    BeginTurn(drag, view, 0, 0);
    TurnTo(drag, view, 25, 35, false);
    EXPECT_EQ(view.viewMatrix.m[11], 600.0f);
    EndTurn(view);
    EXPECT_FLOAT_EQ(view.birdsEyeAngles.x, 35.0f);
    EXPECT_FLOAT_EQ(view.birdsEyeAngles.z, 25.0f);
    Matrix4x3 expected;
    // EndTurn must also refresh the inverse matrix, or it would still belong to the view before
    // the turn. Both sides come from the same matrix, so they are compared exactly.
    TransposeRotation(view.viewMatrix, expected);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(view.inverseViewMatrix.m[i], expected.m[i]) << i;
    }
}

// The band is sorted so that left and top are the smaller values whichever way the mouse went. A
// corner outside is held to the last pixel of the client area, 199 and 149 for 200 by 150, or to
// 0. A click gives a band whose edges coincide.
TEST_F(ViewNavigationTest, RubberBandIsOrderedWithItsCornerHeldInside) {
    const struct {
        const char* what;
        std::int16_t anchorX, anchorY, cornerX, cornerY;
        std::int16_t left, top, right, bottom;
    } cases[] = {
        {"left to right", 10, 20, 60, 80, 10, 20, 60, 80},
        {"right to left", 60, 80, 10, 20, 10, 20, 60, 80},
        {"corner past the right and bottom", 10, 20, 250, 200, 10, 20, 199, 149},
        {"corner past the left and top", 60, 80, -30, -5, 0, 0, 60, 80},
        {"a click", 30, 40, 30, 40, 30, 40, 30, 40},
    };
    for (const auto& c : cases) {
        ViewState view;
        view.clientWidth = 200;
        view.clientHeight = 150;
        ResetRenderRect(view);
        TakeRubberBand(view, c.anchorX, c.anchorY, c.cornerX, c.cornerY);
        EXPECT_EQ(view.renderLeft, c.left) << c.what;
        EXPECT_EQ(view.renderTop, c.top) << c.what;
        EXPECT_EQ(view.renderRight, c.right) << c.what;
        EXPECT_EQ(view.renderBottom, c.bottom) << c.what;
        // Resetting must bring back the full client area, with inclusive edges, after a band has
        // narrowed it.
        ResetRenderRect(view);
        EXPECT_EQ(view.renderRight, 199);
        EXPECT_EQ(view.renderBottom, 149);
    }
}

} // namespace
