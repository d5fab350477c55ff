// The previews of a material tree in one window: a model for every node hung below its
// parent's as in the tree, laid out as a family tree, kept per window, and following the
// nodes through a change of kind.

#include "material/MaterialPreviews.h"
#include "MaterialTestSupport.h"
#include "geometry/Segment.h"
#include "material/MaterialFile.h"
#include "material/MaterialKindChange.h"
#include "material/MaterialLayer.h"
#include "material/MaterialTree.h"
#include "material/MaterialValueRows.h"
#include "material/PatternNodes.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace test;

const String& Ball() {
    static const String ball = StoredNameFromHostPath(std::string(ZENTOR_SAMPLES) + "/models/ball.seg");
    return ball;
}

void SizeAs(Segment* preview, float width, float height) {
    preview->boundsMin = {-width / 2, -height / 2, -1.0f};
    preview->boundsMax = {width / 2, height / 2, 1.0f};
}

TEST(MaterialPreviews, EveryNodeGetsAModelWearingItHungAsTheTreeHangs) {
    NodePtr<MaterialNode> tree = ThreeLevelTree();
    MaterialNode* root = tree.get();
    MaterialPreviews previews;
    ASSERT_TRUE(previews.Build(root, Ball()));
    Segment* top = previews.PreviewOf(root);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->firstChild, previews.PreviewOf(root->childA));
    EXPECT_EQ(top->firstChild->nextSibling, previews.PreviewOf(root->childB));
    EXPECT_EQ(top->firstChild->firstChild, nullptr);
    Segment* noise = previews.PreviewOf(root->childB);
    EXPECT_EQ(noise->firstChild, previews.PreviewOf(root->childB->childA));
    EXPECT_EQ(noise->firstChild->nextSibling, previews.PreviewOf(root->childB->childB));
    for (MaterialNode* n : {root, root->childA, root->childB, root->childB->childA}) {
        Segment* s = previews.PreviewOf(n);
        ASSERT_NE(s->layers, nullptr);
        EXPECT_EQ(s->layers->material, n);
        EXPECT_EQ(previews.NodeOf(s), n);
        // "c:\sphere.prm" names nothing here: the fallback's ball is read.
        ASSERT_NE(s->baseSplines, nullptr);
        EXPECT_FLOAT_EQ(s->boundsMax.x, 50.0f);
        EXPECT_EQ(s->displayMode, kDisplayVector);
    }
    EXPECT_EQ(previews.NodeOf(nullptr), nullptr);
}

TEST(MaterialPreviews, TwoWindowsKeepTablesOfTheirOwn) {
    NodePtr<MaterialNode> tree = ThreeLevelTree();
    MaterialPreviews first;
    ASSERT_TRUE(first.Build(tree.get(), Ball()));
    Segment* kept = first.PreviewOf(tree->childA);
    {
        MaterialPreviews second;
        ASSERT_TRUE(second.Build(tree.get(), Ball()));
        EXPECT_NE(second.PreviewOf(tree->childA), kept);
    }
    // The first window's models are whole after the second is gone.
    EXPECT_EQ(first.PreviewOf(tree->childA), kept);
    EXPECT_EQ(kept->layers->material, tree->childA);
    EXPECT_NE(kept->baseSplines, nullptr);
}

TEST(MaterialPreviews, TheLayoutSpreadsEachLevelByTheWidestAndTallest) {
    NodePtr<MaterialNode> tree = ThreeLevelTree();
    MaterialNode* root = tree.get();
    MaterialPreviews previews;
    ASSERT_TRUE(previews.Build(root, String()));
    for (MaterialNode* n = root; n != nullptr; n = NextInMaterialTree(root, n))
        SizeAs(previews.PreviewOf(n), 20.0f, 20.0f);
    // Level 2 counts four times its width: 30 x 4 = 120. The tallest is 40.
    SizeAs(previews.PreviewOf(root->childB->childB), 30.0f, 40.0f);
    previews.LayOut(root);
    const auto at = [&](const MaterialNode* n) { return previews.PreviewOf(n)->position; };
    // Level 0: trunc(trunc(120 x 0.25) x 1.1) = 33; level 1: trunc(trunc(15) x 1.1) = 16.
    EXPECT_FLOAT_EQ(at(root->childA).x, -33.0f);
    EXPECT_FLOAT_EQ(at(root->childB).x, 33.0f);
    EXPECT_FLOAT_EQ(at(root->childB->childA).x, -16.0f);
    EXPECT_FLOAT_EQ(at(root->childB->childB).x, 16.0f);
    for (const MaterialNode* n :
         {root->childA, root->childB, root->childB->childA, root->childB->childB}) {
        EXPECT_FLOAT_EQ(at(n).y, -44.0f);
        EXPECT_EQ(at(n).z, 0.0f);
    }
    EXPECT_EQ(at(root).x, 0.0f);
    // A scaled preview counts at its scale.
    previews.PreviewOf(root->childA)->scale = {3.0f, 1.0f, 1.0f};
    previews.LayOut(root);
    // 20 x 3 x 2 = 120 again at level 1, and 120 at level 2: still 33.
    EXPECT_FLOAT_EQ(at(root->childB).x, 33.0f);
}

