#include "geometry/Rasterizer.h"

#include "base/GlobalSettings.h"
#include "base/MessagePump.h"
#include "geometry/Patch.h"
#include "geometry/PatchFinder.h"
#include "geometry/Segment.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "render/ProjectionMaps.h"
#include "render/RenderOptions.h"
#include "sculpt/PickBuffer.h"
#include "tests/geometry/PatchTestSupport.h"
#include "tests/geometry/RasterizerTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using test::MemoryFrame;
using test::Rgb;
using test::ScreenQuad;

constexpr std::uint16_t kGouraud = kRenderZBuffer | kRenderGouraud;
constexpr std::uint16_t kFlat = kRenderZBuffer | kRenderFlat | kRenderGouraud;
constexpr std::uint16_t kPhong = kRenderZBuffer | kRenderPhong | kRenderGouraud;

using PixelSet = std::set<std::pair<int, int>>;

PixelSet Drawn(const MemoryFrame& f) {
    PixelSet s;
    for (const auto& [xy, rgb] : f.pixels)
        s.insert(xy);
    return s;
}

PixelSet Block(int x0, int x1, int y0, int y1) {
    PixelSet s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            s.insert({x, y});
    return s;
}

// A constant material in a layer of its own.
struct Layer {
    explicit Layer(float blue, float green, float red) {
        material = new ConstantMaterial;
        material->surface.color[0] = blue;
        material->surface.color[1] = green;
        material->surface.color[2] = red;
        layer = new MaterialLayer;
        layer->material = material;
    }
    ~Layer() {
        delete layer;
        delete material;
    }
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    ConstantMaterial* material;
    MaterialLayer* layer;
};

// Columns from ceil(x0 - 0.5) to floor(x1 + 0.5), both drawn; rows from ceil(y0 - 0.5) up
// to but not including floor(y1 + 0.5).
struct CoverageCase {
    const char* name;
    float x0, y0, x1, y1;
    PixelSet expected;
};

TEST(RasterizePatch, CoversThePixelsOfItsRowsAndColumns) {
    const CoverageCase cases[] = {
        {"inside", 2.0f, 1.0f, 5.0f, 3.0f, Block(2, 5, 1, 2)},
        {"fractional edges", 2.6f, 1.4f, 5.4f, 3.6f, Block(3, 5, 1, 3)},
        {"one pixel", 6.3f, 4.2f, 6.4f, 4.9f, Block(6, 6, 4, 4)},
        {"single row", 1.0f, 7.2f, 9.0f, 7.6f, Block(1, 9, 7, 7)},
        {"no row", 1.0f, 7.6f, 9.0f, 8.2f, {}},
        {"straddles the left", -5.0f, 2.0f, 3.0f, 4.0f, Block(0, 3, 2, 3)},
        {"straddles the top", 4.0f, -9.0f, 6.0f, 2.0f, Block(4, 6, 0, 1)},
        {"straddles right and bottom", 12.0f, 10.0f, 40.0f, 40.0f, Block(12, 15, 10, 10)},
        {"covers all", -100.0f, -100.0f, 100.0f, 100.0f, Block(0, 15, 0, 10)},
        {"wholly right", 16.5f, 0.0f, 30.0f, 5.0f, {}},
        {"wholly left", -30.0f, 0.0f, -0.5f, 5.0f, {}},
        {"wholly above", 0.0f, -30.0f, 5.0f, -0.5f, {}},
        {"wholly below", 0.0f, 11.5f, 5.0f, 30.0f, {}},
    };
    for (const CoverageCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFrame frame(16, 12);
        EXPECT_TRUE(
            RasterizePatch(frame.view, frame, ScreenQuad(c.x0, c.y0, c.x1, c.y1), kGouraud));
        EXPECT_EQ(Drawn(frame), c.expected);
        EXPECT_EQ(frame.testsOutside, 0);
    }
}

