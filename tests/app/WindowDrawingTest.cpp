#include "app/Window.h"

#include "platform/Gdi.h"
#include "platform/TestSeam.h"
#include "tests/app/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace win;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class WindowDrawingTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        canvas = MakeWindowObject<Window>(kKindToolsPanel, 120, 90);
        ASSERT_NE(canvas, nullptr);
        GetClientRect(canvas->window, &client);
        canvas->FillClient(kWhite);
    }

    seam::Picture Surface() const { return seam::ReadSurface(canvas->window); }

    int CountPixels(COLORREF colour) const {
        const seam::Picture picture = Surface();
        return static_cast<int>(std::count(picture.pixels.begin(), picture.pixels.end(), colour));
    }

    // The pen or brush the DC holds now, without changing it.
    HGDIOBJ CurrentObject(int stockProbe) const {
        const HGDIOBJ current = SelectObject(canvas->dc, GetStockObject(stockProbe));
        SelectObject(canvas->dc, current);
        return current;
    }

    Window* canvas = nullptr;
    RECT client{};
};

struct FillCase {
    const char* name;
    std::int16_t left, top, right, bottom;
    int filled;
};

TEST_F(WindowDrawingTest, FillRectLeavesOutTheRightColumnAndBottomRow) {
    const int w = client.right;
    const int h = client.bottom;
    const std::vector<FillCase> cases = {
        {"empty", 3, 3, 3, 3, 0},
        {"two by two", 0, 0, 2, 2, 4},
        {"inside a frame", 1, 1, static_cast<std::int16_t>(w - 1), static_cast<std::int16_t>(h - 1),
         (w - 2) * (h - 2)},
    };
    canvas->SelectPenColor(kRed);
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->FillClient(kWhite);
        canvas->FillRect(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(CountPixels(kRed), c.filled);
    }
    // The last case: the one-pixel frame stays, the corners inside are filled.
    const seam::Picture picture = Surface();
    EXPECT_EQ(picture.At(0, 0), kWhite);
    EXPECT_EQ(picture.At(1, 1), kRed);
    EXPECT_EQ(picture.At(w - 2, h - 2), kRed);
    EXPECT_EQ(picture.At(w - 1, h - 1), kWhite);
    EXPECT_EQ(picture.At(w - 2, h - 1), kWhite);
}

TEST_F(WindowDrawingTest, FillRectAndFillClientGiveThePenAndBrushBack) {
    canvas->SelectPenColor(kRed);
    canvas->SelectBrushColor(kBlue);
    canvas->FillRect(0, 0, 5, 5);
    canvas->FillClient(kGreen);
    EXPECT_EQ(CountPixels(kGreen), client.right * client.bottom);

    canvas->DrawCircle(40, 40, 10);
    const seam::Picture picture = Surface();
    EXPECT_EQ(picture.At(40, 40), kBlue);
    EXPECT_EQ(picture.At(30, 40), kRed);
}

TEST_F(WindowDrawingTest, FillCircleLeavesTheSamePenAndNoBrush) {
    canvas->SelectPenColor(kRed);
    canvas->SelectBrushColor(kBlue);
    canvas->FillCircle(30, 30, 8);
    EXPECT_EQ(canvas->penColor, kRed);

    // The pen draws in its colour again; a circle is an outline only.
    canvas->MoveTo(0, 60);
    canvas->LineTo(20, 60);
    canvas->DrawCircle(80, 40, 10);
    const seam::Picture picture = Surface();
    EXPECT_EQ(picture.At(30, 30), kRed);
    EXPECT_EQ(picture.At(10, 60), kRed);
    EXPECT_EQ(picture.At(80, 40), kWhite);
    EXPECT_EQ(picture.At(70, 40), kRed);
    EXPECT_EQ(CountPixels(kBlue), 0);
}

TEST_F(WindowDrawingTest, RectangleDropsTheWindowsBrush) {
    canvas->SelectPenColor(kRed);
    canvas->SelectBrushColor(kBlue);
    canvas->Rectangle(10, 10, 20, 20);
    EXPECT_EQ(CurrentObject(WHITE_BRUSH), GetStockObject(NULL_BRUSH));
    canvas->DrawCircle(50, 40, 10);
    const seam::Picture picture = Surface();
    EXPECT_EQ(picture.At(10, 10), kRed);
    EXPECT_EQ(picture.At(19, 19), kRed);
    EXPECT_EQ(picture.At(15, 15), kWhite);
    EXPECT_EQ(picture.At(50, 40), kWhite);
}

