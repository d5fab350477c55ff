#include "render/Shading.h"

#include "geometry/Noise.h"
#include "tests/render/ShadingTestSupport.h"

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using test::ExpectColour;
using test::Material;
using test::Matte;
using test::Shade;
using test::ShadingScene;

const Vector3 kUp{0.0f, 0.0f, 1.0f};
const Vector3 kDown{0.0f, 0.0f, -1.0f};

// A white floor at z = 0 lit by one light, seen straight down.
class LitFloor : public ::testing::Test {
protected:
    void SetUp() override {
        scene.AddSquare(-1000, -1000, 2000, 0, &white);
        scene.Build();
    }
    Material white{Matte(1, 1, 1)};
    ShadingScene scene;
};

TEST_F(LitFloor, LightTypes) {
    const float root2 = std::sqrt(2.0f);
    // Half way out of a Klieg's cone: 1 - 0.5^2; 30 out in a cylinder of 50: 1 - 0.6^2.
    const float halfway = 0.75f * 100 / std::hypot(320.0f, 100.0f);
    const float cylinder = 0.64f * 100 / std::hypot(30.0f, 100.0f);
    const struct {
        const char* name;
        std::int16_t type;
        Vector3 position;
        Vector3 direction; // from the target to the light
        float distanceSquared;
        float width;
        float focal;
        Vector3 point;
        float expected;
    } cases[] = {
        // A Sun is never attenuated, however short its distance.
        {"sun overhead", 0, {0, 0, 5}, kUp, 1, 0, 0, {0, 0, 0}, 1.0f},
        {"sun at 45 degrees", 4, {0, 0, 5}, {1, 0, 1}, 1, 0, 0, {300, 0, 0}, 1.0f / root2},
        // A Bulb at d with distance squared D: min(D / d^2, 1).
        {"bulb nearer than its distance", 1, {0, 0, 100}, kUp, 40000, 0, 0, {0, 0, 0}, 1.0f},
        {"bulb at twice its distance", 1, {0, 0, 100}, kUp, 2500, 0, 0, {0, 0, 0}, 0.25f},
        {"bulb without shadows", 5, {0, 0, 100}, kUp, 2500, 0, 0, {0, 0, 0}, 0.25f},
        // A Spot lights its cylinder.
        {"spot inside", 2, {0, 0, 100}, kUp, 1e12f, 50, 0, {30, 0, 0}, 100 / std::hypot(30, 100)},
        {"spot outside", 6, {0, 0, 100}, kUp, 1e12f, 50, 0, {60, 0, 0}, 0.0f},
        // A Klieg's cone widens from 10 at the light to 640 at 100 below it.
        {"klieg on its axis", 3, {0, 0, 100}, kUp, 1e12f, 10, 100, {0, 0, 0}, 1.0f},
        {"klieg halfway out", 7, {0, 0, 100}, kUp, 1e12f, 10, 100, {320, 0, 0}, halfway},
        {"klieg at the edge", 3, {0, 0, 100}, kUp, 1e12f, 10, 100, {640, 0, 0}, 0.0f},
        {"klieg past the edge", 3, {0, 0, 100}, kUp, 1e12f, 10, 100, {700, 0, 0}, 0.0f},
        {"klieg behind itself", 3, {0, 0, 100}, kDown, 1e12f, 10, 100, {0, 0, 0}, 0.0f},
        // Without a focal value the cone is the cylinder of the width.
        {"klieg without focal value", 3, {0, 0, 100}, kUp, 1e12f, 50, 0, {30, 0, 0}, cylinder},
        {"klieg without a cone", 3, {0, 0, 100}, kUp, 1e12f, 0, 0, {0, 0, 0}, 0.0f},
        // Type 8 is a Klieg without shadows.
        {"type 8", 8, {0, 0, 100}, kUp, 1e12f, 10, 100, {320, 0, 0}, halfway},
        // The floor faces away from a light below it.
        {"bulb under the floor", 1, {0, 0, -100}, kUp, 1e12f, 0, 0, {0, 0, 0}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene.lights.clear();
        LightRecord& light = scene.AddLight(c.type, c.position, c.direction, c.distanceSquared);
        light.width = c.width;
        light.focalValue = c.focal;
        const Shade s = scene.Down(c.point.x, c.point.y);
        EXPECT_FLOAT_EQ(s.distance, 1000.0f);
        ExpectColour(s.colour, c.expected, c.expected, c.expected);
    }
}

TEST_F(LitFloor, ColoursAreBlueGreenRedPerChannel) {
    scene.scene.GlobalAmbiance = 0.5f;
    white.node->surface = Matte(1.0f, 0.5f, 0.25f, 0.2f);
    LightRecord& sun = scene.AddLight(0, {}, kUp);
    sun.colour = {0.5f, 1.0f, 0.0f};
    const Shade s = scene.Down(0, 0);
    // Ambient: colour x (0.2 + 0.8 x 0.5); diffuse: colour x light colour.
    ExpectColour(s.colour, 0.6f + 0.5f, 0.3f + 0.5f, 0.15f);
}

TEST_F(LitFloor, SpecularHighlightsBelowExponent100) {
    const float tilt = std::acos(0.99f);
    const struct {
        float specularity;
        float expected;
    } cases[] = {
        {0.6f, std::pow(0.99f, 88.0f)}, // exponent 88
        {0.5f, 0.0f},                   // exponent 133: no highlight at all
        {0.0f, 0.0f},
    };
    // The mirror of a ray straight down is straight up; the Sun stands 0.99 off it.
    scene.AddLight(4, {}, {std::sin(tilt), 0, std::cos(tilt)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.specularity);
        white.node->surface = Matte(0, 0, 0);
        white.node->surface.specularity = c.specularity;
        const Shade s = scene.Down(0, 0);
        ExpectColour(s.colour, c.expected, c.expected, c.expected, 1e-4f);
    }
}

TEST_F(LitFloor, FogFadesToTheBackgroundUpToItsDistance) {
    white.node->surface = Matte(0, 0, 0);
    scene.scene.Background[0] = scene.scene.Background[1] = scene.scene.Background[2] = 1.0f;
    scene.scene.FogDistance = 1000.0f;
    Shade s = scene.Down(0, 0);
    ExpectColour(s.colour, 0.9978f, 0.9978f, 0.9978f, 5e-5f);
    scene.scene.FogDistance = 999.0f;
    white.node->surface = Matte(0.5f, 0.5f, 0.5f, 1.0f);
    s = scene.Down(0, 0);
    ExpectColour(s.colour, 1, 1, 1);
    ExpectColour(s.unshadowed, 1, 1, 1);
    scene.scene.FogDistance = 0.0f;
    s = scene.Down(0, 0);
    ExpectColour(s.colour, 0.5f, 0.5f, 0.5f);
}

TEST_F(LitFloor, SeeThrough) {
    scene.scene.Background[0] = 0.5f;
    // A miss: the background in both colours, the see-through factor as it was.
    Shade s = scene.Trace({0, 0, 1000}, kUp);
    EXPECT_EQ(s.distance, kNoHit);
    EXPECT_EQ(s.seeThrough, 1.0f);
    ExpectColour(s.colour, 0.5f, 0, 0);
    ExpectColour(s.unshadowed, 0.5f, 0, 0);
    // An opaque surface hides the background.
    s = scene.Down(0, 0);
    EXPECT_EQ(s.seeThrough, 0.0f);
    // Straight through (stored negative) half the background shows.
    white.node->surface = Matte(0, 1, 0, 1);
    white.node->surface.transparency[0] = white.node->surface.transparency[1] =
        white.node->surface.transparency[2] = -0.5f;
    s = scene.Down(0, 0);
    EXPECT_FLOAT_EQ(s.seeThrough, 0.5f);
    ExpectColour(s.colour, 0.25f, 0.5f, 0);
}

TEST_F(LitFloor, AnInvisibleOwnerIsShadedButNotHit) {
    white.node->surface = Matte(0.25f, 0.25f, 0.25f, 1.0f);
    scene.segments.front()->renderFlags = kNotVisible;
    const Shade s = scene.Down(0, 0);
    EXPECT_EQ(s.distance, kNoHit);
    EXPECT_EQ(s.seeThrough, 1.0f);
    ExpectColour(s.colour, 0.25f, 0.25f, 0.25f);
}

TEST_F(LitFloor, RaysCountByKind) {
    scene.scene.RenderFlags = kTraceShadows | kTraceReflections;
    white.node->surface.reflectivity[1] = 0.5f;
    scene.AddLight(1, {0, 0, 100}, kUp);
    scene.Down(0, 0);
    EXPECT_EQ(scene.context.rays[kPrimaryRay], 1u);
    EXPECT_EQ(scene.context.rays[kShadowRay], 1u);
    EXPECT_EQ(scene.context.rays[kReflectedRay], 1u);
    EXPECT_EQ(scene.context.rays[kTransmittedRay], 0u);
}

// ---- shadows ------------------------------------------------------------------------------

class Shadows : public ::testing::Test {
protected:
    void SetUp() override {
        floor = scene.AddSquare(-1000, -1000, 2000, 0, &white);
        scene.scene.RenderFlags = kTraceShadows;
    }
    Material white{Matte(1, 1, 1)};
    ShadingScene scene;
    Segment* floor = nullptr;
};

TEST_F(Shadows, AnOccluderShadowsLightsThatCastShadows) {
    Material black{Matte(0, 0, 0)};
    scene.AddSquare(-50, -50, 100, 50, &black);
    scene.Build();
    LightRecord& light = scene.AddLight(1, {0, 0, 100}, kUp);
    const struct {
        std::int16_t type;
        float expected;
    } cases[] = {{1, 0.0f}, {5, 1.0f}, {0, 0.0f}, {4, 1.0f}, {8, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        light.type = c.type;
        light.width = 50;
        light.focalValue = 0;
        // Under the occluder, seen from below it.
        const Shade s = scene.Trace({0, -400, 40}, Vector3{0, 400, -40});
        EXPECT_NEAR(s.colour[0], c.expected, 1e-4f);
        EXPECT_GT(s.unshadowed[0], 0.99f);
    }
    // An owner that receives no shadows is lit all the same.
    light.type = 1;
    floor->renderFlags = kReceivesNoShadow;
    EXPECT_GT(scene.Trace({0, -400, 40}, Vector3{0, 400, -40}).colour[0], 0.99f);
}

TEST_F(Shadows, ALightBehindAGlassBallReachesTheFloorAttenuatedPerPass) {
    SurfaceValues glassValues = Matte(0, 0, 0);
    glassValues.transparency[0] = glassValues.transparency[1] = glassValues.transparency[2] = 0.4f;
    glassValues.refraction = 1.5f;
    Material glass{glassValues};
    scene.AddSphere({0, 0, 100}, 20, &glass);
    scene.AddSphere({0, 0, 200}, 20, &glass);
    scene.Build();
    // Far overhead, so that every shadow ray runs nearly straight up.
    const LightRecord& light = scene.AddLight(1, {0, 0, 100000}, kUp);
    const struct {
        const char* name;
        Vector3 from;
        float expected;
    } cases[] = {
        // Through both centres: leaving along the normal doubles what each pass lets
        // through.
        {"through the centres", {0, 0, 0}, 0.8f * 0.8f},
        // Off the axis the light leaves at a slant (0.8 to the normal): 1 + 0.8^50.
        {"off the axis", {12, 0, 0}, 0.4f * 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 toLight;
        SubtractVectors(toLight, light.position, c.from);
        const float distance = toLight.Normalize();
        RayHit work;
        work.point = c.from;
        float transmission[3];
        {
            TraceScope scope(scene.context);
            EXPECT_TRUE(ShadowTransmission(scene.scene, scene.context, toLight, work, distance,
                                           transmission, light, 0.0f, false));
        }
        ExpectColour(transmission, c.expected, c.expected, c.expected, 1e-3f);
    }
    // The shaded floor takes the transmission; the unshadowed colour does not.
    const Shade s = scene.Trace({0, -400, 40}, Vector3{0, 400, -40});
    EXPECT_NEAR(s.colour[0], 0.64f, 1e-3f);
    EXPECT_NEAR(s.unshadowed[0], 1.0f, 1e-3f);
}

TEST_F(Shadows, SolidAndStraightThroughOccluders) {
    const struct {
        const char* name;
        float transparency;
        float colour;
        float expected;
    } cases[] = {
        {"opaque", 0.0f, 0.0f, 0.0f},
        // Straight-through transparency blocks shadow rays like an opaque surface.
        {"straight through", -0.5f, 0.0f, 0.0f},
    };
    Material sheet{Matte(0, 0, 0)};
    scene.AddSquare(-50, -50, 100, 50, &sheet);
    scene.Build();
    scene.AddLight(1, {0, 0, 100}, kUp);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sheet.node->surface = Matte(c.colour, c.colour, c.colour);
        for (float& t : sheet.node->surface.transparency)
            t = c.transparency;
        const Shade s = scene.Trace({0, -400, 40}, Vector3{0, 400, -40});
        EXPECT_NEAR(s.colour[0], c.expected, 1e-4f);
    }
}

// ---- refraction ------------------------------------------------------------------------

TEST(Refract, BendsByTheRatioOrReflectsTotally) {
    const float c45 = std::sqrt(0.5f);
    const Vector3 normal{0, 0, 1};
    const Vector3 in{c45, 0, -c45};
    Vector3 out;
    EXPECT_TRUE(Refract(1.0f, in, normal, out, c45));
    EXPECT_EQ(out.x, in.x);
    // Into glass: sin of the new angle = sin 45 / 1.5.
    ASSERT_TRUE(Refract(1.0f / 1.5f, in, normal, out, c45));
    EXPECT_NEAR(out.x / std::hypot(out.x, out.z), c45 / 1.5f, 1e-6f);
    // Out of glass at 45 degrees: sin 45 x 1.5 > 1, the mirror direction.
    EXPECT_FALSE(Refract(1.5f, in, normal, out, c45));
    EXPECT_NEAR(out.x, c45, 1e-6f);
    EXPECT_NEAR(out.z, c45, 1e-6f);
}

// A glass slab from z = 10 to z = 20 over a floor of three colour bands: a ray at 45 degrees
// enters with ratio 1 / 1.5 and leaves with 1.5, parallel again, landing at x = 95.345.
TEST(GlassSlab, TheRayLeavesParallelToTheWayItCame) {
    SurfaceValues glassValues = Matte(0, 0, 0);
    glassValues.transparency[0] = glassValues.transparency[1] = glassValues.transparency[2] = 1.0f;
    glassValues.refraction = 1.5f;
    Material glass{glassValues};
    Material green{Matte(0, 1, 0, 1)};
    Material red{Matte(0, 0, 1, 1)};
    Material blue{Matte(1, 0, 0, 1)};
    ShadingScene scene;
    scene.AddSquare(-500, -500, 1000, 20, &glass);
    scene.AddSquare(-500, -500, 1000, 10, &glass);
    scene.AddPatches({test::FlatRectangle(-500, -500, 93, 500, 0)}, &green);
    scene.AddPatches({test::FlatRectangle(93, -500, 97, 500, 0)}, &red);
    scene.AddPatches({test::FlatRectangle(97, -500, 500, 500, 0)}, &blue);
    scene.Build();
    const float c45 = std::sqrt(0.5f);
    const Shade s = scene.Trace({0, 0, 100}, {c45, 0, -c45});
    ExpectColour(s.colour, 0, 0, 1);
}

TEST(GlassSlab, ARayTotallyReflectedInsideStaysInside) {
    // The top of a glass slab seen from inside at 53 degrees to its normal, beyond the
    // critical angle of 42: the ray is reflected back into the glass.
    SurfaceValues glassValues = Matte(0, 0, 0);
    glassValues.transparency[0] = glassValues.transparency[1] = glassValues.transparency[2] = 1.0f;
    glassValues.refraction = 1.5f;
    Material glass{glassValues};
    ShadingScene scene;
    scene.AddSquare(-500, -500, 1000, 20, &glass);
    scene.Build();
    scene.scene.Background[2] = 1.0f;
    scene.AddLight(0, {}, kUp);
    TraceScope scope(scene.context);
    RayHit hit;
    ASSERT_TRUE(FindHits(scene.context, {0, 0, 0}, Vector3{0.8f, 0, 0.6f}, hit, kNoHit, false));
    Vector3 normal;
    hit.object->SurfaceNormal(hit, normal);
    float colour[3];
    float unshadowed[3];
    float seeThrough = 1.0f;
    scene.context.inside = true;
    ShadeHit(scene.scene, scene.context, 1, 1.0f, normal, Vector3{0.8f, 0, 0.6f}, hit, colour, 1.5f,
             unshadowed, seeThrough, 0.0f);
    EXPECT_TRUE(scene.context.inside);
    // Reflected down, away from the sheet: the background comes back unattenuated.
    ExpectColour(colour, 0, 0, 1);
    // Past depth 10 the ratio inside is 1 / 1.5: the same ray leaves the glass.
    ShadeHit(scene.scene, scene.context, 11, 1.0f, normal, Vector3{0.8f, 0, 0.6f}, hit, colour,
             1.5f, unshadowed, seeThrough, 0.0f);
    EXPECT_FALSE(scene.context.inside);
}

TEST(TraceRay, Depth20IsBlackAndNoSecondaryRayStartsFrom19) {
    Material mirror{Matte(0, 0, 0, 0)};
    mirror.node->surface.reflectivity[0] = 1.0f;
    ShadingScene scene;
    scene.AddSquare(-500, -500, 1000, 0, &mirror);
    scene.Build();
    scene.scene.RenderFlags = kTraceReflections;
    scene.scene.Background[0] = 1.0f;
    float colour[3] = {1, 1, 1};
    float unshadowed[3] = {1, 1, 1};
    float seeThrough = 1.0f;
    TraceScope scope(scene.context);
    EXPECT_EQ(TraceRay(scene.scene, scene.context, 20, 1.0f, {0, 0, 100}, kDown, colour, 1.0f,
                       unshadowed, seeThrough, 0.0f),
              kNoHit);
    ExpectColour(colour, 0, 0, 0);
    EXPECT_EQ(scene.context.rays[kPrimaryRay], 0u);
    // At 19 the mirror is shaded but sends no reflection.
    EXPECT_FLOAT_EQ(TraceRay(scene.scene, scene.context, 19, 1.0f, {0, 0, 100}, kDown, colour, 1.0f,
                             unshadowed, seeThrough, 0.0f),
                    100.0f);
    ExpectColour(colour, 0, 0, 0);
    EXPECT_EQ(scene.context.rays[kReflectedRay], 0u);
    // At 18 it reflects the background.
    TraceRay(scene.scene, scene.context, 18, 1.0f, {0, 0, 100}, kDown, colour, 1.0f, unshadowed,
             seeThrough, 0.0f);
    ExpectColour(colour, 1, 0, 0);
}

// ---- threads ---------------------------------------------------------------------------

// A small frame of a scene with shadows, reflections, glass and fog, rows [from, to).
void TraceRows(ShadingScene& scene, TraceContext& context, int from, int to, int width,
               std::vector<float>& pixels) {
    for (int y = from; y < to; ++y) {
        TraceScope scope(context);
        for (int x = 0; x < width; ++x) {
            Vector3 direction{(x - width / 2) * 0.01f, (y - 16) * 0.01f, -1.0f};
            direction.Normalize();
            float colour[3];
            float unshadowed[3];
            float seeThrough = 1.0f;
            TraceRay(scene.scene, context, 0, 1.0f, {0, 0, 300}, direction, colour, 1.0f,
                     unshadowed, seeThrough, 0.0f);
            float* out = &pixels[(static_cast<std::size_t>(y) * width + x) * 7];
            std::copy_n(colour, 3, out);
            std::copy_n(unshadowed, 3, out + 3);
            out[6] = seeThrough;
        }
    }
}

TEST(TraceRay, TwoThreadsWithTwoContextsShadeTheImageOfOne) {
    SurfaceValues glassValues = Matte(0, 0, 0);
    glassValues.transparency[0] = glassValues.transparency[1] = glassValues.transparency[2] = 0.7f;
    glassValues.refraction = 1.3f;
    Material glass{glassValues};
    SurfaceValues floorValues = Matte(0.8f, 0.6f, 0.4f, 0.1f);
    floorValues.reflectivity[0] = floorValues.reflectivity[1] = floorValues.reflectivity[2] = 0.3f;
    floorValues.specularity = 0.7f;
    floorValues.roughness = 0.2f;
    Material floor{floorValues};
    ShadingScene scene;
    scene.AddPatches({test::HeightFieldPatch(
                         [](float x, float y) { return 5 * std::sin(x / 9) + 3 * std::cos(y / 7); },
                         -100, -100, 200)},
                     &floor);
    scene.AddSphere({10, 5, 40}, 25, &glass);
    scene.Build();
    scene.AddLight(1, {50, 80, 200}, kUp, 40000);
    scene.AddLight(0, {}, {-1, 1, 2});
    scene.scene.RenderFlags = kTraceShadows | kTraceReflections;
    scene.scene.FogDistance = 2000.0f;
    scene.scene.FocalDistance = 300.0f;
    scene.scene.Background[1] = 0.3f;
    ASSERT_TRUE(InitNoise());

    constexpr int kWidth = 48;
    constexpr int kHeight = 32;
    std::vector<float> one(kWidth * kHeight * 7);
    std::vector<float> two(one.size());
    ResetRenderTree();
    TraceRows(scene, scene.context, 0, kHeight, kWidth, one);
    // Afresh: the second run subdivides the patches again, on both threads at once.
    ResetRenderTree();
    TraceContext first;
    TraceContext second;
    std::thread a([&] { TraceRows(scene, first, 0, kHeight / 2, kWidth, two); });
    std::thread b([&] { TraceRows(scene, second, kHeight / 2, kHeight, kWidth, two); });
    a.join();
    b.join();
    EXPECT_EQ(std::memcmp(one.data(), two.data(), one.size() * sizeof(float)), 0);
    FreeNoise();
}

} // namespace
