#include "platform/CompiledResources.h"

#include "platform/NamedResources.h"

namespace win::detail {

namespace {

std::string KeyOf(const ResourceEntry& entry) {
    return entry.name != nullptr ? NamedResources<int>::Key(entry.name)
                                 : NamedResources<int>::Key(MAKEINTRESOURCE(entry.id));
}

} // namespace

const ResourceEntry* FindCompiledResource(ResourceKind kind, LPCSTR name) {
    if (name == nullptr)
        return nullptr;
    std::string key = NamedResources<int>::Key(name);
    for (std::size_t i = 0; i < kPlatformResourceCount; ++i) {
        const ResourceEntry& entry = kPlatformResources[i];
        if (entry.kind == kind && KeyOf(entry) == key)
            return &entry;
    }
    return nullptr;
}

QImage CompiledImage(const ResourceEntry& entry) {
    if (entry.kind != ResourceKind::Cursor && entry.kind != ResourceKind::Icon &&
        entry.kind != ResourceKind::Bitmap)
        return {};
    const auto* image = static_cast<const ResourceImage*>(entry.data);
    QImage decoded = QImage::fromData(image->png, static_cast<int>(image->size), "PNG");
    return decoded.convertToFormat(QImage::Format_ARGB32);
}

} // namespace win::detail
