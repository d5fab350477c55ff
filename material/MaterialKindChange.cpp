#include "material/MaterialKindChange.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "material/AttributeNode.h"
#include "material/MaterialRegistry.h"
#include "material/MaterialValueRows.h"
#include "material/PatternNodes.h"

#include <memory>
#include <utility>

namespace {

struct NodeDeleter {
    void operator()(MaterialNode* node) const { delete node; }
};
using NodeHolder = std::unique_ptr<MaterialNode, NodeDeleter>;

struct SetOfRow {
    const char* name;
    std::uint8_t count;
    std::uint8_t kind;
    const float* defaults;
};

SetOfRow SetOf(int row) {
    switch (row) {
    case kAttributeRow:
        return {"ATTRIBUTE", kAttributeChannelCount, kChannelKindAttribute, AttributeDefaults};
    case kCheckerRow:
        return {"CHECKER", kCheckerChannelCount, kChannelKindPattern, CheckerDefaults};
    case kNoiseRow:
        return {"NOISE", kNoiseChannelCount, kChannelKindPattern, NoiseDefaults};
    default:
        return {"SPHERICAL", kSphericalChannelCount, kChannelKindPattern, SphericalDefaults};
    }
}

MaterialNode* NewNodeOfRow(int row) {
    switch (row) {
    case kAttributeRow:
        return new AttributeNode;
    case kCheckerRow:
        return new CheckerNode;
    case kNoiseRow:
        return new NoiseNode;
    default:
        return new SphericalNode;
    }
}

// A copy that a full pool would have left empty is a failure.
bool CopyText(String& to, const String& from) {
    to = from;
    return from.CStr() == nullptr || to.CStr() != nullptr;
}

// The node of the row with its channel set; null without memory.
MaterialNode* MakeNode(int row) {
    NodeHolder node(NewNodeOfRow(row));
    if (node == nullptr)
        return nullptr;
    const SetOfRow set = SetOf(row);
    node->channels = CreateChannelSet(set.name, set.count, set.kind, set.defaults);
    return node->channels != nullptr ? node.release() : nullptr;
}

// An attribute child standing in for the node that becomes its parent.
MaterialNode* MakeAttributeChild(const MaterialNode& old, MaterialNode* parent) {
    NodeHolder child(MakeNode(kAttributeRow));
    if (child == nullptr || !CopyText(child->name, old.name) ||
        !CopyText(child->shapePath, old.shapePath))
        return nullptr;
    child->parent = parent;
    return child.release();
}

bool IsConvertibleRow(int row) {
    return row == kAttributeRow || row == kCheckerRow || row == kNoiseRow || row == kSphericalRow;
}

} // namespace

KindChangeResult PrepareKindChange(MaterialNode* node, int row, MaterialKindChange* change) {
    *change = MaterialKindChange{};
    if (node == nullptr || !IsConvertibleRow(row) || node->ChannelTypeIndex() == row)
        return KindChangeResult::kNothing;
    NodeHolder replacement(MakeNode(row));
    if (replacement == nullptr)
        return KindChangeResult::kOutOfMemory;
    const bool wasAttribute = node->Kind() == kAttributeNodeKind;
    if (row != kAttributeRow && wasAttribute) {
        replacement->childA = MakeAttributeChild(*node, replacement.get());
        if (replacement->childA == nullptr)
            return KindChangeResult::kOutOfMemory;
        replacement->childB = MakeAttributeChild(*node, replacement.get());
        if (replacement->childB == nullptr)
            return KindChangeResult::kOutOfMemory;
    }
    change->node = node;
    change->replacement = replacement.release();
    change->newChildren = row != kAttributeRow && wasAttribute;
    change->keepsChildren = row != kAttributeRow && !wasAttribute;
    return KindChangeResult::kReady;
}

bool KindChangeDestroys(const MaterialKindChange& change, const MaterialNode* node) {
    if (change.node == nullptr || node == nullptr)
        return false;
    if (node == change.node)
        return true;
    if (change.keepsChildren)
        return false;
    for (const MaterialNode* above = node->parent; above != nullptr; above = above->parent)
        if (above == change.node)
            return true;
    return false;
}

void CommitKindChange(MaterialKindChange* change) {
    MaterialNode* old = change->node;
    MaterialNode* node = change->replacement;
    if (old == nullptr || node == nullptr)
        return;
    node->name = std::move(old->name);
    node->shapePath = std::move(old->shapePath);
    node->frame = old->frame;
    node->previewSegment = old->previewSegment;
    node->parent = old->parent;
    if (MaterialNode* parent = old->parent; parent != nullptr)
        (parent->childA == old ? parent->childA : parent->childB) = node;
    if (change->keepsChildren) {
        node->childA = std::exchange(old->childA, nullptr);
        node->childB = std::exchange(old->childB, nullptr);
        for (MaterialNode* child : {node->childA, node->childB})
            if (child != nullptr)
                child->parent = node;
    }
    old->parent = nullptr;
    ReplaceMaterialNode(old, node);
    delete old;
    *change = MaterialKindChange{};
}

void AbandonKindChange(MaterialKindChange* change) {
    delete change->replacement;
    *change = MaterialKindChange{};
}
