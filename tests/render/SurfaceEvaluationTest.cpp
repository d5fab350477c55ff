#include "render/SurfaceEvaluation.h"

#include "geometry/Noise.h"
#include "geometry/Patch.h"
#include "material/LegacyMaterials.h"
#include "render/DecalPatch.h"
#include "render/ProjectionMaps.h"
#include "sculpt/Decal.h"
#include "tests/render/ShadingTestSupport.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

using test::ExpectColour;
using test::Material;
using test::Matte;
using test::PixelImage;
using test::ShadingScene;
using Rgba = std::array<std::uint8_t, 4>;

constexpr std::int32_t kKey[4] = {7, 8, 9, 10};

// The sample of the covered pixel: red 200, green 100, blue 50.
const float kSample[3] = {50 / 255.0f, 100 / 255.0f, 200 / 255.0f};

struct SurfaceAt {
    SurfaceValues surface;
    Vector3 normal;
    std::uint16_t flags = 0;
    float transmission[3] = {};
    bool solid = false;
};

// A patch from (0, 0) to (100, 100) at z = 0 wearing a matte material; its model spans x and
// y from 0 to 99, so that a planar map's u is (x + 1) / 100.
class SurfaceTest : public ::testing::Test {
protected:
    SurfaceTest() {
        base.node->surface = Matte(0.2f, 0.4f, 0.6f, 0.1f);
        segment = scene.AddSquare(0, 0, 100, 0, &base);
        segment->boundsMin = {0, 0, -1};
        segment->boundsMax = {99, 99, 1};
        std::copy(kKey, kKey + 4, PatchAt(segment->patches, 0)->key);
    }
    ~SurfaceTest() override {
        FreeMapList(&segment->projectionMaps);
        FreeDecalList(&segment->decals);
    }

    // What the surface is under the ray straight down at (x, y).
    SurfaceAt At(float x, float y, float filterSize = 0.0f) {
        if (!HasRenderTree())
            scene.Build();
        SurfaceAt s;
        TraceScope scope(scene.context);
        RayHit hit;
        EXPECT_TRUE(FindHits(scene.context, {x, y, 1000}, {0, 0, -1}, hit, kNoHit, false));
        hit.object->SurfaceNormal(hit, s.normal);
        if (s.normal.z < 0)
            NegateVector(s.normal, s.normal);
        Vector3 normal = s.normal;
        EvaluateSurface(scene.context, s.surface, s.normal, hit, filterSize, s.flags, 1);
        EvaluateShadowSurface(scene.context, normal, hit, s.transmission, s.solid, filterSize, 1);
        return s;
    }

    ProjectionMap* AddMap(std::uint8_t type, ImageRecord* image, float value = 0.5f) {
        ProjectionMap* map = AllocProjectionMap();
        map->mapType = type;
        map->image = image;
        map->value = value;
        ProjectionMap** link = &segment->projectionMaps;
        while (*link != nullptr)
            link = &(*link)->next;
        *link = map;
        return map;
    }

    // A decal glued flat over the patch: patch parameters (u, v) lie at (u x width,
    // v x height) of the image.
    Decal* AddDecal(std::uint8_t type, ImageRecord* image, float value = 0.5f) {
        auto* decal = new Decal;
        decal->type = type;
        decal->image = image;
        decal->value = value;
        decal->start = decal->end = decal->step = decal->hold = 1;
        DecalPatchMap* map = AllocDecalPatchMap();
        std::copy(kKey, kKey + 4, map->key);
        const float w = image->width;
        const float h = image->height;
        const Vector3 points[12] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0},
                                    {w, 0, 0}, {0, h, 0}, {w, 0, 0}, {0, h, 0},
                                    {w, 0, 0}, {0, h, 0}, {w, 0, 0}, {0, h, 0}};
        for (int i = 0; i < 12; ++i)
            *map->points[i] = points[i];
        decal->maps = map;
        decal->next = segment->decals;
        segment->decals = decal;
        return decal;
    }

    Material base{Matte(0, 0, 0)};
    ShadingScene scene;
    Segment* segment = nullptr;
    // Left half the sample, right half the key colour.
    PixelImage half{2, 1, [](int x, int) {
                        return x == 0 ? Rgba{200, 100, 50, 255} : PixelImage::kKey;
                    }};
};

