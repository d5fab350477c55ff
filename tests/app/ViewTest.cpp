/*
 * Checks which views of a document are redrawn together, when a window counts as its document's
 * last, and what a view hands over or swaps when it is replaced or turned. Sheets made by AddSheet
 * stand in the global window list, where the functions under test find them, and each one notes
 * the hints its Draw receives, so a test can read off who was drawn. The two last tests use sheets
 * on the stack, outside that list. The fixture unregisters the listed sheets and resets the tool
 * mode and the current matrix, which are globals.
 */
#include "app/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A view of a numbered document that notes how it is drawn.
class Sheet : public View {
public:
    // Drawing leaves this sheet's matrix current, which is the side effect RefreshSiblingViews has
    // to undo for its caller.
    int Draw(int hint) override {
        draws.push_back(hint);
        SetCurrentMatrix(viewMatrix);
        return 1;
    }
    // The cast is unchecked, so the windows compared must be sheets; AddSheet registers nothing
    // else.
    bool ShowsSameData(Window* other) override {
        return static_cast<Sheet*>(other)->document == document;
    }

    int document = 0;
    std::vector<int> draws;
};

class ViewTest : public ::testing::Test {
protected:
    // UnregisterWindow deletes the object, so a test that unregisters a sheet itself must also
    // take it out of the list.
    void TearDown() override {
        for (Sheet* sheet : sheets) {
            UnregisterWindow(sheet);
        }
        ToolMode = 0;
        SetCurrentMatrix(IdentityMatrix);
    }

    // Registers a sheet without creating a real window for it. Where matrices matter, the tests
    // pass a different swivel for each sheet to tell them apart.
    Sheet* AddSheet(std::uint16_t kind, int document, float swivel) {
        WindowNode* node = RegisterWindow();
        auto* sheet = new Sheet;
        node->object = sheet;
        sheet->kind = kind;
        sheet->document = document;
        sheet->angles = {swivel, 0.0f, 0.0f};
        sheet->SetViewRotation(kViewCamera);
        sheets.push_back(sheet);
        return sheet;
    }

    std::vector<Sheet*> sheets;
};

TEST_F(ViewTest, RefreshDrawsTheWindowsOfTheSameDocumentAndKind) {
    Sheet* edited = AddSheet(kKindSculpt, 1, 10.0f);
    Sheet* twin = AddSheet(kKindSculpt, 1, 20.0f);
    Sheet* otherModel = AddSheet(kKindSculpt, 2, 30.0f);
    Sheet* otherKind = AddSheet(kKindCharacter, 1, 40.0f);

    // The hint 2 goes to the edited view alone; its twin is drawn with 0.
    edited->RefreshSiblingViews(2);

    EXPECT_EQ(edited->draws, std::vector<int>{2});
    EXPECT_EQ(twin->draws, std::vector<int>{0});
    EXPECT_TRUE(otherModel->draws.empty());
    EXPECT_TRUE(otherKind->draws.empty());
    // The twin's drawing left its own matrix current; the caller draws on in its view.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(CurrentMatrix.m[i], edited->viewMatrix.m[i]);
    }
}

TEST_F(ViewTest, SpaceDrawsTheSiblingsThisViewOrEveryDocumentWindowByModifier) {
    Sheet* edited = AddSheet(kKindSculpt, 1, 10.0f);
    Sheet* twin = AddSheet(kKindSculpt, 1, 20.0f);
    Sheet* otherModel = AddSheet(kKindSculpt, 2, 30.0f);
    Sheet* otherKind = AddSheet(kKindCharacter, 1, 40.0f);
    // Not a document window.
    AddSheet(kKindButtonBar, 1, 0.0f);
    struct Case {
        const char* name;
        std::uint16_t modifiers;
        std::vector<Sheet*> drawn;
    };
    // Shift wins over Ctrl, as the windows always had it.
    const Case cases[] = {
        {"none", 0, {edited, twin}},
        {"Ctrl", kMouseCtrl, {edited}},
        {"Shift", kMouseShift, {edited, twin, otherModel, otherKind}},
        {"Shift+Ctrl", kMouseShift | kMouseCtrl, {edited, twin, otherModel, otherKind}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Sheet* sheet : sheets)
            sheet->draws.clear();
        MouseKeyState = c.modifiers;
        edited->RedrawForSpaceKey();
        for (Sheet* sheet : sheets) {
            const bool expected =
                std::find(c.drawn.begin(), c.drawn.end(), sheet) != c.drawn.end();
            // An exact count also catches a sheet that is drawn twice for one key press.
            EXPECT_EQ(sheet->draws.size(), expected ? 1u : 0u);
        }
    }
    // TearDown does not reset this global, so the test does.
    MouseKeyState = 0;
}

