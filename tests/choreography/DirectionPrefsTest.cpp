#include "choreography/DirectionPrefs.h"

#include "base/GlobalSettings.h"
#include "base/ViewState.h"
#include "choreography/Choreography.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kAllOn = kDirectionRotoscope | kDirectionFogCones | kDirectionLightCones |
                                 kDirectionGrid | kDirectionCameraCone;

struct Case {
    const char* ini;
    std::uint32_t directionFlags;
    std::uint8_t viewFlags;
    float gridSpacing;
};

// GLOBAL comes first at start-up and sets the whole flag byte; DIRECTION adds its bits.
TEST(DirectionPrefs, ReadAfterTheGlobalSettings) {
    const Case cases[] = {
        {"", kAllOn, kShowTvSafe, 200.0f},
        {"[GLOBAL]\nPerspectiveBirdsEye=ON\n[DIRECTION]\nTitleSafe=ON\nTVSafe=OFF\n", kAllOn,
         kPerspectiveBirdsEye | kShowTitleSafe, 200.0f},
        // Only "ON" itself is on.
        {"[DIRECTION]\nTitleSafe=on\nGrid=Yes\nRotoScope=OFF\nGridSpacing=12.5\n",
         kAllOn & ~(kDirectionGrid | kDirectionRotoscope), kShowTvSafe, 12.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        test::ScopedSettings settings;
        settings.Write(c.ini);
        ViewDisplayFlags = 0xF0;
        DirectionDisplayFlags = kDirectionGrid | 0x1;
        LoadGlobalSettings();
        LoadDirectionPrefs();
        EXPECT_EQ(DirectionDisplayFlags, c.directionFlags | 0x1);
        EXPECT_EQ(ViewDisplayFlags, c.viewFlags);
        EXPECT_FLOAT_EQ(DirectionGridSpacing, c.gridSpacing);
    }
}

TEST(ChoreographyGlobals, TheRecordStartsEmpty) {
    const ChoreographyRecord* scene = GetChoreography();
    ASSERT_NE(scene->FileName.CStr(), nullptr);
    EXPECT_STREQ(scene->FileName.CStr(), "");
    EXPECT_STREQ(scene->CameraTemplateName.CStr(), "");
    EXPECT_EQ(scene->namePair.first.CStr(), nullptr);
    EXPECT_FLOAT_EQ(scene->Background[0], 0.0f);
    EXPECT_FALSE(AnyFigureChanged(scene->Figures));
}

} // namespace
