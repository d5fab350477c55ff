/*
 * Turns dialog entries and typed numbers into fields of a projection map and back, and edits the
 * singly linked list the maps form. Values are stored as fractions but limited as percentages, so
 * reading and typing a value both go through one shared clamp. The functions that can change the
 * head of the list take the address of the head pointer.
 */
#include "figure/ProjectionMapEdit.h"

#include "base/StringTable.h"
#include "material/ImageCache.h"
#include "render/ProjectionMaps.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint8_t kEntryTypes[kMapTypeEntries] = {
    kMapNormal,  kMapTransparency, kMapBump,     kMapSpecular,
    kMapDiffuse, kMapReflectivity, kMapAmbiance, kMapCookieCut};
constexpr std::uint16_t kFirstMapTypeName = 330;
constexpr float kPercent = 100.0f;
// Lies within std::int16_t, so the casts of a held value cannot overflow.
constexpr float kWideLimit = 32000.0f;
constexpr std::uint8_t kTechniqueBits = kProjectCylindrical | kProjectSpherical;

float Held(const ProjectionMap& map, float value) {
    float minimum = 0.0f;
    float maximum = 0.0f;
    MapValueLimits(map.mapType, &minimum, &maximum);
    // A NaN compares false with both bounds and would pass through the clamp into the integer
    // cast. It becomes 0 for a Normal map and -32000 for a Bump map.
    if (std::isnan(value))
        return minimum;
    return std::clamp(value, minimum, maximum);
}

} // namespace

std::uint8_t MapTypeOfEntry(int entry) {
    return entry >= 0 && entry < kMapTypeEntries ? kEntryTypes[entry] : kMapNormal;
}

int MapTypeEntry(std::uint8_t type) {
    for (int entry = 0; entry < kMapTypeEntries; ++entry)
        if (kEntryTypes[entry] == type)
            return entry;
    return 0;
}

void MapValueLimits(std::uint8_t type, float* minimum, float* maximum) {
    if (type == kMapNormal || type == kMapDiffuse || type == kMapCookieCut) {
        *minimum = 0.0f;
        *maximum = kPercent;
    } else {
        *minimum = -kWideLimit;
        *maximum = kWideLimit;
    }
}

std::int16_t ShownMapValue(ProjectionMap& map) {
    const float shown = Held(map, map.value * kPercent);
    // The held value is stored before its fraction is cut off: 0.256 shows as 25 and stays 0.256,
    // while 1.5 on a Diffuse map becomes 1.0 and shows as 100.
    map.value = shown * 0.01f;
    return static_cast<std::int16_t>(shown);
}

std::int16_t TypeMapValue(ProjectionMap& map, float typed) {
    const float held = Held(map, typed);
    map.value = held * 0.01f;
    return static_cast<std::int16_t>(held);
}

int TechniqueEntry(std::uint8_t projection) {
    if ((projection & kTechniqueBits) == 0)
        return 0;
    // Cylindrical wins if both bits are set.
    return (projection & kProjectCylindrical) != 0 ? 1 : 2;
}

std::uint8_t WithTechnique(std::uint8_t projection, int entry) {
    // Both bits go first, so a change from cylindrical to spherical cannot leave the two set
    // together.
    const auto kept = static_cast<std::uint8_t>(projection & ~kTechniqueBits);
    switch (entry) {
    case 1:
        return kept | kProjectCylindrical;
    case 2:
        return kept | kProjectSpherical;
    default:
        return kept;
    }
}

String MapListLine(const ProjectionMap& map) {
    // The name is found by the type's value, not by its dialog entry: type 9 is entry 3 but takes
    // string 339.
    String line = ResString(static_cast<std::uint16_t>(kFirstMapTypeName + map.mapType));
    line.Append("\t");
    if (map.image != nullptr)
        line.Append(map.image->fileName.FileNamePart());
    return line;
}

ProjectionMap* MapAt(ProjectionMap* first, int index) {
    if (index < 0)
        return nullptr;
    ProjectionMap* map = first;
    for (; map != nullptr && index > 0; --index)
        map = map->next;
    return map;
}

int MapIndex(const ProjectionMap* first, const ProjectionMap* map) {
    int index = 0;
    for (const ProjectionMap* m = first; m != nullptr; m = m->next, ++index)
        if (m == map)
            return index;
    return -1;
}

void InsertMapAfter(ProjectionMap** list, ProjectionMap* current, ProjectionMap* map) {
    if (current == nullptr) {
        map->next = *list;
        *list = map;
        return;
    }
    // Any earlier next link of the map is overwritten, so it must not be in a list already.
    map->next = current->next;
    current->next = map;
}

ProjectionMap* RemoveMap(ProjectionMap** list, ProjectionMap* current) {
    ProjectionMap* previous = nullptr;
    // Walking the links rather than the maps lets one write unlink the head and a later map alike.
    for (ProjectionMap** link = list; *link != nullptr; link = &(*link)->next) {
        if (*link != current) {
            previous = *link;
            continue;
        }
        ProjectionMap* next = current->next;
        *link = next;
        FreeProjectionMap(current);
        return next != nullptr ? next : previous;
    }
    // A map that is not in the list comes back unchanged and is not freed.
    return current;
}
