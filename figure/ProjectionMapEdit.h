#pragma once
// What the Segment Attributes dialog does to a segment's projection maps without a window:
// the map types it offers and the value limits of each, the projection technique, the lines
// of its map list, and adding and removing maps.

#include "base/String.h"

#include <cstdint>

struct ProjectionMap;

// The dialog's type entries 0 to 7 are the map types 0, 1, 2, 9, 10, 11, 16 and 17; a type
// it does not offer gives entry 0.
inline constexpr int kMapTypeEntries = 8;
std::uint8_t MapTypeOfEntry(int entry);
int MapTypeEntry(std::uint8_t type);
// Normal, Diffuse and Cookie-Cut maps take values of 0 to 100, the others -32000 to 32000.
void MapValueLimits(std::uint8_t type, float* minimum, float* maximum);
// The value as the dialog shows it, a whole percentage held in the type's limits; the map's
// value becomes the one held.
std::int16_t ShownMapValue(ProjectionMap& map);
// A typed percentage held in the limits and stored as a fraction; answers it as shown.
std::int16_t TypeMapValue(ProjectionMap& map, float typed);

// The techniques: planar, cylindrical, spherical; the environment bit is kept apart.
int TechniqueEntry(std::uint8_t projection);
std::uint8_t WithTechnique(std::uint8_t projection, int entry);

// The map's line in the list: its type's name, a tab and its image's file name.
String MapListLine(const ProjectionMap& map);
ProjectionMap* MapAt(ProjectionMap* first, int index);
int MapIndex(const ProjectionMap* first, const ProjectionMap* map);

// Puts the map after the current one, at the head without one.
void InsertMapAfter(ProjectionMap** list, ProjectionMap* current, ProjectionMap* map);
// Unlinks and frees the current map; the one after it becomes current, else the one before,
// else none. Answers the new current map.
ProjectionMap* RemoveMap(ProjectionMap** list, ProjectionMap* current);
