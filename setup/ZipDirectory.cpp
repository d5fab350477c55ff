// The central directory of a ZIP archive and the checks of its members.

#include "setup/ZipArchive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns the tail of an archive into a list of members that extraction can act on, or into one
// result that says why not. The end record is found first by a backward search; it places the
// central directory, which is read whole into memory and walked entry by entry. Each entry yields
// a member and a verdict, and a file whose entry is sound also has its local header checked. The
// worst verdict becomes the result, and the list is handed over only when all of it is sound.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kSpannedSignature = 0x08074b50;
// These are the fixed parts of the records. Names, extra fields and comments follow them, so a
// record's real length is known only after its length fields are read.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
// The comment's length is a 16-bit field, which bounds how far back the end record can start.
constexpr std::size_t kMaxComment = 0xFFFF;

constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
constexpr std::uint16_t kFlagUtf8 = 0x0800;
constexpr std::uint16_t kFlagMaskedHeader = 0x2000;

constexpr std::uint8_t kHostUnix = 3;
constexpr std::uint16_t kExtendedTimestamp = 0x5455;

// The upper half of code page 437, the names' code page without the UTF-8 flag.
constexpr char16_t kCodePage437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// ZIP fields are little-endian and unaligned, so they are put together byte by byte: 50 4B gives
// 0x4B50 on any host.
std::uint16_t Get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more shifted by
// 24 would not fit a signed int.
std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Fills the whole buffer or fails. pread takes its own offset and leaves the descriptor's position
// alone, so the reads may come in any order. A size of 0 succeeds without a read.
bool ReadAt(int descriptor, std::uint64_t offset, void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t n = pread(descriptor, bytes, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // An end of file before the buffer is full counts as a failure, just as an error does.
        if (n <= 0)
            return false;
        bytes += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes at most three bytes, which is enough for the values of the code page table: they all lie
// below 0x10000.
void AppendUtf8(std::string* out, char32_t c) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Bytes below 0x80 stay as they are, so separators and dots keep their meaning for SafePath. Byte
// 0x82 looks up index 2, 0x00E9, and comes out as C3 A9.
std::string CodePage437ToUtf8(std::string_view name) {
    std::string out;
    for (unsigned char c : name)
        AppendUtf8(&out, c < 0x80 ? c : kCodePage437[c - 0x80]);
    return out;
}

// Checks lead bytes and the number and form of the bytes that follow them. An empty text passes
// here; SafePath is what turns an empty name away.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        // The lead byte tells how many bytes follow. 0x80 to 0xC1 and anything above 0xF4 cannot
        // start a character and end up in the last branch.
        if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3;
        else if (c >= 0x80)
            return false;
        // The sequence must end inside the text, or the loop below would read past it.
        if (text.size() - i <= more)
            return false;
        for (std::size_t k = 1; k <= more; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += more + 1;
    }
    return true;
}

// The member's path below the destination, or false for a name that would leave it or that
// names nothing. Both '/' and '\' separate: archives made on DOS may hold either.
bool SafePath(const std::string& name, std::string* path, bool* directory) {
    // A leading separator makes the name absolute, and a colon could give a drive. A NUL would cut
    // the name short once it is passed on as a C string.
    if (name.empty() || name.front() == '/' || name.front() == '\\' ||
        name.find(':') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    *directory = name.back() == '/' || name.back() == '\\';
    path->clear();
    std::size_t start = 0;
    // The path is rebuilt from its parts, without empty ones and ".", so "a\.\b//c" becomes
    // "a/b/c". A ".." is refused even where it would stay inside, as in "a/../b".
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            return false;
        if (!part.empty() && part != ".") {
            if (!path->empty())
                path->push_back('/');
            *path += part;
        }
        start = end + 1;
    }
    // Names such as "." or "./" leave no part at all and would stand for the destination itself.
    return !path->empty();
}

// Unpacks the two DOS words as local time. Time 0x6C2A is hour 13, minute 33 and 10 units of two
// seconds: 13:33:20.
timespec DosTime(std::uint16_t time, std::uint16_t date) {
    std::tm parts{};
    // The field counts from 1980 and tm_year from 1900, hence the 80.
    parts.tm_year = ((date >> 9) & 0x7F) + 80;
    // The field counts months from 1 and tm_mon from 0. A month or day of 0 is raised to the first
    // one, or mktime would step back into the month before.
    parts.tm_mon = std::max(((date >> 5) & 0x0F) - 1, 0);
    parts.tm_mday = std::max(date & 0x1F, 1);
    parts.tm_hour = (time >> 11) & 0x1F;
    parts.tm_min = (time >> 5) & 0x3F;
    parts.tm_sec = (time & 0x1F) * 2;
    // Leaves it to mktime to find out whether daylight saving time applied.
    parts.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&parts);
    return {seconds == static_cast<std::time_t>(-1) ? 0 : seconds, 0};
}

