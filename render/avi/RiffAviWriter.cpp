/*
 * Writes uncompressed frames as an OpenDML AVI file, split into RIFF parts that stay within a size
 * limit. Begin lays down headers with zeros where totals are not known yet and remembers their
 * offsets. WriteFrame appends chunks and, when the next one would not fit, closes the part with
 * its index and starts another. Finish closes the last part and fills in the totals and the super
 * index. All of them rely on `position` being the end of the file, where the next Append lands.
 */
#include "render/avi/RiffAviWriter.h"

#include "render/avi/AviCompressors.h"
#include "render/avi/RiffBytes.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kFrameChunk = FourCc("00db");
constexpr std::uint32_t kAvifHasIndex = 0x10;
constexpr std::uint32_t kAvifIsInterleaved = 0x100;
constexpr std::uint32_t kKeyFrame = 0x10;
constexpr std::uint8_t kIndexOfIndexes = 0;
constexpr std::uint8_t kIndexOfChunks = 1;
// Room for this many RIFF parts: 256 GiB of frames at the default limit.
constexpr std::uint32_t kSuperIndexEntries = 256;
constexpr std::uint32_t kMainHeaderSize = 56;
constexpr std::uint32_t kStreamHeaderSize = 56;
constexpr std::uint32_t kFormatSize = 40;
constexpr std::uint32_t kOdmlHeaderSize = 248;
constexpr std::uint32_t kIndexHeaderSize = 24;
constexpr std::uint32_t kChunkIndexEntry = 8;
constexpr std::uint32_t kSuperIndexEntry = 16;
constexpr std::uint32_t kOldIndexEntry = 16;
// A chunk's id and size.
constexpr std::int64_t kChunkHeader = 8;
// A RIFF size is a 32-bit field.
constexpr std::uint64_t kLargestRiff = 0xFFFF0000ull;

// RIFF chunks start at even offsets, so 5 bytes take up 6, while the chunk's size field still says
// 5.
std::int64_t Padded(std::uint32_t size) {
    return static_cast<std::int64_t>(size) + (size & 1);
}

} // namespace

RiffAviWriter::RiffAviWriter(std::FILE* out, int width, int height, int framesPerSecond,
                             std::uint64_t riffLimit)
    : out(out), width(width), height(height), framesPerSecond(std::max(framesPerSecond, 1)),
      frameBytes(static_cast<std::uint32_t>(((width * 3 + 3) & ~3) * height)),
      riffLimit(std::min(riffLimit, kLargestRiff)) {}

// Overwrites bytes already in the file and returns to `position`, even after a failed write, so
// that the next Append goes to the end. `position` itself does not change.
bool RiffAviWriter::WriteAt(std::int64_t at, const void* bytes, std::size_t count) {
    if (fseeko(out, at, SEEK_SET) != 0)
        return false;
    const bool written = std::fwrite(bytes, 1, count, out) == count;
    return fseeko(out, position, SEEK_SET) == 0 && written;
}

// `position` moves only when all bytes were written.
bool RiffAviWriter::Append(const void* bytes, std::size_t count) {
    if (count > 0 && std::fwrite(bytes, 1, count, out) != count)
        return false;
    position += static_cast<std::int64_t>(count);
    return true;
}

bool RiffAviWriter::Patch32(std::int64_t at, std::uint32_t value) {
    std::uint8_t bytes[4];
    riff::Store32(bytes, value);
    return WriteAt(at, bytes, sizeof bytes);
}

