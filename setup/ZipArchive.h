#pragma once
// The installer's ZIP extractor: one archive into one directory.
//
// It reads the central directory first and checks every member before anything is written:
// a name that would leave the directory (absolute, with a drive, climbing with "..") and a
// symbolic link or other special file make the archive unsafe; encryption, Zip64, archives
// spread over several disks and methods other than stored, shrunk, reduced (1 to 4),
// imploded and deflated are unsupported. Sizes and CRC-32 values come from the central
// directory, as members written with a data descriptor carry none in their local header.
// Each member streams into a temporary file that takes its name only once its size and CRC
// are right, with its Unix mode (less the set-id and sticky bits) and time. Names are UTF-8
// when the member says so, code page 437 otherwise.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Results of the extractor.
inline constexpr int kZipDone = 0;
// Structure, sizes or a member's CRC-32 are not right; that member gets no file.
inline constexpr int kZipDamaged = 2;
inline constexpr int kZipUnsupported = 3;
inline constexpr int kZipNoMemory = 4;
inline constexpr int kZipUnsafe = 5;
inline constexpr int kZipMissing = 9;
inline constexpr int kZipWriteFailed = 50;

// The compression methods.
inline constexpr std::uint16_t kZipStored = 0;
inline constexpr std::uint16_t kZipShrunk = 1;
inline constexpr std::uint16_t kZipReduced1 = 2;
inline constexpr std::uint16_t kZipReduced4 = 5;
inline constexpr std::uint16_t kZipImploded = 6;
inline constexpr std::uint16_t kZipDeflated = 8;

// One member as the central directory gives it, its name checked.
struct ZipMember {
    // The path below the destination, UTF-8, components separated by '/'.
    std::string path;
    bool directory = false;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localHeaderOffset = 0;
    // Permission bits; 0 when the archive gives none.
    mode_t mode = 0;
    timespec modified{};
};

// Called while a member streams, so that a caller can keep its windows alive.
using ZipProgress = std::function<void()>;

// Reads and checks the central directory of an open archive: kZipDone, kZipDamaged,
// kZipUnsupported, kZipUnsafe or kZipNoMemory.
int ReadZipDirectory(int descriptor, std::vector<ZipMember>* members);

// Receives a member's bytes as they are expanded; false stops the expansion.
class ZipSink {
public:
    virtual ~ZipSink() = default;
    virtual bool Write(const unsigned char* data, std::size_t size) = 0;
};

// Expands one member into the sink and checks its size and CRC: kZipDone, kZipDamaged,
// kZipNoMemory, or kZipWriteFailed when the sink refused.
int ExpandZipMember(int descriptor, const ZipMember& member, ZipSink& sink,
                    const ZipProgress& progress);

// Extracts every member of the archive into the directory (both stored names), which is
// made when it is missing. kZipMissing when the archive cannot be opened.
int ExtractZip(std::string_view archive, std::string_view directory, const ZipProgress& progress);
// The same with host paths.
int ExtractZipHost(const std::string& archive, const std::string& directory,
                   const ZipProgress& progress);
