#include "geometry/ViewProjection.h"

#include "geometry/SplineDrawing.h"
#include "geometry/ViewCanvas.h"
#include "tests/geometry/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

ViewState ParallelView() {
    ViewState v;
    v.centreX = 100;
    v.centreY = 80;
    v.panX = 2.0f;
    v.panY = -1.0f;
    v.zoom = 3.0f;
    v.verticalScale = 0.5f;
    v.renderRight = 199;
    v.renderBottom = 159;
    return v;
}

ViewState PerspectiveView() {
    ViewState v;
    v.centreX = 50;
    v.centreY = 50;
    v.zoom = 2.0f;
    v.focalLength = 100.0f;
    v.renderRight = 99;
    v.renderBottom = 99;
    return v;
}

struct ProjectionCase {
    const char* name;
    bool perspective;
    Vector3 p;
    bool projected;
    std::int32_t sx, sy;
};

TEST(ViewProjectionTest, ProjectionTable) {
    constexpr float kHuge = 1e30f;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const std::vector<ProjectionCase> cases = {
        {"parallel", false, {10, 4, 0}, true, 136, 76},
        {"parallel rounds toward zero", false, {-10.5f, -4, 0}, true, 75, 87},
        {"parallel ignores depth", false, {10, 4, -50}, true, 136, 76},
        {"perspective", true, {30, -20, 200}, true, 80, 70},
        {"perspective on the near plane", true, {30, -20, 1}, true, 6050, 4050},
        {"perspective before the near plane", true, {30, -20, 0.5f}, false, -1, -1},
        {"huge x saturates", false, {kHuge, 0, 0}, true, kScreenLimit, 81},
        {"huge negative x saturates", false, {-kHuge, 0, 0}, true, 100 - kScreenLimit, 81},
        {"huge y saturates", false, {0, kHuge, 0}, true, 106, 80 - kScreenLimit},
        {"infinity saturates", false, {kInf, -kInf, 0}, true, kScreenLimit, kScreenLimit},
        {"not a number stays at the centre", false, {std::nanf(""), 0, 0}, true, 100, 81},
        {"perspective just past the plane", true, {1e9f, 0, 1}, true, kScreenLimit, 50},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewState view = c.perspective ? PerspectiveView() : ParallelView();
        std::int32_t sx = -1;
        std::int32_t sy = -1;
        EXPECT_EQ(ProjectPoint(view, c.p, sx, sy), c.projected);
        EXPECT_EQ(sx, c.sx);
        EXPECT_EQ(sy, c.sy);
    }
}

TEST(ViewProjectionTest, MarkersBehindTheEyeSaturateInsteadOfOverflowing) {
    const ViewState view = PerspectiveView();
    for (float z : {0.0f, -5.0f}) {
        SCOPED_TRACE(z);
        std::int32_t sx = 0;
        std::int32_t sy = 0;
        ProjectMarkerPoint(view, {30, -20, z}, sx, sy);
        EXPECT_EQ(sx, kScreenLimit);
        EXPECT_EQ(sy, kScreenLimit);
    }
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    ProjectMarkerPoint(view, {30, -20, 200}, sx, sy);
    EXPECT_EQ(sx, 80);
    EXPECT_EQ(sy, 70);
}

TEST(ViewProjectionTest, ScreenToWorldUndoesTheProjection) {
    float x = 0;
    float y = 0;
    ScreenToWorld(ParallelView(), 136, 74, 0.0f, x, y);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(y, 5.0f);

    ScreenToWorld(PerspectiveView(), 80, 70, 200.0f, x, y);
    EXPECT_FLOAT_EQ(x, 30.0f);
    EXPECT_FLOAT_EQ(y, -20.0f);
    // At a depth not beyond the near plane a perspective view maps like a parallel one.
    ScreenToWorld(PerspectiveView(), 80, 70, 1.0f, x, y);
    EXPECT_FLOAT_EQ(x, 15.0f);
    EXPECT_FLOAT_EQ(y, -10.0f);
}

TEST(ViewProjectionTest, ClipToNearPlaneMovesTheEndOntoThePlane) {
    Vector3 a{0, 0, -1};
    ClipToNearPlane(a, {4, 8, 3});
    EXPECT_FLOAT_EQ(a.x, 2.0f);
    EXPECT_FLOAT_EQ(a.y, 4.0f);
    EXPECT_FLOAT_EQ(a.z, 1.0f);
}

struct ClipCase {
    const char* name;
    std::int32_t x0, y0, x1, y1;
    bool inside;
    std::int32_t cx0, cy0, cx1, cy1;
};

