/*
 * Checks the meter control by reading back its pixels: a sunken frame, a bar for the value and a
 * centred caption with the percentage. MeterFixture creates the control from a ControlSpec it
 * owns, and that same spec later shows what SetMeter and SetMeterString stored. The expected text
 * is drawn with the program's font into a second window and compared pixel by pixel, so no image
 * files are needed. The last test paints a mark on the meter to find out whether a call caused a
 * redraw.
 */
#include "app/Meter.h"

#include "app/ProgramHandles.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"
#include "tests/app/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

using namespace win;

namespace {

// With the frame one pixel wide, the inside runs from column 1 to 98 and from row 1 to 15.
constexpr int kWidth = 100;
constexpr int kHeight = 17;
constexpr std::uint16_t kMeterId = 10052;

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kShadow = RGB(128, 128, 128);
const COLORREF kFilled = RGB(128, 128, 255);
const COLORREF kEmpty = RGB(192, 192, 192);
const COLORREF kBlack = RGB(0, 0, 0);

struct MeterCase {
    // May exceed 100, in which case bar and text stop at 100%, or be kMeterNoText, which clears
    // both.
    std::uint16_t value;
    // Columns 1 to lastFilled are light blue, the rest of the inside light grey.
    int lastFilled;
    const char* shownText; // null: no text
};

std::ostream& operator<<(std::ostream& out, const MeterCase& c) {
    return out << "value " << c.value;
}

class MeterFixture : public test::ProgramWindowFixture {
protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be
        // checked here before windows are made.
        ASSERT_FALSE(HasFatalFailure());
        // Needed before any drawing: the reference text selects ProgramFont, and the comparison
        // works only if the meter uses the same font.
        CreateProgramFont();
        std::memset(&spec, 0, sizeof spec);
        spec.className = MeterClassName();
        spec.id = kMeterId;
        spec.width = kWidth;
        spec.height = kHeight;
        std::strcpy(spec.text, "Saving");
        parent = MakeWindowObject<Window>(kKindStatusBar, 200, 40);
        ASSERT_NE(parent, nullptr);
    }

    HWND MakeMeter(std::uint16_t value) {
        spec.bitmapOrValue = value;
        // The parent gets a pointer to the fixture's spec, not a copy, so the spec must outlive
        // the window's use of it.
        parent->controlTable = &spec;
        parent->CreateControls();
        return GetDlgItem(parent->window, kMeterId);
    }

    // The pure black pixels of the text as the meter should draw it, over a white window.
    seam::Picture ExpectedText(const char* text) {
        Window* reference = MakeWindowObject<Window>(kKindStatusBar, kWidth, kHeight);
        HDC dc = GetDC(reference->window);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (text != nullptr) {
            SelectObject(dc, ProgramFont());
            // Keeps DrawText from filling the background behind the letters, leaving the window
            // white there.
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, kBlack);
            RECT rect{1, 2, kWidth - 2, kHeight - 2};
            DrawText(dc, text, -1, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
        ReleaseDC(reference->window, dc);
        return test::Surface(reference->window);
    }

    ControlSpec spec;
    Window* parent = nullptr;
};

class MeterTest : public MeterFixture, public ::testing::WithParamInterface<MeterCase> {};

TEST_P(MeterTest, DrawsFrameBarAndText) {
    const MeterCase& c = GetParam();
    const HWND meter = MakeMeter(c.value);
    ASSERT_NE(meter, nullptr);
    const seam::Picture shown = test::Surface(meter);
    ASSERT_GE(shown.width, kWidth);
    ASSERT_GE(shown.height, kHeight);

    // A sunken frame: grey along the top and the left, white along the bottom and the right.
    for (int x = 0; x < kWidth - 1; ++x) {
        EXPECT_EQ(shown.At(x + 1, 0), kShadow) << "top " << x + 1;
        EXPECT_EQ(shown.At(x, kHeight - 1), kWhite) << "bottom " << x;
    }
    for (int y = 0; y < kHeight - 1; ++y) {
        EXPECT_EQ(shown.At(0, y), kShadow) << "left " << y;
        EXPECT_EQ(shown.At(kWidth - 1, y + 1), kWhite) << "right " << y + 1;
    }
    // Row 1 lies above the text.
    for (int x = 1; x < kWidth - 1; ++x) {
        EXPECT_EQ(shown.At(x, 1), x <= c.lastFilled ? kFilled : kEmpty) << "column " << x;
    }

    const seam::Picture expected = ExpectedText(c.shownText);
    int blackPixels = 0;
    for (int y = 1; y < kHeight - 1; ++y) {
        for (int x = 1; x < kWidth - 1; ++x) {
            // Only pure black is compared, since the background is white in the reference but blue
            // or grey in the meter, and softened letter edges would blend with it.
            const bool black = expected.At(x, y) == kBlack;
            blackPixels += black ? 1 : 0;
            EXPECT_EQ(shown.At(x, y) == kBlack, black) << "text at " << x << ", " << y;
        }
    }
    // Guards against a reference that came out blank, which a meter without text would match.
    EXPECT_EQ(blackPixels > 0, c.shownText != nullptr);
}

// At 50 the bar ends at column 48, one short of half the 98 inside columns; at 150 it fills all
// 98.
INSTANTIATE_TEST_SUITE_P(Values, MeterTest,
                         ::testing::Values(MeterCase{0, 0, "Saving"},
                                           MeterCase{50, 48, "Saving: 50%"},
                                           MeterCase{150, 98, "Saving: 100%"},
                                           // Cleared: no text and an empty bar.
                                           MeterCase{kMeterNoText, 0, nullptr}));

TEST_F(MeterFixture, RedrawsOnlyWhenCaptionOrValueChanges) {
    const HWND meter = MakeMeter(50);
    // The first paint has to be over before the mark is set, or it would wipe the mark and look
    // like a redraw.
    test::Surface(meter);
    // A mark that only a repaint removes.
    HDC dc = GetDC(meter);
    // Row 1 is clear of the text, and column 10 lies within the bar at 50 and 51, so a repaint
    // turns this pixel to kFilled.
    SetPixel(dc, 10, 1, kBlack);
    ReleaseDC(meter, dc);

    SetMeter(parent->window, kMeterId, "Saving", 50);
    EXPECT_EQ(test::Surface(meter).At(10, 1), kBlack);

    SetMeterString(parent->window, kMeterId, String("Saving"), 51);
    EXPECT_EQ(spec.bitmapOrValue, 51);
    EXPECT_EQ(test::Surface(meter).At(10, 1), kFilled);

    // The value stays 51 and only the caption changes. Of its 40 characters the spec keeps the
    // first 33.
    SetMeter(parent->window, kMeterId, "A caption longer than the meter can keep", 51);
    EXPECT_EQ(std::string(spec.text), std::string("A caption longer than the meter c"));
}

} // namespace
