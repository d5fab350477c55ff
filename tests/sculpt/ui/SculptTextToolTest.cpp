// The Text tool of the Sculpt window used as a user would: the font dialog answered, the
// text turned into splines of the segment and shown in every window of it.

#include "sculpt/TextFont.h"
#include "sculpt/ui/TextFontDialog.h"
#include "tests/app/DialogTestSupport.h"
#include "tests/sculpt/ui/SculptTestSupport.h"

#include "platform/Dialog.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace test;
using namespace win;

constexpr int kWindowMenu = 3;

class SculptTextToolTest : public SculptToolsFixture {
protected:
    void SetUp() override {
        SculptToolsFixture::SetUp();
        saved = *GetTextFont();
        std::memcpy(savedStyle, GetTextFontStyle(), sizeof savedStyle);
        TextFontRecord& font = *GetTextFont();
        font = TextFontRecord{};
        font.height = -13;
        font.weight = 400;
        std::strcpy(font.faceName, "DejaVu Sans");
        std::strcpy(GetTextFontStyle(), "Regular");
        TextToImport()[0] = '\0';
    }
    void TearDown() override {
        *GetTextFont() = saved;
        std::memcpy(GetTextFontStyle(), savedStyle, sizeof savedStyle);
        SculptToolsFixture::TearDown();
    }

    static int CountSplines(const Spline* list) {
        int n = 0;
        for (; list != nullptr; list = list->next)
            ++n;
        return n;
    }

    TextFontRecord saved;
    char savedStyle[kTextFontStyleSize] = {};
};

TEST_F(SculptTextToolTest, TheTextComesInAsSplinesShownInEveryWindowOfTheSegment) {
    ASSERT_TRUE(seam::ChooseMenuItem(FrameWindow(), kWindowMenu, 1170));
    Pump();
    auto* other = dynamic_cast<SculptWindow*>(ActiveWindowObject());
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, window);
    const int splinesBefore = CountSplines(*box->baseSplines);
    const std::int32_t largest = MaxControlPointId(*box->baseSplines);
    box->dirty &= ~kDirtyModel;
    const seam::Picture before = Surface(window);

    seam::AnswerDialog({[](HWND dialog) {
        SetDlgItemText(dialog, kTextToImportField, "Hi");
        ClickDialogButton(dialog, IDOK);
    }});
    ClickTool(kTextTool);
    Pump();

    // H is one contour, i two: appended after the model's splines, numbered above its ids.
    ASSERT_EQ(CountSplines(*box->baseSplines), splinesBefore + 3);
    Spline* added = *box->baseSplines;
    for (int i = 0; i < splinesBefore; ++i)
        added = added->next;
    std::int32_t id = largest;
    for (Spline* s = added; s != nullptr; s = s->next) {
        for (const ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
            EXPECT_EQ(p->id, ++id);
    }
    EXPECT_EQ(box->maxPointId, id);
    EXPECT_EQ(CountPoints(*box->baseSplines), CountPoints(box->displaySplines));
    EXPECT_NE(box->dirty & kDirtyModel, 0u);
    EXPECT_TRUE(Messages().empty());

    // The other window was drawn again with the letters, as a fresh drawing shows them.
    const seam::Picture shown = Surface(window);
    EXPECT_NE(shown.pixels, before.pixels);
    window->Draw(0);
    EXPECT_EQ(Surface(window).pixels, shown.pixels);
    SaveScreenshot(other, "text-imported");

    // The font was saved, the tool released and the window is back in the edit mode.
    EXPECT_NE(SettingsText().find("Facename=DejaVu Sans"), std::string::npos);
    EXPECT_NE(SettingsText().find("Height=-13"), std::string::npos);
    EXPECT_FALSE(Pressed(kTextTool));
    EXPECT_TRUE(Pressed(kEditTool));
    EXPECT_EQ(ToolMode, kModeEdit);
    EXPECT_STREQ(TextToImport(), "Hi");
}

TEST_F(SculptTextToolTest, FOpensTheFontDialogAndCancelAddsNothing) {
    const int splinesBefore = CountSplines(*box->baseSplines);
    box->dirty &= ~kDirtyModel;
    bool shown = false;
    seam::AnswerDialog({[&shown](HWND dialog) {
        shown = true;
        SetDlgItemText(dialog, kTextToImportField, "No");
        ClickDialogButton(dialog, IDCANCEL);
    }});
    win::SetFocus(window->window);
    Pump();
    seam::TypeKey('F');
    Pump();
    EXPECT_TRUE(shown);
    EXPECT_EQ(CountSplines(*box->baseSplines), splinesBefore);
    EXPECT_EQ(box->dirty & kDirtyModel, 0u);
    EXPECT_EQ(SettingsText().find("Facename"), std::string::npos) << "nothing is saved";
    EXPECT_FALSE(Pressed(kTextTool));
    EXPECT_EQ(ToolMode, kModeEdit);
}

TEST_F(SculptTextToolTest, AFontThatCannotBeMadeIsSaidAndAddsNothing) {
    const int splinesBefore = CountSplines(*box->baseSplines);
    // A face that is not installed keeps the height, at which no font is made.
    const int tooHigh = 16385;
    GetTextFont()->height = tooHigh;
    std::strcpy(GetTextFont()->faceName, "No Such Face");
    EXPECT_FALSE(window->ImportTextAsSplines("x"));
    EXPECT_EQ(GetTextFont()->height, tooHigh);
    EXPECT_EQ(CountSplines(*box->baseSplines), splinesBefore);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Could Not Create The Selected Font."});
}

} // namespace
