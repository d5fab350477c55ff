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