TEST_F(ViewTest, LastWindowOfADocumentCountsOnlyItsOwnKind) {
    Sheet* first = AddSheet(kKindSculpt, 1, 0.0f);
    Sheet* second = AddSheet(kKindSculpt, 1, 0.0f);
    Sheet* alone = AddSheet(kKindSculpt, 2, 0.0f);
    Sheet* otherKind = AddSheet(kKindCharacter, 1, 0.0f);

    EXPECT_FALSE(IsLastWindowOfDocument(first));
    EXPECT_FALSE(IsLastWindowOfDocument(second));
    EXPECT_TRUE(IsLastWindowOfDocument(alone));
    EXPECT_TRUE(IsLastWindowOfDocument(otherKind));

    UnregisterWindow(second);
    // The second sheet has index 1 and is already deleted.
    sheets.erase(sheets.begin() + 1);
    EXPECT_TRUE(IsLastWindowOfDocument(first));
}

TEST_F(ViewTest, CopyStateTakesTheWindowAndTheView) {
    Sheet old;
    // An invented handle that no window has; it is cleared from both sheets before their
    // destructors run.
    old.window = reinterpret_cast<win::HWND>(std::uintptr_t{0x1234});
    old.TakeClientRect(0, 0, 99, 79);
    old.viewNumber = kViewTop;
    old.zoom = 3.0f;
    old.eyeDistance = 500.0f;
    old.SetViewRotation(kViewTop);

    Sheet replacement;
    replacement.CopyState(&old);

    EXPECT_EQ(replacement.window, old.window);
    EXPECT_EQ(replacement.renderRight, 99);
    EXPECT_EQ(replacement.viewNumber, kViewTop);
    EXPECT_EQ(replacement.zoom, 3.0f);
    EXPECT_EQ(replacement.angles.x, 90.0f);
    // The eye distance of 500 is not carried over.
    EXPECT_EQ(replacement.eyeDistance, 0.0f);
    EXPECT_EQ(replacement.clientWidth, 0);
    replacement.window = nullptr;
    old.window = nullptr;
}

TEST_F(ViewTest, ViewSwitchFollowsTheCurrentToolMode) {
    Sheet sheet;
    sheet.viewNumber = kViewFront;
    sheet.zoom = 2.0f;
    sheet.savedZoom[kViewBirdsEye] = 0.5f;

    ToolMode = 25; // turning into the Bird's Eye view keeps the zoom
    sheet.SwapViewPanScale(kViewBirdsEye);
    // The 0.5 saved for the Bird's Eye view is not taken up in this mode.
    EXPECT_EQ(sheet.zoom, 2.0f);

    ToolMode = 11;
    sheet.SwapViewPanScale(kViewFront);
    sheet.SwapViewPanScale(kViewBirdsEye);
    EXPECT_EQ(sheet.zoom, 2.0f); // what the turn left there
    // In mode 11 a swap loads the zoom saved for the view it goes to, here 4.
    sheet.savedZoom[kViewFront] = 4.0f;
    sheet.SwapViewPanScale(kViewFront);
    EXPECT_EQ(sheet.zoom, 4.0f);
}

} // namespace
