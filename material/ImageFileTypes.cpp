#include "material/ImageFileTypes.h"

#include "base/Files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace {

constexpr int kPictHeaderSize = 512;
// The picture's size word and frame rectangle come between the header and the opcode.
constexpr int kPictOpcodeOffset = kPictHeaderSize + 2 + 8;
constexpr int kTgaHeaderSize = 18;

// False when the file holds fewer bytes.
bool ReadAt(int handle, std::int64_t offset, void* buffer, std::uint32_t count) {
    return FileSeek(handle, offset, SEEK_SET) == offset &&
           FileRead(handle, buffer, count) == static_cast<std::int32_t>(count);
}

} // namespace

bool IsAviFile(const String& fileName) {
    if (fileName.Length() == 0)
        return false;
    const int handle = FileOpen(fileName.CStr(), O_RDONLY);
    if (handle < 0)
        return false;
    char header[11] = {};
    const bool avi = ReadAt(handle, 0, header, sizeof header) &&
                     std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "AVI", 3) == 0;
    FileClose(handle);
    return avi;
}

bool IsIlbmFile(int handle) {
    char header[12] = {};
    return ReadAt(handle, 0, header, sizeof header) && std::memcmp(header + 8, "ILBM", 4) == 0;
}

bool IsPictFile(int handle) {
    std::uint8_t opcode[2] = {};
    if (!ReadAt(handle, kPictOpcodeOffset, opcode, sizeof opcode))
        return false;
    // Version 1 pictures begin with 0x1101, version 2 with the opcode 0x0011.
    return (opcode[0] == 0x11 && opcode[1] == 0x01) || (opcode[0] == 0x00 && opcode[1] == 0x11);
}

bool IsPcxFile(int handle) {
    std::uint8_t first = 0;
    return ReadAt(handle, 0, &first, 1) && first == 10;
}

bool IsTgaFile(int handle) {
    std::uint8_t header[kTgaHeaderSize] = {};
    if (!ReadAt(handle, 0, header, sizeof header))
        return false;
    const std::uint8_t type = header[2];
    return type >= 1 && type <= 11;
}
