// The surface editors of the character window without a window: sliders and the values they
// stand for, scroll steps, colours, the list of further material layers and the render
// options.

#include "figure/SurfaceAttributes.h"
#include "geometry/Segment.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "material/MaterialRegistry.h"
#include "render/RenderTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SliderCase {
    const char* name;
    SurfaceQuantity quantity;
    float value;
    bool negative;
    float held;
    // The field of the surface that changed, read back.
    float (*stored)(const SurfaceValues&);
    float expected;
};

TEST(SurfaceAttributesTest, ASliderStoresItsValueInTheSurfaceAndReadsItBack) {
    const SliderCase cases[] = {
        {"red 128", SurfaceQuantity::kDiffuseRed, 128, false, 128,
         [](const SurfaceValues& v) { return v.color[2]; }, 128.0f / 255.0f},
        {"blue is the first component", SurfaceQuantity::kDiffuseBlue, 51, false, 51,
         [](const SurfaceValues& v) { return v.color[0]; }, 0.2f},
        {"specular green", SurfaceQuantity::kSpecularGreen, 300, false, 255,
         [](const SurfaceValues& v) { return v.specularColor[1]; }, 1.0f},
        {"ambiance, all three", SurfaceQuantity::kAmbiance, 40, false, 40,
         [](const SurfaceValues& v) { return v.ambiance[1]; }, 0.4f},
        {"roughness a five hundredth", SurfaceQuantity::kRoughness, 50, false, 50,
         [](const SurfaceValues& v) { return v.roughness; }, 0.1f},
        {"specularity", SurfaceQuantity::kSpecularity, 75, false, 75,
         [](const SurfaceValues& v) { return v.specularity; }, 0.75f},
        {"reflectivity", SurfaceQuantity::kReflectivity, -5, false, 0,
         [](const SurfaceValues& v) { return v.reflectivity[2]; }, 0.0f},
        {"transparency, first method", SurfaceQuantity::kTransparency, 30, false, 30,
         [](const SurfaceValues& v) { return v.transparency[0]; }, 0.3f},
        {"transparency, second method negative", SurfaceQuantity::kTransparency, 30, true, 30,
         [](const SurfaceValues& v) { return v.transparency[2]; }, -0.3f},
        {"refraction 1.33", SurfaceQuantity::kRefraction, 33, false, 33,
         [](const SurfaceValues& v) { return v.refraction; }, 1.33f},
        {"refraction 2.5 held at 2", SurfaceQuantity::kRefraction, 150, false, 100,
         [](const SurfaceValues& v) { return v.refraction; }, 2.0f},
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceValues v;
        InitSurfaceValues(v);
        EXPECT_FLOAT_EQ(SetSurfaceFromSlider(v, c.quantity, c.value, c.negative), c.held);
        EXPECT_NEAR(c.stored(v), c.expected, 1e-6);
        EXPECT_NEAR(SurfaceSliderValue(v, c.quantity), c.held, 1e-4) << "read back";
    }
    EXPECT_EQ(SurfaceSliderMaximum(SurfaceQuantity::kSpecularBlue), 255);
    EXPECT_EQ(SurfaceSliderMaximum(SurfaceQuantity::kRefraction), 100);
    EXPECT_EQ(SliderPosition(33.9f), 33) << "truncated toward zero";
}

