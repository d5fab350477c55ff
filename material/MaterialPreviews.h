#pragma once
// The previews of a material tree in one material window: a model for every node, wearing
// a layer on that node, hung below the node's parent's model as the nodes hang in the tree,
// so that the tree shows as a family tree of models.
//
// Previews belong to their window: every window on a tree keeps a table of its own, and
// nothing of one window's table is reached from the tree or from another window.

#include "base/String.h"

class Segment;
struct MaterialKindChange;
struct MaterialNode;

class MaterialPreviews {
public:
    MaterialPreviews() = default;
    ~MaterialPreviews();
    MaterialPreviews(const MaterialPreviews&) = delete;
    MaterialPreviews& operator=(const MaterialPreviews&) = delete;

    // Frees the previews there were and builds one for every node of the tree, children
    // before their parent, each model read from the node's shape path or, when that names
    // no file that can be read, from `fallbackShape`. False, with no previews left, when
    // memory runs out.
    bool Build(MaterialNode* root, const String& fallbackShape);
    void Free();

    Segment* PreviewOf(const MaterialNode* node) const;
    // The node whose preview the segment is; null for a segment that is none.
    MaterialNode* NodeOf(const Segment* preview) const;

    // Places every child's preview below its parent's: a level's children half as far apart
    // as its parent's, far enough that the widest level does not overlap.
    void LayOut(MaterialNode* root);

    // A kind change in three steps around the tree's own: Prepare makes the previews of
    // the replacement's new children (false, with nothing made, when memory runs out);
    // before the tree's commit, DropDestroyed frees the previews of the nodes the change
    // destroys; after it, Adopt gives the replacement the old node's preview and hangs the
    // new children's previews below it.
    struct Pending;
    bool Prepare(const MaterialKindChange& change, const String& fallbackShape, Pending** pending);
    void DropDestroyed(const MaterialKindChange& change);
    void Adopt(const MaterialNode* old, MaterialNode* replacement, Pending* pending);
    static void Abandon(Pending* pending);

private:
    struct Entry;
    Entry* FindEntry(const MaterialNode* node) const;
    Segment* BuildBelow(MaterialNode* node, const String& fallbackShape, bool* failed);

    Entry* first = nullptr;
};
