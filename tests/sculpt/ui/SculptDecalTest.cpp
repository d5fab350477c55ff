// Decals in the Sculpt window: the overlay over the picture, its mask, the Glue Decal and
// Size Decal tools with their mouse modes and keys, and gluing onto the box's patches.

#include "choreography/FigurePlacement.h"
#include "base/RecordList.h"
#include "geometry/PatchFinder.h"
#include "material/ImageCache.h"
#include "render/RenderSettings.h"
#include "render/TgaFile.h"
#include "sculpt/Decal.h"
#include "sculpt/DecalSizing.h"
#include "sculpt/ui/DecalOverlay.h"
#include "tests/render/TgaTestSupport.h"
#include "tests/sculpt/ui/SculptTestSupport.h"

#include "platform/Keyboard.h"

#include <gtest/gtest.h>

namespace {

using namespace test;
namespace seam = win::seam;

constexpr Rgba kKey{0, 0, 255, 0};
constexpr Rgba kRed{200, 0, 0, 0};

class SculptDecalTest : public SculptToolsFixture {
protected:
    void SetUp() override {
        SculptToolsFixture::SetUp();
        InstallTgaReader();
    }
    void TearDown() override {
        FreeDecalBitmaps();
        SculptToolsFixture::TearDown();
        FreeImageCache();
    }

    // A decal of the picture appended to the box's decals, as the Decal List adds it; the
    // picture's pixels are `rgba`'s, with a blue key colour.
    template <class Pixel> Decal* AddDecal(const std::string& name, int w, int h, Pixel rgba) {
        const std::uint8_t key[3] = {kKey[0], kKey[1], kKey[2]};
        WriteWholeFile(models.path / name, TgaPictureBytes(w, h, 24, rgba, key));
        Decal* decal = AllocDecal();
        decal->image = FindOrLoadImage(models.Stored(name), 0, 3);
        EXPECT_NE(decal->image, nullptr);
        decal->value = 1.0f;
        decal->start = decal->end = decal->step = decal->hold = 1;
        decal->imageForInterface = 1;
        Decal** link = &box->decals;
        while (*link != nullptr)
            link = &(*link)->next;
        *link = decal;
        return decal;
    }
    Decal* AddRedDecal(int w = 20, int h = 12) {
        return AddDecal("red.tga", w, h, [](int, int) { return kRed; });
    }

    // What a z-buffer preview leaves in the window: the picture and the patch under each
    // pixel.
    void DrawPickPreview(SculptWindow* w) {
        const std::int16_t mode = ToolMode;
        const std::uint16_t options = QuickRenderOptions;
        ToolMode = kModePreview;
        QuickRenderOptions = 0x40c;
        ASSERT_TRUE(w->AllocDepthBuffer());
        ASSERT_TRUE(w->AllocBackBuffer());
        // As a render of the scene draws it.
        SetSceneRendering(true);
        w->PrepareFrame(0, 1);
        w->DrawFrame(1);
        SetSceneRendering(false);
        w->FreeBackBuffer();
        w->FreeDepthBuffer();
        ToolMode = mode;
        QuickRenderOptions = options;
        ASSERT_TRUE(w->IsPickBufferValid());
    }

    void Press(int x, int y, seam::Button button = seam::Button::Left) {
        seam::PressButton(window->window, x, y, button);
        Pump();
    }
    void Move(SculptWindow* w, int x, int y) {
        seam::MoveMouse(w->window, x, y);
        Pump();
    }
    void Release(int x, int y, seam::Button button = seam::Button::Left) {
        seam::ReleaseButton(window->window, x, y, button);
        Pump();
    }
    void Key(win::UINT key) {
        win::SetFocus(window->window);
        Pump();
        seam::TypeKey(key);
        Pump();
    }

    static int Maps(const Decal* d) {
        return RecordCount(d->maps);
    }

    // Pixels of two pictures that differ inside the rectangle, and outside it.
    static std::pair<int, int> Differences(const seam::Picture& a, const seam::Picture& b,
                                           const DecalRect& r) {
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                if (a.At(x, y) == b.At(x, y))
                    continue;
                const bool in = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                ++(in ? inside : outside);
            }
        return {inside, outside};
    }
};

TEST_F(SculptDecalTest, AFirstCreateGivesANewDecalItsImagesSize) {
    Decal* decal = AddRedDecal(20, 12);
    ASSERT_EQ(decal->scale, kDecalNotSized);
    ASSERT_FALSE(decal->image->HasPixels()) << "the list reads the header alone";
    ASSERT_TRUE(CreateDecal(*window, *box, decal));
    EXPECT_EQ(box->editState->currentDecal, decal);
    EXPECT_TRUE(decal->image->HasPixels());
    EXPECT_EQ(decal->scale, 1.0f);
    EXPECT_EQ(decal->width, 20);
    EXPECT_EQ(decal->height, 12);
    decal->scale = 2.0f;
    ASSERT_TRUE(CreateDecal(*window, *box, decal));
    EXPECT_EQ(decal->scale, 2.0f) << "a sized decal keeps its size";
}

