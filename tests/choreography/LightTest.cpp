#include "choreography/Light.h"

#include "action/ChannelSet.h"
#include "choreography/Choreography.h"

#include <gtest/gtest.h>

namespace {

TEST(LightTest, ANewLightShinesWithTheLightDefaults) {
    LightRecord* light = CreateLight(String("LIGHT"));
    ASSERT_NE(light, nullptr);
    const ChannelSet* set = light->channels;
    EXPECT_EQ(set->kind, kChannelKindLight);
    EXPECT_EQ(set->channelCount, kLightChannelCount);
    const float expected[] = {0, 191, 191, 191, 191, 0, 0, 1, 100};
    for (int i = 0; i < kLightChannelCount; ++i)
        EXPECT_EQ(ChannelValueAt(set, i, 10), expected[i]) << ChannelName(set, i);
    GetChoreography()->Lights = nullptr;
    FreeLight(light);
}

} // namespace
