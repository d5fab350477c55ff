#include "geometry/Rasterizer.h"

#include "geometry/Patch.h"
#include "geometry/Segment.h"
#include "render/DecalPatch.h"
#include "render/RenderOptions.h"
#include "sculpt/Decal.h"
#include "tests/geometry/RasterizerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using test::MemoryFrame;
using test::Rgb;
using test::ScreenQuad;

constexpr std::uint16_t kFlatDecals =
    kRenderZBuffer | kRenderFlat | kRenderGouraud | kRenderShowDecals;

DecalPatchMap* MapWithKey(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    DecalPatchMap* map = AllocDecalPatchMap();
    map->key[0] = a;
    map->key[1] = b;
    map->key[2] = c;
    map->key[3] = d;
    return map;
}

TEST(FindDecalPatch, FindsEveryMapOfThePatchInOrderWhateverTheCornerOrder) {
    Decal* first = new Decal;
    Decal* second = new Decal;
    first->next = second;
    DecalPatchMap* m1 = MapWithKey(1, 2, 3, 4);
    DecalPatchMap* other = MapWithKey(1, 2, 3, 5);
    DecalPatchMap* m2 = MapWithKey(4, 3, 2, 1);
    first->maps = m1;
    m1->next = other;
    second->maps = m2;
    const std::int32_t key[4] = {2, 1, 4, 3};

    Decal* decal = nullptr;
    DecalPatchMap* map = nullptr;
    ASSERT_TRUE(FindDecalPatch(first, key, &decal, &map, nullptr));
    EXPECT_EQ(decal, first);
    EXPECT_EQ(map, m1);
    ASSERT_TRUE(FindDecalPatch(first, key, &decal, &map, map));
    EXPECT_EQ(decal, second);
    EXPECT_EQ(map, m2);
    EXPECT_FALSE(FindDecalPatch(first, key, &decal, &map, map));

    const std::int32_t triangle[4] = {1, 2, 5, 5};
    ASSERT_TRUE(FindDecalPatch(first, triangle, &decal, &map, nullptr));
    EXPECT_EQ(map, other);
    FreeDecalList(&first);
}

// A decal glued flat over the patch: the image point of patch parameters (u, v) is
// (u x width, v x height).
Decal* FlatDecal(ImageRecord* image, const std::int32_t key[4], std::uint8_t type = 0) {
    auto* decal = new Decal;
    decal->type = type;
    decal->image = image;
    decal->start = decal->end = decal->step = decal->hold = 1;
    DecalPatchMap* map = MapWithKey(key[0], key[1], key[2], key[3]);
    const float w = image->width, h = image->height;
    const Vector3 points[12] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}, {w, 0, 0}, {0, h, 0},
                                {w, 0, 0}, {0, h, 0}, {w, 0, 0}, {0, h, 0}, {w, 0, 0}, {0, h, 0}};
    for (int i = 0; i < 12; ++i)
        *map->points[i] = points[i];
    decal->maps = map;
    return decal;
}

struct DecalFrame {
    DecalFrame() { segment.boundsMax = {10.0f, 10.0f, 10.0f}; }
    ~DecalFrame() { FreeDecalList(&segment.decals); }

    RasterPatch Patch() {
        RasterPatch r = ScreenQuad(0.0f, 0.0f, 9.0f, 1.0f);
        std::copy(key, key + 4, r.key);
        r.segment = &segment;
        r.colour = &black;
        return r;
    }

    MemoryFrame frame{12, 2};
    Segment segment;
    const std::int32_t key[4] = {7, 8, 9, 10};
    const PatchColor black{{0.0f, 0.0f, 0.0f}};
};

TEST(RasterizePatch, DecalCoversThePixelsWhereItsImageIsOpaque) {
    DecalFrame f;
    // Two columns: red, then the key colour.
    test::TestImage image(2, 1, 3, {255, 0, 0, 9, 9, 9});
    image.image.keyColor[0] = image.image.keyColor[1] = image.image.keyColor[2] = 9;
    f.segment.decals = FlatDecal(&image.image, f.key);
    EXPECT_TRUE(RasterizePatch(f.frame.view, f.frame, f.Patch(), kFlatDecals));
    EXPECT_EQ((f.frame.pixels[{2, 0}]), (Rgb{255, 0, 0}));
    EXPECT_EQ((f.frame.pixels[{7, 0}]), (Rgb{0, 0, 0}));
}

TEST(RasterizePatch, DecalsAreDrawnOnlyWithShowDecals) {
    DecalFrame f;
    test::TestImage image(1, 1, 3, {255, 0, 0});
    f.segment.decals = FlatDecal(&image.image, f.key);
    EXPECT_TRUE(RasterizePatch(f.frame.view, f.frame, f.Patch(), kFlatDecals & ~kRenderShowDecals));
    EXPECT_EQ((f.frame.pixels[{2, 0}]), (Rgb{0, 0, 0}));
}

TEST(RasterizePatch, ALaterDecalThatDoesNotCoverLeavesTheEarlierColour) {
    DecalFrame f;
    test::TestImage red(1, 1, 3, {255, 0, 0});
    // Green with alpha 0: fetched, but it covers nothing.
    test::TestImage clear(1, 1, 4, {0, 255, 0, 0});
    f.segment.decals = FlatDecal(&red.image, f.key);
    f.segment.decals->next = FlatDecal(&clear.image, f.key);
    EXPECT_TRUE(RasterizePatch(f.frame.view, f.frame, f.Patch(), kFlatDecals));
    EXPECT_EQ((f.frame.pixels[{4, 0}]), (Rgb{255, 0, 0}));
}

TEST(RasterizePatch, CookieCutDecalDrawsOnlyWhereItCovers) {
    DecalFrame f;
    test::TestImage image(2, 1, 4, {0, 0, 255, 255, 0, 0, 255, 0});
    f.segment.decals = FlatDecal(&image.image, f.key, 17);
    EXPECT_TRUE(RasterizePatch(f.frame.view, f.frame, f.Patch(), kFlatDecals));
    EXPECT_EQ((f.frame.pixels[{2, 0}]), (Rgb{0, 0, 255}));
    EXPECT_EQ(f.frame.pixels.count({7, 0}), 0u);
    EXPECT_EQ(f.frame.DepthAt(7, 0), 10.0f);
}

} // namespace
