// Decals without a window: choosing the current decal, sizing it on the screen, and gluing
// it onto a hand-made set of patches through a hand-filled pick buffer.

#include "geometry/ControlPoint.h"
#include "geometry/Patch.h"
#include "geometry/Segment.h"
#include "material/BitPlanes.h"
#include "material/ImageCache.h"
#include "sculpt/Decal.h"
#include "sculpt/DecalProjection.h"
#include "sculpt/DecalSizing.h"
#include "sculpt/EditState.h"
#include "sculpt/PickBuffer.h"
#include "tests/sculpt/EditTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace test;

// ---- the current decal --------------------------------------------------------------

TEST(DecalList, AnIndexChoosesTheCurrentDecalAndDropsTheMask) {
    // The three decals are linked by hand and given to the segment, whose list is freed at the end
    // of the test.
    Segment segment;
    SculptEditState state;
    Decal* decals[3] = {AllocDecal(), AllocDecal(), AllocDecal()};
    segment.decals = decals[0];
    decals[0]->next = decals[1];
    decals[1]->next = decals[2];
    EXPECT_EQ(decals[1]->scale, kDecalNotSized);
    EXPECT_EQ(decals[1]->type, 0);
    EXPECT_EQ(decals[1]->value, 0.0f);

    // The mask is a global made for one decal. It is allocated here so that its disappearance can
    // be seen when another decal is chosen.
    ASSERT_TRUE(AllocBitPlanes(&DecalMask, 8, 8, 1));
    SelectDecalByIndex(segment, state, 2);
    EXPECT_EQ(state.currentDecal, decals[2]);
    EXPECT_FALSE(DecalMaskExists());
    EXPECT_EQ(CurrentDecalIndex(segment, state), 2);
    SelectDecalByIndex(segment, state, 3);
    EXPECT_EQ(state.currentDecal, nullptr) << "past the end there is none";
    // No current decal reads as index 0, the same as the first one.
    EXPECT_EQ(CurrentDecalIndex(segment, state), 0);
    FreeDecalList(&segment.decals);
}

// ---- sizing -------------------------------------------------------------------------

class DecalSizingTest : public ::testing::Test {
protected:
    // Gives the decal an image of this size at scale 1, so its size starts equal to the image's.
    // The image has no pixels, as sizing needs just its width and height. The decal points at the
    // fixture's image, so a second call changes the same record.
    void Size(int width, int height) {
        image.width = static_cast<std::int16_t>(width);
        image.height = static_cast<std::int16_t>(height);
        decal.image = &image;
        SetDecalScale(decal, 1.0f);
    }

    ImageRecord image;
    Decal decal;
};

TEST_F(DecalSizingTest, EachStepKeyChangesTheWidthByExactlyOnePixel) {
    // Small, odd and large widths, since the scale kept is a fraction and the width made from it
    // could round to the same pixel twice or skip one.
    for (const int width : {7, 11, 14, 200, 434, 661, 1000}) {
        SCOPED_TRACE(width);
        Size(width, 50);
        for (int press = 1; press <= 40; ++press) {
            const DecalRect r = ResizeDecalByStep(decal, +1, 300, 200);
            ASSERT_EQ(decal.width, width + press);
            EXPECT_EQ(r.width, decal.width);
            // Half the width is rounded down: a decal 11 wide has its left edge at 300 - 5 = 295.
            EXPECT_EQ(r.x, 300 - decal.width / 2);
        }
        // Forty steps down must undo the forty steps up exactly, so no rounding error may build up
        // in the scale.
        for (int press = 1; press <= 40; ++press)
            ResizeDecalByStep(decal, -1, 300, 200);
        EXPECT_EQ(decal.width, width);
    }
}

TEST_F(DecalSizingTest, TheStepKeysStopAtTheSmallestAndLargestScale) {
    Size(200, 100);
    // A hundredth of 200 x 100 is 2 x 1, and further steps down leave it there.
    SetDecalScale(decal, 0.01f);
    EXPECT_EQ(decal.width, 2);
    EXPECT_EQ(decal.height, 1);
    ResizeDecalByStep(decal, -1, 0, 0);
    ResizeDecalByStep(decal, -1, 0, 0);
    EXPECT_GE(decal.scale, kMinDecalScale);
    EXPECT_EQ(decal.width, 2);

    Size(100, 10);
    SetDecalScale(decal, kMaxDecalScale);
    ResizeDecalByStep(decal, +1, 0, 0);
    EXPECT_EQ(decal.scale, kMaxDecalScale);
    // A width of 100 becomes 10000, so the largest scale is 100, and the step up before this
    // changed nothing.
    EXPECT_EQ(decal.width, 10000);
}

