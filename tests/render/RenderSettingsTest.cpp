#include "render/RenderSettings.h"

#include "base/Projects.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Expected {
    const char* name;
    const char* ini;
    std::uint16_t renderOptions;
    std::uint16_t quickOptions;
    std::uint16_t sizeMode;
    std::int16_t width;
    std::int16_t height;
    float aspect;
    std::uint16_t format;
    float step;
    std::uint32_t eyes;
    std::uint8_t alpha;
    Vector3 light;
};

const Expected kCases[] = {
    {"no sections",
     "",
     kRenderWireframe | kRenderGouraud,
     kRenderZBuffer | kRenderGouraud,
     2,
     320,
     240,
     1.0f,
     kOutputAvi,
     1.0f,
     0,
     0,
     {0.0f, 0.0f, -1.0f}},
    {"custom size clamped",
     "[RENDER]\nOutputSizePreset=CUSTOM\nOutputWidth=0\nOutputHeight=1\nOutputAspectRatio=0\n",
     kRenderWireframe | kRenderGouraud,
     kRenderZBuffer | kRenderGouraud,
     kOutputSizeCustom,
     1,
     1,
     0.001f,
     kOutputAvi,
     1.0f,
     0,
     0,
     {0.0f, 0.0f, -1.0f}},
    {"selection keeps the preset's size",
     "[RENDER]\nOutputMode=SELECTION\nOutputSizePreset=FILM\n",
     kRenderWireframe | kRenderGouraud,
     kRenderZBuffer | kRenderGouraud,
     kOutputSizeSelection,
     1440,
     972,
     0.909f,
     kOutputAvi,
     1.0f,
     0,
     0,
     {0.0f, 0.0f, -1.0f}},
    {"words with case",
     "[RENDER]\nRenderMode=raytrace\nRenderFormat=tga\nStereoMode=LEFTEYE\nStep=0\n"
     "AlphaBuffer=ON\nOutputSizePreset=vga\nShowFrameNumber=ON\n",
     kRenderWireframe | kRenderGouraud | kRenderShowFrameNumber,
     kRenderZBuffer | kRenderGouraud,
     2,
     320,
     240,
     1.0f,
     kOutputTga,
     1.0f,
     kRenderLeftEye,
     kOutputAlpha,
     {0.0f, 0.0f, -1.0f}},
    {"every option",
     "[RENDER]\nRenderMode=RAYTRACE\nZBufferMode=FLAT\nShadows=ON\nReflections=ON\n"
     "AntiAliasMode=LOW\nShowDecals=ON\nOutputSizePreset=TARGA\nRenderFormat=QT\n"
     "StereoMode=RIGHTEYE\nStep=2\n"
     "[QUICKRENDER]\nRenderMode=RAYTRACE\nZBufferMode=PHONG\nAntiAliasMode=HIGH\n"
     "DefaultLightSource=TOPLEFT\n",
     kRenderRayTrace | kRenderFlat | kRenderShadows | kRenderReflections | kRenderAntiAliasLow |
         kRenderShowDecals,
     kRenderRayTrace | kRenderPhong | kRenderAntiAliasHigh,
     3,
     512,
     486,
     1.266f,
     kOutputQt,
     2.0f,
     kRenderRightEye,
     0,
     {-0.577f, 0.577f, -0.577f}},
};

class RenderSettingsTest : public ::testing::TestWithParam<Expected> {
protected:
    void SetUp() override {
        FreeProjectList();
        ChoreographyRecord* scene = GetChoreography();
        scene->RenderFlags = kRenderLeftEye | kRenderRightEye;
        scene->OutputBits = kOutputAlpha;
    }

    test::ScopedSettings settings;
};

TEST_P(RenderSettingsTest, ReadsTheSectionsWithTheirDefaults) {
    const Expected& expected = GetParam();
    settings.Write(expected.ini);
    LoadSettings();

    EXPECT_EQ(RenderOptions, expected.renderOptions);
    EXPECT_EQ(QuickRenderOptions, expected.quickOptions);
    EXPECT_EQ(OutputSizeMode, expected.sizeMode);
    EXPECT_EQ(RenderWidth, expected.width);
    EXPECT_EQ(RenderHeight, expected.height);
    EXPECT_FLOAT_EQ(PixelAspect, expected.aspect);
    EXPECT_EQ(OutputFormat, expected.format);
    EXPECT_EQ(RenderFrameRate, 30);
    const ChoreographyRecord* scene = GetChoreography();
    EXPECT_FLOAT_EQ(scene->RenderStep, expected.step);
    EXPECT_EQ(scene->RenderFlags & (kRenderLeftEye | kRenderRightEye), expected.eyes);
    EXPECT_EQ(scene->OutputBits & kOutputAlpha, expected.alpha);
    EXPECT_FLOAT_EQ(DefaultLight.direction.x, expected.light.x);
    EXPECT_FLOAT_EQ(DefaultLight.direction.y, expected.light.y);
    EXPECT_FLOAT_EQ(DefaultLight.direction.z, expected.light.z);
    EXPECT_FLOAT_EQ(DefaultLight.colour.x, 0.7f);
}

