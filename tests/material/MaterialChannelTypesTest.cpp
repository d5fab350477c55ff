// The material window's rows for the channel editor: each walks its kind of node in the tree
// of the owner, and on from an item in the item's own tree.

#include "material/MaterialChannelTypes.h"
#include "MaterialTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace test;

// Two owners, each showing a tree of its own.
NodePtr<MaterialNode> first;
NodePtr<MaterialNode> second;

MaterialNode* TreeOf(void* owner) {
    return owner == &first ? first.get() : owner == &second ? second.get() : nullptr;
}

std::vector<MaterialNode*> Items(const ChannelTypeDescriptor& row, void* owner) {
    std::vector<MaterialNode*> items;
    for (void* item = row.itemWalk(owner, kChannelItemFirst); item != nullptr;
         item = row.itemWalk(item, kChannelItemNext))
        items.push_back(static_cast<MaterialNode*>(item));
    return items;
}

TEST(MaterialChannelTypes, FiveRowsWalkTheirKindInTheOwnersTree) {
    first = ThreeLevelTree();
    second = ThreeLevelTree();
    SetMaterialOwnerTree(TreeOf);
    const ChannelTypeDescriptor* rows = MaterialChannelTypes();
    const std::vector<std::string> names = {"Attribute", "Checker", "Noise", "Spherical",
                                            "Particle"};
    for (int r = 0; r < kMaterialChannelTypeCount; ++r) {
        EXPECT_EQ(rows[r].typeName, names[static_cast<std::size_t>(r)]);
        EXPECT_EQ(rows[r].reserved, 0);
    }
    EXPECT_STREQ(rows[0].channelNames[11], "Specular Blue");
    EXPECT_STREQ(rows[3].channelNames[8], "Radius 2");
    EXPECT_STREQ(rows[4].channelNames[0], "Quantity");

    MaterialNode* a = first.get();
    EXPECT_EQ(Items(rows[0], &first),
              (std::vector<MaterialNode*>{a->childA, a->childB->childA, a->childB->childB}));
    EXPECT_EQ(Items(rows[1], &first), std::vector<MaterialNode*>{a});
    EXPECT_EQ(Items(rows[2], &second), std::vector<MaterialNode*>{second->childB});
    EXPECT_TRUE(Items(rows[3], &first).empty());
    // The current item is the first; the next of the second tree's item stays there.
    EXPECT_EQ(rows[0].itemWalk(&second, kChannelItemCurrent), second->childA);
    EXPECT_EQ(rows[0].itemWalk(second->childA, kChannelItemNext), second->childB->childA);
    EXPECT_EQ(rows[0].itemWalk(a->childA, kChannelItemSelect), nullptr);
    // An item's set is its node's.
    EXPECT_EQ(rows[2].itemSet(second->childB), second->childB->channels);
    EXPECT_EQ(rows[2].itemSet(nullptr), nullptr);

    SetMaterialOwnerTree(nullptr);
    EXPECT_EQ(rows[0].itemWalk(&first, kChannelItemFirst), nullptr);
    first.reset();
    second.reset();
}

} // namespace
