// Rendered pixels reach the window where the view's centre and pan put them.

#include "render/ui/ViewRenderTarget.h"

#include "render/RenderView.h"
#include "tests/app/WindowTestFixture.h"

#include "platform/Gdi.h"
#include "platform/TestSeam.h"

#include <gtest/gtest.h>

using namespace win;

namespace {

class ViewRenderTargetTest : public WindowFixture {};

TEST_F(ViewRenderTargetTest, PixelsAndBlocksLandAboutTheCentreWithThePan) {
    Window* view = MakeWindowObject<Window>(kKindToolsPanel, 120, 100);
    ASSERT_NE(view, nullptr);
    view->FillClient(0x000000);
    view->SelectPenColor(0x123456);
    ViewRenderTarget target(*view);
    SetRenderViewGlobals(&target, 50, 40, 3, -2);
    const float red[3] = {0.0f, 0.4f, 254.6f}; // blue, green, red: rounded
    PlotPixel(red, 5, 6);
    FillBlock(-10, 10, 4, 0x00FF00);
    SetRenderViewGlobals(nullptr, 0, 0, 0, 0);

    const seam::Picture surface = seam::ReadSurface(view->window);
    EXPECT_EQ(surface.At(58, 36), RGB(255, 0, 0));
    for (int y = 32; y < 36; ++y)
        for (int x = 43; x < 47; ++x)
            EXPECT_EQ(surface.At(x, y), RGB(0, 255, 0)) << x << "," << y;
    EXPECT_EQ(surface.At(47, 32), RGB(0, 0, 0));
    EXPECT_EQ(surface.At(43, 36), RGB(0, 0, 0));
    // The window's own pen is left as it was.
    EXPECT_EQ(view->penColor, 0x123456u);
}

} // namespace
