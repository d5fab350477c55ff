#pragma once
// The material window's set types for the channel editor: the five kinds of node with the
// channel names of their sets, each row walking the nodes of its kind in a tree and giving a
// node's set. The first node is looked for in the tree the owner shows, the next one in the
// tree of the node before it, so that an editor never walks another window's tree.

#include "action/ChannelTypeDescriptor.h"
#include "material/MaterialValueRows.h"

#include <cstdint>

struct MaterialNode;

inline constexpr std::uint16_t kMaterialChannelTypeCount = kMaterialRowCount;

// "Attribute", "Checker", "Noise", "Spherical" and "Particle".
const ChannelTypeDescriptor* MaterialChannelTypes();

// The root of the tree the owner passed to the rows shows; the material window installs
// its own. Without one no row has a first item.
using MaterialOwnerTree = MaterialNode* (*)(void* owner);
void SetMaterialOwnerTree(MaterialOwnerTree tree);