AviResult RiffAviWriter::Begin() {
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return kAviBadFormat;
    // The header is the first thing in the file, so offsets in this buffer are also file offsets
    // and can be kept for Patch32 and WriteAt.
    riff::Bytes h;
    h.FourCc("RIFF").U32(0).FourCc("AVI ");
    const std::size_t hdrl = h.Size();
    h.FourCc("LIST").U32(0).FourCc("hdrl");

    h.FourCc("avih").U32(kMainHeaderSize);
    // Microseconds for each frame: 25 frames a second give 40000, and 30 give 33333.
    h.U32(static_cast<std::uint32_t>(1000000 / framesPerSecond));
    h.U32(frameBytes * static_cast<std::uint32_t>(framesPerSecond));
    h.U32(0);
    h.U32(kAvifHasIndex | kAvifIsInterleaved);
    mainFrameCount = static_cast<std::int64_t>(h.Size());
    h.U32(0).U32(0).U32(1);
    mainBufferSize = static_cast<std::int64_t>(h.Size());
    h.U32(0).U32(static_cast<std::uint32_t>(width)).U32(static_cast<std::uint32_t>(height));
    h.Zeros(16);

    const std::size_t strl = h.Size();
    h.FourCc("LIST").U32(0).FourCc("strl");
    h.FourCc("strh").U32(kStreamHeaderSize);
    h.FourCc("vids").U32(0).U32(0).U16(0).U16(0).U32(0);
    // Scale 1 and rate framesPerSecond: the rate divided by the scale is the frame rate.
    h.U32(1).U32(static_cast<std::uint32_t>(framesPerSecond)).U32(0);
    streamLength = static_cast<std::int64_t>(h.Size());
    h.U32(0).U32(0).U32(0xFFFFFFFF).U32(0);
    h.U16(0).U16(0).U16(static_cast<std::uint16_t>(width)).U16(static_cast<std::uint16_t>(height));

    h.FourCc("strf").U32(kFormatSize);
    // The height is stored as positive, which in this format means rows from the bottom, as
    // WriteFrame gets them.
    h.U32(kFormatSize)
        .U32(static_cast<std::uint32_t>(width))
        .U32(static_cast<std::uint32_t>(height));
    h.U16(1).U16(24).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);

    h.FourCc("indx").U32(kIndexHeaderSize + kSuperIndexEntry * kSuperIndexEntries);
    superIndexStart = static_cast<std::int64_t>(h.Size());
    h.U16(4).U8(0).U8(kIndexOfIndexes).U32(0).U32(kFrameChunk);
    // Together with the 12 bytes above, the first 12 zeros complete the 24-byte index header. The
    // rest reserves all 256 entries now, because the header cannot grow once frames follow it.
    h.Zeros(12 + kSuperIndexEntry * kSuperIndexEntries);
    // A list's size leaves out its own id and size field, hence the 8. The 'strl' list ends here
    // and 'odml' follows as its neighbour, both inside 'hdrl', whose size is therefore set last.
    h.Store32At(strl + 4, static_cast<std::uint32_t>(h.Size() - strl - 8));

    const std::size_t odml = h.Size();
    h.FourCc("LIST").U32(0).FourCc("odml");
    h.FourCc("dmlh").U32(kOdmlHeaderSize);
    odmlFrameCount = static_cast<std::int64_t>(h.Size());
    h.Zeros(kOdmlHeaderSize);
    h.Store32At(odml + 4, static_cast<std::uint32_t>(h.Size() - odml - 8));
    h.Store32At(hdrl + 4, static_cast<std::uint32_t>(h.Size() - hdrl - 8));

    if (!Append(h.Data(), h.Size()))
        return kAviFileWrite;
    moviStart = position;
    partStart = 0;
    partOpen = true;
    riff::Bytes movi;
    movi.FourCc("LIST").U32(0).FourCc("movi");
    return Append(movi.Data(), movi.Size()) ? kAviOk : kAviFileWrite;
}

// The size the open part would have if it took one more frame and were closed at once: the frame's
// chunk, the standard index and, for the first part, the old index. For a 10th frame the indexes
// alone take 8 + 24 + 8 * 10 = 112 bytes, plus 8 + 16 * 10 = 168 in the first part.
std::int64_t RiffAviWriter::ProjectedPartSize(std::uint32_t frameSize) const {
    const auto count = static_cast<std::int64_t>(frames.size()) + 1;
    std::int64_t end = position + kChunkHeader + Padded(frameSize) + kChunkHeader +
                       kIndexHeaderSize + kChunkIndexEntry * count;
    if (superIndex.empty())
        end += kChunkHeader + kOldIndexEntry * count;
    return end - partStart;
}

AviResult RiffAviWriter::WriteFrame(const std::uint8_t* bits, std::uint32_t size) {
    if (failed || finished || !partOpen)
        return kAviBadParameter;
    if (size != frameBytes)
        return kAviBadSize;
    // An empty part takes its frame whatever the limit, or a small limit would open parts without
    // end.
    if (!frames.empty() && static_cast<std::uint64_t>(ProjectedPartSize(size)) > riffLimit) {
        // The open part needs an entry too when it closes. With 255 closed parts it takes the last
        // one, so no further part may start; it stays open and Finish can still complete the file.
        if (superIndex.size() + 1 >= kSuperIndexEntries)
            return kAviBadSize;
        if (const AviResult closed = ClosePart(); closed != kAviOk)
            return closed;
        if (const AviResult started = StartPart(); started != kAviOk)
            return started;
    }
    riff::Bytes header;
    header.U32(kFrameChunk).U32(size);
    const std::int64_t data = position + kChunkHeader;
    const std::uint8_t pad = 0;
    if (!Append(header.Data(), header.Size()) || !Append(bits, size) ||
        ((size & 1) != 0 && !Append(&pad, 1))) {
        // The file may now end in half a chunk, so no more frames are taken and Finish reports the
        // failure.
        failed = true;
        return kAviFileWrite;
    }
    frames.push_back({data, size});
    ++total;
    return kAviOk;
}

