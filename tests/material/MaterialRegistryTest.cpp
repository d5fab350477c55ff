/*
 * Material text files are written to a scratch directory, looked up by name, and the nodes, layers
 * and shared list that result are checked. A lookup hands back a layer owned by the caller, while
 * the material it points to stays on the process-wide MaterialList for later lookups to find.
 * Layers therefore have to go before the materials: a test's local layers end with its body, and
 * TearDown then empties the list for the next test. Some tests call the tree reader or the
 * file-only lookup directly, to separate what reading yields from the constant a general lookup
 * puts in its place.
 */
#include "material/MaterialRegistry.h"
#include "MaterialTestSupport.h"
#include "action/ChannelKinds.h"
#include "material/AttributeNode.h"
#include "material/MaterialFile.h"
#include "material/MaterialLayer.h"
#include "material/ParticleEmitter.h"
#include "material/ParticleMaterial.h"
#include "material/PatternNodes.h"
#include "render/ParticleEmitterList.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace test;

// Owns the layer that a lookup returns, but not its material. Two layers can hold the same node,
// as the shared-name test shows, so dropping one must leave the node alone for the other.
struct LayerDeleter {
    void operator()(MaterialLayer* layer) const { FreeLayerList(layer); }
};
using Layer = std::unique_ptr<MaterialLayer, LayerDeleter>;

// Walks the global list by its next links, so it sees constants and particle materials as well as
// trees. Tests use it to show that a lookup added a node, or that it found an existing one.
int ListedCount() {
    int n = 0;
    for (MaterialNode* m = MaterialList; m != nullptr; m = m->next)
        ++n;
    return n;
}

class MaterialRegistryTest : public ::testing::Test {
protected:
    // The list and the heap filter both outlive a test. Clearing the filter here covers a test
    // that leaves early with blocks still being refused.
    void TearDown() override {
        FreeAllMaterials();
        SetCountedHeapFilter(nullptr);
    }

    // Returns the name in the stored form the lookups take, not the host path. Writing the same
    // file name again replaces the text but gives the same material name, so an entry already
    // listed under it would be found first.
    String Write(const char* file, const std::string& text) {
        WriteWholeFile(dir.path / file, text);
        return dir.Stored(file);
    }

    // Takes ownership of the returned layer at once. Without values, a constant made by the lookup
    // has the default surface.
    Layer Find(const String& name, const SurfaceValues* values = nullptr, float frame = 1.0f) {
        return Layer(FindOrLoadMaterial(name, values, frame));
    }

    // Made anew for each test, as gtest constructs a fixture object per test.
    ScratchDirectory dir;
};

// With no children and no keys, both sides of the checker are default records with no presence
// bits. Blending them gives nothing to write, so Evaluate returns 1 yet leaves the roughness of
// 0.3 set beforehand as it was.
TEST_F(MaterialRegistryTest, ACheckerRootWithoutChildrenBlendsTwoDefaultRecords) {
    const String name = Write("checker.mat", MaterialHeader() + CheckerText());
    Layer layer = Find(name);
    ASSERT_NE(layer, nullptr);
    auto* root = dynamic_cast<CheckerNode*>(layer->material);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->name.Equals(name));
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_STREQ(root->shapePath.CStr(), "c:\\sphere.prm");
    EXPECT_EQ(root->channels->defaults, CheckerDefaults);
    // Brought to the frame: the cells are 5 wide.
    EXPECT_EQ(root->cellSize[1], 5.0f);
    EXPECT_EQ(layer->scale, 1.0f);
    EXPECT_EQ(layer->flag, 0);
    SurfaceValues out;
    out.roughness = 0.3f;
    EXPECT_EQ(root->Evaluate({1, 2, 3}, out, 1.0f), 1);
    EXPECT_EQ(out.presence, 0);
    EXPECT_EQ(out.roughness, 0.3f);
    EXPECT_EQ(ListedCount(), 1);
}

