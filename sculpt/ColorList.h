#pragma once
// Colour lists (.col, tag COLO): the colour groups of a segment, each a named colour or a
// material file, with the keys of the patches that wear it.

#include "base/Memory.h"
#include "base/String.h"

#include <cstdint>
#include <cstdio>

struct ColorGroup : PoolRecord {
    ColorGroup() = default;
    ~ColorGroup();
    ColorGroup(const ColorGroup&) = delete;
    ColorGroup& operator=(const ColorGroup&) = delete;

    // A group with a negative red applies its material file; any other is a colour.
    bool IsMaterialGroup() const { return color[0] < 0.0f; }

    ColorGroup* next = nullptr;
    String materialFile;
    String name;
    float color[3] = {}; // red, green, blue
    std::int16_t keyCount = 0;
    std::int32_t (*keys)[4] = nullptr; // the corner ids of each patch, from the main pool
};

inline constexpr std::int16_t kColorListVersion = 4;

void FreeColorList(ColorGroup** list);
// Appends the groups of the stream to the list; false, with the list as it was, when the
// stream is damaged.
bool ReadColorList(std::FILE* stream, ColorGroup** list);
// A colour group without a name is named "untitled" first. False, with nothing written,
// when a count would not fit its field (the user is told).
bool WriteColorList(std::FILE* stream, ColorGroup* first);
