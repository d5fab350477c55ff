/*
 * Converts integers to and from little-endian bytes by shifting, so neither the machine's byte
 * order nor the pointer's alignment matters. The block grows as fields are appended in a chain,
 * and a 32-bit field can be overwritten later by its offset. The loads and stores on raw pointers
 * check no length: the caller vouches for the bytes.
 */
#pragma once
// Little-endian fields of RIFF files, built into a block and read out of one. Private to the
// library.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace riff {

// 0x01020304 is stored as 04 03 02 01.
inline void Store32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint16_t Load16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

inline std::uint32_t Load32(const std::uint8_t* at) {
    // Each byte is widened to unsigned first; as an int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

inline std::uint64_t Load64(const std::uint8_t* at) {
    return static_cast<std::uint64_t>(Load32(at)) | static_cast<std::uint64_t>(Load32(at + 4))
                                                        << 32;
}

// A block of fields written one after another.
class Bytes {
public:
    Bytes& U8(std::uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    Bytes& U16(std::uint16_t value) {
        return U8(static_cast<std::uint8_t>(value)).U8(static_cast<std::uint8_t>(value >> 8));
    }
    Bytes& U32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes& U64(std::uint64_t value) {
        return U32(static_cast<std::uint32_t>(value)).U32(static_cast<std::uint32_t>(value >> 32));
    }
    // Taking an array of five admits a four-character literal with its terminator, which is not
    // written.
    Bytes& FourCc(const char (&code)[5]) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(code[i]));
        return *this;
    }
    Bytes& Zeros(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            bytes.push_back(0);
        return *this;
    }
    // Overwrites four bytes that must already have been appended; the block does not grow here.
    void Store32At(std::size_t at, std::uint32_t value) { Store32(bytes.data() + at, value); }

    const std::uint8_t* Data() const { return bytes.data(); }
    std::size_t Size() const { return bytes.size(); }

private:
    std::vector<std::uint8_t> bytes;
};

} // namespace riff