TEST_F(DecalSizingTest, SizesStayWithinSixteenBitsAndAtLeastOnePixel) {
    Size(1000, 3);
    // A scale of 50 would make the width 50000, more than 16 bits with a sign can hold. The scale
    // is lowered until the width is 32767, at about 32.77, and the scale returned is the lowered
    // one.
    EXPECT_LT(SetDecalScale(decal, 50.0f), 50.0f);
    EXPECT_EQ(decal.width, 32767) << "not wrapped to a negative size";
    EXPECT_GT(decal.height, 0);
    ResizeDecalByStep(decal, +1, 0, 0);
    EXPECT_EQ(decal.width, 32767);

    Size(3000, 40);
    SetDecalScale(decal, 0.01f);
    // At 0.01 the height would be 0.4 of a pixel. The scale is raised to 1 / 40 = 0.025 to make it
    // 1, and the width follows: 3000 * 0.025 = 75, not 30.
    EXPECT_EQ(decal.width, 75);
    EXPECT_EQ(decal.height, 1) << "a size is never 0";
}

TEST_F(DecalSizingTest, ASizeDragPastTheSmallestScaleSticksAndMovingBackGrowsAtOnce) {
    Size(100, 100);
    // The drag begins at x = 200 with the decal 100 wide. Moving to 250 adds 50 pixels, so the
    // width becomes 150 and the scale 1.5, while the decal stays centred on the point pressed.
    StartDecalSizeDrag(DecalDrag, decal, 200, 150);
    DecalRect r = DragDecalSize(DecalDrag, decal, 250);
    EXPECT_FLOAT_EQ(decal.scale, 1.5f);
    EXPECT_EQ(decal.width, 150);
    EXPECT_EQ(r.x, 200 - 75) << "centred on the press";
    EXPECT_EQ(r.y, 150 - 75);

    // From the press this is 180 pixels to the left, more than the whole width, so the scale stops
    // at its smallest.
    r = DragDecalSize(DecalDrag, decal, 20);
    EXPECT_EQ(decal.scale, kMinDecalScale);
    EXPECT_EQ(decal.width, 1);
    DragDecalSize(DecalDrag, decal, 10);
    EXPECT_EQ(decal.scale, kMinDecalScale);
    // Growth is counted from the leftmost place reached, not from the press: 11 is one pixel right
    // of 10, and one pixel of 100 adds 0.01 to the smallest scale. Counted from 200, the decal
    // would stay at its smallest until the mouse had come all the way back.
    DragDecalSize(DecalDrag, decal, 11);
    EXPECT_FLOAT_EQ(decal.scale, 0.02f) << "one pixel back to the right enlarges it";
    EXPECT_EQ(decal.width, 2);
}

TEST_F(DecalSizingTest, TheGlueAndSizeOverlaysAreCentredOnTheMouse) {
    Size(41, 20);
    DecalRect r = StartGlueOverlay(DecalDrag, decal, 100, 60);
    EXPECT_EQ(DecalDrag.startScale, 1.0f);
    // Half of 41 rounds down to 20 and half of 20 is 10, so the corner is at 100 - 20 and 60 - 10.
    EXPECT_EQ(r.x, 80);
    EXPECT_EQ(r.y, 50);
    EXPECT_EQ(r.width, 41);
    EXPECT_EQ(r.height, 20);
    r = ShowSizeOverlay(DecalDrag, decal, 10, 5);
    EXPECT_EQ(DecalDrag.pressX, 10);
    // The corner may lie outside the window: 10 - 20 = -10 and 5 - 10 = -5.
    EXPECT_EQ(r.x, -10);
    EXPECT_EQ(r.y, -5);
}

TEST_F(DecalSizingTest, AStartedSizeDragDropsTheMask) {
    Size(10, 10);
    // Resizing makes a mask of the old size useless, so starting the drag is enough to drop it,
    // before the mouse has moved.
    ASSERT_TRUE(AllocBitPlanes(&DecalMask, 10, 10, 1));
    StartDecalSizeDrag(DecalDrag, decal, 0, 0);
    EXPECT_FALSE(DecalMaskExists());
}

// ---- gluing -------------------------------------------------------------------------

// Corner points with their tangents, and patches built on them by hand.
class HandPatches {
public:
    HandPatches() = default;
    // Copying is ruled out because the patches point into this object's own vectors, and because
    // two copies would both free the chunk array.
    HandPatches(const HandPatches&) = delete;
    HandPatches& operator=(const HandPatches&) = delete;
    ~HandPatches() { ChunkArrayFree(array); }

