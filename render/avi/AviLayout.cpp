/*
 * Reads the structure of an AVI file: its first video stream's format and the position and size of
 * each of that stream's frames. The RIFF parts are walked first, which collects the stream's
 * header, format and palette, the places of the indexes and the extents of the 'movi' lists. Only
 * then is an index turned into the frame list, because its entries are checked against those
 * extents and may point into later parts. The stream's own index is preferred, with 'idx1' as the
 * fallback. Sizes and offsets from the file are checked against their surroundings before they are
 * used.
 */
#include "render/avi/AviLayout.h"

#include "base/Files.h"
#include "render/avi/AviCompressors.h"
#include "render/avi/RiffBytes.h"

#include <algorithm>
#include <cstdio>

namespace {

using riff::Load16;
using riff::Load32;
using riff::Load64;

// Bounds the recursion of WalkList, since each nested list takes another stack frame; the contents
// of a RIFF part count as depth 1.
constexpr int kDeepestList = 16;
// A header list of more chunks than this is no movie's.
constexpr int kMostChunks = 1 << 16;
constexpr std::uint32_t kStreamHeaderRead = 56;
// A stream header may be shorter than the 56 bytes read, but the fields taken from it end at byte
// 28, within this minimum.
constexpr std::uint32_t kStreamHeaderLeast = 36;
constexpr std::uint32_t kBitmapHeaderSize = 40;
constexpr std::uint32_t kMostColours = 256;
constexpr std::uint32_t kIndexHeaderSize = 24;
constexpr std::uint8_t kIndexOfIndexes = 0;
constexpr std::uint8_t kIndexOfChunks = 1;
// The top bit of a size in a standard index is a flag and not part of the length: 0x80000010
// stands for 16 bytes.
constexpr std::uint32_t kSizeMask = 0x7FFFFFFF;

// File offsets, the end not included, so the difference is the size in bytes.
struct Range {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

struct Movi {
    std::int64_t listType = 0; // where 'movi' stands, the base of relative 'idx1' offsets
    Range contents;
};

// One strl list as it is walked.
struct Stream {
    std::uint32_t type = 0;
    std::uint32_t handler = 0;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::vector<std::uint8_t> format;
    Range index; // the stream's 'indx' chunk, when it has one
    bool hasHeader = false;
};

// Serves a single Run: the counters and the lists found build up in its members, while the results
// go directly into the caller's layout.
class Walk {
public:
    Walk(int handle, std::int64_t fileSize, AviLayout& layout)
        : handle(handle), fileSize(fileSize), layout(layout) {}

    AviResult Run();

private:
    bool ReadAt(std::int64_t at, void* buffer, std::uint32_t count) const;
    AviResult WalkList(const Range& range, std::uint32_t type, int depth, bool firstPart,
                       Stream* stream);
    AviResult TakeChunk(std::uint32_t parent, std::uint32_t id, const Range& data, bool firstPart,
                        Stream* stream);
    AviResult TakeStream(const Stream& stream);
    AviResult TakeFormat(const std::vector<std::uint8_t>& format);
    AviResult IndexFromSuperIndex();
    AviResult IndexFromChunks(std::int64_t at, std::uint32_t size);
    AviResult IndexFromOldIndex();
    bool InsideMovi(std::int64_t start, std::int64_t end) const;
    bool IsFrameChunk(std::uint32_t id) const;

