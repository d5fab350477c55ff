#include "sculpt/ColorList.h"

#include "base/Projects.h"
#include "geometry/DocumentLines.h"

namespace {

constexpr const char* kColorTag = "COLO";

bool ReadColor(DocumentReader& lines, ColorGroup* group) {
    const char* line = lines.NextLine();
    float rgb[3] = {};
    if (line == nullptr || ScanNumbers(line, &rgb[0], &rgb[1], &rgb[2]) != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        group->color[i] = rgb[i];
    return true;
}

// From version 2 on: whether the group applies a material, and the material or the colour.
bool ReadGroupKind(DocumentReader& lines, const DocumentHeader& header, ColorGroup* group) {
    const std::int16_t version = header.version;
    String earlierName("Untitled");
    if (version == 3) {
        const char* line = lines.NextLine();
        if (line == nullptr)
            return false;
        earlierName = String(line);
    }
    std::int16_t material = 0;
    if (!lines.ReadShort(&material))
        return false;
    if (material != 0) {
        const char* line = lines.NextLine();
        if (line == nullptr)
            return false;
        String file(line);
        if (ResolvePath(header.PathPlatform(), &file) == 0)
            return false;
        group->materialFile = file;
        group->color[0] = -1.0f;
        return true;
    }
    if (version >= 4) {
        const char* line = lines.NextLine();
        if (line == nullptr)
            return false;
        group->name = String(line);
    } else {
        group->name = earlierName;
    }
    return ReadColor(lines, group);
}

bool ReadKeys(DocumentReader& lines, ColorGroup* group) {
    for (std::int16_t i = 0; i < group->keyCount; ++i) {
        const char* line = lines.NextLine();
        long key[4] = {};
        if (line == nullptr || ScanNumbers(line, &key[0], &key[1], &key[2], &key[3]) != 4)
            return false;
        for (int k = 0; k < 4; ++k)
            group->keys[i][k] = static_cast<std::int32_t>(key[k]);
    }
    return true;
}

bool ReadGroup(DocumentReader& lines, const DocumentHeader& header, ColorGroup* group) {
    std::int16_t keyCount = 0;
    // A negative count cannot be an array's size.
    if (!lines.ReadShort(&keyCount) || keyCount < 0)
        return false;
    if (keyCount > 0) {
        group->keys = static_cast<std::int32_t(*)[4]>(
            PoolAllocMaterial(static_cast<std::size_t>(keyCount) * sizeof(*group->keys)));
        if (group->keys == nullptr)
            return false;
    }
    group->keyCount = keyCount;
    const bool kind =
        header.version < 2 ? ReadColor(lines, group) : ReadGroupKind(lines, header, group);
    return kind && ReadKeys(lines, group);
}

bool CountsFit(const ColorGroup* first) {
    long groups = 0;
    for (const ColorGroup* g = first; g != nullptr; g = g->next, ++groups) {
        if (!FitsShort(g->keyCount))
            return false;
    }
    return FitsShort(groups);
}

} // namespace

ColorGroup::~ColorGroup() {
    PoolFreeMaterial(keys);
}

void FreeColorList(ColorGroup** list) {
    for (ColorGroup* g = *list; g != nullptr;) {
        ColorGroup* next = g->next;
        delete g;
        g = next;
    }
    *list = nullptr;
}

bool ReadColorList(std::FILE* stream, ColorGroup** list) {
    DocumentReader lines(stream);
    DocumentHeader header;
    std::int16_t count = 0;
    if (!lines.ReadHeader(kColorTag, &header) || !lines.ReadShort(&count))
        return false;
    bool read = false;
    ColorGroup* groups = ReadRecordList<ColorGroup>(
        count, &read, [&](ColorGroup* g) { return ReadGroup(lines, header, g); }, FreeColorList);
    if (!read)
        return false;
    AppendList(list, groups);
    return true;
}

bool WriteColorList(std::FILE* stream, ColorGroup* first) {
    if (!CountsFit(first)) {
        ShowTooManyToSave();
        return false;
    }
    WriteDocumentHeader(stream, kColorTag, kColorListVersion);
    int groups = 0;
    for (const ColorGroup* g = first; g != nullptr; g = g->next)
        ++groups;
    DocumentWriter out(stream);
    out.Numbers(groups);
    for (ColorGroup* g = first; g != nullptr; g = g->next) {
        out.Numbers(g->keyCount);
        if (g->IsMaterialGroup()) {
            out.Text("1");
            const String stored = StoredName(g->materialFile);
            out.Text(stored.CStr() != nullptr ? stored.CStr() : "");
        } else {
            out.Text("0");
            if (g->name.Length() == 0)
                g->name = String("untitled");
            out.Text(g->name.CStr());
            out.Numbers(g->color[0], g->color[1], g->color[2]);
        }
        for (std::int16_t i = 0; i < g->keyCount; ++i)
            out.Numbers(static_cast<long>(g->keys[i][0]), static_cast<long>(g->keys[i][1]),
                        static_cast<long>(g->keys[i][2]), static_cast<long>(g->keys[i][3]));
    }
    out.Flush();
    return !std::ferror(stream);
}
