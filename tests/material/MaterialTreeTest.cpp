// The order in which the material window lists, steps through and hands the channel editor
// the nodes of a tree.

#include "material/MaterialTree.h"
#include "MaterialTestSupport.h"
#include "material/MaterialFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace test;

std::vector<MaterialNode*> InOrder(MaterialNode* root) {
    std::vector<MaterialNode*> nodes;
    for (MaterialNode* n = root; n != nullptr; n = NextInMaterialTree(root, n))
        nodes.push_back(n);
    return nodes;
}

TEST(MaterialTree, ListsANodeThenChildAsSubtreeThenChildBs) {
    NodePtr<MaterialNode> tree = ThreeLevelTree();
    ASSERT_NE(tree, nullptr);
    MaterialNode* root = tree.get();
    MaterialNode* noise = root->childB;
    const std::vector<MaterialNode*> expected = {root, root->childA, noise, noise->childA,
                                                 noise->childB};
    EXPECT_EQ(InOrder(root), expected);
    EXPECT_EQ(CountMaterialNodes(root), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(MaterialNodeAt(root, i), expected[static_cast<std::size_t>(i)]);
        EXPECT_EQ(MaterialNodeIndex(root, expected[static_cast<std::size_t>(i)]), i);
    }
    EXPECT_EQ(MaterialNodeAt(root, 5), nullptr);
    EXPECT_EQ(MaterialNodeAt(root, -1), nullptr);
    EXPECT_EQ(MaterialNodeLevel(root, noise->childB), 2);
    EXPECT_EQ(MaterialTreeRoot(noise->childA), root);
    // A subtree's walk stays in the subtree.
    EXPECT_EQ(InOrder(noise), (std::vector<MaterialNode*>{noise, noise->childA, noise->childB}));
}

TEST(MaterialTree, NextAndPreviousGoOnFromTheLastToTheRootAndBack) {
    NodePtr<MaterialNode> tree = ThreeLevelTree();
    MaterialNode* root = tree.get();
    MaterialNode* last = root->childB->childB;
    EXPECT_EQ(NextMaterialNode(root, root), root->childA);
    EXPECT_EQ(NextMaterialNode(root, last), root);
    EXPECT_EQ(PreviousMaterialNode(root, root), last);
    EXPECT_EQ(PreviousMaterialNode(root, root->childB), root->childA);
    EXPECT_EQ(PreviousMaterialNode(root, root->childA), root);

    // A tree of one node steps onto itself.
    NodePtr<MaterialNode> single(ConstantWith(0, 0.0f));
    EXPECT_EQ(NextMaterialNode(single.get(), single.get()), single.get());
    EXPECT_EQ(PreviousMaterialNode(single.get(), single.get()), single.get());
}

TEST(MaterialTree, TheRowIteratorsWalkEachItemsOwnTree) {
    NodePtr<MaterialNode> first = ThreeLevelTree();
    NodePtr<MaterialNode> second = ThreeLevelTree();
    MaterialNode* a = first.get();
    MaterialNode* b = second.get();
    // Attribute nodes: the first, the next ones, none after the last.
    MaterialNode* item = FirstMaterialNodeOfKind(a, 80);
    EXPECT_EQ(item, a->childA);
    item = NextMaterialNodeOfKind(item, 80);
    EXPECT_EQ(item, a->childB->childA);
    item = NextMaterialNodeOfKind(item, 80);
    EXPECT_EQ(item, a->childB->childB);
    EXPECT_EQ(NextMaterialNodeOfKind(item, 80), nullptr);
    // An item of the second tree goes on in the second tree, whatever was walked before.
    EXPECT_EQ(NextMaterialNodeOfKind(b->childA, 80), b->childB->childA);
    EXPECT_EQ(NextMaterialNodeOfKind(a->childA, 80), a->childB->childA);
    // The root itself counts, and a kind the tree lacks gives none.
    EXPECT_EQ(FirstMaterialNodeOfKind(a, 84), a);
    EXPECT_EQ(NextMaterialNodeOfKind(a, 84), nullptr);
    EXPECT_EQ(FirstMaterialNodeOfKind(a, 86), nullptr);
    EXPECT_EQ(FirstMaterialNodeOfKind(nullptr, 80), nullptr);
    EXPECT_EQ(NextMaterialNodeOfKind(nullptr, 80), nullptr);
}

} // namespace
