#include "material/MaterialTree.h"

#include "material/MaterialNode.h"

MaterialNode* MaterialTreeRoot(MaterialNode* node) {
    if (node == nullptr)
        return nullptr;
    while (node->parent != nullptr)
        node = node->parent;
    return node;
}

MaterialNode* NextInMaterialTree(const MaterialNode* root, MaterialNode* node) {
    if (node->childA != nullptr)
        return node->childA;
    if (node->childB != nullptr)
        return node->childB;
    // Up to the first ancestor whose child B lies after the subtree just left.
    for (MaterialNode* child = node; child != root && child->parent != nullptr;
         child = child->parent) {
        MaterialNode* parent = child->parent;
        if (child == parent->childA && parent->childB != nullptr)
            return parent->childB;
    }
    return nullptr;
}

int MaterialNodeLevel(const MaterialNode* root, const MaterialNode* node) {
    int level = 0;
    for (; node != nullptr && node != root; node = node->parent)
        ++level;
    return level;
}

int CountMaterialNodes(MaterialNode* root) {
    int count = 0;
    for (MaterialNode* n = root; n != nullptr; n = NextInMaterialTree(root, n))
        ++count;
    return count;
}

MaterialNode* MaterialNodeAt(MaterialNode* root, int index) {
    if (index < 0)
        return nullptr;
    for (MaterialNode* n = root; n != nullptr; n = NextInMaterialTree(root, n))
        if (index-- == 0)
            return n;
    return nullptr;
}

int MaterialNodeIndex(MaterialNode* root, const MaterialNode* node) {
    int index = 0;
    for (MaterialNode* n = root; n != nullptr; n = NextInMaterialTree(root, n), ++index)
        if (n == node)
            return index;
    return -1;
}

MaterialNode* NextMaterialNode(MaterialNode* root, MaterialNode* node) {
    MaterialNode* next = node != nullptr ? NextInMaterialTree(root, node) : nullptr;
    return next != nullptr ? next : root;
}

MaterialNode* PreviousMaterialNode(MaterialNode* root, MaterialNode* node) {
    MaterialNode* previous = nullptr;
    for (MaterialNode* n = root; n != nullptr; n = NextInMaterialTree(root, n)) {
        if (n == node && previous != nullptr)
            return previous;
        previous = n;
    }
    // From the root (or a node not in the tree) to the last.
    return previous;
}

MaterialNode* FirstMaterialNodeOfKind(MaterialNode* root, std::uint16_t kind) {
    for (MaterialNode* n = root; n != nullptr; n = NextInMaterialTree(root, n))
        if (n->Kind() == kind)
            return n;
    return nullptr;
}

MaterialNode* NextMaterialNodeOfKind(MaterialNode* item, std::uint16_t kind) {
    if (item == nullptr)
        return nullptr;
    const MaterialNode* root = MaterialTreeRoot(item);
    for (MaterialNode* n = NextInMaterialTree(root, item); n != nullptr;
         n = NextInMaterialTree(root, n))
        if (n->Kind() == kind)
            return n;
    return nullptr;
}