TEST_F(WindowDrawingTest, ColoursReachTheSurfaceExactly) {
    canvas->SetPixel(7, 8, RGB(12, 34, 56));
    canvas->SelectPenColor(RGB(200, 100, 50));
    canvas->FillRect(20, 20, 21, 21);
    const seam::Picture picture = Surface();
    EXPECT_EQ(picture.At(7, 8), RGB(12, 34, 56));
    EXPECT_EQ(picture.At(20, 20), RGB(200, 100, 50));
}

TEST_F(WindowDrawingTest, ClipRectLimitsDrawingUntilLifted) {
    const RECT clip{10, 10, 20, 30};
    canvas->SetClipRect(&clip);
    canvas->FillClient(kGreen);
    EXPECT_EQ(CountPixels(kGreen), 10 * 20);
    canvas->SetClipRect(nullptr);
    canvas->FillClient(kGreen);
    EXPECT_EQ(CountPixels(kGreen), client.right * client.bottom);
}

// ---- text --------------------------------------------------------------------------

struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

class WindowTextTest : public WindowDrawingTest {
protected:
    // Where the text lands, drawn alone on a green client.
    Box TextBox(const char* text, std::uint16_t flags, COLORREF* stray = nullptr) {
        canvas->FillClient(kGreen);
        SetTextColor(canvas->dc, kBlack);
        canvas->DrawText(10, 10, 110, 80, text, flags);
        const seam::Picture picture = Surface();
        Box box;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const COLORREF pixel = picture.At(x, y);
                if (pixel == kGreen) {
                    continue;
                }
                if (stray != nullptr && pixel == kWhite) {
                    *stray = pixel;
                }
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
        return box;
    }
};

TEST_F(WindowTextTest, FlagsPlaceTheTextInItsRectangle) {
    for (const char* text : {"Hi", "Two\nlines"}) {
        SCOPED_TRACE(text);
        COLORREF stray = kGreen;
        const Box topLeft = TextBox(text, kTextLeft | kTextTop, &stray);
        const Box bottomRight = TextBox(text, kTextRight | kTextBottom, &stray);
        const Box centred = TextBox(text, 0, &stray);
        // The background shows through the text's cells.
        EXPECT_EQ(stray, kGreen);
        ASSERT_GE(topLeft.right, 0);
        EXPECT_LE(topLeft.left, 12);
        EXPECT_LE(topLeft.top, 14);
        EXPECT_GE(bottomRight.right, 106);
        EXPECT_GE(bottomRight.bottom, 72);
        EXPECT_NEAR(centred.left, (topLeft.left + bottomRight.left) / 2.0, 1.0);
        EXPECT_NEAR(centred.top, (topLeft.top + bottomRight.top) / 2.0, 1.0);
    }
}

// ---- the window's own pen and brush --------------------------------------------------

struct LifetimeCase {
    const char* name;
    COLORREF colour;
};

TEST_F(WindowDrawingTest, OwnPenAndBrushAreDeletedWhenReplacedAndWithTheWindow) {
    // Black is colour 0, the value that also means "no pen of its own".
    for (const LifetimeCase& c : {LifetimeCase{"black", kBlack}, LifetimeCase{"red", kRed}}) {
        SCOPED_TRACE(c.name);
        Window* window = MakeWindowObject<Window>(kKindToolsPanel);
        ASSERT_NE(window, nullptr);
        window->SelectPenColor(kBlue);
        window->SelectBrushColor(kBlue);
        const HGDIOBJ firstPen = SelectObject(window->dc, GetStockObject(BLACK_PEN));
        SelectObject(window->dc, firstPen);
        window->SelectPenColor(c.colour);
        window->SelectBrushColor(c.colour);
        EXPECT_FALSE(DeleteObject(firstPen));

        const HGDIOBJ pen = SelectObject(window->dc, GetStockObject(BLACK_PEN));
        SelectObject(window->dc, pen);
        const HGDIOBJ brush = SelectObject(window->dc, GetStockObject(WHITE_BRUSH));
        SelectObject(window->dc, brush);
        DestroyWindow(window->window);
        EXPECT_FALSE(DeleteObject(pen));
        EXPECT_FALSE(DeleteObject(brush));
    }
}

} // namespace
