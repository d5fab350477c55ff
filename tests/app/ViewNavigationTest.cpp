#include "app/DocumentView.h"

#include "app/Polls.h"
#include "base/ViewNavigation.h"
#include "platform/Gdi.h"
#include "platform/TestSeam.h"
#include "tests/app/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace win;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A document window with a template per view number that keeps its picture between draws,
// so that what the modes draw over it is all that changes. It tells what the modes asked.
class Board : public DocumentView {
public:
    int Draw(int) override {
        drawsArmed.push_back(IsMouseAbortArmed());
        return drawResult;
    }
    ::TemplateImage* TemplateImage() override {
        return viewNumber < kViewCount ? &pictures[viewNumber] : nullptr;
    }
    void Render() override {
        ++renders;
        renderedRect = {renderLeft, renderTop, renderRight, renderBottom};
    }
    void ViewChanged(std::uint16_t view) override { viewsChanged.push_back(view); }
    float MeanVisibleSegmentDepth(int mode) override {
        depthMode = mode;
        return 40.0f;
    }

    void Mouse(int x, int y, std::uint16_t keys = 0) {
        mouseX = static_cast<std::int16_t>(x);
        mouseY = static_cast<std::int16_t>(y);
        MouseKeyState = keys;
    }

    int drawResult = 1;
    std::vector<bool> drawsArmed;
    int renders = 0;
    RECT renderedRect{};
    std::vector<std::uint16_t> viewsChanged;
    int depthMode = -1;
    ::TemplateImage pictures[kViewCount];
};

class ViewNavigationTest : public WindowFixture {
protected:
    void TearDown() override {
        SetMouseAbortArmed(false);
        WindowFixture::TearDown();
    }

    // A striped picture, so that an erase that misses shows against some stripe.
    Board* MakeBoard() {
        auto* board = MakeWindowObject<Board>(kKindCharacter, 160, 120);
        if (board == nullptr) {
            return nullptr;
        }
        RECT client{};
        GetClientRect(board->window, &client);
        board->TakeClientRect(client.left, client.top, client.right - 1, client.bottom - 1);
        for (int x = 0; x < client.right; x += 8) {
            board->SelectPenColor(RGB(x, 255 - x, (x * 7) & 255));
            board->FillRect(static_cast<std::int16_t>(x), 0, static_cast<std::int16_t>(x + 8),
                            static_cast<std::int16_t>(client.bottom));
        }
        board->SelectPenColor(kWhite);
        board->drawsArmed.clear(); // the first paint's
        return board;
    }

    static seam::Picture Surface(const Board* board) { return seam::ReadSurface(board->window); }
};

TEST_F(ViewNavigationTest, RubberBandShowsWhileDraggedAndErasesToTheOriginalPixels) {
    Board* board = MakeBoard();
    ASSERT_NE(board, nullptr);
    const seam::Picture before = Surface(board);
    ToolMode = kToolModeRenderArea;
    board->Mouse(100, 90, kMouseShift);
    board->BeginRubberBand();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{80, 70}, {40, 30}, {20, 10}}) {
        board->Mouse(x, y, kMouseShift);
        board->TrackRubberBand();
        EXPECT_NE(Surface(board).pixels, before.pixels) << x;
    }
    board->EndRubberBand();
    EXPECT_EQ(Surface(board).pixels, before.pixels);
    EXPECT_EQ(board->GetRop2(), R2_COPYPEN);
    // Dragged up and left, rendered as the ordered rectangle.
    EXPECT_EQ(board->renders, 1);
    EXPECT_EQ(board->renderedRect.left, 20);
    EXPECT_EQ(board->renderedRect.top, 10);
    EXPECT_EQ(board->renderedRect.right, 100);
    EXPECT_EQ(board->renderedRect.bottom, 90);
    EXPECT_EQ(board->renderLeft, 0);
    EXPECT_EQ(board->renderRight, board->clientWidth - 1);
    EXPECT_EQ(board->renderBottom, board->clientHeight - 1);
}

TEST_F(ViewNavigationTest, RenderAreaWithoutRightOrShiftRendersTheWholeClient) {
    Board* board = MakeBoard();
    ASSERT_NE(board, nullptr);
    ResetRenderRect(*board);
    const seam::Picture before = Surface(board);
    ToolMode = kToolModeRenderArea;
    board->Mouse(100, 90);
    board->BeginRubberBand();
    board->Mouse(20, 10);
    board->TrackRubberBand();
    EXPECT_EQ(Surface(board).pixels, before.pixels);
    board->EndRubberBand();
    EXPECT_EQ(board->renders, 1);
    EXPECT_EQ(board->renderedRect.left, 0);
    EXPECT_EQ(board->renderedRect.right, board->clientWidth - 1);
    EXPECT_EQ(board->renderedRect.bottom, board->clientHeight - 1);
}

TEST_F(ViewNavigationTest, PreviewAreaPreviewsInsteadOfRendering) {
    Board* board = MakeBoard();
    ASSERT_NE(board, nullptr);
    ToolMode = kToolModePreviewArea;
    board->Mouse(10, 10, kMouseRight);
    board->BeginRubberBand();
    board->Mouse(50, 40, kMouseRight);
    board->TrackRubberBand();
    board->EndRubberBand();
    EXPECT_EQ(board->renders, 0);
    EXPECT_EQ(board->renderRight, board->clientWidth - 1);
}