    int handle;
    std::int64_t fileSize;
    AviLayout& layout;
    // Counts the strl lists finished so far, whatever their type, and so is the number of the one
    // being walked.
    int streams = 0;
    int chunks = 0;
    // Stays empty when the video stream has no 'indx' chunk, which Run takes as the sign to use
    // 'idx1'.
    Range videoIndex;
    Range oldIndex;
    bool haveOldIndex = false;
    std::vector<Movi> movis;
    bool firstMoviSeen = false;
    Movi firstMovi;
};

// The range is tested against the file's size before the file is touched, so an offset or size out
// of the file cannot lead past its end.
bool Walk::ReadAt(std::int64_t at, void* buffer, std::uint32_t count) const {
    return at >= 0 && at + count <= fileSize && FileSeek(handle, at, SEEK_SET) == at &&
           FileRead(handle, buffer, count) == static_cast<std::int32_t>(count);
}

AviResult Walk::Run() {
    std::int64_t at = 0;
    bool first = true;
    while (at + 12 <= fileSize) {
        std::uint8_t header[12];
        if (!ReadAt(at, header, sizeof header))
            return kAviFileRead;
        const std::uint32_t id = Load32(header);
        const std::uint32_t size = Load32(header + 4);
        const std::uint32_t form = Load32(header + 8);
        const bool riff = id == FourCc("RIFF") && size >= 4;
        if (first && (!riff || form != FourCc("AVI ")))
            return kAviBadFormat;
        // What follows the parts is no part of the movie.
        if (!first && (!riff || form != FourCc("AVIX")))
            break;
        // The size counts from behind the size field and includes the form type: a part at 0 with
        // size 100 has its contents from 12 to 108.
        const Range contents{at + 12, at + 8 + static_cast<std::int64_t>(size)};
        if (contents.end > fileSize)
            return kAviBadFormat;
        if (const AviResult walked = WalkList(contents, form, 1, first, nullptr); walked != kAviOk)
            return walked;
        // Chunks are padded to an even length and the padding is not in the size: a part at 0 of
        // size 101 ends at 109, and the next begins at 110.
        at = contents.end + (size & 1);
        first = false;
    }
    if (first)
        return kAviBadFormat;
    if (layout.streamNumber < 0 || !firstMoviSeen)
        return kAviBadFormat;
    // Starting from a failure makes a file with neither index fail.
    AviResult indexed = kAviBadFormat;
    if (videoIndex.end > videoIndex.start)
        indexed = IndexFromSuperIndex();
    if (indexed != kAviOk && haveOldIndex) {
        // The failed index may have added frames before its bad entry; they must not be mixed with
        // those of 'idx1'.
        layout.frames.clear();
        indexed = IndexFromOldIndex();
    }
    if (indexed == kAviOk && layout.frames.empty())
        indexed = kAviBadFormat;
    return indexed;
}

// Goes through the chunks of one list and into its sublists. The type is that of the list being
// walked, which TakeChunk needs to tell where a chunk stands; the stream is null outside an strl
// list and is passed on to lists nested in one.
AviResult Walk::WalkList(const Range& range, std::uint32_t type, int depth, bool firstPart,
                         Stream* stream) {
    if (depth > kDeepestList)
        return kAviBadFormat;
    std::int64_t at = range.start;
    while (at + 8 <= range.end) {
        // The count runs over all lists and parts together, not for each list anew.
        if (++chunks > kMostChunks)
            return kAviBadFormat;
        std::uint8_t header[12];
        if (!ReadAt(at, header, 8))
            return kAviFileRead;
        const std::uint32_t id = Load32(header);
        const std::uint32_t size = Load32(header + 4);
        const Range data{at + 8, at + 8 + static_cast<std::int64_t>(size)};
        // A chunk must end within its list, so nested ranges can only get smaller.
        if (data.end > range.end)
            return kAviBadFormat;
        if (id == FourCc("LIST")) {
            if (size < 4 || !ReadAt(data.start, header + 8, 4))
                return kAviBadFormat;
            const std::uint32_t listType = Load32(header + 8);
            const Range contents{data.start + 4, data.end};
            if (listType == FourCc("movi")) {
                // The contents are not walked, as the frames are found through an index; frame
                // chunks therefore do not count towards kMostChunks.
                const Movi movi{data.start, contents};
                movis.push_back(movi);
                if (firstPart && !firstMoviSeen) {
                    firstMovi = movi;
                    firstMoviSeen = true;
                }
            } else if (listType == FourCc("strl")) {
                // The stream is judged only after its whole list was walked, so the order of its
                // chunks does not matter.
                Stream found;
                if (const AviResult walked =
                        WalkList(contents, listType, depth + 1, firstPart, &found);
                    walked != kAviOk)
                    return walked;
                if (const AviResult taken = TakeStream(found); taken != kAviOk)
                    return taken;
                // Raised after TakeStream, which uses the count as the stream's number, starting
                // from 0.
                ++streams;
            } else if (const AviResult walked =
                           WalkList(contents, listType, depth + 1, firstPart, stream);
                       walked != kAviOk) {
                return walked;
            }
        } else if (const AviResult taken = TakeChunk(type, id, data, firstPart, stream);
                   taken != kAviOk) {
            return taken;
        }
        at = data.end + (size & 1);
    }
    return kAviOk;
}

AviResult Walk::TakeChunk(std::uint32_t parent, std::uint32_t id, const Range& data, bool firstPart,
                          Stream* stream) {
    const auto size = static_cast<std::uint32_t>(data.end - data.start);
    // Only the first 'idx1' directly in the first RIFF part counts; chunks with that id elsewhere
    // are passed over.
    if (parent == FourCc("AVI ") && id == FourCc("idx1") && firstPart && !haveOldIndex) {
        oldIndex = data;
        haveOldIndex = true;
        return kAviOk;
    }
    if (stream == nullptr || parent != FourCc("strl"))
        return kAviOk;
    if (id == FourCc("strh") && !stream->hasHeader) {
        if (size < kStreamHeaderLeast)
            return kAviBadFormat;
        // Zeroed, so that the bytes a shorter header does not have read as 0.
        std::uint8_t header[kStreamHeaderRead] = {};
        if (!ReadAt(data.start, header, std::min(size, kStreamHeaderRead)))
            return kAviFileRead;
        stream->type = Load32(header);
        stream->handler = Load32(header + 4);
        stream->scale = Load32(header + 20);
        stream->rate = Load32(header + 24);
        stream->hasHeader = true;
    } else if (id == FourCc("strf") && stream->format.empty()) {
        // The bitmap header and at most a full palette: anything after is not looked at.
        stream->format.resize(std::min(size, kBitmapHeaderSize + 4 * kMostColours));
        if (!stream->format.empty() && !ReadAt(data.start, stream->format.data(),
                                               static_cast<std::uint32_t>(stream->format.size())))
            return kAviFileRead;
    } else if (id == FourCc("indx")) {
        // A later 'indx' replaces an earlier one, whereas the first 'strh' and the first non-empty
        // 'strf' are kept.
        stream->index = data;
    }
    return kAviOk;
}

AviResult Walk::TakeStream(const Stream& stream) {
    // Other streams are passed over without an error, as are video streams after the first. Once a
    // stream is chosen, a bad format fails the whole file, and no later stream is tried.
    if (!stream.hasHeader || stream.type != FourCc("vids") || layout.streamNumber >= 0)
        return kAviOk;
    layout.streamNumber = streams;
    layout.handler = stream.handler;
    layout.scale = stream.scale;
    layout.rate = stream.rate;
    videoIndex = stream.index;
    return TakeFormat(stream.format);
}

AviResult Walk::TakeFormat(const std::vector<std::uint8_t>& format) {
    if (format.size() < kBitmapHeaderSize)
        return kAviBadFormat;
    const std::uint32_t headerSize = Load32(format.data());
    const auto width = static_cast<std::int32_t>(Load32(format.data() + 4));
    const auto height = static_cast<std::int32_t>(Load32(format.data() + 8));
    // A negative height is allowed, as bitmap headers mark rows stored from the top that way. The
    // lower limit also keeps out the smallest 32-bit value, which has no positive counterpart.
    if (headerSize < kBitmapHeaderSize || width < 1 || width > kLargestSide || height == 0 ||
        height < -kLargestSide || height > kLargestSide)
        return kAviBadFormat;
    layout.width = width;
    layout.height = height;
    layout.bitCount = Load16(format.data() + 14);
    layout.compression = Load32(format.data() + 16);
    std::uint32_t colours = Load32(format.data() + 32);
    // No count given means a full palette: 256 colours for 8 bits, 16 for 4 bits.
    if (layout.bitCount <= 8 && colours == 0)
        colours = 1u << layout.bitCount;
    if (colours > kMostColours)
        return kAviBadFormat;
    // A palette shorter than it says keeps the colours it has; the others are black.
    if (layout.bitCount <= 8 && headerSize < format.size()) {
        // With a header of 40 bytes, 256 colours announced and 840 bytes of format, (840 - 40) / 4
        // = 200 colours are kept.
        const std::size_t held = std::min<std::size_t>(colours, (format.size() - headerSize) / 4);
        layout.palette.assign(format.begin() + headerSize, format.begin() + headerSize + 4 * held);
    }
    return kAviOk;
}

// The range has to lie within a single 'movi' list; one that starts in one list and ends in
// another is refused.
bool Walk::InsideMovi(std::int64_t start, std::int64_t end) const {
    return std::any_of(movis.begin(), movis.end(), [&](const Movi& movi) {
        return start >= movi.contents.start && end <= movi.contents.end;
    });
}

// The id's first character is in the low byte, so "01dc" gives tens '0', units '1' and the kind
// "dc". Both "db" and "dc" chunks are frames. Two digits cannot name a stream above 99.
bool Walk::IsFrameChunk(std::uint32_t id) const {
    const int number = layout.streamNumber;
    if (number > 99)
        return false;
    const auto tens = static_cast<std::uint8_t>(id);
    const auto units = static_cast<std::uint8_t>(id >> 8);
    const std::uint32_t kind = id >> 16;
    return tens == '0' + number / 10 && units == '0' + number % 10 &&
           (kind == ('d' | 'b' << 8) || kind == ('d' | 'c' << 8));
}

// The 'indx' chunk is either a list of places where standard index chunks stand or such an index
// itself. In both cases IndexFromChunks adds the frames, in the order of the entries.
AviResult Walk::IndexFromSuperIndex() {
    const auto size = static_cast<std::uint32_t>(videoIndex.end - videoIndex.start);
    std::uint8_t header[kIndexHeaderSize];
    if (size < kIndexHeaderSize || !ReadAt(videoIndex.start, header, sizeof header))
        return kAviBadFormat;
    const std::uint16_t longsPerEntry = Load16(header);
    const std::uint8_t indexType = header[3];
    const std::uint32_t entries = Load32(header + 4);
    // The range begins behind the chunk's header, but IndexFromChunks wants it included, hence 8
    // bytes back and 8 more in size.
    if (indexType == kIndexOfChunks)
        return IndexFromChunks(videoIndex.start - 8, size + 8);
    // The count must fit the chunk before memory is taken for it: a size of 56 leaves room for (56
    // - 24) / 16 = 2 entries.
    if (indexType != kIndexOfIndexes || longsPerEntry != 4 ||
        entries > (size - kIndexHeaderSize) / 16)
        return kAviBadFormat;
    std::vector<std::uint8_t> list(static_cast<std::size_t>(entries) * 16);
    if (!list.empty() && !ReadAt(videoIndex.start + kIndexHeaderSize, list.data(),
                                 static_cast<std::uint32_t>(list.size())))
        return kAviFileRead;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint64_t offset = Load64(list.data() + 16 * i);
        // Compared while still unsigned, since a huge offset would turn negative in the cast
        // below.
        if (offset > static_cast<std::uint64_t>(fileSize))
            return kAviBadFormat;
        std::uint8_t chunk[8];
        if (!ReadAt(static_cast<std::int64_t>(offset), chunk, sizeof chunk))
            return kAviBadFormat;
        // The size comes from the index chunk's own header, not from the entry. A size so close to
        // the 32-bit limit that adding 8 wraps comes out below 8, and IndexFromChunks refuses it
        // as too short.
        if (const AviResult read =
                IndexFromChunks(static_cast<std::int64_t>(offset), Load32(chunk + 4) + 8);
            read != kAviOk)
            return read;
    }
    return kAviOk;
}

// A standard index chunk at `at`, header included.
AviResult Walk::IndexFromChunks(std::int64_t at, std::uint32_t size) {
    std::uint8_t header[8 + kIndexHeaderSize];
    if (size < sizeof header || at + static_cast<std::int64_t>(size) > fileSize ||
        !ReadAt(at, header, sizeof header))
        return kAviBadFormat;
    const std::uint32_t chunkSize = Load32(header + 4);
    const std::uint8_t* fields = header + 8;
    const std::uint16_t longsPerEntry = Load16(fields);
    const std::uint8_t subType = fields[2];
    const std::uint8_t indexType = fields[3];
    const std::uint32_t entries = Load32(fields + 4);
    const std::uint64_t base = Load64(fields + 12);
    // With size at least 32, this equality also means that chunkSize is at least 24, so the
    // subtraction for the entry count cannot wrap.
    if (chunkSize + 8 != size || longsPerEntry != 2 || subType != 0 ||
        indexType != kIndexOfChunks || entries > (chunkSize - kIndexHeaderSize) / 8 ||
        base > static_cast<std::uint64_t>(fileSize))
        return kAviBadFormat;
    std::vector<std::uint8_t> list(static_cast<std::size_t>(entries) * 8);
    if (!list.empty() &&
        !ReadAt(at + sizeof header, list.data(), static_cast<std::uint32_t>(list.size())))
        return kAviFileRead;
    // Every frame has a chunk header of its own in the file: more entries cannot be right.
    if (layout.frames.size() + entries > static_cast<std::uint64_t>(fileSize) / 8)
        return kAviBadFormat;
    layout.frames.reserve(layout.frames.size() + entries);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Entries point at the frame's bytes, behind the chunk header: base 2000 and offset 48
        // give data at 2048 with the header at 2040, so the check begins 8 bytes earlier.
        const auto data = static_cast<std::int64_t>(base + Load32(list.data() + 8 * i));
        const std::uint32_t length = Load32(list.data() + 8 * i + 4) & kSizeMask;
        if (!InsideMovi(data - 8, data + length))
            return kAviBadFormat;
        layout.frames.push_back({data, length});
    }
    return kAviOk;
}

