/*
 * Reads a palette in one go and checks its length, version and count before storing any entry, so
 * the caller's colours stay as they were on failure.
 */
#include "setup/PaletteFile.h"

#include "setup/SetupPaths.h"

#include <cstdio>

namespace {

constexpr std::size_t kFileSize = 4 + 256 * 4;
constexpr unsigned kVersion = 0x300;
constexpr unsigned kEntries = 256;

} // namespace

bool ReadPaletteFile(std::string_view storedName, PaletteColours* colours) {
    const std::string host = HostPathOf(storedName);
    std::FILE* f = host.empty() ? nullptr : std::fopen(host.c_str(), "rb");
    if (f == nullptr)
        return false;
    // One byte more than a palette shows a longer file.
    unsigned char bytes[kFileSize + 1];
    const std::size_t read = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    // Both words are stored low byte first, whatever the machine's own order: the bytes 0x00 0x03
    // make 0x300.
    if (read != kFileSize || (bytes[0] | (bytes[1] << 8)) != kVersion ||
        (bytes[2] | (bytes[3] << 8)) != kEntries)
        return false;
    for (std::size_t i = 0; i < kEntries; ++i) {
        const unsigned char* entry = bytes + 4 + i * 4;
        (*colours)[i] = {entry[0], entry[1], entry[2], entry[3]};
    }
    return true;
}