TEST_F(SculptDecalTest, AnImageThatCannotLoadIsTroubleCreatingTheDecal) {
    Decal* decal = AllocDecal();
    decal->image = FindOrLoadImage(models.Stored("missing.tga"), 0, 3);
    box->decals = decal;
    EXPECT_FALSE(CreateDecal(*window, *box, decal));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Trouble Creating Decal"});
    EXPECT_EQ(Overlay.maskDc, nullptr) << "no overlay is left half made";
}

TEST_F(SculptDecalTest, TheMaskOfAnImageNotAMultipleOfSixteenWideKeepsItsBottomRows) {
    // Blue, the key colour, in column 0 and row 0; opaque everywhere else.
    Decal* decal = AddDecal("edge.tga", 20, 6, [](int x, int y) {
        return x == 0 || y == 0 ? kKey : kRed;
    });
    ASSERT_TRUE(CreateDecal(*window, *box, decal));
    SetOverlayWindow(*window);
    ASSERT_TRUE(BuildDecalMask(*window, *box->editState));
    EXPECT_EQ(DecalMask.rowBytes, 4);
    EXPECT_EQ(DecalMask.rowCount, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(BitPlanePixel(&DecalMask, x, y), x >= 1 && x < 20 && y >= 1 ? 1u : 0u)
                << x << ", " << y;
    // At twice the size the mask is made again at the new size.
    FreeDecalMask();
    SetDecalScale(*decal, 2.0f);
    ASSERT_TRUE(BuildDecalMask(*window, *box->editState));
    EXPECT_EQ(DecalMask.rowCount, 12);
    EXPECT_EQ(BitPlanePixel(&DecalMask, 39, 11), 1u);
    EXPECT_EQ(BitPlanePixel(&DecalMask, 1, 1), 0u);
}

TEST_F(SculptDecalTest, DrawingThenErasingTheOverlayRestoresThePicturePixelForPixel) {
    Decal* decal = AddDecal("half.tga", 20, 12, [](int x, int) { return x < 10 ? kKey : kRed; });
    ASSERT_TRUE(CreateDecal(*window, *box, decal));
    SetOverlayWindow(*window);
    window->Draw(0);
    const auto before = Surface(window);
    const DecalRect r{100, 80, 20, 12};
    DrawDecalOverlay(*window, r.x, r.y, r.width, r.height);
    const auto shown = Surface(window);
    SaveScreenshot(window, "box-decal-overlay");
    EXPECT_TRUE(box->editState->decalOverlay.shown);
    EXPECT_FALSE(box->editState->decalOverlay.frame);
    // The key-coloured half lets the picture through; the red half covers it.
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(shown.At(r.x + x, r.y + 5), x < 10 ? before.At(r.x + x, r.y + 5) : 0x0000C8u)
            << x;
    EXPECT_EQ(Differences(before, shown, r).second, 0);
    EraseDecalOverlay(*window);
    EXPECT_EQ(Differences(before, Surface(window), r), std::make_pair(0, 0));
    EXPECT_FALSE(box->editState->decalOverlay.shown);
}

TEST_F(SculptDecalTest, TheFrameOfAMovingMouseIsExclusiveOrAndErasesItself) {
    Decal* decal = AddRedDecal();
    ASSERT_TRUE(CreateDecal(*window, *box, decal));
    SetOverlayWindow(*window);
    window->Draw(0);
    const auto before = Surface(window);
    DrawOverlayFrame(*window, 60, 50, 30, 20);
    EXPECT_GT(Differences(before, Surface(window), DecalRect{60, 50, 31, 21}).first, 0);
    box->editState->decalOverlay = DecalOverlayPlace{60, 50, 30, 20, true, true, window->window};
    EraseDecalOverlay(*window);
    EXPECT_EQ(Differences(before, Surface(window), DecalRect{}), std::make_pair(0, 0));
}

TEST_F(SculptDecalTest, GluingMapsEveryPatchUnderTheDecalOnceAndMarksTheDecalsChanged) {
    Decal* decal = AddRedDecal(40, 40);
    box->editState->currentDecal = decal;
    DrawPickPreview(window);
    const int cx = window->centreX;
    const int cy = window->centreY;
    ASSERT_NE(window->PickIdAt(static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy)), 0);
    Move(window, cx, cy);
    ClickTool(kGlueDecalTool);
    ASSERT_EQ(ToolMode, kModeGlueDecal);
    EXPECT_TRUE(ShowsCursor(window, "Glue"));
    EXPECT_TRUE(Pressed(kGlueDecalTool));
    EXPECT_TRUE(DecalMaskExists());
    Move(window, cx, cy);
    SaveScreenshot(window, "box-glue-overlay");
    box->dirty &= ~kDirtyDecals;
    Press(cx, cy);
    Release(cx, cy);
    EXPECT_EQ(ToolMode, kModeEdit);
    EXPECT_NE(box->dirty & kDirtyDecals, 0u);
    const int glued = Maps(decal);
    EXPECT_GE(glued, 1);
    // Each map names a patch of the model.
    ASSERT_TRUE(BuildPatches(box));
    for (const DecalPatchMap* m = decal->maps; m != nullptr; m = m->next) {
        bool found = false;
        for (std::size_t i = 0; i < box->patchCount; ++i)
            found = found || std::equal(m->key, m->key + 4, PatchAt(box->patches, i)->key);
        EXPECT_TRUE(found);
    }
    // Return glues once more.
    ClickTool(kGlueDecalTool);
    ASSERT_EQ(ToolMode, kModeGlueDecal);
    Key(win::VK_RETURN);
    EXPECT_EQ(ToolMode, kModeEdit);
    EXPECT_EQ(Maps(decal), 2 * glued);
}

