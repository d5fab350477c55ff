// A figure in a view without a window: drawn and erased on a memory canvas, picked by the
// mouse, measured and fitted.

#include "figure/FigureDrawing.h"
#include "figure/FigureEditState.h"
#include "figure/FigureExtents.h"
#include "figure/SegmentPicking.h"
#include "geometry/SegmentDrawing.h"
#include "geometry/ViewCanvas.h"
#include "tests/figure/PoseTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace test;

constexpr std::uint32_t kCyan = 0xFFFF00;

// The render rectangle's right and bottom are the width and height.
ViewState View(int width, int height) {
    ViewState view;
    view.TakeClientRect(0, 0, width, height);
    view.renderRight = static_cast<std::int16_t>(width);
    view.renderBottom = static_cast<std::int16_t>(height);
    view.SetViewRotation(kViewFront);
    return view;
}

std::set<std::uint32_t> Colours(const MemoryCanvas& canvas) {
    return {canvas.Pixels().begin(), canvas.Pixels().end()};
}

class FigureDrawingTest : public ::testing::Test {
protected:
    FigureDrawingTest() : view(View(201, 201)), canvas(201, 201) {
        view.panY = 60.0f;
        SetCurrentMatrix(view.viewMatrix);
        canvas.SelectPenColor(kCyan);
    }

    std::int16_t Draw(Segment* highlight, MarkerMode mode, int hint = kHintOwnMode,
                      Segment* from = nullptr) {
        SegmentDrawContext context{view, canvas};
        FigureDrawing drawing{context, 4, 1.0f, hint, mode, highlight};
        Segment* first = from != nullptr ? from : chain.root;
        UpdateFigurePose(chain.man.get(), 1.0f, false);
        const FigureEditState& state = *chain.man->editState;
        return from == nullptr ? DrawFigure(drawing, nullptr, first, IdentityMatrix, UnitScale)
                               : DrawFigure(drawing, state.parent, first, state.parentMatrix,
                                            state.parentScale);
    }

    StraightChain chain;
    ViewState view;
    MemoryCanvas canvas;
};

TEST_F(FigureDrawingTest, TheHighlightedBranchIsMagentaAndTheRestInThePen) {
    ASSERT_EQ(Draw(chain.arm, MarkerMode::kDraw), 0);
    const std::set<std::uint32_t> colours = Colours(canvas);
    EXPECT_TRUE(colours.count(kCyan)) << "the root's box";
    EXPECT_TRUE(colours.count(kHighlightPen)) << "the arm and the hand below it";
    EXPECT_TRUE(colours.count(kJointMarkerGreen)) << "the arm's joint marker";
    EXPECT_TRUE(colours.count(kPointMarkerWhite)) << "the other joints";
    EXPECT_EQ(canvas.PenColor(), kCyan) << "the pen comes back";
    // The hand's box, below the arm, is the highlight's colour: 150 units down its middle.
    EXPECT_EQ(canvas.At(100 + 5, 100 - 60 + 140), kHighlightPen);
    EXPECT_EQ(canvas.At(100 + 5, 100 - 60 + 20), kCyan);
}

TEST_F(FigureDrawingTest, ABranchDrawnInBlackIsGoneAndOnlyTheBranchIsDrawn) {
    chain.man.Select(chain.arm);
    ASSERT_EQ(Draw(chain.arm, MarkerMode::kDraw, kHintBox, chain.arm), 0);
    EXPECT_EQ(canvas.At(100 + 5, 100 - 60 + 20), 0u) << "the root is not in the branch";
    EXPECT_GT(canvas.CountOtherThan(0), 0);
    ASSERT_EQ(Draw(chain.arm, MarkerMode::kErase, kHintBox, chain.arm), 0);
    EXPECT_EQ(canvas.CountOtherThan(0), 0);
}