// What each map and decal type does where its image covers the patch (x = 20) and where it
// does not (x = 80). The surface starts as colour (0.2, 0.4, 0.6) and ambiance 0.1; the
// value is 0.5.
struct TypeCase {
    const char* name;
    std::uint8_t type;
    // Under the image.
    float colour[3];
    float transparency; // every channel, or -1 for (1 - sample) x 0.5
    float specularity;
    float reflectivity; // every channel, or -1 for sample x 0.5
    float ambiance;     // every channel, or -1 for sample x 0.5
    bool straightThrough;
};

const float kRed = 200 / 255.0f;
const TypeCase kTypeCases[] = {
    {"normal",
     kMapNormal,
     {0.1f + 25 / 255.0f, 0.2f + 50 / 255.0f, 0.3f + 100 / 255.0f},
     0,
     0,
     0,
     0.1f,
     false},
    {"transparency", kMapTransparency, {0.2f, 0.4f, 0.6f}, -1, 0, 0, 0.1f, true},
    {"bump", kMapBump, {0.2f, 0.4f, 0.6f}, 0, 0, 0, 0.1f, false},
    {"specular", kMapSpecular, {0.2f, 0.4f, 0.6f}, 0, 0.5f * kRed, 0, 0.1f, false},
    {"diffuse", kMapDiffuse, {0.2f * kRed, 0.4f * kRed, 0.6f * kRed}, 0, 0, 0, 0.1f, false},
    {"reflectivity", kMapReflectivity, {0.2f, 0.4f, 0.6f}, 0, 0, -1, 0.1f, false},
    {"ambiance", kMapAmbiance, {0.2f, 0.4f, 0.6f}, 0, 0, 0, -1, false},
    {"cookie-cut", kMapCookieCut, {kSample[0], kSample[1], kSample[2]}, 0, 0, 0, 0.1f, false},
};

void ExpectCovered(const TypeCase& c, const SurfaceAt& s) {
    ExpectColour(s.surface.color, c.colour[0], c.colour[1], c.colour[2]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(s.surface.transparency[i],
                    c.transparency < 0 ? (1 - kSample[i]) * 0.5f : c.transparency, 1e-6f);
        EXPECT_NEAR(s.surface.reflectivity[i],
                    c.reflectivity < 0 ? kSample[i] * 0.5f : c.reflectivity, 1e-6f);
        EXPECT_NEAR(s.surface.ambiance[i], c.ambiance < 0 ? kSample[i] * 0.5f : c.ambiance, 1e-6f);
    }
    EXPECT_NEAR(s.surface.specularity, c.specularity, 1e-6f);
    EXPECT_EQ((s.flags & kStraightThrough) != 0, c.straightThrough);
}

// Beside the image nothing changes, but a cookie-cut leaves the patch fully transparent.
void ExpectUncovered(const TypeCase& c, const SurfaceAt& s) {
    ExpectColour(s.surface.color, 0.2f, 0.4f, 0.6f);
    const bool cut = c.type == kMapCookieCut;
    ExpectColour(s.surface.transparency, cut ? 1 : 0, cut ? 1 : 0, cut ? 1 : 0);
    EXPECT_EQ((s.flags & kStraightThrough) != 0, cut);
}

// Maps and decals share the type table.
TEST_F(SurfaceTest, MapAndDecalTypes) {
    for (const bool decals : {false, true}) {
        std::uint8_t* type =
            decals ? &AddDecal(0, &half.image)->type : &AddMap(0, &half.image)->mapType;
        for (const TypeCase& c : kTypeCases) {
            SCOPED_TRACE(std::string(decals ? "decal " : "map ") + c.name);
            *type = c.type;
            ExpectCovered(c, At(20, 50));
            ExpectUncovered(c, At(80, 50));
        }
        FreeMapList(&segment->projectionMaps);
    }
}