// Both starts are taken before Append moves `position`. The sizes stay 0 until ClosePart patches
// them.
AviResult RiffAviWriter::StartPart() {
    partStart = position;
    riff::Bytes h;
    h.FourCc("RIFF").U32(0).FourCc("AVIX");
    moviStart = position + static_cast<std::int64_t>(h.Size());
    h.FourCc("LIST").U32(0).FourCc("movi");
    if (!Append(h.Data(), h.Size())) {
        failed = true;
        return kAviFileWrite;
    }
    partOpen = true;
    return kAviOk;
}

// The part's standard index at the end of its 'movi' list; for the first part also the old
// index after it.
AviResult RiffAviWriter::ClosePart() {
    const auto count = static_cast<std::uint32_t>(frames.size());
    riff::Bytes index;
    const std::int64_t indexStart = position;
    index.FourCc("ix00").U32(kIndexHeaderSize + kChunkIndexEntry * count);
    index.U16(2).U8(0).U8(kIndexOfChunks).U32(count).U32(kFrameChunk);
    // Entries count from the part's start, given here as a 64-bit base, so they fit in 32 bits
    // however long the file is. They point at the frame's bytes, past the chunk header.
    index.U64(static_cast<std::uint64_t>(partStart)).U32(0);
    for (const Frame& frame : frames)
        index.U32(static_cast<std::uint32_t>(frame.data - partStart)).U32(frame.size);
    bool written = Append(index.Data(), index.Size());
    // The size kept here includes the chunk header: 3 frames give 8 + 24 + 24 = 56.
    superIndex.push_back({indexStart, static_cast<std::uint32_t>(index.Size()), count});
    // Patched after the standard index and before the old one, so the list takes in the first and
    // leaves out the second.
    written = written && Patch32(moviStart + 4,
                                 static_cast<std::uint32_t>(position - moviStart - kChunkHeader));
    if (superIndex.size() == 1) {
        firstPartFrames = static_cast<int>(count);
        // Offsets of the old index count from the 'movi' list type.
        riff::Bytes old;
        old.FourCc("idx1").U32(kOldIndexEntry * count);
        for (const Frame& frame : frames)
            old.U32(kFrameChunk)
                .U32(kKeyFrame)
                .U32(static_cast<std::uint32_t>(frame.data - kChunkHeader - (moviStart + 8)))
                .U32(frame.size);
        written = written && Append(old.Data(), old.Size());
    }
    // Comes last, as the part's size covers the old index as well.
    written = written && Patch32(partStart + 4,
                                 static_cast<std::uint32_t>(position - partStart - kChunkHeader));
    frames.clear();
    partOpen = false;
    if (!written) {
        failed = true;
        return kAviFileWrite;
    }
    return kAviOk;
}

AviResult RiffAviWriter::Finish() {
    if (finished)
        return kAviBadParameter;
    // Set before any work, so that a second Finish or a later WriteFrame is refused even if this
    // one fails.
    finished = true;
    if (failed)
        return kAviFileWrite;
    if (partOpen)
        if (const AviResult closed = ClosePart(); closed != kAviOk)
            return closed;
    riff::Bytes entries;
    for (const IndexOfPart& part : superIndex)
        entries.U64(static_cast<std::uint64_t>(part.offset)).U32(part.size).U32(part.frames);
    const auto all = static_cast<std::uint32_t>(total);
    // The main header counts only the first part's frames, the stream header and 'dmlh' all of
    // them: with 1000 frames in the first part and 1500 after it, they say 1000 and 2500.
    bool written = Patch32(mainFrameCount, static_cast<std::uint32_t>(firstPartFrames)) &&
                   Patch32(mainBufferSize, frameBytes + kChunkHeader) &&
                   Patch32(streamLength, all) && Patch32(odmlFrameCount, all) &&
                   Patch32(superIndexStart + 4, static_cast<std::uint32_t>(superIndex.size())) &&
                   WriteAt(superIndexStart + kIndexHeaderSize, entries.Data(), entries.Size());
    return written ? kAviOk : kAviFileWrite;
}