// Fills the frame list from 'idx1', whose entries have 16 bytes and cover all streams together. An
// incomplete entry at the end is dropped: 100 bytes give 96, or 6 entries.
AviResult Walk::IndexFromOldIndex() {
    const auto size = static_cast<std::uint32_t>(oldIndex.end - oldIndex.start);
    std::vector<std::uint8_t> list(size / 16 * 16);
    if (!list.empty() &&
        !ReadAt(oldIndex.start, list.data(), static_cast<std::uint32_t>(list.size())))
        return kAviFileRead;
    bool first = true;
    std::int64_t base = 0;
    for (std::size_t at = 0; at < list.size(); at += 16) {
        const std::uint8_t* entry = list.data() + at;
        if (!IsFrameChunk(Load32(entry)))
            continue;
        const std::int64_t offset = Load32(entry + 8);
        const std::uint32_t length = Load32(entry + 12);
        // Offsets count from the 'movi' list type, or from the start of the file.
        if (first)
            base = offset < firstMovi.listType ? firstMovi.listType : 0;
        // The first frame's offset settles the base for all. With the list type at 4000, a first
        // offset of 4 is relative and gives chunk 4004; a first offset of 4004 is taken from the
        // start of the file and gives the same chunk.
        first = false;
        const std::int64_t chunk = base + offset;
        // Here the offset names the chunk header, unlike in a standard index, so the frame's bytes
        // begin 8 further on.
        const std::int64_t data = chunk + 8;
        // The frames must lie in the first part's first 'movi' list, the one the offsets refer to.
        if (chunk < firstMovi.contents.start || data + length > firstMovi.contents.end)
            return kAviBadFormat;
        layout.frames.push_back({data, length});
    }
    return kAviOk;
}

} // namespace

// On failure the layout is emptied again, so no half-filled one reaches the caller. The file's
// position is left wherever the last read ended.
AviResult ReadAviLayout(int handle, AviLayout* layout) {
    *layout = AviLayout();
    const std::int64_t size = FileSeek(handle, 0, SEEK_END);
    if (size < 0)
        return kAviFileRead;
    Walk walk(handle, size, *layout);
    const AviResult result = walk.Run();
    if (result != kAviOk)
        *layout = AviLayout();
    return result;
}