// The colours are told apart by index: channels run red, green, blue, while the surface's color
// array runs blue, green, red. A key of 255 on channel 0 thus arrives as 1.0 in color[2], and one
// on channel 2 as 1.0 in color[0].
TEST_F(MaterialRegistryTest, AThreeLevelTreeLinksAndEvaluatesItsChildren) {
    const std::string red = AttributeText(0, 255.0f);   // red 1.0
    const std::string green = AttributeText(1, 255.0f); // green 1.0
    const std::string shells =
        NodeText(86, ChannelSetText("SPHERICAL", 9, 11), AttributeText(2, 255.0f), green);
    const String name = Write("tree.mat", MaterialHeader() + CheckerText(red, shells));
    Layer layer = Find(name);
    ASSERT_NE(layer, nullptr);
    MaterialNode* root = layer->material;
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->childA, nullptr);
    ASSERT_NE(root->childB, nullptr);
    MaterialNode* spherical = root->childB;
    EXPECT_EQ(spherical->Kind(), kSphericalNodeKind);
    EXPECT_EQ(spherical->parent, root);
    // Only the root carries the file's name; a node below it gets this placeholder.
    EXPECT_STREQ(spherical->name.CStr(), "untitled.mat");
    ASSERT_NE(spherical->childA, nullptr);
    EXPECT_EQ(spherical->childA->parent, spherical);
    EXPECT_EQ(spherical->childB->Kind(), kAttributeNodeKind);

    // In an even checker cell (child B), at the centre of the shells (their child A: blue).
    SurfaceValues out;
    root->Evaluate({0, 0, 0}, out, 1.0f);
    EXPECT_EQ(out.color[0], 1.0f);
    // Only blue is keyed in the node reached here, yet all three colour bits are set, so red is a
    // real 0 and not a missing value.
    EXPECT_EQ(out.color[2], 0.0f);
    EXPECT_EQ(out.presence & (kPresenceRed | kPresenceGreen | kPresenceBlue),
              kPresenceRed | kPresenceGreen | kPresenceBlue);
    // In an odd cell: the red attribute node.
    SurfaceValues odd;
    // With cells 5 wide, x = -1 lies in the cell just left of the origin, number -1 and so odd.
    // Truncating -1/5 toward zero would give cell 0, the same as the origin, and choose child B.
    root->Evaluate({-1, 0, 0}, odd, 1.0f);
    EXPECT_EQ(odd.color[2], 1.0f);
    EXPECT_EQ(odd.color[0], 0.0f);
}

TEST_F(MaterialRegistryTest, OnlyTheTagsFirstFourCharactersCount) {
    const String name = Write("tagged.mat", MaterialHeader("MATERIAL") + CheckerText());
    // Read directly, the tree belongs to the caller, so NodePtr deletes it.
    NodePtr<MaterialNode> root(ReadMaterialTree(name));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Kind(), kCheckerNodeKind);
}