// The modification time of an extended-timestamp field, when the extra data holds one.
bool ExtendedTime(const unsigned char* extra, std::size_t size, timespec* modified) {
    std::size_t at = 0;
    // Each field is a 2-byte id and a 2-byte length followed by that many bytes; the walk needs
    // the 4-byte head to fit before it reads it.
    while (at + 4 <= size) {
        const std::uint16_t id = Get16(extra + at);
        const std::size_t length = Get16(extra + at + 2);
        if (at + 4 + length > size)
            return false;
        // Bit 0 of the flag byte says that a modification time follows. The flag byte and the
        // 4-byte time make 5, and the time starts at 4 + 1 = 5 from the field's head.
        if (id == kExtendedTimestamp && length >= 5 && (extra[at + 4] & 1) != 0) {
            *modified = {static_cast<std::time_t>(static_cast<std::int32_t>(Get32(extra + at + 5))), 0};
            return true;
        }
        at += 4 + length;
    }
    return false;
}

bool IsSupportedMethod(std::uint16_t method) {
    return method == kZipStored || method == kZipShrunk ||
           (method >= kZipReduced1 && method <= kZipReduced4) || method == kZipImploded ||
           method == kZipDeflated;
}

// The outcome of one member, most serious last: the archive's result is the worst.
enum class Verdict { Sound, Damaged, Unsupported, Unsafe };

// Relies on the order of the enumerators: a new verdict must be put in at its rank.
Verdict Worse(Verdict a, Verdict b) {
    return std::max(a, b);
}

struct EndRecord {
    std::uint64_t position = 0;
    std::uint64_t entries = 0;
    std::uint64_t directorySize = 0;
    std::uint64_t directoryOffset = 0;
};

// Finds the end record in the last 64 KB and 22 bytes of the file.
int ReadEndRecord(int descriptor, std::uint64_t fileSize, EndRecord* end) {
    if (fileSize < kEndSize)
        return kZipDamaged;
    // A file shorter than the longest possible tail is read whole.
    const std::uint64_t span = std::min<std::uint64_t>(fileSize, kEndSize + kMaxComment);
    std::vector<unsigned char> tail(span);
    if (!ReadAt(descriptor, fileSize - span, tail.data(), span))
        return kZipDamaged;
    // Searches backwards from the last place where a whole record fits. The decrement in the
    // condition lets the unsigned index reach 0 without wrapping.
    for (std::size_t at = span - kEndSize + 1; at-- > 0;) {
        const unsigned char* p = tail.data() + at;
        // The signature's bytes may also occur inside a comment, so the record must end exactly at
        // the end of the file as well: with a 10-byte comment it starts 32 bytes before the end.
        if (Get32(p) != kEndSignature || at + kEndSize + Get16(p + 20) != span)
            continue;
        end->position = fileSize - span + at;
        const std::uint16_t disk = Get16(p + 4);
        const std::uint16_t directoryDisk = Get16(p + 6);
        const std::uint16_t onDisk = Get16(p + 8);
        const std::uint16_t total = Get16(p + 10);
        end->entries = total;
        end->directorySize = Get32(p + 12);
        end->directoryOffset = Get32(p + 16);
        // A field filled with ones says that the real value stands in a Zip64 record.
        if (total == 0xFFFF || end->directorySize == 0xFFFFFFFF ||
            end->directoryOffset == 0xFFFFFFFF)
            return kZipUnsupported;
        // The Zip64 locator is 20 bytes long and stands directly before the end record, so it
        // gives the format away even when no field is filled with ones.
        if (at >= 20 && Get32(p - 20) == kZip64LocatorSignature)
            return kZipUnsupported;
        if (disk != 0 || directoryDisk != 0 || onDisk != total)
            return kZipUnsupported;
        // Keeps the directory in front of the end record, and so its size below the file's size
        // before ReadDirectory allocates that much. The sum of two 32-bit values cannot overflow
        // in 64 bits.
        if (end->directoryOffset + end->directorySize > end->position)
            return kZipDamaged;
        return kZipDone;
    }
    return kZipDamaged;
}

