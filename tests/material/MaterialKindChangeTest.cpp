// Turning a node of a material tree into another kind: the new node takes the old one's
// place in its parent, in the material list and under every layer that wore it, and a
// change that runs out of memory leaves everything as it was.

#include "material/MaterialKindChange.h"
#include "MaterialTestSupport.h"
#include "action/ChannelKinds.h"
#include "material/AttributeNode.h"
#include "material/MaterialLayer.h"
#include "material/MaterialRegistry.h"
#include "material/MaterialValueRows.h"
#include "material/ParticleMaterial.h"
#include "material/PatternNodes.h"
#include "render/ParticleEmitterList.h"
#include "tests/base/FileTestSupport.h"
#include "tests/base/PoolBudget.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace test;

struct LayerDeleter {
    void operator()(MaterialLayer* layer) const { FreeLayerList(layer); }
};
using Layer = std::unique_ptr<MaterialLayer, LayerDeleter>;

class MaterialKindChangeTest : public ::testing::Test {
protected:
    void TearDown() override {
        FreeAllMaterials();
        SetMemoryLimit(std::numeric_limits<std::uint64_t>::max());
    }

    // The file's tree from the material list, worn by a layer.
    Layer Load(const std::string& text) {
        WriteWholeFile(dir.path / "tree.mat", MaterialHeader() + text);
        return Layer(FindOrLoadMaterial(dir.Stored("tree.mat"), nullptr, 1.0f));
    }

    // Prepared and committed; false when the change did nothing.
    static bool Change(MaterialNode* node, int row) {
        MaterialKindChange change;
        if (PrepareKindChange(node, row, &change) != KindChangeResult::kReady)
            return false;
        CommitKindChange(&change);
        return true;
    }

    ScratchDirectory dir;
};

TEST_F(MaterialKindChangeTest, TheSameKindAndParticleChangeNothing) {
    Layer layer = Load(CheckerText(AttributeText(), AttributeText()));
    MaterialNode* root = layer->material;
    MaterialKindChange change;
    for (const int row : {kCheckerRow, kParticleRow, -1, 5}) {
        EXPECT_EQ(PrepareKindChange(root, row, &change), KindChangeResult::kNothing) << row;
        EXPECT_EQ(change.replacement, nullptr);
    }
    EXPECT_EQ(PrepareKindChange(root->childA, kAttributeRow, &change), KindChangeResult::kNothing);
    EXPECT_EQ(layer->material, root);
}

TEST_F(MaterialKindChangeTest, AnAttributeNodeBecomesACheckerOverTwoAttributeChildren) {
    Layer layer = Load(CheckerText(AttributeText(0, 200.0f), AttributeText()));
    MaterialNode* root = layer->material;
    MaterialNode* old = root->childA;
    old->shapePath = String("c:\\cube.prm");
    ASSERT_TRUE(Change(old, kCheckerRow));
    auto* checker = dynamic_cast<CheckerNode*>(root->childA);
    ASSERT_NE(checker, nullptr);
    EXPECT_NE(static_cast<MaterialNode*>(checker), old);
    EXPECT_EQ(checker->parent, root);
    EXPECT_STREQ(checker->name.CStr(), "untitled.mat");
    EXPECT_STREQ(checker->channels->name.CStr(), "CHECKER");
    EXPECT_EQ(checker->channels->channelCount, kCheckerChannelCount);
    EXPECT_EQ(checker->channels->kind, kChannelKindPattern);
    EXPECT_EQ(ChannelValueAt(checker->channels, 3, 1.0f), 5.0f) << "the checker's defaults";
    for (MaterialNode* child : {checker->childA, checker->childB}) {
        ASSERT_NE(dynamic_cast<AttributeNode*>(child), nullptr);
        EXPECT_EQ(child->parent, checker);
        EXPECT_STREQ(child->name.CStr(), "untitled.mat");
        EXPECT_STREQ(child->shapePath.CStr(), "c:\\cube.prm");
        EXPECT_STREQ(child->channels->name.CStr(), "ATTRIBUTE");
        EXPECT_EQ(child->channels->channelCount, kAttributeChannelCount);
    }
    EXPECT_NE(checker->childA->channels, checker->childB->channels);
    EXPECT_STREQ(checker->shapePath.CStr(), "c:\\cube.prm");
    EXPECT_EQ(root->childB->parent, root);
}

TEST_F(MaterialKindChangeTest, ThatCheckerBecomesNoiseOverTheSameChildren) {
    Layer layer = Load(AttributeText());
    ASSERT_TRUE(Change(layer->material, kCheckerRow));
    MaterialNode* checker = layer->material;
    MaterialNode* a = checker->childA;
    MaterialNode* b = checker->childB;
    ASSERT_TRUE(Change(checker, kNoiseRow));
    auto* noise = dynamic_cast<NoiseNode*>(layer->material);
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->childA, a);
    EXPECT_EQ(noise->childB, b);
    EXPECT_EQ(a->parent, noise);
    EXPECT_EQ(b->parent, noise);
    EXPECT_EQ(noise->channels->channelCount, kNoiseChannelCount);
    EXPECT_EQ(ChannelValueAt(noise->channels, 3, 1.0f), 100.0f);
    // And back to an attribute node: the children go with the old node.
    ASSERT_TRUE(Change(noise, kAttributeRow));
    EXPECT_NE(dynamic_cast<AttributeNode*>(layer->material), nullptr);
    EXPECT_EQ(layer->material->childA, nullptr);
    EXPECT_EQ(layer->material->childB, nullptr);
}