TEST_F(ViewNavigationTest, ZoomBoxErasesToTheOriginalPixelsAndRestoresThePen) {
    Board* board = MakeBoard();
    ASSERT_NE(board, nullptr);
    board->SelectPenColor(RGB(255, 0, 0));
    const seam::Picture before = Surface(board);
    const float zoom = board->zoom;
    board->Mouse(30, 30, kMouseRight);
    board->ZoomButtonDown();
    EXPECT_TRUE(IsMouseAbortArmed());
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{60, 50}, {90, 45}}) {
        board->Mouse(x, y, kMouseRight);
        board->ZoomMouseMove();
        EXPECT_NE(Surface(board).pixels, before.pixels) << x;
    }
    board->ZoomButtonUp();
    EXPECT_EQ(Surface(board).pixels, before.pixels);
    EXPECT_FALSE(IsMouseAbortArmed());
    EXPECT_EQ(board->GetRop2(), R2_COPYPEN);
    EXPECT_EQ(board->penColor, RGB(255, 0, 0));
    // A box 60 x 15 in a view 159 x 119: the width limits, so the zoom is 159 / 60 times.
    EXPECT_FLOAT_EQ(board->zoom, zoom / 60.0f * 159.0f);
    // The box draws by itself: only the button-up redraws, disarmed.
    EXPECT_EQ(board->drawsArmed, std::vector<bool>{false});
}

TEST_F(ViewNavigationTest, ZoomClickWithTheRightButtonKeepsTheZoom) {
    Board* board = MakeBoard();
    ASSERT_NE(board, nullptr);
    board->zoom = 3.0f;
    board->Mouse(40, 40, kMouseRight);
    board->ZoomButtonDown();
    board->ZoomButtonUp();
    EXPECT_EQ(board->zoom, 3.0f);
}

TEST_F(ViewNavigationTest, CtrlZoomScalesTheTemplateAndNotTheView) {
    Board* board = MakeBoard();
    ASSERT_NE(board, nullptr);
    board->pictures[kViewFront].fileName = String("front.tga");
    board->Mouse(50, 50, kMouseCtrl);
    board->ZoomButtonDown();
    board->Mouse(80, 50, kMouseCtrl);
    board->ZoomMouseMove();
    board->ZoomButtonUp();
    EXPECT_FLOAT_EQ(board->pictures[kViewFront].scale, 1.3f);
    EXPECT_EQ(board->zoom, 1.0f);
    EXPECT_EQ(board->drawsArmed, (std::vector<bool>{true, false}));
}

TEST_F(ViewNavigationTest, TurnSwitchesToTheBirdsEyeAndKeepsTheTurnedAngles) {
    Board* board = MakeBoard();
    ASSERT_NE(board, nullptr);
    ToolMode = 25;
    board->panX = 4.0f;
    board->zoom = 2.0f;
    board->drawResult = 0;
    board->Mouse(50, 50);
    board->TurnButtonDown();
    EXPECT_EQ(board->viewNumber, kViewBirdsEye);
    EXPECT_EQ(board->viewsChanged, std::vector<std::uint16_t>{kViewBirdsEye});
    EXPECT_EQ(board->depthMode, kKindCharacter);
    // The turn keeps the pan and zoom the view had.
    EXPECT_EQ(board->zoom, 2.0f);
    EXPECT_EQ(board->panX, 4.0f);
    board->Mouse(70, 80);
    board->TurnMouseMove();
    board->TurnButtonUp();
    EXPECT_FLOAT_EQ(board->birdsEyeAngles.x, 30.0f);
    EXPECT_FLOAT_EQ(board->birdsEyeAngles.z, 20.0f);
    // The last redraw stopped early, so the button-up drew again.
    EXPECT_EQ(board->drawsArmed, (std::vector<bool>{true, false}));
    EXPECT_FALSE(IsMouseAbortArmed());
}

TEST_F(ViewNavigationTest, CtrlPanMovesTheTemplateOnlyWhereThereIsOne) {
    for (const bool withTemplate : {true, false}) {
        Board* board = MakeBoard();
        ASSERT_NE(board, nullptr);
        if (withTemplate) {
            board->pictures[kViewFront].fileName = String("front.tga");
        }
        board->Mouse(50, 50, kMouseCtrl);
        board->PanButtonDown();
        board->Mouse(60, 45, kMouseCtrl);
        board->PanMouseMove();
        board->PanButtonUp();
        const ::TemplateImage& picture = board->pictures[kViewFront];
        EXPECT_EQ(picture.offsetX, withTemplate ? -10 : 0);
        EXPECT_EQ(picture.offsetY, withTemplate ? -5 : 0);
        EXPECT_EQ(board->panX, withTemplate ? 0.0f : 10.0f);
        EXPECT_EQ(board->panY, withTemplate ? 0.0f : 5.0f);
        DestroyWindow(board->window);
        seam::DispatchPending();
    }
}

} // namespace