TEST_F(FigureDrawingTest, HiddenSegmentsAreNotDrawnButTheirChildrenAre) {
    chain.arm->displayMode |= kDisplayHidden;
    chain.root->displayMode |= kDisplayHidden;
    ASSERT_EQ(Draw(nullptr, MarkerMode::kDraw), 0);
    EXPECT_EQ(canvas.At(100 + 5, 100 - 60 + 20), 0u);
    EXPECT_EQ(canvas.At(100 + 5, 100 - 60 + 70), 0u);
    EXPECT_EQ(canvas.At(100 + 5, 100 - 60 + 140), kCyan);
}

TEST_F(FigureDrawingTest, DrawingKeepsThePosedMatrixTheRendererUndoesThePlacementWith) {
    chain.arm->scale = Vector3{2.0f, 1.0f, 0.0f};
    ASSERT_EQ(Draw(nullptr, MarkerMode::kDraw), 0);
    // The hand sits 50 below the arm, which sits 50 below the root.
    Vector3 p{0, -100, 0};
    TranslateRotatePoint(chain.hand->posedMatrix, p);
    EXPECT_NEAR(p.y, 0.0f, 1e-4) << "the hand's joint is its model's origin";
    EXPECT_FLOAT_EQ(chain.hand->posedMatrix.m[8], 1.0e8f) << "a zero scale inverts to 1e8";
}

TEST_F(FigureDrawingTest, TheAxisCrossIsGreyAndLeavesThePen) {
    SegmentDrawContext context{view, canvas};
    DrawAxisCross(context);
    EXPECT_EQ(canvas.At(5, 100 - 60), kAxisCrossPen);
    EXPECT_EQ(canvas.At(100, 5), kAxisCrossPen);
    EXPECT_EQ(canvas.PenColor(), kCyan);
}

// ---- picking ----------------------------------------------------------------------------

struct PickCase {
    const char* name;
    float mouseX;
    float mouseY;
    std::uint8_t hidden; // bit 0 root, 1 arm, 2 hand
    const char* picked;  // null: the selection stays
};

TEST(SegmentPicking, TheNearestJointWinsAndTiesGoToWhatWasExaminedFirst) {
    StraightChain chain;
    // A second child of the root whose joint coincides with the arm's.
    Segment* twin = AddBone(chain.man, "twin.seg", chain.root, Vector3{0, -50, 0});
    const PickCase cases[] = {
        {"the root's joint", 1, -1, 0, "root.seg"},
        {"the hand's joint", 2, -99, 0, "hand.seg"},
        {"coinciding joints: the earlier sibling", 0, -50, 0, "arm.seg"},
        {"a hidden segment is passed over", 0, -50, 2, "twin.seg"},
        {"its children are not", 0, -95, 2, "hand.seg"},
        {"everything hidden: the selection stays", 0, 0, 7 | 8, nullptr},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        Segment* parts[] = {chain.root, chain.arm, chain.hand, twin};
        for (int i = 0; i < 4; ++i)
            parts[i]->displayMode = (c.hidden & (1 << i)) != 0 ? kDisplayHidden | kDisplayBound
                                                               : kDisplayBound;
        FigureEditState& state = *chain.man->editState;
        state.selected = twin;
        float best = kNoPickDistance;
        PickNearestSegment(state, 0.0f, chain.root, IdentityMatrix, c.mouseX, c.mouseY, best,
                           nullptr, UnitScale);
        if (c.picked == nullptr) {
            EXPECT_EQ(state.selected, twin);
            EXPECT_EQ(best, kNoPickDistance);
        } else {
            EXPECT_STREQ(state.selected->fileName.CStr(), c.picked);
        }
    }
}

TEST(SegmentPicking, AChildWinsATieWithItsParent) {
    StraightChain chain;
    chain.arm->position = Vector3{};
    FigureEditState& state = *chain.man->editState;
    float best = kNoPickDistance;
    PickNearestSegment(state, 0.0f, chain.root, IdentityMatrix, 0, 0, best, nullptr, UnitScale);
    EXPECT_EQ(state.selected, chain.arm);
    EXPECT_EQ(state.parent, chain.root);
}

