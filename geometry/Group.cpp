#include "geometry/Group.h"

#include "action/Selection.h"
#include "base/Files.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"

namespace {

constexpr const char* kGroupTag = "GROU";
constexpr std::int16_t kGroupFileVersion = 1;

std::int32_t* AllocIds(std::size_t count) {
    return static_cast<std::int32_t*>(PoolAlloc(count * sizeof(std::int32_t)));
}

bool CountsFit(const Group* list) {
    long groups = 0;
    for (const Group* g = list; g != nullptr; g = g->next, ++groups) {
        if (!FitsShort(g->memberCount))
            return false;
    }
    return FitsShort(groups);
}

// The ids of one group; false when a line is missing, with the ids read so far kept.
bool ReadMembers(DocumentReader& lines, Group* group, std::int16_t count) {
    if (count < 0)
        return false;
    if (count == 0)
        return true;
    group->memberIds = AllocIds(static_cast<std::size_t>(count));
    if (group->memberIds == nullptr)
        return false;
    for (std::int16_t i = 0; i < count; ++i) {
        const char* line = lines.NextLine();
        long id = 0;
        if (line == nullptr || ScanNumbers(line, &id) != 1)
            return false;
        group->memberIds[i] = static_cast<std::int32_t>(id);
        group->memberCount = static_cast<std::uint16_t>(i + 1);
    }
    return true;
}

bool ReadGroup(DocumentReader& lines, Group* group) {
    const char* line = lines.NextLine();
    Vector3 pivot;
    if (line == nullptr || ScanNumbers(line, &pivot.x, &pivot.y, &pivot.z) != 3)
        return false;
    group->pivot = pivot;
    if ((line = lines.NextLine()) == nullptr)
        return false;
    group->name = String(line);
    std::int16_t count = 0;
    return lines.ReadShort(&count) && ReadMembers(lines, group, count);
}

} // namespace

bool CreateGroup(const SelectionEntry* selection, const String& name, Group** list,
                 const Vector3& pivot) {
    std::size_t count = 0;
    for (const SelectionEntry* e = selection; e != nullptr; e = e->next)
        ++count;
    auto* group = new Group;
    if (group == nullptr)
        return false;
    group->memberIds = AllocIds(count);
    if (group->memberIds == nullptr) {
        delete group;
        return false;
    }
    AppendList(list, group);
    group->name = name;
    group->memberCount = static_cast<std::uint16_t>(count);
    group->pivot = pivot;
    std::size_t i = 0;
    for (const SelectionEntry* e = selection; e != nullptr; e = e->next)
        group->memberIds[i++] = e->point->id;
    return true;
}

void FreeGroupList(Group** list) {
    for (Group* g = *list; g != nullptr;) {
        Group* next = g->next;
        PoolFree(g->memberIds);
        delete g;
        g = next;
    }
    *list = nullptr;
}

bool WriteGroupFile(Segment* segment) {
    const String target = SideFileName(ResolvedName(segment->fileName), ".grp");
    if (segment->groups == nullptr) {
        FileDelete(target.CStr());
        if (FileExists(target.CStr()))
            return false;
        segment->dirty &= ~kDirtyGroups;
        return true;
    }
    if (!CountsFit(segment->groups)) {
        ShowTooManyToSave();
        return false;
    }
    SafeFileWriter writer = OpenDocumentWriter(target);
    if (!writer.IsOpen())
        return false;
    std::FILE* f = writer.Stream();
    WriteDocumentHeader(f, kGroupTag, kGroupFileVersion);
    std::int16_t groups = 0;
    for (const Group* g = segment->groups; g != nullptr; g = g->next)
        ++groups;
    {
        DocumentWriter out(f);
        out.Numbers(groups);
        for (const Group* g = segment->groups; g != nullptr; g = g->next) {
            out.Numbers(Fixed{g->pivot.x}, Fixed{g->pivot.y}, Fixed{g->pivot.z});
            out.Text(g->name.CStr() != nullptr ? g->name.CStr() : "");
            out.Numbers(static_cast<std::int16_t>(g->memberCount));
            for (std::uint16_t i = 0; i < g->memberCount; ++i)
                out.Numbers(static_cast<long>(g->memberIds[i]));
        }
    }
    if (!writer.Commit())
        return false;
    segment->dirty &= ~kDirtyGroups;
    return true;
}

bool ReadGroupFile(const String& modelName, Group** list) {
    const String source = SideFileName(ResolvedName(modelName), ".grp");
    const ScopedStream f(OpenProjectStream(source.CStr(), "r"));
    if (f == nullptr)
        return false;
    FreeGroupList(list);
    DocumentReader lines(f.get());
    DocumentHeader header;
    std::int16_t count = 0;
    bool read = lines.ReadHeader(kGroupTag, &header) && lines.ReadShort(&count);
    Group** tail = list;
    for (std::int16_t i = 0; read && i < count; ++i) {
        auto* group = new Group;
        if (group == nullptr) {
            read = false;
            break;
        }
        *tail = group;
        tail = &group->next;
        read = ReadGroup(lines, group);
    }
    return read;
}