TEST_F(SculptDecalTest, GluingDrawsThePreviewItNeedsItself) {
    Decal* decal = AddRedDecal(40, 40);
    box->editState->currentDecal = decal;
    const int cx = window->centreX;
    const int cy = window->centreY;
    Move(window, cx, cy);
    ClickTool(kGlueDecalTool);
    ASSERT_EQ(ToolMode, kModeGlueDecal);
    Move(window, cx, cy);
    Press(cx, cy);
    Release(cx, cy);
    EXPECT_EQ(ToolMode, kModeEdit);
    EXPECT_GE(Maps(decal), 1);
}

TEST_F(SculptDecalTest, OutsideTheViewNothingIsGlued) {
    Decal* decal = AddRedDecal(10, 10);
    box->editState->currentDecal = decal;
    DrawPickPreview(window);
    Move(window, 3, 3);
    ClickTool(kGlueDecalTool);
    Press(3, 3);
    Release(3, 3);
    EXPECT_EQ(Maps(decal), 0) << "the corner shows the background";
    EXPECT_EQ(ToolMode, kModeEdit);
}

TEST_F(SculptDecalTest, APickOfAnOlderModelIsDrawnAgainBeforeGluing) {
    Decal* decal = AddRedDecal(40, 40);
    box->editState->currentDecal = decal;
    DrawPickPreview(window);
    window->SetModified(true);
    EXPECT_FALSE(window->IsPickBufferValid()) << "a change of the model";
    DrawPickPreview(window);
    window->SetView(kViewTop);
    EXPECT_FALSE(window->IsPickBufferValid()) << "a change of the view";
    DrawPickPreview(window);
    win::MoveWindow(window->window, 0, 0, 300, 260, win::TRUE);
    Pump();
    EXPECT_FALSE(window->IsPickBufferValid()) << "a change of the size";
    EXPECT_FALSE(DecalMaskExists());
    EXPECT_EQ(Overlay.maskDc, nullptr) << "the overlay's background fits the old size";
}

TEST_F(SculptDecalTest, TheStepKeysAndArrowsMoveTheOverlayAndResizeTheDecal) {
    Decal* decal = AddRedDecal(20, 10);
    box->editState->currentDecal = decal;
    DrawPickPreview(window);
    Move(window, 120, 90);
    ClickTool(kGlueDecalTool);
    ASSERT_EQ(ToolMode, kModeGlueDecal);
    Key(win::VK_OEM_PLUS);
    EXPECT_EQ(decal->width, 21);
    EXPECT_FALSE(DecalMaskExists()) << "the mask no longer fits";
    Key(win::VK_OEM_MINUS);
    Key(win::VK_OEM_MINUS);
    EXPECT_EQ(decal->width, 19);
    Key(win::VK_RIGHT);
    Key(win::VK_RIGHT);
    Key(win::VK_UP);
    EXPECT_EQ(window->glueOffsetX, 2);
    EXPECT_EQ(window->glueOffsetY, -1);
    const DecalOverlayPlace& place = box->editState->decalOverlay;
    EXPECT_EQ(place.x, 120 + 2 - 19 / 2);
    EXPECT_EQ(place.y, 90 - 1 - 9 / 2);
    EXPECT_EQ(ToolMode, kModeGlueDecal);
}

