#pragma once
// The resources compiled from the resource script, found by kind and name.
// Private to the layer.

#include "platform/WinTypes.h"
#include "resources/PlatformResources.h"

#include <QImage>

namespace win::detail {

// `name` is a name (without regard to case, "#number" for a number) or MAKEINTRESOURCE.
const ResourceEntry* FindCompiledResource(ResourceKind kind, LPCSTR name);
// An image resource's pixels, as ARGB32; null for a kind that holds none.
QImage CompiledImage(const ResourceEntry& entry);

} // namespace win::detail