// One central directory entry at `p` (within `available` bytes): its member and verdict, and
// how many bytes it takes; 0 bytes for a damaged entry.
std::size_t ReadCentralEntry(const unsigned char* p, std::size_t available, ZipMember* member,
                             Verdict* verdict) {
    if (available < kCentralSize || Get32(p) != kCentralSignature)
        return 0;
    const std::uint16_t madeBy = Get16(p + 4);
    member->flags = Get16(p + 8);
    member->method = Get16(p + 10);
    const std::uint16_t time = Get16(p + 12);
    const std::uint16_t date = Get16(p + 14);
    member->crc = Get32(p + 16);
    member->compressedSize = Get32(p + 20);
    member->size = Get32(p + 24);
    const std::size_t nameLength = Get16(p + 28);
    const std::size_t extraLength = Get16(p + 30);
    const std::size_t commentLength = Get16(p + 32);
    const std::uint16_t startDisk = Get16(p + 34);
    const std::uint32_t external = Get32(p + 38);
    member->localHeaderOffset = Get32(p + 42);
    const std::size_t length = kCentralSize + nameLength + extraLength + commentLength;
    // From here on the name and the extra data are known to lie inside the buffer.
    if (length > available)
        return 0;
    const std::string raw(reinterpret_cast<const char*>(p + kCentralSize), nameLength);
    const unsigned char* extra = p + kCentralSize + nameLength;

    *verdict = Verdict::Sound;
    if (member->compressedSize == 0xFFFFFFFF || member->size == 0xFFFFFFFF ||
        member->localHeaderOffset == 0xFFFFFFFF || startDisk != 0)
        *verdict = Verdict::Unsupported;
    if ((member->flags & (kFlagEncrypted | kFlagStrongEncryption | kFlagMaskedHeader)) != 0 ||
        !IsSupportedMethod(member->method))
        *verdict = Verdict::Unsupported;
    // Stored data is its own expansion, so the sizes must agree. Worse keeps an Unsupported found
    // above.
    if (member->method == kZipStored && member->compressedSize != member->size)
        *verdict = Worse(*verdict, Verdict::Damaged);

    const bool utf8 = (member->flags & kFlagUtf8) != 0;
    // Unsafe is the highest verdict and can be set directly. The length is still returned, so that
    // the walk goes on to the next entry.
    if (utf8 && !IsValidUtf8(raw)) {
        *verdict = Verdict::Unsafe;
        return length;
    }
    const std::string name = utf8 ? raw : CodePage437ToUtf8(raw);
    // The check runs on the converted name, the same text that becomes the path on disk.
    if (!SafePath(name, &member->path, &member->directory))
        *verdict = Verdict::Unsafe;

    // Unix archivers keep the file's st_mode in the upper half of the external attributes; the
    // upper byte of the version field names the host system.
    const mode_t unixMode = static_cast<mode_t>(external >> 16);
    const bool fromUnix = (madeBy >> 8) == kHostUnix && unixMode != 0;
    if (fromUnix) {
        const mode_t type = unixMode & S_IFMT;
        if (type == S_IFDIR)
            member->directory = true;
        else if (type != S_IFREG && type != 0)
            *verdict = Verdict::Unsafe;
        member->mode = unixMode & 0777;
    } else if ((external & 0x10) != 0) {
        member->directory = true;
    }
    if (member->directory && member->size != 0)
        *verdict = Worse(*verdict, Verdict::Damaged);
    // The extended time is preferred: it is in UTC seconds, while the DOS time is local and counts
    // in steps of two seconds.
    if (!ExtendedTime(extra, extraLength, &member->modified))
        member->modified = DosTime(time, date);
    return length;
}

