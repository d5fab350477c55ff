#include "material/MaterialNode.h"
#include "material/SurfaceValues.h"

#include <gtest/gtest.h>

namespace {

TEST(InitSurfaceValues, LeavesABlackDullOpaqueSurface) {
    SurfaceValues v;
    v.presence = 7;
    v.color[1] = 0.5f;
    v.specularColor[0] = 0.25f;
    v.refraction = 2.0f;
    v.specularity = 0.9f;
    v.ambiance[2] = 0.3f;
    InitSurfaceValues(v);
    EXPECT_EQ(v.presence, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v.color[i], 0.0f);
        EXPECT_EQ(v.transparency[i], 0.0f);
        EXPECT_EQ(v.reflectivity[i], 0.0f);
        EXPECT_EQ(v.ambiance[i], 0.0f);
        EXPECT_EQ(v.specularColor[i], 1.0f);
    }
    EXPECT_EQ(v.roughness, 0.0f);
    EXPECT_EQ(v.refraction, 1.0f);
    EXPECT_EQ(v.specularity, 0.0f);
}

TEST(ConstantMaterial, EvaluatesToItsOwnValuesEverywhere) {
    auto* m = new ConstantMaterial;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Kind(), kConstantMaterialKind);
    EXPECT_EQ(m->surface.color[0], 0.0f);
    m->surface.color[2] = 0.75f;
    m->surface.specularity = 0.5f;
    SurfaceValues out;
    out.ambiance[0] = 0.9f;
    EXPECT_EQ(m->Evaluate({100.0f, -3.0f, 7.0f}, out, 1.0f), 1);
    EXPECT_EQ(out.color[2], 0.75f);
    EXPECT_EQ(out.specularity, 0.5f);
    EXPECT_EQ(out.ambiance[0], 0.0f);
    delete m;
}

} // namespace