TEST_F(SculptDecalTest, TheOverlaysPacingLeavesTheUsersKeysAndClicksToThem) {
    Decal* decal = AddRedDecal(40, 40);
    box->editState->currentDecal = decal;
    DrawPickPreview(window);
    const int cx = window->centreX;
    const int cy = window->centreY;
    Move(window, cx, cy);
    ClickTool(kGlueDecalTool);
    ASSERT_EQ(ToolMode, kModeGlueDecal);
    win::SetFocus(window->window);
    Pump();
    // Typed faster than the overlay is drawn: each press still counts.
    for (int i = 0; i < 5; ++i)
        seam::TypeKey(win::VK_OEM_PLUS);
    Pump();
    EXPECT_EQ(decal->width, 45);
    // A click right after a move still glues.
    seam::MoveMouse(window->window, cx + 1, cy);
    seam::PressButton(window->window, cx + 1, cy);
    seam::ReleaseButton(window->window, cx + 1, cy);
    Pump();
    EXPECT_GE(Maps(decal), 1);
    EXPECT_EQ(ToolMode, kModeEdit);
}

TEST_F(SculptDecalTest, ASizeDragScalesAboutThePressAndGoesOnToGluing) {
    Decal* decal = AddRedDecal(20, 10);
    box->editState->currentDecal = decal;
    DrawPickPreview(window);
    Move(window, 100, 80);
    ClickTool(kSizeDecalTool);
    ASSERT_EQ(ToolMode, kModeSizeDecal);
    EXPECT_TRUE(ShowsCursor(window, "ScaleDecal"));
    Move(window, 110, 80);
    EXPECT_EQ(box->editState->decalOverlay.x, 100);
    Press(110, 80);
    Move(window, 160, 80);
    EXPECT_FLOAT_EQ(decal->scale, 1.5f);
    EXPECT_EQ(box->editState->decalOverlay.x, 110 - 15) << "centred on the press";
    Release(160, 80);
    EXPECT_EQ(ToolMode, kModeGlueDecal) << "gluing goes on after the drag";
    EXPECT_TRUE(Pressed(kGlueDecalTool));
    EXPECT_FALSE(Pressed(kSizeDecalTool));
    EXPECT_TRUE(DecalMaskExists());
    EXPECT_EQ(DecalMask.rowCount, 15);
    // The right button puts it back to 100 % and glues.
    Key(win::VK_ESCAPE);
    ClickTool(kSizeDecalTool, Click::kRight);
    EXPECT_EQ(decal->scale, 1.0f);
    EXPECT_EQ(decal->width, 20);
    EXPECT_EQ(ToolMode, kModeGlueDecal);
}

TEST_F(SculptDecalTest, MovingIntoAnotherViewErasesTheOverlayOnceThenDrawsNothing) {
    Decal* decal = AddRedDecal(30, 20);
    box->editState->currentDecal = decal;
    window->SendCommand(1170);
    Pump();
    const auto windows = SculptWindows();
    ASSERT_EQ(windows.size(), 2u);
    SculptWindow* other = windows[1] == window ? windows[0] : windows[1];
    // Side by side, so that the mouse over one is not over the other.
    TileMdiChildrenVertically();
    Pump();
    for (SculptWindow* w : windows) {
        w->Draw(0);
        DrawPickPreview(w);
    }
    win::SetFocus(window->window);
    Pump();
    const auto clean = Surface(window);
    Move(window, 80, 60);
    ClickTool(kGlueDecalTool);
    ASSERT_EQ(ToolMode, kModeGlueDecal);
    Move(window, 80, 60);
    ASSERT_TRUE(box->editState->decalOverlay.shown);
    EXPECT_NE(Differences(clean, Surface(window), DecalRect{}).second, 0);
    const auto otherBefore = Surface(other);
    Move(other, 50, 50);
    EXPECT_FALSE(box->editState->decalOverlay.shown);
    EXPECT_EQ(Differences(clean, Surface(window), DecalRect{}), std::make_pair(0, 0));
    // Further moves there leave both pictures alone.
    box->editState->decalOverlay.shown = true;
    Move(other, 60, 55);
    EXPECT_TRUE(box->editState->decalOverlay.shown);
    EXPECT_EQ(Differences(otherBefore, Surface(other), DecalRect{}), std::make_pair(0, 0));
    box->editState->decalOverlay.shown = false;
    // Back in its own window the overlay follows the mouse again.
    Move(window, 90, 70);
    EXPECT_TRUE(box->editState->decalOverlay.shown);
}

} // namespace