// Each text breaks at a different stage: the tag, the header, the kind, the channel set, a child
// flag or a child's own record. A failure at any depth must fail the whole tree and not leave a
// partial one.
TEST_F(MaterialRegistryTest, ABrokenFileGivesNoTreeAndTheLookupAConstant) {
    // Cutting 40 characters off the end removes child B's two child flags and its set's closing
    // line, 6 characters, then 34 of the channel lines at 4 characters per unkeyed channel. The
    // text so ends inside the fourth of child B's twelve channels.
    const std::string whole = MaterialHeader() + CheckerText(AttributeText(), AttributeText());
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"wrong kind", MaterialHeader() + NodeText(81, ChannelSetText("X", 1, 11))},
        {"wrong tag", MaterialHeader("MAT") + CheckerText()},
        {"short header", "MATE 1 0 1\n" + CheckerText()},
        {"truncated", whole.substr(0, whole.size() - 40)},
        {"bad channel set", MaterialHeader() + "84\n0\nseven 11 2\n"},
        {"a child flag that does not scan",
         MaterialHeader() + "80\n0\n" + ChannelSetText("ATTRIBUTE", 12, 9) + "x\n"},
        {"a broken child", MaterialHeader() + CheckerText("80\n0\n")},
        {"empty", ""},
    };
    // Marks that must reappear in the constant, which shows that it was built from the caller's
    // values and not from defaults.
    SurfaceValues values;
    values.presence = kPresenceRed;
    values.color[2] = 0.75f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one file name. Without this, the constant left by the previous case
        // would be found by name and the new text would not be tried.
        FreeAllMaterials();
        const String name = Write("broken.mat", c.text);
        EXPECT_EQ(ReadMaterialTree(name), nullptr);
        Layer layer = Find(name, &values);
        ASSERT_NE(layer, nullptr);
        auto* constant = dynamic_cast<ConstantMaterial*>(layer->material);
        ASSERT_NE(constant, nullptr);
        EXPECT_EQ(constant->Kind(), kConstantMaterialKind);
        EXPECT_EQ(constant->surface.presence, kPresenceRed);
        EXPECT_EQ(constant->surface.color[2], 0.75f);
        // Later lookups find that constant material.
        Layer again = Find(name);
        // The second lookup passes no values, so finding the same node also keeps the surface
        // given the first time.
        EXPECT_EQ(again->material, constant);
        EXPECT_EQ(ListedCount(), 1);
    }
    EXPECT_EQ(ReadMaterialTree(dir.Stored("missing.mat")), nullptr);
}

TEST_F(MaterialRegistryTest, TreesDeeperThanThirtyTwoLevelsFail) {
    // Builds a chain down child A. Each outer record opens with a child A flag of 1, the innermost
    // checker is complete, and the outer records then close with a child B flag of 0. For 3 levels
    // that is two openings, one checker and two closing zeros.
    const auto chain = [](int levels) {
        std::string text;
        for (int i = 0; i < levels - 1; ++i)
            text += "84\n0\n" + ChannelSetText("CHECKER", 7, 11) + "0\n1\n";
        text += CheckerText();
        for (int i = 0; i < levels - 1; ++i)
            text += "0\n";
        return MaterialHeader() + text;
    };
    // 32 levels is the deepest tree that reads. One more gives no tree at all, not one cut off at
    // the limit.
    NodePtr<MaterialNode> deepest(ReadMaterialTree(Write("32.mat", chain(32))));
    ASSERT_NE(deepest, nullptr);
    int depth = 0;
    for (MaterialNode* m = deepest.get(); m != nullptr; m = m->childA)
        ++depth;
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(ReadMaterialTree(Write("33.mat", chain(33))), nullptr);
    EXPECT_EQ(ReadMaterialTree(Write("100.mat", chain(100))), nullptr);
}

// The whole stored path is put in capitals, not just the file name. Each request still gets a
// layer of its own, so what one user sets on a layer does not reach the other.
TEST_F(MaterialRegistryTest, OneNodeForTwoRequestsWhateverTheCase) {
    const String name = Write("Shared.mat", MaterialHeader() + CheckerText());
    Layer first = Find(name);
    String other = name;
    other.ToUpper();
    Layer second = Find(other);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->material, second->material);
    EXPECT_EQ(ListedCount(), 1);
}

// "default" is exempt from sharing by name, in either case. If the second request found the first
// constant, it would show 0.25 where its caller asked for 0.5.
TEST_F(MaterialRegistryTest, EveryDefaultRequestMakesItsOwnConstant) {
    SurfaceValues a;
    a.color[0] = 0.25f;
    a.presence = kPresenceBlue;
    SurfaceValues b;
    b.color[0] = 0.5f;
    Layer first(FindOrLoadMaterialNamed("default", &a, 1.0f));
    Layer second(FindOrLoadMaterialNamed("DEFAULT", &b, 1.0f));
    Layer third(FindOrLoadMaterialNamed("default", nullptr, 1.0f));
    ASSERT_NE(first->material, nullptr);
    EXPECT_NE(first->material, second->material);
    EXPECT_EQ(static_cast<ConstantMaterial*>(first->material)->surface.color[0], 0.25f);
    EXPECT_EQ(static_cast<ConstantMaterial*>(first->material)->surface.presence, kPresenceBlue);
    EXPECT_EQ(static_cast<ConstantMaterial*>(second->material)->surface.color[0], 0.5f);
    // Without surface values the constant takes the defaults.
    const SurfaceValues& d = static_cast<ConstantMaterial*>(third->material)->surface;
    EXPECT_EQ(d.presence, 0);
    EXPECT_EQ(d.specularColor[1], 1.0f);
    EXPECT_EQ(d.refraction, 1.0f);
    EXPECT_EQ(ListedCount(), 3);
}

