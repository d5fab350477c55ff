#include "app/View.h"

#include "app/BusyCursor.h"
#include "choreography/FigurePlacement.h"

#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "geometry/SplineDrawing.h"
#include "platform/Gdi.h"
#include "platform/TestSeam.h"
#include "tests/app/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace win;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A view of a numbered document.
class Sheet : public View {
public:
    bool ShowsSameData(Window* other) override {
        return static_cast<Sheet*>(other)->document == document;
    }
    int document = 0;
};

class ViewDrawingTest : public WindowFixture {
protected:
    void TearDown() override {
        IsSnoozing = false;
        SetCurrentMatrix(IdentityMatrix);
        WindowFixture::TearDown();
    }

    Sheet* AddSheet(int document, float swivel = 0.0f) {
        auto* sheet = MakeWindowObject<Sheet>(kKindSculpt, 120, 90);
        if (sheet == nullptr)
            return nullptr;
        sheet->document = document;
        RECT client{};
        GetClientRect(sheet->window, &client);
        sheet->TakeClientRect(client.left, client.top, client.right, client.bottom);
        sheet->angles = {swivel, 0.0f, 0.0f};
        sheet->SetViewRotation(kViewCamera);
        sheet->FillClient(kBlack);
        return sheet;
    }

    static int Count(const Sheet* sheet, COLORREF colour) {
        const seam::Picture picture = seam::ReadSurface(sheet->window);
        return static_cast<int>(std::count(picture.pixels.begin(), picture.pixels.end(), colour));
    }
};

TEST_F(ViewDrawingTest, AMarkerGoesToEveryWindowOfTheSameData) {
    Sheet* edited = AddSheet(1);
    Sheet* twin = AddSheet(1, 90.0f);
    Sheet* other = AddSheet(2);
    ASSERT_NE(other, nullptr);
    edited->DrawMarkerInAllViews({0, 0, 0}, kMarkerCopyRed);
    EXPECT_EQ(Count(edited, kRed), 8);
    EXPECT_EQ(Count(twin, kRed), 8);
    EXPECT_EQ(Count(other, kRed), 0);
    // The edited view's matrix is the current one afterwards.
    EXPECT_EQ(std::vector<float>(CurrentMatrix.m, CurrentMatrix.m + 12),
              std::vector<float>(edited->viewMatrix.m, edited->viewMatrix.m + 12));
    EXPECT_EQ(edited->GetRop2(), R2_COPYPEN);
}

TEST_F(ViewDrawingTest, XorSpansDrawnTwiceRestoreTheWindow) {
    Sheet* sheet = AddSheet(1);
    ASSERT_NE(sheet, nullptr);
    ControlPoint* a = InsertControlPoint(nullptr, {-30, -20, 0});
    ControlPoint* b = InsertControlPoint(a, {0, 25, 0});
    InsertControlPoint(b, {30, -20, 0});
    sheet->SelectPenColor(kWhite);
    const seam::Picture before = seam::ReadSurface(sheet->window);
    sheet->XorSpansAroundPoint(b);
    EXPECT_GT(Count(sheet, kWhite), 0);
    EXPECT_EQ(sheet->GetRop2(), R2_COPYPEN);
    sheet->XorSpansAroundPoint(b);
    EXPECT_EQ(seam::ReadSurface(sheet->window).pixels, before.pixels);
    FreeSplinePoints(a);
}

TEST_F(ViewDrawingTest, ASegmentBoxIsDrawnUnlessTheSceneIsBeingRendered) {
    Sheet* sheet = AddSheet(1);
    ASSERT_NE(sheet, nullptr);
    Segment segment;
    segment.boundsMin = {-10, -10, -10};
    segment.boundsMax = {10, 10, 10};
    segment.displayMode = kDisplayBound;
    sheet->SelectPenColor(kWhite);
    SetSceneRendering(true);
    EXPECT_EQ(sheet->DrawSegment(IdentityMatrix, 0, &segment), 0);
    SetSceneRendering(false);
    EXPECT_EQ(Count(sheet, kWhite), 0);
    // The busy cursor of a long operation only shows.
    IsSnoozing = true;
    EXPECT_EQ(DrawSegmentCallback(IdentityMatrix, &segment, 0, sheet), 0);
    EXPECT_GT(Count(sheet, kWhite), 0);
}

} // namespace