TEST(RasterizePatch, SlantedEdgesOfNeighboursLeaveNoGap) {
    // Two triangles-as-quads meeting along a diagonal fill the square once.
    MemoryFrame frame(16, 16);
    RasterPatch a = ScreenQuad(0, 0, 0, 0);
    a.corners[0] = {1.0f, -1.0f, 10.0f};
    a.corners[1] = {11.0f, -1.0f, 10.0f};
    a.corners[2] = {11.0f, -11.0f, 10.0f};
    a.corners[3] = a.corners[0];
    RasterPatch b = a;
    b.corners[1] = {11.0f, -11.0f, 10.0f};
    b.corners[2] = {1.0f, -11.0f, 10.0f};
    b.corners[3] = b.corners[0];
    EXPECT_TRUE(RasterizePatch(frame.view, frame, a, kGouraud));
    const long first = frame.puts;
    EXPECT_TRUE(RasterizePatch(frame.view, frame, b, kGouraud));
    EXPECT_GT(first, 0);
    EXPECT_EQ(Drawn(frame), Block(1, 11, 1, 10));
}

TEST(RasterizePatch, CornersBehindTheEyeStayInsideTheRenderRectangle) {
    MemoryFrame frame(20, 20);
    frame.view.focalLength = 100.0f;
    frame.view.centreX = 10;
    frame.view.centreY = 10;
    RasterPatch r = ScreenQuad(-5.0f, -5.0f, 5.0f, 5.0f, 50.0f);
    r.corners[2].z = -400.0f; // far behind: projected millions of pixels away
    r.corners[3] = {-1.0e30f, 1.0e30f, 0.5f};
    EXPECT_TRUE(RasterizePatch(frame.view, frame, r, kGouraud));
    EXPECT_EQ(frame.testsOutside, 0);
    EXPECT_LE(frame.depthTests, 20 * 20);
}

TEST(RasterizePatch, NotANumberCornersDrawNothingOutside) {
    MemoryFrame frame(8, 8);
    RasterPatch r = ScreenQuad(1.0f, 1.0f, 6.0f, 6.0f);
    r.corners[1].x = std::numeric_limits<float>::quiet_NaN();
    r.corners[2].y = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(RasterizePatch(frame.view, frame, r, kGouraud));
    EXPECT_EQ(frame.testsOutside, 0);
}

TEST(RasterizePatch, FlatColourReachesThePixelAsRedGreenBlueBytes) {
    MemoryFrame frame(4, 4);
    Layer layer(1.0f, 0.5f, 0.0f);
    RasterPatch r = ScreenQuad(0.0f, 0.0f, 2.0f, 2.0f);
    r.layers = layer.layer;
    EXPECT_TRUE(RasterizePatch(frame.view, frame, r, kFlat));
    ASSERT_FALSE(frame.pixels.empty());
    for (const auto& [xy, rgb] : frame.pixels)
        EXPECT_EQ(rgb, (Rgb{0, 127, 255}));
    // The back buffer keeps blue, green, red.
    const std::uint8_t* bottomRow = frame.view.backBuffer.memory + kDibHeaderSize;
    const std::uint8_t* topRow = bottomRow + 3 * frame.view.backBuffer.stride;
    EXPECT_EQ(topRow[0], 255);
    EXPECT_EQ(topRow[1], 127);
    EXPECT_EQ(topRow[2], 0);
}

TEST(RasterizePatch, ColourBytesClampInsteadOfWrapping) {
    MemoryFrame frame(4, 4);
    Layer layer(1.5f, -0.25f, 1.004f);
    RasterPatch r = ScreenQuad(0.0f, 0.0f, 2.0f, 2.0f);
    r.layers = layer.layer;
    EXPECT_TRUE(RasterizePatch(frame.view, frame, r, kFlat));
    ASSERT_FALSE(frame.pixels.empty());
    for (const auto& [xy, rgb] : frame.pixels)
        EXPECT_EQ(rgb, (Rgb{255, 0, 255}));
}