TEST_F(MaterialRegistryTest, ALookupAtAnotherFrameBringsTheMaterialThere) {
    // Blur keyed 100 at frame 1 only: a changed frame still reads it, so key two frames.
    std::string set = ChannelSetText("CHECKER", 7, 11);
    // Key times in the text count from 0, so the keys at 0 and 9 stand at frames 1 and 10.
    const std::string keyed = "1\n2\n0\n0 0 0\n0\n0\n1\n9 100 0\n0\n0\n";
    // The last match is Blur, the last of the seven channels, together with the set's closing
    // line. That line is swallowed by the 6 replaced characters, which is why "0\n" is added back
    // after the keys.
    const std::size_t blur = set.rfind("1\n0\n0\n");
    set.replace(blur, 6, keyed + "0\n");
    const String name = Write("timed.mat", MaterialHeader() + NodeText(84, set));
    Layer at1 = Find(name, nullptr, 1.0f);
    auto* checker = dynamic_cast<CheckerNode*>(at1->material);
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->blur, 0.0f);
    Layer at10 = Find(name, nullptr, 10.0f);
    // checker came from the first lookup: moving the material for one user moves it for all who
    // share the node. The key of 100 reads as a blur of 1.0.
    EXPECT_EQ(checker->frame, 10.0f);
    EXPECT_FLOAT_EQ(checker->blur, 1.0f);
    // UpdateMaterialsToFrame moves it without touching the remembered frame.
    UpdateMaterialsToFrame(1.0f);
    EXPECT_EQ(checker->blur, 0.0f);
    // From here frame no longer tells which frame the values belong to: blur is that of frame 1
    // while frame still says 10.
    EXPECT_EQ(checker->frame, 10.0f);
}

TEST_F(MaterialRegistryTest, AddMaterialAppendsAtTheTail) {
    Layer first = Find(Write("a.mat", MaterialHeader() + CheckerText()));
    // Not deleted here, since AddMaterial passes the node to the list and TearDown frees it from
    // there.
    auto* added = new ConstantMaterial;
    added->name = String("default");
    Layer layer(AddMaterial(added));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->material, added);
    EXPECT_EQ(MaterialList, first->material);
    EXPECT_EQ(MaterialList->next, added);
}

// One lookup fills two places: the material goes on the list and its emitter among the rendered
// ones. Freeing the materials must undo both.
TEST_F(MaterialRegistryTest, AParticleMaterialJoinsTheListAndItsEmitterTheRenderTree) {
    const String name = Write("sparks.mat", ParticleText());
    EXPECT_FALSE(ParticleMaterialsLoaded());
    Layer layer = Find(name);
    auto* material = dynamic_cast<ParticleMaterial*>(layer->material);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->emitter, nullptr);
    EXPECT_TRUE(ParticleMaterialsLoaded());
    EXPECT_EQ(FirstParticleEmitter(), material->emitter);
    EXPECT_NE(material->emitter->choreography, nullptr);
    EXPECT_EQ(material->channels->defaults, ParticleDefaults);
    // The emitter's own "default" layer and the material itself.
    ASSERT_NE(material->emitter->layers, nullptr);
    EXPECT_EQ(material->emitter->layers->material->Kind(), kConstantMaterialKind);
    EXPECT_EQ(ListedCount(), 2);

    // The lookup does not bring a particle material to a frame, so the emitter's values can be
    // checked only after this call. Velocity is the keyed 250, and the friction factor of 0.99 is
    // 1 less the drag of 0.01.
    UpdateMaterialsToFrame(1.0f);
    const ParticleEmitter& e = *material->emitter;
    EXPECT_EQ(e.quantity, 20);
    EXPECT_EQ(e.velocity, 250.0f);
    EXPECT_FLOAT_EQ(e.drag, 0.01f);
    EXPECT_FLOAT_EQ(e.frictionFactor, 0.99f);
    EXPECT_FLOAT_EQ(e.strengthFactor, 0.2f);
    EXPECT_EQ(e.maximumRadius, 30.0f);

    // Found again by name, and not brought to the frame by the lookup.
    Layer again = Find(name, nullptr, 7.0f);
    EXPECT_EQ(again->material, material);

    // The list is emptied inside the test here, so the layers are dropped first by hand; otherwise
    // they would outlive the materials they point to.
    layer.reset();
    again.reset();
    FreeAllMaterials();
    EXPECT_EQ(FirstParticleEmitter(), nullptr);
    EXPECT_FALSE(ParticleMaterialsLoaded());
    EXPECT_EQ(MaterialList, nullptr);
}