TEST_F(MaterialKindChangeTest, WhatWouldGoIsKnownBeforeTheCommit) {
    Layer layer = Load(CheckerText(AttributeText(), AttributeText()));
    MaterialNode* root = layer->material;
    MaterialKindChange toAttribute;
    ASSERT_EQ(PrepareKindChange(root, kAttributeRow, &toAttribute), KindChangeResult::kReady);
    EXPECT_TRUE(KindChangeDestroys(toAttribute, root));
    EXPECT_TRUE(KindChangeDestroys(toAttribute, root->childB));
    EXPECT_FALSE(toAttribute.keepsChildren);
    AbandonKindChange(&toAttribute);
    MaterialKindChange toNoise;
    ASSERT_EQ(PrepareKindChange(root, kNoiseRow, &toNoise), KindChangeResult::kReady);
    EXPECT_TRUE(KindChangeDestroys(toNoise, root));
    EXPECT_FALSE(KindChangeDestroys(toNoise, root->childA));
    AbandonKindChange(&toNoise);
    EXPECT_EQ(layer->material, root);
}

TEST_F(MaterialKindChangeTest, AConvertedRootIsWhatEveryLayerWearingItEvaluates) {
    Layer layer = Load(AttributeText(0, 255.0f));
    Layer second(FindOrLoadMaterial(dir.Stored("tree.mat"), nullptr, 1.0f));
    MaterialNode* old = layer->material;
    ASSERT_EQ(second->material, old);
    ASSERT_TRUE(Change(old, kCheckerRow));
    MaterialNode* checker = layer->material;
    EXPECT_EQ(second->material, checker);
    EXPECT_EQ(MaterialList, checker);
    EXPECT_EQ(checker->next, nullptr);
    EXPECT_EQ(CountLayersOn(checker), 2);
    EXPECT_TRUE(checker->name.Equals(dir.Stored("tree.mat")));
    // Found by its name again, and evaluated as a checker of its two new children.
    Layer third(FindOrLoadMaterial(dir.Stored("tree.mat"), nullptr, 1.0f));
    EXPECT_EQ(third->material, checker);
    ASSERT_TRUE(SetChannelKey(checker->childA->channels, 0, 1.0f, 255.0f));
    checker->UpdateToFrame(1.0f);
    SurfaceValues out;
    // Cells of 5: the cell at 0.5 has an even index sum and shows child B, the next one A.
    checker->Evaluate({0.5f, 0.5f, 0.5f}, out, 1.0f);
    EXPECT_EQ(out.presence, kPresenceRed);
    EXPECT_FLOAT_EQ(out.color[2], 0.0f);
    SurfaceValues next;
    layer->material->Evaluate({5.5f, 0.5f, 0.5f}, next, 1.0f);
    EXPECT_FLOAT_EQ(next.color[2], 1.0f);
    third.reset();
    EXPECT_EQ(CountLayersOn(checker), 2) << "a freed layer is forgotten";
}

TEST_F(MaterialKindChangeTest, AParticleMaterialTurnedIntoAnotherKindLeavesTheEmitterList) {
    WriteWholeFile(dir.path / "sparks.mat", ParticleText());
    Layer layer(FindOrLoadMaterial(dir.Stored("sparks.mat"), nullptr, 1.0f));
    ASSERT_NE(dynamic_cast<ParticleMaterial*>(layer->material), nullptr);
    ASSERT_NE(FirstParticleEmitter(), nullptr);
    ASSERT_TRUE(Change(layer->material, kSphericalRow));
    EXPECT_EQ(FirstParticleEmitter(), nullptr);
    auto* spherical = dynamic_cast<SphericalNode*>(layer->material);
    ASSERT_NE(spherical, nullptr);
    EXPECT_EQ(spherical->childA, nullptr) << "a particle material has no children to keep";
    // Listed after the emitter's own constant material, where the particle material was.
    ASSERT_NE(MaterialList, nullptr);
    EXPECT_EQ(MaterialList->next, spherical);
}

TEST_F(MaterialKindChangeTest, RunningOutOfMemoryAtAnyStepChangesNothing) {
    for (const int row : {kCheckerRow, kAttributeRow}) {
        SCOPED_TRACE(row);
        int failures = 0;
        for (int step = 0;; ++step) {
            ASSERT_LT(step, 4000) << "the change never succeeded";
            Layer layer = Load(row == kCheckerRow ? AttributeText(0, 10.0f)
                                                  : CheckerText(AttributeText(), AttributeText()));
            MaterialNode* root = layer->material;
            MaterialNode* a = root->childA;
            const std::uint16_t kind = root->Kind();
            MaterialKindChange change;
            KindChangeResult result;
            {
                PoolBudget budget(static_cast<std::size_t>(step) * 16);
                result = PrepareKindChange(root, row, &change);
                if (result == KindChangeResult::kReady)
                    CommitKindChange(&change);
            }
            if (result == KindChangeResult::kReady) {
                EXPECT_EQ(layer->material->ChannelTypeIndex(), row);
                EXPECT_EQ(MaterialList, layer->material);
                break;
            }
            ++failures;
            EXPECT_EQ(result, KindChangeResult::kOutOfMemory);
            EXPECT_EQ(change.replacement, nullptr);
            EXPECT_EQ(layer->material, root);
            EXPECT_EQ(MaterialList, root);
            EXPECT_EQ(root->Kind(), kind);
            EXPECT_EQ(root->childA, a);
            layer.reset();
            FreeAllMaterials();
        }
        EXPECT_GT(failures, 1);
    }
}

} // namespace