TEST(SurfaceAttributesTest, ScrollCodesMoveByLinesPagesThumbAndEnds) {
    struct Case {
        std::uint16_t code;
        int expected;
    } const cases[] = {{kScrollLineLeft, 49},  {kScrollLineRight, 51}, {kScrollPageLeft, 40},
                       {kScrollPageRight, 60}, {kScrollThumbTrack, 7}, {kScrollThumbPosition, 7},
                       {kScrollTop, 0},        {kScrollBottom, 255},   {8, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(ScrolledPosition(c.code, 7, 50, 0, 255), c.expected) << "code " << c.code;
}

TEST(SurfaceAttributesTest, ColoursGoToAndFromBytesRedFirst) {
    float colour[3] = {1.0f, 0.5f, 0.25f}; // blue, green, red
    EXPECT_EQ(SurfaceColourRgb(colour), 63u | 127u << 8 | 255u << 16);
    SetSurfaceColourRgb(colour, 10u | 20u << 8 | 255u << 16);
    EXPECT_FLOAT_EQ(colour[2], 10 * 0.003921569f);
    EXPECT_FLOAT_EQ(colour[1], 20 * 0.003921569f);
    EXPECT_FLOAT_EQ(colour[0], 255 * 0.003921569f);
}

class LayerListTest : public ::testing::Test {
protected:
    ~LayerListTest() override {
        FreeLayerList(segment.layers);
        FreeAllMaterials();
    }

    // A new layer of a material that is no file: a constant material of that name.
    static MaterialLayer* Layer(const char* name) {
        return FindOrLoadMaterialNamed(name, nullptr, 1.0f);
    }

    void Build(std::initializer_list<const char*> names) {
        MaterialLayer** tail = &segment.layers;
        for (const char* name : names) {
            *tail = Layer(name);
            tail = &(*tail)->next;
        }
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const MaterialLayer* l = segment.layers; l != nullptr; l = l->next)
            names.push_back(l->material->name.CStr());
        return names;
    }

    std::vector<std::string> Lines(LayerNames names) const {
        std::vector<std::string> lines;
        for (const MaterialLayer* l = segment.layers; l != nullptr; l = l->next)
            if (IsListedLayer(*l, names))
                lines.push_back(ListedLayerName(*l, names).CStr());
        return lines;
    }

    Segment segment;
};

TEST_F(LayerListTest, LinesMapToTheLayersTheListShowsPastASecondDefaultLayer) {
    // An old attribute file gives a segment a second "default" layer.
    Build({"default", "c:\\mats\\wood.mat", "default", "c:\\mats\\Default.mat",
           "c:\\mats\\gold.mat"});
    EXPECT_EQ(Lines(LayerNames::kBaseName), (std::vector<std::string>{"wood", "gold"}));
    EXPECT_EQ(Lines(LayerNames::kFileName),
              (std::vector<std::string>{"wood.mat", "Default.mat", "gold.mat"}));
    EXPECT_EQ(
        ListedLayerAt(segment.layers, 1, LayerNames::kBaseName)->material->name.BaseName().CStr(),
        std::string("gold"));
    EXPECT_EQ(ListedLayerAt(segment.layers, 2, LayerNames::kBaseName), nullptr);
    EXPECT_EQ(ListedLayerAt(segment.layers, -1, LayerNames::kBaseName), nullptr);
    MaterialLayer* gold = segment.layers->next->next->next->next;
    EXPECT_EQ(ListLineOfLayer(segment.layers, gold, LayerNames::kBaseName), 1);
    EXPECT_EQ(ListLineOfLayer(segment.layers, gold, LayerNames::kFileName), 2);
    EXPECT_EQ(ListLineOfLayer(segment.layers, segment.layers, LayerNames::kBaseName), -1);

    segment.currentLayer = CurrentLayerOfLine(segment, 1, LayerNames::kBaseName);
    EXPECT_EQ(segment.currentLayer, gold);
    EXPECT_TRUE(RemoveCurrentLayer(segment));
    EXPECT_EQ(Names(), (std::vector<std::string>{"default", "c:\\mats\\wood.mat", "default",
                                                 "c:\\mats\\Default.mat"}));
}

TEST_F(LayerListTest, TheFirstLayerIsNeverCurrentNorRemoved) {
    Build({"c:\\mats\\stone.mat", "c:\\mats\\wood.mat"});
    EXPECT_EQ(Lines(LayerNames::kBaseName), (std::vector<std::string>{"stone", "wood"}));
    EXPECT_EQ(CurrentLayerOfLine(segment, 0, LayerNames::kBaseName), nullptr);
    segment.currentLayer = segment.layers;
    EXPECT_FALSE(RemoveCurrentLayer(segment));
    EXPECT_EQ(Names().size(), 2u);
}

TEST_F(LayerListTest, RemoveTwiceRemovesOneLayer) {
    Build({"default", "c:\\mats\\wood.mat", "c:\\mats\\gold.mat"});
    segment.currentLayer = CurrentLayerOfLine(segment, 0, LayerNames::kBaseName);
    EXPECT_TRUE(RemoveCurrentLayer(segment));
    EXPECT_EQ(segment.currentLayer, nullptr);
    EXPECT_FALSE(RemoveCurrentLayer(segment));
    EXPECT_EQ(Names(), (std::vector<std::string>{"default", "c:\\mats\\gold.mat"}));
}

TEST_F(LayerListTest, ANewLayerGoesAfterTheCurrentOneElseSecond) {
    Build({"default", "c:\\mats\\wood.mat", "c:\\mats\\gold.mat"});
    InsertLayerAfterCurrent(segment, Layer("c:\\mats\\new.mat"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"default", "c:\\mats\\new.mat",
                                                 "c:\\mats\\wood.mat", "c:\\mats\\gold.mat"}));
    segment.currentLayer = segment.layers->next->next;
    InsertLayerAfterCurrent(segment, Layer("c:\\mats\\after.mat"));
    EXPECT_EQ(Names()[3], "c:\\mats\\after.mat");
    EXPECT_EQ(Names().size(), 5u);

    Segment bare;
    MaterialLayer* only = Layer("c:\\mats\\only.mat");
    InsertLayerAfterCurrent(bare, only);
    EXPECT_EQ(bare.layers, only);
    FreeLayerList(bare.layers);
}

TEST_F(LayerListTest, TheFirstLayerWearsTheEditedSurface) {
    Build({"default"});
    SurfaceValues* v = FirstLayerSurface(segment);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v, &static_cast<ConstantMaterial*>(segment.layers->material)->surface);
    EXPECT_FLOAT_EQ(v->refraction, 1.0f) << "default surface values";
    Segment bare;
    EXPECT_EQ(FirstLayerSurface(bare), nullptr);
}

TEST(SurfaceAttributesTest, RenderOptionsAreBitsOfTheTwoFlagBytes) {
    Segment s;
    const std::pair<RenderOption, std::uint8_t Segment::*> options[] = {
        {RenderOption::kInvisible, &Segment::renderFlags},
        {RenderOption::kCastsNoShadow, &Segment::renderFlags},
        {RenderOption::kReceivesNoShadow, &Segment::renderFlags},
        {RenderOption::kBoolean, &Segment::flags2}};
    const std::uint8_t bits[] = {kNotVisible, kCastsNoShadow, kReceivesNoShadow, kBooleanSegment};
    for (int i = 0; i < 4; ++i) {
        const auto [option, field] = options[i];
        EXPECT_FALSE(HasRenderOption(s, option));
        ToggleRenderOption(s, option);
        EXPECT_TRUE(HasRenderOption(s, option));
        EXPECT_EQ(s.*field & bits[i], bits[i]);
        ToggleRenderOption(s, option);
        EXPECT_EQ(s.renderFlags | s.flags2, 0);
    }
}

} // namespace