TEST(RasterizePatch, ColourRecordReplacesTheLayersColourButKeepsTheirLight) {
    MemoryFrame frame(4, 4);
    Layer layer(0.2f, 0.2f, 0.2f);
    layer.material->surface.ambiance[0] = layer.material->surface.ambiance[1] =
        layer.material->surface.ambiance[2] = 0.5f;
    const PatchColor colour{{0.0f, 0.2f, 0.8f}};
    RasterPatch r = ScreenQuad(0.0f, 0.0f, 2.0f, 2.0f);
    r.layers = layer.layer;
    r.colour = &colour;
    EXPECT_TRUE(RasterizePatch(frame.view, frame, r, kGouraud | kRenderShowDecals));
    // c = colour x 1.0 + colour x 0.5.
    ASSERT_FALSE(frame.pixels.empty());
    for (const auto& [xy, rgb] : frame.pixels)
        EXPECT_EQ(rgb, (Rgb{255, 76, 0}));
}

// Kind and colour by position: blue follows the point's x.
struct GradientMaterial : MaterialNode {
    std::uint16_t Kind() const override { return kind; }
    int Evaluate(Vector3 point, SurfaceValues& out, float) override {
        ++evaluations;
        out.color[0] = point.x / 10.0f;
        out.color[1] = 0.0f;
        out.color[2] = 0.0f;
        return 1;
    }
    std::uint16_t kind = 80;
    int evaluations = 0;
};