TEST_F(SurfaceTest, APartlyCoveredCookieCutLetsTheRestThrough) {
    PixelImage faint(
        1, 1,
        [](int, int) {
            return Rgba{200, 100, 50, 51};
        },
        4);
    AddDecal(kMapCookieCut, &faint.image);
    const SurfaceAt s = At(20, 50);
    ExpectColour(s.surface.color, kSample[0], kSample[1], kSample[2]);
    ExpectColour(s.surface.transparency, 0.8f, 0.8f, 0.8f);
    EXPECT_NE(s.flags & kStraightThrough, 0);
}

TEST_F(SurfaceTest, ADecalPositionThatIsNoNumberGivesNoSample) {
    Decal* decal = AddDecal(kMapCookieCut, &half.image);
    *decal->maps->points[1] = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    const SurfaceAt s = At(20, 50);
    ExpectColour(s.surface.transparency, 1, 1, 1);
    EXPECT_NE(s.flags & kStraightThrough, 0);
}

TEST_F(SurfaceTest, BumpMapsUseRedAndBumpDecalsBlue) {
    // Red rises to the right, blue falls.
    PixelImage ramp(4, 1, [](int x, int) {
        return Rgba{static_cast<std::uint8_t>(100 + x), 9, static_cast<std::uint8_t>(100 - x), 255};
    });
    ProjectionMap* map = AddMap(kMapBump, &ramp.image, 10.0f);
    // u = 51 / 100 of 4 pixels: pixel 2, whose red is one above its left neighbour's.
    SurfaceAt s = At(50, 50);
    EXPECT_GT(s.normal.x, 0.0f);
    EXPECT_NEAR(s.normal.x, 10 / 255.0f, 1e-3f);
    segment->projectionMaps = nullptr;
    FreeProjectionMap(map);
    AddDecal(kMapBump, &ramp.image, 10.0f);
    // Pixel 2 of the decal: blue one below its left neighbour's, the normal leans the other way.
    s = At(50, 50);
    EXPECT_NEAR(s.normal.x, -10 / 255.0f, 1e-3f);
    EXPECT_NEAR(s.normal.Normalize(), 1.0f, 1e-6f);
}

// A node that paints the surface white when it is evaluated.
struct WhitePaint : MaterialNode {
    explicit WhitePaint(std::uint16_t kind) : kind(kind) {}
    std::uint16_t Kind() const override { return kind; }
    int Evaluate(Vector3, SurfaceValues& out, float) override {
        out.color[0] = out.color[1] = out.color[2] = 1.0f;
        return 1;
    }
    std::uint16_t kind;
};

TEST_F(SurfaceTest, ParticleMaterialsAndMaterialListsChangeNoColour) {
    WhitePaint particles(kParticleMaterialKind);
    WhitePaint list(kMaterialListKind);
    WhitePaint other(kNoiseNodeKind);
    MaterialLayer first(&particles);
    MaterialLayer second(&list);
    base.layer.next = &first;
    first.next = &second;
    ExpectColour(At(50, 50).surface.color, 0.2f, 0.4f, 0.6f);
    second.next = nullptr;
    first.material = &other;
    ExpectColour(At(50, 50).surface.color, 1, 1, 1);
    base.layer.next = nullptr;
}