    // Corner k at positions[k]; the first and second tangents of slot k are
    // (k + 1, 2k + 1, 3) and (-(k + 1), 1, 0.5k).
    Patch& Add(const std::array<Vector3, 4>& corners, bool threeSided, std::uint16_t negated) {
        // The record comes from the chunk array that ProjectDecal reads. Its address is kept in
        // patches and returned to the caller, so this relies on records staying where they are
        // when the array grows.
        auto* patch = static_cast<Patch*>(ChunkArrayGrow(&array, count, sizeof(Patch)));
        *patch = Patch{};
        // Four entries are added even for a three-sided patch, whose last position goes unused.
        // Slot k of patch i is therefore found at 4 * i + k throughout.
        for (int k = 0; k < 4; ++k) {
            positions.push_back(corners[static_cast<std::size_t>(k)]);
            firsts.push_back(Vector3{k + 1.0f, 2.0f * k + 1.0f, 3.0f});
            seconds.push_back(Vector3{-(k + 1.0f), 1.0f, 0.5f * k});
            points.emplace_back();
        }
        patches.push_back(patch);
        ++count;
        shapes.push_back({threeSided, negated});
        Rebind();
        return *patch;
    }

    RecordChunk* array = nullptr;
    std::uint16_t count = 0;
    std::vector<Vector3> positions;
    std::vector<Vector3> firsts;
    std::vector<Vector3> seconds;

private:
    // The vectors moved as they grew: every patch points at them again.
    void Rebind() {
        // Runs over all the patches after each Add, because growing a vector may move the elements
        // that earlier patches point at.
        for (std::size_t i = 0; i < patches.size(); ++i) {
            Patch& p = *patches[i];
            // Assigned, not added to, so flags from an earlier pass don't pile up. The corner bits
            // are then put in again below.
            p.flags = shapes[i].negated;
            for (int k = 0; k < 4; ++k) {
                const std::size_t at = 4 * i + static_cast<std::size_t>(k);
                // The fourth corner of a three-sided patch is its first point again: for patch 1
                // that is index 4 in place of 7, which gives the ids 5, 6, 7, 5. The tangents
                // still come from slot 3 itself.
                const std::size_t corner = shapes[i].threeSided && k == 3 ? 4 * i : at;
                ControlPoint& point = points[corner];
                point.position = &positions[corner];
                point.id = static_cast<std::int32_t>(corner + 1);
                p.corners[k] = &point;
                p.flags |= kCornerIsPoint[k];
                p.firstTangents[k] = &firsts[at];
                p.secondTangents[k] = &seconds[at];
                p.key[k] = point.id;
            }
        }
    }

    struct Shape {
        bool threeSided;
        std::uint16_t negated;
    };
    std::vector<Patch*> patches;
    std::vector<Shape> shapes;
    std::vector<ControlPoint> points;
};

class DecalGluingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The zoom, vertical scale and pan all differ from the values that change nothing, so
        // leaving one out of the projection shows up in the results. The view has to be set before
        // the pick buffer is allocated, because the buffer is made for it.
        view.TakeClientRect(0, 0, 100, 80);
        view.zoom = 2.0f;
        view.verticalScale = 0.8f;
        view.panX = 1.0f;
        view.panY = -2.0f;
        // A quarter turn about z (x becomes y) and a shift of 5 along x.
        view.viewMatrix = Matrix4x3{{0, -1, 0, 1, 0, 0, 0, 0, 1, 5, 0, 0}};
        ASSERT_TRUE(AllocPickBuffer(view, pick));
        ASSERT_TRUE(AllocBitPlanes(&mask, 20, 10, 1));
    }
    void TearDown() override {
        FreeBitPlanes(&mask);
        FreePickDepths(view);
        FreePickIds(view, pick);
        FreeMaps();
    }

    // The next pointer is read before its map is freed. The list ends as null, so this can be
    // called again, as the test on memory does before TearDown.
    void FreeMaps() {
        for (DecalPatchMap* m = maps; m != nullptr;) {
            DecalPatchMap* next = m->next;
            FreeDecalPatchMap(m);
            m = next;
        }
        maps = nullptr;
    }

    // A set bit makes a mask pixel opaque, and the highest bit of a byte is the leftmost pixel.
    // For x = 10 that is bit 0x20 of the row's second byte.
    void Opaque(int x, int y) { mask.planes[0][mask.rowBytes * y + x / 8] |= 0x80 >> (x % 8); }
    // The pick id at a window pixel.
    void Pick(int x, int y, std::uint16_t id) { ASSERT_EQ(PlotPick(view, pick, x, y, 1.0f, id), 1); }

    // Puts the decal's corner at (x, y) of the window and appends the new maps behind those of
    // earlier gluings.
    bool Glue(float x, float y, float factor = 0.5f) {
        DecalPatchMap** link = &maps;
        while (*link != nullptr)
            link = &(*link)->next;
        return ProjectDecal(view, pick, link, x, y, patches.array, mask, patches.count, factor);
    }

    std::vector<const DecalPatchMap*> Maps() const {
        std::vector<const DecalPatchMap*> all;
        for (const DecalPatchMap* m = maps; m != nullptr; m = m->next)
            all.push_back(m);
        return all;
    }

    // Where the view draws a model point, in image pixels from the decal's corner.
    Vector3 Expected(const Vector3& model, float ox, float oy, float factor) const {
        // The view matrix turns (x, y, z) into (-y + 5, x, z).
        const float vx = -model.y + 5.0f;
        const float vy = model.x;
        // Pan is added before the zoom. Image rows count downwards, so y is taken from the centre,
        // and it alone gets the vertical scale. The depth is scaled by factor without the zoom,
        // unlike the depth of a tangent.
        return Vector3{((view.panX + vx) * view.zoom + view.centreX - ox) * factor,
                       (view.centreY - (view.panY + vy) * view.verticalScale * view.zoom - oy) *
                           factor,
                       model.z * factor};
    }

    ViewState view;
    PickBuffer pick;
    BitPlanes mask;
    HandPatches patches;
    DecalPatchMap* maps = nullptr;
};

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(DecalGluingTest, CornersAndTangentsOfFourAndThreeSidedPatchesInImagePixels) {
    // The first patch has four sides and the tangents of its slot 1 negated; the second has three
    // sides and none negated.
    patches.Add({Vector3{0, 0, 0}, {10, 0, 2}, {10, 10, 4}, {0, 10, 0}}, false, kSlotNegated[1]);
    patches.Add({Vector3{-5, 0, 0}, {-5, 5, 0}, {-10, 5, 6}, {}}, true, 0);
    Opaque(3, 2);
    Opaque(7, 2);
    const float ox = 40.0f;
    const float oy = 30.0f;
    // The decal's corner is at (40, 30), so mask pixel (3, 2) lies over window pixel (43, 32) and
    // (7, 2) over (47, 32). Each patch is met through a single pixel, in the order of the maps
    // below.
    Pick(43, 32, 1);
    Pick(47, 32, 2);
    ASSERT_TRUE(Glue(ox, oy));
    const auto all = Maps();
    ASSERT_EQ(all.size(), 2u);

    const float factor = 0.5f;
    // Tangents are directions at the size of the view, so the zoom goes into all three of their
    // parts: 2 * 0.5 = 1 here.
    const float tangentFactor = view.zoom * factor;
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const DecalPatchMap& m = *all[static_cast<std::size_t>(n)];
        for (int k = 0; k < 4; ++k) {
            // Slot 3 of the second patch falls back to index 4, its first corner, so its key holds
            // id 5 twice.
            const std::size_t corner =
                4 * static_cast<std::size_t>(n) + (n == 1 && k == 3 ? 0 : static_cast<std::size_t>(k));
            EXPECT_EQ(m.key[k], static_cast<std::int32_t>(corner + 1));
            ExpectNear(*m.points[k], Expected(patches.positions[corner], ox, oy, factor));
        }
        for (int k = 0; k < 4; ++k) {
            const std::size_t at = 4 * static_cast<std::size_t>(n) + static_cast<std::size_t>(k);
            // Turned without the shift, scaled, negated in slot 1 of the first patch, and y
            // turned down and shrunk by the vertical scale.
            const float sign = n == 0 && k == 1 ? -1.0f : 1.0f;
            const Vector3& a = patches.firsts[at];
            const Vector3& b = patches.seconds[at];
            // A map holds the corners in points 0 to 3, the first tangents in 4 to 7 and the
            // second in 8 to 11. The first tangent of slot 1 in the first patch is (2, 3, 3): it
            // turns to (-3, 2, 3), is negated to (3, -2, -3), and ends as (3, 1.6, -3) once y is
            // flipped and shrunk by 0.8.
            ExpectNear(*m.points[4 + k],
                       Vector3{sign * -a.y * tangentFactor,
                               -(view.verticalScale * sign * a.x * tangentFactor),
                               sign * a.z * tangentFactor});
            ExpectNear(*m.points[8 + k],
                       Vector3{sign * -b.y * tangentFactor,
                               -(view.verticalScale * sign * b.x * tangentFactor),
                               sign * b.z * tangentFactor});
        }
    }
    EXPECT_TRUE(VectorsEqual(*all[1]->points[3], *all[1]->points[0])) << "m4 is m1";
}