TEST(SegmentPicking, APerspectiveJointIsComparedWhereItProjects) {
    StraightChain chain;
    // The chain 200 units away, seen with a focal length of 100: the hand's joint at y -100
    // shows at -50.
    Matrix4x3 away = IdentityMatrix;
    away.m[11] = 200.0f;
    FigureEditState& state = *chain.man->editState;
    float best = kNoPickDistance;
    PickNearestSegment(state, 100.0f, chain.root, away, 0, -50, best, nullptr, UnitScale);
    EXPECT_EQ(state.selected, chain.hand);
    EXPECT_NEAR(best, 0.0f, 1e-4);
}

// ---- extents and zoom to fit ------------------------------------------------------------

TEST(FigureExtents, ZoomToFitCentresTheFigureWithATenthToSpare) {
    OwnedFigure man;
    Segment* s = AddBone(man, "tall.seg", nullptr, Vector3{});
    s->boundsMin = Vector3{-50, -100, -10};
    s->boundsMax = Vector3{50, 100, 10};
    ViewState view = View(400, 300);
    ASSERT_TRUE(ZoomToFitFigure(view, man.get(), false, 1.0f));
    EXPECT_NEAR(view.zoom, 300.0f / 200.0f * 0.90909094f, 1e-5);
    EXPECT_NEAR(view.panX, 0.0f, 1e-5);
    EXPECT_NEAR(view.panY, 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(view.eyeDistance, 200.0f);
    EXPECT_FLOAT_EQ(MeanVisibleSegmentDepth(view, man.get(), false, 1.0f), 0.0f);
}

TEST(FigureExtents, AFitThatCannotBeMadeLeavesTheViewAsItWas) {
    struct Case {
        const char* name;
        Vector3 min;
        Vector3 max;
        bool hidden;
        float focalLength;
        float depth;
    };
    const Case cases[] = {
        {"nothing visible", {-10, -10, -10}, {10, 10, 10}, true, 0.0f, 0.0f},
        {"no width", {0, -10, -10}, {0, 10, 10}, false, 0.0f, 0.0f},
        {"no height", {-10, 5, -10}, {10, 5, 10}, false, 0.0f, 0.0f},
        {"behind the eye", {-10, -10, -10}, {10, 10, 10}, false, 100.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedFigure man;
        Segment* s = AddBone(man, "s.seg", nullptr, Vector3{0, 0, c.depth});
        s->boundsMin = c.min;
        s->boundsMax = c.max;
        if (c.hidden)
            s->displayMode |= kDisplayHidden;
        ViewState view = View(400, 300);
        view.focalLength = c.focalLength;
        view.zoom = 3.0f;
        view.panX = 7.0f;
        view.eyeDistance = 11.0f;
        EXPECT_FALSE(ZoomToFitFigure(view, man.get(), false, 1.0f));
        EXPECT_EQ(view.zoom, 3.0f);
        EXPECT_EQ(view.panX, 7.0f);
        EXPECT_EQ(view.eyeDistance, 11.0f);
    }
    OwnedFigure empty;
    ViewState view = View(400, 300);
    EXPECT_FALSE(ZoomToFitFigure(view, empty.get(), false, 1.0f));
    EXPECT_EQ(MeanVisibleSegmentDepth(view, empty.get(), false, 1.0f), 0.0f);
}

TEST(FigureExtents, APerspectiveFitTakesTheBoxAtItsNearAndFarDepths) {
    OwnedFigure man;
    Segment* s = AddBone(man, "s.seg", nullptr, Vector3{0, 0, 200});
    s->boundsMin = Vector3{-10, -20, -100};
    s->boundsMax = Vector3{10, 20, 100};
    ViewState view = View(400, 300);
    view.focalLength = 100.0f;
    ASSERT_TRUE(ZoomToFitFigure(view, man.get(), false, 1.0f));
    // At depth 100, the nearest, the box shows at its own size: 20 wide and 40 high.
    EXPECT_NEAR(view.zoom, 300.0f / 40.0f * 0.90909094f, 1e-4);
    EXPECT_NEAR(MeanVisibleSegmentDepth(view, man.get(), false, 1.0f), 200.0f, 1e-3);
}

} // namespace