// Unlike a broken tree file, a broken particle file gets no constant in its place. The layer is
// there but its material is null, so a caller must check both. The texts fail on a kind that is
// not a particle's, a record that stops after its kind, and a channel set without its channels.
TEST_F(MaterialRegistryTest, ABrokenParticleFileGivesALayerWithoutMaterial) {
    for (const std::string& text :
         {std::string("IMAT 1 0 1 0 0 0\n86\n0\n"), std::string("IMAT 1 0 1 0 0 0\n87\n"),
          std::string("IMAT 1 0 1 0 0 0\n87\n0\n10 11 2\n")}) {
        const String name = Write("broken.mat", text);
        Layer layer = Find(name);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->material, nullptr);
        EXPECT_EQ(MaterialList, nullptr);
        EXPECT_FALSE(ParticleMaterialsLoaded());
    }
}

TEST_F(MaterialRegistryTest, AParticleMaterialWithoutItsEmitterIsNotKept) {
    const String name = Write("sparks.mat", ParticleText());
    // The particle pool has no block yet; refusing new blocks leaves the emitter without
    // memory while the main pool still has room.
    void* warm = PoolAlloc(4096);
    PoolFree(warm);
    // True refuses the request. Smaller ones still succeed, so the failure comes where a pool asks
    // for a fresh block.
    SetCountedHeapFilter([](std::size_t n) { return n >= kPoolBlockMinimum; });
    Layer layer = Find(name);
    // Lifted before the first ASSERT, which would leave the test on failure.
    SetCountedHeapFilter(nullptr);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->material, nullptr);
    EXPECT_EQ(FirstParticleEmitter(), nullptr);
    EXPECT_FALSE(ParticleMaterialsLoaded());
    // Looks at kinds and not for an empty list, because only the particle material itself must be
    // absent.
    for (MaterialNode* m = MaterialList; m != nullptr; m = m->next)
        EXPECT_NE(m->Kind(), kParticleMaterialKind);
}

TEST_F(MaterialRegistryTest, TheFileLookupMakesNoConstants) {
    SurfaceValues values;
    Layer tree(FindOrLoadMaterialFile(Write("a.mat", MaterialHeader() + CheckerText()), 1.0f));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->material->Kind(), kCheckerNodeKind);
    EXPECT_EQ(FindOrLoadMaterialFile(dir.Stored("missing.mat"), 1.0f), nullptr);
    EXPECT_EQ(FindOrLoadMaterialFile(String("default"), 1.0f), nullptr);
    // Neither failed lookup above added a node.
    EXPECT_EQ(ListedCount(), 1);
    // A name that earlier gave a constant in place of its file gives nothing either.
    Layer constant = Find(dir.Stored("missing.mat"), &values);
    // The constant is now listed under this very name, so a match by name alone is not enough for
    // the file lookup: it must also turn down a constant.
    EXPECT_EQ(FindOrLoadMaterialFile(dir.Stored("missing.mat"), 1.0f), nullptr);
}

} // namespace
