#pragma once
// The nodes of a material tree in the order the material window lists and steps through
// them: a node, then the subtree of its child A, then that of its child B.

#include <cstdint>

struct MaterialNode;

// The node whose descendant this is, or the node itself; climbs the parent links.
MaterialNode* MaterialTreeRoot(MaterialNode* node);
// The node after `node` in the tree of `root`; null after the last.
MaterialNode* NextInMaterialTree(const MaterialNode* root, MaterialNode* node);
// How deep the node lies below the root: 0 for the root itself.
int MaterialNodeLevel(const MaterialNode* root, const MaterialNode* node);

int CountMaterialNodes(MaterialNode* root);
// The node at the index of the order, null past the end; the index of a node, -1 when it is
// not in the tree.
MaterialNode* MaterialNodeAt(MaterialNode* root, int index);
int MaterialNodeIndex(MaterialNode* root, const MaterialNode* node);

// ] and [: the next and the previous node, going on from the last to the root and back.
MaterialNode* NextMaterialNode(MaterialNode* root, MaterialNode* node);
MaterialNode* PreviousMaterialNode(MaterialNode* root, MaterialNode* node);

// What the channel editor's rows step through: the first node of the kind in the tree of
// the root, and the first one after `item` in the item's own tree; null when there is none.
MaterialNode* FirstMaterialNodeOfKind(MaterialNode* root, std::uint16_t kind);
MaterialNode* NextMaterialNodeOfKind(MaterialNode* item, std::uint16_t kind);
