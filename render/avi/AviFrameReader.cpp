/*
 * Opens a movie, decides once how its frames are reached, and then serves them by index. The
 * layout read from the file supplies sizes, rate and frame positions; a stream with a compression
 * gets a decoder, while an uncompressed one is read directly from the chunk positions. All of it
 * hangs on one state object that exists only after a successful Open, so the getters answer with
 * neutral values and the frame calls fail while there is none.
 */
#include "render/avi/AviFrameReader.h"

#include "base/Files.h"
#include "render/avi/AviDecoder.h"
#include "render/avi/AviLayout.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <vector>

namespace {

// Rounds the row up to a multiple of 4: a width of 5 gives 15 bytes, and (15 + 3) with its two low
// bits cleared is 16.
std::size_t OutputStride(int width) {
    return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
}

bool ReadAt(int handle, std::int64_t at, void* buffer, std::uint32_t count) {
    return FileSeek(handle, at, SEEK_SET) == at &&
           FileRead(handle, buffer, count) == static_cast<std::int32_t>(count);
}

} // namespace

// Owns what belongs to one open file. It lives on the heap and is handed over by pointer, so the
// address of its handle, which the decoder keeps, does not change.
struct AviFrameReader::State {
    ~State() {
        // The decoder reads through the handle and has to be gone before the file is closed.
        decoder.reset();
        if (handle >= 0)
            FileClose(handle);
    }

    // An uncompressed frame holds exactly the stream's rows.
    AviResult CheckStored(const AviFrameEntry& entry) const {
        // Too short and too long are told apart: an entry of size 0 gives kAviFileRead, one a byte
        // too long kAviBadSize.
        const std::uint32_t expected =
            layout.StoredStride() * static_cast<std::uint32_t>(layout.Height());
        if (entry.size != expected)
            return entry.size < expected ? kAviFileRead : kAviBadSize;
        return kAviOk;
    }
    AviResult ReadStored(const AviFrameEntry& entry, std::uint8_t* buffer);

    int handle = -1;
    AviLayout layout;
    std::unique_ptr<AviDecoder> decoder;
    // Kept between calls so that successive frames can reuse its memory.
    std::vector<std::uint8_t> stored;
};

// An uncompressed frame: checked against its chunk header, read, and brought to rows from
// the bottom of 3 bytes a pixel.
AviResult AviFrameReader::State::ReadStored(const AviFrameEntry& entry, std::uint8_t* buffer) {
    const int width = layout.width;
    const int height = layout.Height();
    const std::uint32_t storedStride = layout.StoredStride();
    const std::uint32_t expected = storedStride * static_cast<std::uint32_t>(height);
    if (const AviResult checked = CheckStored(entry); checked != kAviOk)
        return checked;
    std::uint8_t header[8];
    // An entry points at the frame's bytes; the 8 bytes before them are the chunk's id and its
    // size, low byte first. The size there must agree with the index.
    if (!ReadAt(handle, entry.data - 8, header, sizeof header))
        return kAviFileRead;
    const std::uint32_t chunkSize =
        static_cast<std::uint32_t>(header[4]) | static_cast<std::uint32_t>(header[5]) << 8 |
        static_cast<std::uint32_t>(header[6]) << 16 | static_cast<std::uint32_t>(header[7]) << 24;
    if (chunkSize != entry.size)
        return kAviBadFormat;
    const std::size_t stride = OutputStride(width);
    // Rows already from the bottom at 3 bytes a pixel go straight into the caller's buffer. This
    // holds only while StoredStride() equals OutputStride() for 24 bits.
    if (layout.bitCount == 24 && !layout.TopDown())
        return ReadAt(handle, entry.data, buffer, expected) ? kAviOk : kAviFileRead;
    stored.resize(expected);
    if (!ReadAt(handle, entry.data, stored.data(), expected))
        return kAviFileRead;
    const std::size_t colours = layout.palette.size() / 4;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* from = stored.data() + static_cast<std::size_t>(row) * storedStride;
        // In a top-down stream of height 4, stored row 0 goes to output row 3 and row 3 to output
        // row 0.
        const int fromBottom = layout.TopDown() ? height - 1 - row : row;
        std::uint8_t* to = buffer + static_cast<std::size_t>(fromBottom) * stride;
        if (layout.bitCount == 24) {
            std::memcpy(to, from, static_cast<std::size_t>(width) * 3);
            continue;
        }
        for (int x = 0; x < width; ++x, to += 3) {
            const std::size_t colour = from[x];
            // A palette entry has 4 bytes, of which the first three are copied. A pixel beyond the
            // palette's end becomes black instead of reading past it.
            if (colour < colours)
                std::memcpy(to, layout.palette.data() + 4 * colour, 3);
            else
                std::memset(to, 0, 3);
        }
    }
    return kAviOk;
}