// The switch names each verdict; the return after it covers a value outside the enumeration.
int ResultOf(Verdict verdict) {
    switch (verdict) {
    case Verdict::Sound:
        return kZipDone;
    case Verdict::Damaged:
        return kZipDamaged;
    case Verdict::Unsupported:
        return kZipUnsupported;
    case Verdict::Unsafe:
        return kZipUnsafe;
    }
    return kZipDamaged;
}

// Checks a member's local header and its data's place: before the central directory.
bool LocalHeaderFits(int descriptor, const ZipMember& member, std::uint64_t directoryOffset) {
    unsigned char header[kLocalSize];
    if (member.localHeaderOffset + kLocalSize > directoryOffset ||
        !ReadAt(descriptor, member.localHeaderOffset, header, sizeof header) ||
        Get32(header) != kLocalSignature)
        return false;
    // Uses the local header's own name and extra lengths, which may differ from the central ones,
    // as DataOffset does when the member is expanded.
    const std::uint64_t data =
        member.localHeaderOffset + kLocalSize + Get16(header + 26) + Get16(header + 28);
    return data + member.compressedSize <= directoryOffset;
}

int ReadDirectory(int descriptor, std::vector<ZipMember>* members) {
    struct stat s;
    if (fstat(descriptor, &s) != 0 || !S_ISREG(s.st_mode))
        return kZipDamaged;
    const auto fileSize = static_cast<std::uint64_t>(s.st_size);
    unsigned char first[4];
    // Archives split over several disks begin with this signature. A file shorter than 4 bytes
    // goes on to ReadEndRecord, which finds it damaged.
    if (fileSize >= 4 && ReadAt(descriptor, 0, first, 4) && Get32(first) == kSpannedSignature)
        return kZipUnsupported;
    EndRecord end;
    if (const int result = ReadEndRecord(descriptor, fileSize, &end); result != kZipDone)
        return result;
    std::vector<unsigned char> directory(end.directorySize);
    if (!ReadAt(descriptor, end.directoryOffset, directory.data(), directory.size()))
        return kZipDamaged;
    Verdict worst = Verdict::Sound;
    std::size_t at = 0;
    // The walk goes on after a bad verdict, since a later entry may be worse: a damaged member
    // followed by an unsafe one gives kZipUnsafe.
    for (std::uint64_t i = 0; i < end.entries; ++i) {
        ZipMember member;
        Verdict verdict = Verdict::Sound;
        const std::size_t length =
            ReadCentralEntry(directory.data() + at, directory.size() - at, &member, &verdict);
        // Without a length the next entry cannot be found, so the walk ends at once.
        if (length == 0)
            return kZipDamaged;
        at += length;
        // Directories carry no data to extract, and a member with a bad verdict already rules out
        // kZipDone, so neither costs a read.
        if (verdict == Verdict::Sound && !member.directory &&
            !LocalHeaderFits(descriptor, member, end.directoryOffset))
            verdict = Verdict::Damaged;
        worst = Worse(worst, verdict);
        members->push_back(std::move(member));
    }
    // The entry count and the directory's size must tell the same story; bytes left over mean that
    // one of them is wrong.
    if (at != directory.size())
        worst = Worse(worst, Verdict::Damaged);
    return ResultOf(worst);
}

} // namespace

// The list is cleared first and again on every failure, so a caller sees either all members or
// none.
int ReadZipDirectory(int descriptor, std::vector<ZipMember>* members) {
    members->clear();
    try {
        const int result = ReadDirectory(descriptor, members);
        if (result != kZipDone)
            members->clear();
        return result;
    } catch (const std::bad_alloc&) {
        members->clear();
        return kZipNoMemory;
    } catch (const std::length_error&) {
        members->clear();
        return kZipNoMemory;
    }
}
