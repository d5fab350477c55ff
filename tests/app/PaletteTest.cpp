#include "app/Palette.h"

#include "app/DrawingOperations.h"
#include "platform/Gdi.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"
#include "tests/app/PanelTestSupport.h"
#include "tests/app/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

using namespace win;

namespace {

TEST(PaletteTest, HasTwentyGreysAndTheColourCube) {
    const auto& colors = ProgramPaletteColors();
    const int greys[kProgramPaletteGreys] = {0,   13,  27,  40,  54,  67,  81,  94,  107, 121,
                                             134, 148, 161, 174, 188, 201, 215, 228, 242, 255};
    for (int i = 0; i < kProgramPaletteGreys; ++i) {
        EXPECT_EQ(colors[i].red, greys[i]) << i;
        EXPECT_EQ(colors[i].green, greys[i]) << i;
        EXPECT_EQ(colors[i].blue, greys[i]) << i;
    }
    const std::set<int> levels = {12, 60, 108, 156, 204, 252};
    std::set<std::tuple<int, int, int>> cube;
    for (int i = kProgramPaletteGreys; i < kProgramPaletteSize; ++i) {
        EXPECT_TRUE(levels.count(colors[i].red) && levels.count(colors[i].green) &&
                    levels.count(colors[i].blue))
            << i;
        cube.emplace(colors[i].red, colors[i].green, colors[i].blue);
    }
    EXPECT_EQ(cube.size(), 216u);
}

TEST(PaletteTest, PaletteKeepsEveryEntryApart) {
    CreateProgramPalette();
    ASSERT_NE(GetProgramPalette(), nullptr);
    std::vector<PALETTEENTRY> entries(kProgramPaletteSize + 1);
    EXPECT_EQ(GetPaletteEntries(GetProgramPalette(), 0, kProgramPaletteSize + 1, entries.data()),
              static_cast<UINT>(kProgramPaletteSize));
    const auto& colors = ProgramPaletteColors();
    for (int i = 0; i < kProgramPaletteSize; ++i) {
        EXPECT_EQ(entries[i].peRed, colors[i].red) << i;
        EXPECT_EQ(entries[i].peBlue, colors[i].blue) << i;
        EXPECT_EQ(entries[i].peFlags, PC_NOCOLLAPSE) << i;
    }
    DeleteProgramPalette();
    EXPECT_EQ(GetProgramPalette(), nullptr);
}

class DrawingOperationsTest : public WindowFixture {};

TEST_F(DrawingOperationsTest, FillLeavesOutTheRightAndBottomEdges) {
    Window* window = MakeWindowObject<Window>(kKindToolsPanel, 40, 30);
    ASSERT_NE(window, nullptr);
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF red = RGB(252, 12, 12);
    FillWindowRect(window->window, 0, 0, 40, 30, white);
    FillWindowRect(window->window, 5, 5, 6, 6, red);    // one pixel
    FillWindowRect(window->window, 10, 5, 10, 20, red); // nothing
    FillWindowRect(window->window, 20, 10, 25, 14, red);
    SetWindowPixel(window->window, 30, 2, red);
    const seam::Picture shown = test::Surface(window->window);
    int redPixels = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inBlock = x >= 20 && x < 25 && y >= 10 && y < 14;
            const bool expected = inBlock || (x == 5 && y == 5) || (x == 30 && y == 2);
            EXPECT_EQ(shown.At(x, y) == red, expected) << x << ", " << y;
            redPixels += shown.At(x, y) == red ? 1 : 0;
        }
    }
    EXPECT_EQ(redPixels, 5 * 4 + 2);
}

TEST_F(DrawingOperationsTest, LineLeavesOutItsEndPoint) {
    Window* window = MakeWindowObject<Window>(kKindToolsPanel, 20, 10);
    ASSERT_NE(window, nullptr);
    FillWindowRect(window->window, 0, 0, 20, 10, RGB(255, 255, 255));
    const HDC dc = GetDC(window->window);
    MoveToPoint(dc, 2, 3);
    LineToColor(dc, 8, 3, RGB(0, 0, 0));
    ReleaseDC(window->window, dc);
    const seam::Picture shown = test::Surface(window->window);
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(shown.At(x, 3) == RGB(0, 0, 0), x >= 2 && x < 8) << x;
    }
}

} // namespace