TEST_F(DecalGluingTest, APatchUnderManyPixelsIsMappedOncePerGluing) {
    patches.Add({Vector3{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, false, 0);
    // All 200 mask pixels are opaque and lie over the same patch, so a map for each pixel would
    // give 200.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            Opaque(x, y);
            Pick(10 + x, 10 + y, 1);
        }
    ASSERT_TRUE(Glue(10.0f, 10.0f));
    EXPECT_EQ(Maps().size(), 1u);
    ASSERT_TRUE(Glue(10.0f, 10.0f));
    // The check for a patch already mapped looks at the gluing in progress, not at the maps that
    // were in the list before.
    EXPECT_EQ(Maps().size(), 2u) << "a second gluing maps it again";
}

TEST_F(DecalGluingTest, PixelsOutsideTheViewOverNothingOrPastThePatchesAddNothing) {
    patches.Add({Vector3{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, false, 0);
    // A pick of an older model: ids 2 and 9 are no patch of this one; 0 is the background.
    Pick(50, 32, 2);
    Pick(51, 32, 9);
    Pick(52, 32, 0);
    // Just row 2 of the mask is opaque, so with the corner at y = 30 the decal touches window row
    // 32, where the three picks are.
    for (int x = 0; x < 20; ++x)
        Opaque(x, 2);
    ASSERT_TRUE(Glue(50.0f, 30.0f));
    EXPECT_TRUE(Maps().empty());
    // Patch 1 along the view's edges, the decal reaching past them.
    for (int y = 0; y <= view.renderBottom; ++y)
        for (int x = 0; x <= view.renderRight; ++x)
            if (x == 0 || y == 0 || x == view.renderRight || y == view.renderBottom)
                Pick(x, y, 1);
    // Patch 1 lies along the whole border, so a pixel outside the view that was moved to the
    // nearest edge would find it and add a map. From here on the decal is placed just beyond one
    // side after another.
    ASSERT_TRUE(Glue(view.renderRight + 1.0f, 10.0f)) << "right of the view";
    ASSERT_TRUE(Glue(-20.0f, 10.0f)) << "left of the view";
    ASSERT_TRUE(Glue(10.0f, -12.5f)) << "row 2 lands on row -10.5: above";
    ASSERT_TRUE(Glue(10.0f, view.renderBottom - 1.0f)) << "row 2 lands below";
    EXPECT_TRUE(Maps().empty());
    ASSERT_TRUE(Glue(10.0f, -2.5f));
    EXPECT_EQ(Maps().size(), 1u) << "row 2 lands on row -0.5, which truncates to row 0";
}

TEST_F(DecalGluingTest, RunningOutOfMemoryKeepsTheMapsMadeSoFar) {
    // Patch i has corner ids from 4i + 1 on, which is how the maps are told apart below. Thirty
    // patches are made, but the decal covers the first twenty.
    for (int i = 0; i < 30; ++i) {
        const float x = 10.0f * i;
        patches.Add({Vector3{x, 0, 0}, {x + 10, 0, 0}, {x + 10, 10, 0}, {x, 10, 0}}, false, 0);
    }
    for (int x = 0; x < 20; ++x) {
        Opaque(x, 0);
        Pick(10 + x, 10, static_cast<std::uint16_t>(x + 1));
    }
    bool glued = false;
    // The budget grows by 16 bytes a round until the gluing succeeds, which makes the memory run
    // out at one place after another. The limit on rounds ends the test if it does not succeed
    // within 63984 bytes.
    for (int step = 0; step < 4000 && !glued; ++step) {
        // The list starts empty in each round, so what Maps gives afterwards was made in that
        // round.
        DecalPatchMap* before = maps;
        maps = nullptr;
        {
            PoolBudget budget(static_cast<std::size_t>(step) * 16);
            glued = Glue(10.0f, 10.0f);
        }
        const std::size_t made = Maps().size();
        // A failed gluing must have made fewer than the twenty maps, and one that succeeds exactly
        // twenty.
        if (!glued)
            EXPECT_LT(made, 20u);
        else
            EXPECT_EQ(made, 20u);
        // Maps kept after a failure are the first ones of the row, whole and without a gap: the
        // map at i = 2 has key 9 in front.
        for (std::size_t i = 0; i < made; ++i)
            EXPECT_EQ(Maps()[i]->key[0], static_cast<std::int32_t>(4 * i + 1)) << "in row order";
        FreeMaps();
        maps = before;
    }
    EXPECT_TRUE(glued);
}

} // namespace
