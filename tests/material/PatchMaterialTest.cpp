#include "MaterialTestSupport.h"
#include "geometry/Patch.h"
#include "material/MaterialLayer.h"
#include "material/MaterialRegistry.h"
#include "sculpt/ColorList.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace test;

// A group of one patch key, wearing a colour or (red -1) a material.
ColorGroup* Group(std::initializer_list<std::int32_t> key, float red, const char* material = "") {
    auto* g = new ColorGroup;
    g->keyCount = 1;
    g->keys = static_cast<std::int32_t(*)[4]>(PoolAlloc(sizeof(std::int32_t[4])));
    std::copy(key.begin(), key.end(), g->keys[0]);
    g->color[0] = red;
    g->color[1] = 0.5f;
    g->color[2] = 0.25f;
    g->materialFile = String(material);
    return g;
}

class PatchMaterialTest : public ::testing::Test {
protected:
    void TearDown() override {
        FreePatchMaterial(patch);
        FreeColorList(&groups);
        FreeAllMaterials();
    }

    void Add(ColorGroup* g) {
        ColorGroup** end = &groups;
        while (*end != nullptr)
            end = &(*end)->next;
        *end = g;
    }

    ColorGroup* groups = nullptr;
    Patch patch{};
    ScratchDirectory dir;
};

TEST_F(PatchMaterialTest, ColourGroupsMatchThreeSidedPatchesInAnyOrder) {
    Add(Group({7, 9, 3, 42}, 1.0f));
    const struct {
        std::int32_t key[4];
        bool matches;
    } cases[] = {
        {{3, 7, 9, 9}, true},   {{9, 3, 7, 7}, true},  {{7, 9, 42, 42}, true},
        {{7, 9, 5, 5}, false},  {{3, 7, 9, 42}, true}, // four-sided: all four ids
        {{3, 7, 9, 41}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.key));
        patch = {};
        PatchMaterial(c.key, groups, patch);
        EXPECT_EQ(patch.material != nullptr, c.matches);
        EXPECT_EQ((patch.flags & PATCH_COLOR) != 0, c.matches);
        if (c.matches) {
            // The group's red, green, blue become the surface order blue, green, red.
            const auto* colour = static_cast<const PatchColor*>(patch.material);
            EXPECT_EQ(colour->color[0], 0.25f);
            EXPECT_EQ(colour->color[1], 0.5f);
            EXPECT_EQ(colour->color[2], 1.0f);
        }
        FreePatchMaterial(patch);
        EXPECT_EQ(patch.flags & PATCH_COLOR, 0);
    }
}

TEST_F(PatchMaterialTest, AMaterialGroupGivesALayerOnItsMaterial) {
    WriteWholeFile(dir.path / "wood.mat", MaterialHeader() + CheckerText());
    const String stored = dir.Stored("wood.mat");
    Add(Group({1, 2, 3, 4}, -1.0f, stored.CStr()));
    const std::int32_t key[4] = {4, 3, 2, 1};
    PatchMaterial(key, groups, patch, 3.0f);
    ASSERT_NE(patch.material, nullptr);
    EXPECT_EQ(patch.flags & PATCH_COLOR, 0);
    const auto* layer = static_cast<const MaterialLayer*>(patch.material);
    ASSERT_NE(layer->material, nullptr);
    EXPECT_EQ(layer->material->Kind(), kCheckerNodeKind);
    EXPECT_EQ(layer->material->frame, 3.0f);
}

TEST_F(PatchMaterialTest, AnUnreadableOrDefaultMaterialLeavesThePatchTheSegments) {
    for (const char* material : {"default", "missing.mat"}) {
        SCOPED_TRACE(material);
        FreeColorList(&groups);
        const String name =
            std::string(material) == "default" ? String("default") : dir.Stored(material);
        Add(Group({1, 2, 3, 3}, -1.0f, name.CStr()));
        Add(Group({1, 2, 3, 3}, 1.0f)); // a later group does not get its turn
        const std::int32_t key[4] = {1, 2, 3, 3};
        patch = {};
        PatchMaterial(key, groups, patch);
        EXPECT_EQ(patch.material, nullptr);
        EXPECT_EQ(patch.flags & PATCH_COLOR, 0);
        EXPECT_EQ(MaterialList, nullptr);
    }
}

TEST_F(PatchMaterialTest, AGroupWithNeitherColourNorMaterialPassesToTheNext) {
    Add(Group({1, 2, 3, 4}, -1.0f));
    Add(Group({1, 2, 3, 4}, 0.5f));
    const std::int32_t key[4] = {1, 2, 3, 4};
    PatchMaterial(key, groups, patch);
    ASSERT_NE(patch.material, nullptr);
    EXPECT_EQ(static_cast<const PatchColor*>(patch.material)->color[2], 0.5f) << "its red";
}

} // namespace