TEST(MaterialPreviews, TheLayoutOfAVeryDeepTreeSaturates) {
    // A chain of checkers down child A, as many kind changes would make it.
    NodePtr<MaterialNode> root(new CheckerNode);
    MaterialNode* tip = root.get();
    for (int level = 1; level < 200; ++level) {
        tip->childA = new CheckerNode;
        tip->childA->parent = tip;
        tip = tip->childA;
    }
    MaterialPreviews previews;
    ASSERT_TRUE(previews.Build(root.get(), String()));
    for (MaterialNode* n = root.get(); n != nullptr; n = n->childA)
        SizeAs(previews.PreviewOf(n), 1e30f, 1e30f);
    previews.LayOut(root.get());
    for (MaterialNode* n = root->childA; n != nullptr; n = n->childA) {
        const Vector3 p = previews.PreviewOf(n)->position;
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_LE(std::fabs(p.x), 32767.0f);
        EXPECT_LE(std::fabs(p.y), 32767.0f);
    }
    EXPECT_EQ(previews.PreviewOf(root->childA)->position.x, -32767.0f);
}

TEST(MaterialPreviews, PreviewsFollowTheNodesThroughAKindChange) {
    NodePtr<MaterialNode> tree = ThreeLevelTree();
    MaterialNode* root = tree.get();
    MaterialPreviews previews;
    ASSERT_TRUE(previews.Build(root, Ball()));
    Segment* own = previews.PreviewOf(root->childA);
    // The attribute child A becomes a checker: its model stays, two new ones hang below.
    MaterialNode* old = root->childA;
    MaterialKindChange change;
    ASSERT_EQ(PrepareKindChange(old, kCheckerRow, &change), KindChangeResult::kReady);
    MaterialPreviews::Pending* pending = nullptr;
    ASSERT_TRUE(previews.Prepare(change, Ball(), &pending));
    previews.DropDestroyed(change);
    MaterialNode* checker = change.replacement;
    CommitKindChange(&change);
    previews.Adopt(old, checker, pending);
    EXPECT_EQ(previews.PreviewOf(checker), own);
    EXPECT_EQ(own->layers->material, checker);
    Segment* a = previews.PreviewOf(checker->childA);
    Segment* b = previews.PreviewOf(checker->childB);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(own->firstChild, a);
    EXPECT_EQ(a->nextSibling, b);
    EXPECT_EQ(own->nextSibling, previews.PreviewOf(root->childB)) << "its sibling stays";
    EXPECT_EQ(a->position.x, -100.0f);
    EXPECT_EQ(a->position.y, -100.0f);
    EXPECT_EQ(b->position.x, 100.0f);
    EXPECT_EQ(a->layers->material, checker->childA);

    // The noise node becomes an attribute node: its children's models go with them.
    MaterialNode* noise = root->childB;
    Segment* noisePreview = previews.PreviewOf(noise);
    ASSERT_EQ(PrepareKindChange(noise, kAttributeRow, &change), KindChangeResult::kReady);
    ASSERT_TRUE(previews.Prepare(change, Ball(), &pending));
    EXPECT_EQ(pending, nullptr);
    previews.DropDestroyed(change);
    MaterialNode* attribute = change.replacement;
    CommitKindChange(&change);
    previews.Adopt(noise, attribute, pending);
    EXPECT_EQ(previews.PreviewOf(attribute), noisePreview);
    EXPECT_EQ(noisePreview->firstChild, nullptr);
    EXPECT_EQ(previews.PreviewOf(noise), nullptr);
    // Every model of the tree is still there once, the freed ones gone.
    int count = 0;
    for (MaterialNode* n = root; n != nullptr; n = NextInMaterialTree(root, n)) {
        ASSERT_NE(previews.PreviewOf(n), nullptr);
        ++count;
    }
    EXPECT_EQ(count, 5);
}

TEST(MaterialPreviews, AnAbandonedChangeLeavesThePreviewsAsTheyWere) {
    NodePtr<MaterialNode> tree = ThreeLevelTree();
    MaterialPreviews previews;
    ASSERT_TRUE(previews.Build(tree.get(), Ball()));
    MaterialKindChange change;
    ASSERT_EQ(PrepareKindChange(tree->childA, kSphericalRow, &change), KindChangeResult::kReady);
    MaterialPreviews::Pending* pending = nullptr;
    ASSERT_TRUE(previews.Prepare(change, Ball(), &pending));
    ASSERT_NE(pending, nullptr);
    MaterialPreviews::Abandon(pending);
    AbandonKindChange(&change);
    EXPECT_EQ(previews.PreviewOf(tree->childA)->firstChild, nullptr);
    EXPECT_EQ(previews.PreviewOf(tree->childA)->layers->material, tree->childA);
}

} // namespace