AviFrameReader::AviFrameReader() = default;
AviFrameReader::~AviFrameReader() = default;

AviResult AviFrameReader::Open(const String& name) {
    Close();
    // The new state is built aside and stored only at the end, so each failure on the way closes
    // the file again and leaves the reader closed.
    auto opened = std::make_unique<State>();
    if (name.Length() == 0)
        return kAviFileOpen;
    opened->handle = FileOpen(name.CStr(), O_RDONLY);
    if (opened->handle < 0)
        return kAviFileOpen;
    if (const AviResult read = ReadAviLayout(opened->handle, &opened->layout); read != kAviOk)
        return read;
    const AviLayout& layout = opened->layout;
    if (layout.Uncompressed()) {
        if (layout.bitCount != 24 && layout.bitCount != 8)
            return kAviUnsupported;
    } else {
        opened->decoder = std::make_unique<AviDecoder>();
        if (const AviResult decoding = opened->decoder->Open(&opened->handle); decoding != kAviOk)
            return decoding;
    }
    state = std::move(opened);
    return kAviOk;
}

void AviFrameReader::Close() {
    state.reset();
}

int AviFrameReader::Width() const {
    return state != nullptr ? state->layout.width : 0;
}

int AviFrameReader::Height() const {
    return state != nullptr ? state->layout.Height() : 0;
}

int AviFrameReader::FrameCount() const {
    return state != nullptr ? static_cast<int>(state->layout.frames.size()) : 0;
}

double AviFrameReader::FramesPerSecond() const {
    if (state == nullptr || state->layout.rate == 0 || state->layout.scale == 0 ||
        static_cast<std::int32_t>(state->layout.rate) <= 0 ||
        static_cast<std::int32_t>(state->layout.scale) <= 0)
        return 1.0;
    // A rate of 30000 with a scale of 1001 gives about 29.97.
    return static_cast<double>(state->layout.rate) / state->layout.scale;
}

std::size_t AviFrameReader::FrameBytes() const {
    return state != nullptr ? OutputStride(Width()) * static_cast<std::size_t>(Height()) : 0;
}

// For uncompressed streams only the size in the index is compared, so ReadFrame can still fail on
// the chunk header. A compressed frame stays in the decoder, and reading the same index next does
// not decode it again.
AviResult AviFrameReader::CheckFrame(int index) {
    if (state == nullptr)
        return kAviBadParameter;
    // The clamp needs at least one frame; ReadAviLayout refuses a movie without any.
    const int frame = std::clamp(index, 0, FrameCount() - 1);
    if (state->decoder != nullptr)
        return state->decoder->Decode(frame, Width(), Height());
    return state->CheckStored(state->layout.frames[static_cast<std::size_t>(frame)]);
}

AviResult AviFrameReader::ReadFrame(int index, std::uint8_t* buffer, std::size_t size) {
    if (state == nullptr || buffer == nullptr)
        return kAviBadParameter;
    // Neither way of reading below is told the buffer's size, so it has to be checked here.
    if (size < FrameBytes())
        return kAviBadSize;
    const int last = FrameCount() - 1;
    const int frame = std::clamp(index, 0, last);
    if (state->decoder != nullptr)
        return state->decoder->ReadFrame(frame, buffer, static_cast<int>(OutputStride(Width())),
                                         Width(), Height());
    return state->ReadStored(state->layout.frames[static_cast<std::size_t>(frame)], buffer);
}