INSTANTIATE_TEST_SUITE_P(Sections, RenderSettingsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(RenderSettingsNames, OutputAndTemporaryDirectoryResolveThroughTheProjects) {
    test::ScopedSettings settings;
    test::ScratchDirectory projects;
    test::WriteWholeFile(projects.path / "PROJECTS.VRN",
                         "Anim:\tC:\\renders\nTemp:\tC:\\scratch\n");
    FreeProjectList();
    SetProjectListPath(projects.Stored("PROJECTS.VRN"));
    LoadProjectList();
    settings.Write("");

    LoadSettings();

    EXPECT_STREQ(GetChoreography()->OutputName.CStr(), "C:\\renders\\preview.avi");
    EXPECT_STREQ(GetCurrentProjectPath().CStr(), "C:\\scratch");
    FreeProjectList();
}

TEST(AviOptions, DefaultsAndStoredValues) {
    test::ScopedSettings settings;
    settings.Write("[AVI]\nHandler=1668707181\nQuality=9000\n");
    LoadAviOptions();
    EXPECT_EQ(AviOptions.handler, 1668707181);
    EXPECT_EQ(AviOptions.key, 15);
    EXPECT_EQ(AviOptions.quality, 9000);
    EXPECT_EQ(AviOptions.bytes, 0);
    EXPECT_EQ(AviOptions.flags, 0);
}

} // namespace

namespace {

// A rate of no frames a second would give a frame no time; the light starts as a sun.
TEST(RenderSettingsStart, TheFrameRateIsAtLeastOneAndTheDefaultLightASun) {
    test::ScopedSettings settings;
    struct Case {
        const char* stored;
        std::uint16_t rate;
    };
    for (const Case& c : {Case{"0", 1}, Case{"-4", 1}, Case{"24", 24}}) {
        SCOPED_TRACE(c.stored);
        settings.Write(std::string("[RENDER]\nFrameRate=") + c.stored + "\nStep=0.5\n");
        DefaultLight.type = kLightKlieg;
        LoadSettings();
        EXPECT_EQ(RenderFrameRate, c.rate);
        EXPECT_EQ(DefaultLight.type, kLightSun);
        // A fractional step stays.
        EXPECT_FLOAT_EQ(GetChoreography()->RenderStep, 0.5f);
    }
}

// What Make Default writes is what start-up reads back.
TEST(RenderSettingsDefaults, WrittenDefaultsReadBackAsTheSameSettings) {
    test::ScopedSettings settings;
    FreeProjectList();
    RenderDefaults d;
    d.fileName = String("C:\\out\\shot.tga");
    d.mode = kRenderZBuffer;
    d.shading = kRenderPhong;
    d.reflections = true;
    d.alphaBuffer = true;
    d.antiAlias = kRenderAntiAliasLow;
    d.showDecals = true;
    d.sizePreset = 5;
    d.width = 720;
    d.height = 486;
    d.aspect = 0.909f;
    d.frameRate = 25;
    d.step = 2;
    d.format = String("tga");
    d.eyes = kRenderLeftEye;
    ASSERT_TRUE(WriteRenderDefaults(d));
    QuickRenderDefaults q;
    q.photo = true;
    q.shading = kRenderFlat;
    q.shadows = true;
    q.antiAlias = kRenderAntiAliasHigh;
    q.lightSource = 8;
    ASSERT_TRUE(WriteQuickRenderDefaults(q));

    LoadSettings();
    EXPECT_EQ(RenderOptions, kRenderZBuffer | kRenderPhong | kRenderReflections |
                                 kRenderAntiAliasLow | kRenderShowDecals);
    EXPECT_EQ(QuickRenderOptions,
              kRenderRayTrace | kRenderFlat | kRenderShadows | kRenderAntiAliasHigh);
    const ChoreographyRecord* scene = GetChoreography();
    EXPECT_STREQ(scene->OutputName.CStr(), "C:\\out\\shot.tga");
    EXPECT_EQ(scene->OutputBits & kOutputAlpha, kOutputAlpha);
    EXPECT_EQ(OutputSizeMode, 5);
    EXPECT_EQ(RenderWidth, 720);
    EXPECT_EQ(RenderFrameRate, 25);
    EXPECT_FLOAT_EQ(scene->RenderStep, 2.0f);
    EXPECT_EQ(OutputFormat, kOutputTga);
    EXPECT_EQ(scene->RenderFlags & (kRenderLeftEye | kRenderRightEye), kRenderLeftEye);
    EXPECT_EQ(LightSourceOf(DefaultLight.direction), 8);
}

} // namespace
