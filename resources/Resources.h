#pragma once
// The tables that the resource compiler makes from the resource script at build time.

#include <cstddef>
#include <cstdint>

// One entry of the string table; the text is Windows-1252.
struct ResourceString {
    std::uint16_t id;
    const char* text;
};

// Sorted by id, each id once.
extern const ResourceString kResourceStrings[];
extern const std::size_t kResourceStringCount;