TEST(ViewProjectionTest, ClipLineToRectTable) {
    // The rectangle 0..99 x 0..49, right and bottom included.
    const std::vector<ClipCase> cases = {
        {"inside", 10, 10, 20, 30, true, 10, 10, 20, 30},
        {"on the far edges", 99, 0, 99, 49, true, 99, 0, 99, 49},
        {"left of it", -20, 5, -5, 40, false, 0, 0, 0, 0},
        {"vertical left of it", -1, 0, -1, 40, false, 0, 0, 0, 0},
        {"horizontal below it", 0, 50, 99, 50, false, 0, 0, 0, 0},
        {"out through the right", 50, 10, 150, 10, true, 50, 10, 99, 10},
        {"through both sides", -50, 25, 150, 25, true, 0, 25, 99, 25},
        {"in from the corner", -10, -10, 10, 10, true, 0, 0, 10, 10},
        {"diagonal through", -10, -5, 110, 55, true, 0, 0, 98, 49},
        {"past a corner", 90, -20, 120, 10, false, 0, 0, 0, 0},
        {"far ends", -kScreenLimit, 20, kScreenLimit, 20, true, 0, 20, 99, 20},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        ASSERT_EQ(ClipLineToRect(x0, y0, x1, y1, 0, 99, 0, 49), c.inside);
        if (!c.inside)
            continue;
        EXPECT_EQ(x0, c.cx0);
        EXPECT_EQ(y0, c.cy0);
        EXPECT_EQ(x1, c.cx1);
        EXPECT_EQ(y1, c.cy1);
    }
}

// 22 * (15 / 22) is a hair below 15 in floating point.
TEST(ViewProjectionTest, AClippedEndLandsOnTheEdgeNotThePixelBefore) {
    std::int32_t x0 = 0, y0 = 0, x1 = 22, y1 = 0;
    ASSERT_TRUE(ClipLineToRect(x0, y0, x1, y1, 0, 15, 0, 10));
    EXPECT_EQ(x1, 15);
}

TEST(ViewProjectionTest, ClipTestNarrowsOrRejects) {
    double u0 = 0.0, u1 = 1.0;
    EXPECT_TRUE(ClipTest(-10.0, -2.0, u0, u1)); // enters at 0.2
    EXPECT_DOUBLE_EQ(u0, 0.2);
    EXPECT_TRUE(ClipTest(10.0, 6.0, u0, u1)); // leaves at 0.6
    EXPECT_DOUBLE_EQ(u1, 0.6);
    EXPECT_FALSE(ClipTest(-10.0, -7.0, u0, u1)); // would enter after it left
    EXPECT_FALSE(ClipTest(0.0, -1.0, u0, u1));   // parallel and outside
    EXPECT_TRUE(ClipTest(0.0, 0.0, u0, u1));     // parallel on the edge
}

class ClippedLineTest : public ::testing::Test {
protected:
    test::RecordingCanvas canvas;
};

TEST_F(ClippedLineTest, ALineIsCutAtTheNearPlane) {
    ViewState view = PerspectiveView();
    // The line meets z = 1 halfway, at (0.05, 0.1, 1): pixel (60, 30).
    EXPECT_TRUE(DrawClippedLine3D(view, canvas, {0, 0, -1}, {0.1f, 0.2f, 3}));
    ASSERT_EQ(canvas.lines.size(), 1u);
    EXPECT_EQ(canvas.lines[0].x0, 60);
    EXPECT_EQ(canvas.lines[0].y0, 30);
    EXPECT_EQ(canvas.lines[0].x1, 56);
    EXPECT_EQ(canvas.lines[0].y1, 37);
    // Either end may be the one behind.
    EXPECT_TRUE(DrawClippedLine3D(view, canvas, {0.1f, 0.2f, 3}, {0, 0, -1}));
    ASSERT_EQ(canvas.lines.size(), 2u);
    EXPECT_EQ(canvas.lines[1].x1, 60);
    EXPECT_EQ(canvas.lines[1].y1, 30);
}

TEST_F(ClippedLineTest, NothingIsDrawnWithBothEndsBehindOrOutside) {
    ViewState perspective = PerspectiveView();
    EXPECT_FALSE(DrawClippedLine3D(perspective, canvas, {0, 0, -1}, {4, 8, 0.5f}));
    ViewState parallel = ParallelView();
    EXPECT_FALSE(DrawClippedLine3D(parallel, canvas, {-500, 0, 0}, {-400, 10, 0}));
    EXPECT_TRUE(canvas.lines.empty());
}

TEST_F(ClippedLineTest, FarEndsDrawOnlyTheRectanglesPixels) {
    ViewState view = PerspectiveView();
    MemoryCanvas surface(100, 100);
    surface.SelectPenColor(0xFFFFFF);
    // One end right at the near plane far to the side: it projects a world away.
    EXPECT_TRUE(DrawClippedLine3D(view, surface, {0, 0, 100}, {1e9f, 1e9f, 1.0f}));
    EXPECT_GT(surface.CountOtherThan(0), 0);
    EXPECT_LE(surface.CountOtherThan(0), 100);
}

} // namespace
