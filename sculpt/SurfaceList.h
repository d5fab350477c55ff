#pragma once
// Surface lists (.sur, tag SURF): a segment's decals with their patch maps.
//
// Map points are stored as fractions of the decal image's size and kept in image pixels;
// an image the cache could not load has no size, and its map points are kept as they are
// both ways, so a model saved without its images loses none of its decals.

#include <cstdint>
#include <cstdio>

struct Decal;

inline constexpr std::int16_t kSurfaceListVersion = 4;

// Appends the decals of the stream to the list; false, with the list as it was, when the
// stream is damaged or names an image the cache has no record for.
bool ReadSurfaceList(std::FILE* stream, Decal** list);
// False, with nothing written, when a count would not fit its field (the user is told).
bool WriteSurfaceList(std::FILE* stream, const Decal* first);
