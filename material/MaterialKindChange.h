#pragma once
// Turning a node of a material tree into a node of another kind, as the material window's
// type box does. The new node takes over the old one's name, shape path, preview segment,
// parent and place among the parent's children, its place in the material list and every
// layer that wore the old node; the old node is destroyed.
//
// The change is made in two steps so that nothing is lost when memory runs out: Prepare
// allocates everything the change needs without touching the tree, and Commit, which
// allocates nothing, swaps the new node in. Between the two the caller allocates what it
// keeps per node (its previews) and, should that fail, abandons the change.

struct MaterialNode;

struct MaterialKindChange {
    // The node that changes, and the node that replaces it: the caller's to commit or
    // abandon while set.
    MaterialNode* node = nullptr;
    MaterialNode* replacement = nullptr;
    // The replacement's two children are new (an attribute node became a blending node).
    bool newChildren = false;
    // The replacement takes over the node's children; otherwise they go with the node.
    bool keepsChildren = false;
};

enum class KindChangeResult {
    // The node has the row's kind already, the row is Particle, or it is no row.
    kNothing,
    kReady,
    // Nothing was made.
    kOutOfMemory,
};

// Prepares turning the node into a node of the channel-type row (Attribute, Checker, Noise or
// Spherical): an attribute node with its "ATTRIBUTE" set; or a checker, noise or spherical
// node with its set, and, in place of an attribute node, two new attribute children with the
// old node's name and shape path.
KindChangeResult PrepareKindChange(MaterialNode* node, int row, MaterialKindChange* change);
// Whether committing the change destroys the node: the changing node itself, and its
// descendants unless the replacement keeps them.
bool KindChangeDestroys(const MaterialKindChange& change, const MaterialNode* node);
// Swaps the replacement in and destroys the old node; the change is empty afterwards. The
// replacement's fields are not brought to any frame.
void CommitKindChange(MaterialKindChange* change);
// Destroys what Prepare made; the tree is as it was.
void AbandonKindChange(MaterialKindChange* change);
