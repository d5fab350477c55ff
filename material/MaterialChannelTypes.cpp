#include "material/MaterialChannelTypes.h"

#include "material/MaterialNode.h"
#include "material/MaterialTree.h"
#include "material/MaterialValueRows.h"

namespace {

constinit MaterialOwnerTree ownerTree = nullptr;

// The first and the current item are both the first of the kind: the row shows its nodes
// in the tree's order.
template <int Row> void* WalkRow(void* context, int mode) {
    const std::uint16_t kind = MaterialRowKind(Row);
    switch (mode) {
    case kChannelItemFirst:
    case kChannelItemCurrent:
        return ownerTree != nullptr ? FirstMaterialNodeOfKind(ownerTree(context), kind) : nullptr;
    case kChannelItemNext:
        return NextMaterialNodeOfKind(static_cast<MaterialNode*>(context), kind);
    default:
        return nullptr;
    }
}

ChannelSet* NodeSet(void* item) {
    return item != nullptr ? static_cast<MaterialNode*>(item)->channels : nullptr;
}

} // namespace

const ChannelTypeDescriptor* MaterialChannelTypes() {
    static const ChannelTypeDescriptor rows[kMaterialChannelTypeCount] = {
        {MaterialRowName(kAttributeRow), MaterialRowChannelNames(kAttributeRow), 0,
         WalkRow<kAttributeRow>, NodeSet},
        {MaterialRowName(kCheckerRow), MaterialRowChannelNames(kCheckerRow), 0,
         WalkRow<kCheckerRow>, NodeSet},
        {MaterialRowName(kNoiseRow), MaterialRowChannelNames(kNoiseRow), 0, WalkRow<kNoiseRow>,
         NodeSet},
        {MaterialRowName(kSphericalRow), MaterialRowChannelNames(kSphericalRow), 0,
         WalkRow<kSphericalRow>, NodeSet},
        {MaterialRowName(kParticleRow), MaterialRowChannelNames(kParticleRow), 0,
         WalkRow<kParticleRow>, NodeSet},
    };
    return rows;
}

void SetMaterialOwnerTree(MaterialOwnerTree tree) {
    ownerTree = tree;
}