TEST(RasterizePatch, ShowDecalsEvaluatesTheMaterialsPerPixel) {
    const struct {
        const char* name;
        std::uint16_t options;
        bool colourRecord;
        std::uint16_t kind;
        bool perPixel;
    } cases[] = {
        {"per pixel", kFlat | kRenderShowDecals, false, 80, true},
        {"without ShowDecals", kFlat, false, 80, false},
        {"with a colour record", kFlat | kRenderShowDecals, true, 80, false},
        {"particle material skipped", kFlat | kRenderShowDecals, false, kParticleMaterialKind,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFrame frame(12, 2);
        auto* material = new GradientMaterial;
        material->kind = c.kind;
        auto* layer = new MaterialLayer;
        layer->material = material;
        const PatchColor colour{{0.0f, 0.0f, 0.0f}};
        RasterPatch r = ScreenQuad(0.0f, 0.0f, 10.0f, 1.0f);
        r.layers = layer;
        if (c.colourRecord)
            r.colour = &colour;
        EXPECT_TRUE(RasterizePatch(frame.view, frame, r, c.options));
        ASSERT_EQ(frame.pixels.size(), 11u);
        const std::uint8_t blueAt2 = frame.pixels[{2, 0}][2];
        const std::uint8_t blueAt8 = frame.pixels[{8, 0}][2];
        if (c.perPixel) {
            EXPECT_EQ(blueAt2, 51);
            EXPECT_EQ(blueAt8, 204);
        } else {
            EXPECT_EQ(blueAt2, blueAt8);
        }
        const int expectedEvaluations = c.kind == kParticleMaterialKind ? 0
                                        : c.perPixel                    ? 1 + 11
                                                                        : 1;
        EXPECT_EQ(material->evaluations, expectedEvaluations);
        delete layer;
        delete material;
    }
}

TEST(RasterizePatch, APatchWithoutLayersStartsFromABlackSurface) {
    MemoryFrame frame(8, 4);
    Layer layer(1.0f, 1.0f, 1.0f);
    layer.material->surface.specularity = 0.9f;
    RasterPatch lit = ScreenQuad(0.0f, 0.0f, 2.0f, 2.0f);
    lit.layers = layer.layer;
    EXPECT_TRUE(RasterizePatch(frame.view, frame, lit, kPhong));
    RasterPatch bare = ScreenQuad(4.0f, 0.0f, 6.0f, 2.0f);
    EXPECT_TRUE(RasterizePatch(frame.view, frame, bare, kPhong));
    EXPECT_EQ((frame.pixels[{1, 1}]), (Rgb{255, 255, 255}));
    // No colour and no specularity carried over from the first patch.
    EXPECT_EQ((frame.pixels[{5, 1}]), (Rgb{0, 0, 0}));
}

TEST(RasterizePatch, LightModelsShadeByIntensityHighlightAndAmbiance) {
    const struct {
        const char* name;
        std::uint16_t options;
        int grey;
    } cases[] = {
        // colour 0.5, intensity 0.8, ambiance 0.1, specularity 0.9: the highlight
        // 0.8^15 = 0.035 is added before the ambiance.
        {"Gouraud", kGouraud, 114},
        {"flat", kFlat, 127},
        {"Phong", kPhong, 123},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFrame frame(4, 4);
        DefaultLight.direction = {0.0f, -0.6f, -0.8f};
        Layer layer(0.5f, 0.5f, 0.5f);
        for (float& a : layer.material->surface.ambiance)
            a = 0.1f;
        layer.material->surface.specularity = 0.9f;
        RasterPatch r = ScreenQuad(0.0f, 0.0f, 2.0f, 2.0f);
        r.layers = layer.layer;
        EXPECT_TRUE(RasterizePatch(frame.view, frame, r, c.options));
        ASSERT_FALSE(frame.pixels.empty());
        for (const auto& [xy, rgb] : frame.pixels)
            for (std::uint8_t byte : rgb)
                EXPECT_NEAR(byte, c.grey, 1);
    }
}

TEST(RasterizePatch, NormalsFacingAwayAreTurnedToTheViewer) {
    MemoryFrame frame(4, 4);
    Layer layer(1.0f, 1.0f, 1.0f);
    RasterPatch r = ScreenQuad(0.0f, 0.0f, 2.0f, 2.0f);
    for (Vector3& n : r.normals)
        n = {0.0f, 0.0f, 1.0f};
    r.layers = layer.layer;
    EXPECT_TRUE(RasterizePatch(frame.view, frame, r, kGouraud));
    EXPECT_EQ((frame.pixels[{1, 1}]), (Rgb{255, 255, 255}));
}

TEST(RasterizePatch, InterpolatesDepthAcrossTheSpanAndKeepsTheNearest) {
    MemoryFrame frame(12, 2);
    RasterPatch r = ScreenQuad(0.0f, 0.0f, 10.0f, 1.0f);
    r.corners[0].z = r.corners[3].z = 10.0f;
    r.corners[1].z = r.corners[2].z = 20.0f;
    EXPECT_TRUE(RasterizePatch(frame.view, frame, r, kGouraud));
    EXPECT_LT(frame.DepthAt(1, 0), frame.DepthAt(5, 0));
    EXPECT_LT(frame.DepthAt(5, 0), frame.DepthAt(9, 0));
    // A farther patch over it draws nothing.
    const long before = frame.puts;
    EXPECT_TRUE(
        RasterizePatch(frame.view, frame, ScreenQuad(0.0f, 0.0f, 10.0f, 1.0f, 30.0f), kGouraud));
    EXPECT_EQ(frame.puts, before);
}

struct EscPump : MessagePump {
    bool Pump() override { return true; }
};

TEST(RasterizePatch, EscStopsBeforeAnythingIsDrawn) {
    MemoryFrame frame(4, 4);
    EscPump pump;
    SetMessagePump(&pump);
    EXPECT_FALSE(RasterizePatch(frame.view, frame, ScreenQuad(0, 0, 2, 2), kGouraud));
    SetMessagePump(nullptr);
    EXPECT_EQ(frame.depthTests, 0);
}

// ---- projection maps ----------------------------------------------------------------

// A segment whose box spans the screen columns 0 to 10 and a map over a two-pixel image:
// white on the left half, the key colour on the right.
struct MappedSegment {
    MappedSegment(std::uint8_t type) {
        segment.boundsMin = {0.0f, -10.0f, -10.0f};
        segment.boundsMax = {10.0f, 0.0f, 10.0f};
        image.image.keyColor[0] = 1;
        image.image.keyColor[1] = 2;
        image.image.keyColor[2] = 3;
        map = new ProjectionMap;
        map->mapType = type;
        map->image = &image.image;
        segment.projectionMaps = map;
    }
    ~MappedSegment() {
        segment.projectionMaps = nullptr;
        delete map;
    }

    Segment segment;
    test::TestImage image{2, 1, 3, {255, 255, 255, 1, 2, 3}};
    ProjectionMap* map;
};

TEST(RasterizePatch, AmbianceMapChangesOnlyThePixelsItCovers) {
    MemoryFrame frame(12, 2);
    MappedSegment m(kMapAmbiance);
    Layer layer(0.5f, 0.5f, 0.5f);
    RasterPatch r = ScreenQuad(0.0f, 0.0f, 10.0f, 1.0f);
    r.segment = &m.segment;
    r.layers = layer.layer;
    EXPECT_TRUE(RasterizePatch(frame.view, frame, r, kGouraud));
    EXPECT_EQ((frame.pixels[{2, 0}]), (Rgb{255, 255, 255}));
    // Right of the covered half the surface has no ambiance again.
    EXPECT_EQ((frame.pixels[{8, 0}]), (Rgb{127, 127, 127}));
}

TEST(RasterizePatch, CookieCutMapLeavesUncoveredPixelsUndrawnWithTheirDepth) {
    MemoryFrame frame(12, 2);
    MappedSegment m(kMapCookieCut);
    m.map->value = 1.0f;
    RasterPatch r = ScreenQuad(0.0f, 0.0f, 10.0f, 1.0f);
    r.segment = &m.segment;
    EXPECT_TRUE(RasterizePatch(frame.view, frame, r, kFlat));
    EXPECT_EQ((frame.pixels[{2, 0}]), (Rgb{255, 255, 255}));
    EXPECT_EQ(frame.pixels.count({8, 0}), 0u);
    EXPECT_EQ(frame.DepthAt(8, 0), 10.0f);
}

// ---- into the pick buffer -----------------------------------------------------------

struct PickOutput : ViewOutput {
    PickOutput(ViewState& view, PickBuffer& pick) : view(view), pick(pick) {}
    void PutPixel(std::int16_t x, std::int16_t y, const std::uint8_t* rgb) override {
        view.PutPixel(x, y, rgb);
    }
    bool DepthTest(std::int16_t x, std::int16_t y, float depth, std::uint16_t id) override {
        return PlotPick(view, pick, x, y, depth, id) == 1;
    }
    ViewState& view;
    PickBuffer& pick;
};

TEST(RasterizePatch, PickIdsTellThePatchesApartAndTheFirstKeepsATie) {
    ViewState view;
    view.TakeClientRect(0, 0, 15, 7);
    view.centreX = view.centreY = 0;
    PickBuffer pick;
    ASSERT_TRUE(AllocPickBuffer(view, pick));
    PickOutput out(view, pick);
    RasterPatch a = ScreenQuad(0.0f, 0.0f, 9.0f, 5.0f);
    a.patchNumber = 3;
    RasterPatch b = ScreenQuad(6.0f, 0.0f, 14.0f, 5.0f);
    b.patchNumber = 4;
    EXPECT_TRUE(RasterizePatch(view, out, a, kGouraud));
    EXPECT_TRUE(RasterizePatch(view, out, b, kGouraud));
    EXPECT_EQ(PickIdAt(view, pick, 2, 2), 3);
    EXPECT_EQ(PickIdAt(view, pick, 7, 2), 3);
    EXPECT_EQ(PickIdAt(view, pick, 12, 2), 4);
    EXPECT_EQ(PickIdAt(view, pick, 12, 7), 0);
    FreePickDepths(view);
    EXPECT_EQ(PickIdAt(view, pick, 12, 2), 4);
    FreePickIds(view, pick);
}

// ---- from the subdivider ------------------------------------------------------------

TEST(RasterOutput, ShadedDrawOfASegmentFillsTheViewThroughTheSubdivider) {
    test::Model m;
    test::BuildGrid(m, 2, 4.0f);
    Segment segment;
    segment.displaySplines = m.list;
    ASSERT_TRUE(BuildPatches(&segment));
    MemoryFrame frame(16, 16);
    frame.view.centreY = 0;
    RasterOutput out(frame.view, frame, kGouraud);
    // The grid lies in z = 0; the view looks at it from z = -10, y flipped onto the screen.
    out.currentMatrix = IdentityMatrix;
    out.currentMatrix.m[4] = -1.0f;
    out.currentMatrix.m[11] = 10.0f;
    EXPECT_EQ(EmitSegmentPatches(out, &segment, 0), 0);
    // Four patches of 4 x 4 units: columns 0 to 8, rows 0 to 7.
    EXPECT_EQ(Drawn(frame), Block(0, 8, 0, 7));
    FreeSegmentPatches(&segment);
    segment.displaySplines = nullptr;
}

} // namespace