TEST_F(SurfaceTest, APatchsColourOrLayersReplaceTheOwners) {
    Patch* patch = PatchAt(segment->patches, 0);
    PatchColor colour{{0.9f, 0.8f, 0.7f}};
    patch->flags |= PATCH_COLOR;
    patch->material = &colour;
    SurfaceAt s = At(50, 50);
    ExpectColour(s.surface.color, 0.9f, 0.8f, 0.7f);
    EXPECT_FLOAT_EQ(s.surface.ambiance[0], 0.1f); // the owner's layers still give the rest
    Material own{Matte(0.5f, 0.5f, 0.5f, 0.3f)};
    patch->flags &= static_cast<std::uint16_t>(~PATCH_COLOR);
    patch->material = &own.layer;
    s = At(50, 50);
    ExpectColour(s.surface.color, 0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(s.surface.ambiance[0], 0.3f);
    patch->material = nullptr;
}

TEST_F(SurfaceTest, WavesAndRoughnessBendTheNormal) {
    ASSERT_TRUE(InitNoise());
    base.node->surface.roughness = 0.5f;
    SurfaceAt s = At(50, 50, 1.0f);
    EXPECT_GT(std::fabs(s.normal.x) + std::fabs(s.normal.y), 1e-3f);
    EXPECT_NEAR(s.normal.Normalize(), 1.0f, 1e-6f);
    FreeNoise();
    base.node->surface.roughness = 0.0f;

    LegacyMaterial4 waves;
    waves.waves = new WaveSource;
    waves.waves->centre = {0, 0, 0};
    waves.waves->wavelength = 30.0f;
    waves.waves->amplitude = 0.5f;
    waves.waves->decay = 1.0f;
    MaterialLayer layer(&waves);
    base.layer.next = &layer;
    s = At(40, 30);
    EXPECT_GT(std::fabs(s.normal.x) + std::fabs(s.normal.y), 1e-3f);
    EXPECT_NEAR(s.normal.Normalize(), 1.0f, 1e-6f);
    base.layer.next = nullptr;
}

TEST_F(SurfaceTest, ShadowSurfaces) {
    base.node->surface.transparency[0] = base.node->surface.transparency[1] =
        base.node->surface.transparency[2] = 0.5f;
    // A material decides: a solid, (colour + m) x transparency with m = (3 - 1.2) / 3.
    SurfaceAt s = At(20, 50);
    EXPECT_TRUE(s.solid);
    ExpectColour(s.transmission, 0.4f, 0.5f, 0.6f);
    // A map of another type leaves it to the material.
    ProjectionMap* map = AddMap(kMapNormal, &half.image);
    EXPECT_TRUE(At(20, 50).solid);
    // A transparency or cookie-cut map decides, and is no solid.
    map->mapType = kMapTransparency;
    s = At(20, 50);
    EXPECT_FALSE(s.solid);
    ExpectColour(s.transmission, (1 - kSample[0]) * 0.5f, (1 - kSample[1]) * 0.5f,
                 (1 - kSample[2]) * 0.5f);
    map->mapType = kMapCookieCut;
    ExpectColour(At(20, 50).transmission, 0, 0, 0);
    ExpectColour(At(80, 50).transmission, 1, 1, 1);
    // So does a decal.
    map->mapType = kMapNormal;
    AddDecal(kMapCookieCut, &half.image);
    s = At(80, 50);
    EXPECT_FALSE(s.solid);
    ExpectColour(s.transmission, 1, 1, 1);
    FreeDecalList(&segment->decals);
    FreeMapList(&segment->projectionMaps);
    // Straight-through transparency, stored negative, blocks.
    for (float& t : base.node->surface.transparency)
        t = -0.5f;
    ExpectColour(At(20, 50).transmission, -0.4f, -0.5f, -0.6f);
}

// A hit 1000 away at focal distance 500 has a filter of 2.0: on this 100-unit planar map of
// a 200-pixel image, 2.0 x 200 / 101 pixels, a 3 x 3 block.
TEST(SurfaceFilter, TheFilterGrowsWithTheDistanceOfTheHit) {
    PixelImage squares(200, 100, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>((x % 16) * (x % 16)), static_cast<std::uint8_t>(y), 7,
                    255};
    });
    Material white{Matte(1, 1, 1, 1)};
    ShadingScene scene;
    Segment* floor = scene.AddSquare(-10, -10, 120, 0, &white);
    floor->boundsMin = {0, 0, -1};
    floor->boundsMax = {100, 100, 1};
    ProjectionMap* map = AllocProjectionMap();
    map->image = &squares.image;
    floor->projectionMaps = map;
    scene.Build();
    scene.scene.FocalDistance = 500.0f;
    // Pixel (8, 50): u = 4.3 / 101, v = 49.5 / 101.
    const test::Shade s = scene.Down(3.3f, 49.5f);
    EXPECT_NEAR(s.colour[2] * 255, (49 + 64 + 81) / 3.0f, 1e-3f);
    EXPECT_NEAR(s.colour[1] * 255, 50, 1e-3f);
    scene.scene.FocalDistance = 0.0f;
    EXPECT_NEAR(scene.Down(3.3f, 49.5f).colour[2] * 255, 64, 1e-3f);
    FreeMapList(&floor->projectionMaps);
}

} // namespace
