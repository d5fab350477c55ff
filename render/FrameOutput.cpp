/*
 * Moves a frame's pixels between a 24-bit bitmap in the pool, the ray tracer's 32-bit work file,
 * and the TGA or AVI output. Bitmap rows are reached through DibRowFromTop, so row 0 is the top
 * one in each loop, in step with the rows of the files. Files are read and written through a
 * PoolRow of four-byte pixels, while the bitmap packs three. LoadTempTga opens the work file by
 * its path; RepaintFromWorkFile borrows the handle already open and has to leave its position as
 * found.
 */
#include "render/FrameOutput.h"

#include "base/Dib.h"
#include "base/Files.h"
#include "base/Memory.h"
#include "render/AviOutput.h"
#include "render/RayTraceFrame.h"
#include "render/RenderErrors.h"
#include "render/RenderSettings.h"
#include "render/RenderView.h"
#include "render/TgaFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace {

constexpr int kWorkFileBits = 32;
constexpr std::uint8_t kUncompressedTrueColour = 2;
constexpr float kStampMargin = 0.06f;

// A row of the main pool, freed with the object.
class PoolRow {
public:
    explicit PoolRow(std::size_t bytes) : bytes(static_cast<std::uint8_t*>(PoolAlloc(bytes))) {}
    ~PoolRow() { PoolFree(bytes); }
    PoolRow(const PoolRow&) = delete;
    PoolRow& operator=(const PoolRow&) = delete;
    std::uint8_t* bytes;
};

// An open file closed with the object.
class OpenFile {
public:
    explicit OpenFile(int handle) : handle(handle) {}
    ~OpenFile() {
        if (handle >= 0)
            FileClose(handle);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int handle;
};

// A short read counts as a failure, so callers never use a partly filled buffer.
bool ReadExactly(int handle, void* bytes, std::size_t count) {
    return FileRead(handle, bytes, static_cast<std::uint32_t>(count)) ==
           static_cast<std::int32_t>(count);
}

// Low byte first, as TGA stores its sizes: the bytes 0x80, 0x02 give 128 + 512 = 640.
int Get16(const std::uint8_t* p) {
    return p[0] | p[1] << 8;
}

// The work file's header: its width and height when it is the uncompressed 32-bit picture
// the frame driver writes.
bool ReadWorkHeader(int handle, int& width, int& height) {
    // Reading from offset 0 leaves the position just past the header. With no image ID and no
    // colour map, both checked below, that is the first pixel, so callers read rows without
    // another seek.
    std::uint8_t header[kTgaHeaderSize];
    if (FileSeek(handle, 0, SEEK_SET) != 0 || !ReadExactly(handle, header, sizeof header))
        return false;
    width = Get16(header + 12);
    height = Get16(header + 14);
    return header[0] == 0 && header[1] == 0 && header[2] == kUncompressedTrueColour &&
           header[16] == kWorkFileBits;
}

bool IsPureBlackOrWhite(const std::uint8_t* bgr) {
    return (bgr[0] == 0 && bgr[1] == 0 && bgr[2] == 0) ||
           (bgr[0] == 255 && bgr[1] == 255 && bgr[2] == 255);
}

// Swaps the file's blue-first order for a value with red in the low byte: blue 10, green 20, red
// 30 become 0x0A141E.
std::uint32_t Colour(const std::uint8_t* bgra) {
    return static_cast<std::uint32_t>(bgra[2]) | static_cast<std::uint32_t>(bgra[1]) << 8 |
           static_cast<std::uint32_t>(bgra[0]) << 16;
}

void PlotStoredRow(RenderTarget& target, const std::uint8_t* pixels, int count, int y) {
    for (int x = 0; x < count; ++x) {
        const std::uint8_t* p = pixels + x * 4;
        if (p[3] != 0)
            target.SetPixel(x, y, Colour(p));
    }
}

} // namespace

FrameDib::~FrameDib() {
    Free();
}

bool FrameDib::Allocate(int width, int height) {
    Free();
    const std::size_t bytes = DibBytes(width, height);
    if (bytes == 0)
        return false;
    block = static_cast<std::uint8_t*>(PoolAlloc(bytes));
    if (block == nullptr)
        return false;
    // Clears the whole block, header included, so the header has to be written afterwards.
    std::memset(block, 0, bytes);
    WriteDibHeader(block, width, height);
    return true;
}

void FrameDib::Free() {
    PoolFree(block);
    block = nullptr;
}

bool WriteFrameTga(const String& name, int frame, const std::uint8_t* dib, float pixelAspect) {
    const int width = DibWidth(dib);
    const int height = DibHeight(dib);
    if (width == 0 || height == 0)
        return false;
    String numbered = name;
    NumberedFileName(&numbered, frame);
    FileDelete(numbered.CStr());
    // Allocated before the file is created, so a failure here has no handle to close; the earlier
    // file of that name is already deleted by then.
    PoolRow row(static_cast<std::size_t>(width) * 4);
    if (row.bytes == nullptr)
        return false;
    const int handle = CreateTgaFile(numbered, width, height, 24, true);
    if (handle == -1)
        return false;
    bool written = true;
    // Every row of the bitmap and only those: the window may have been resized meanwhile.
    for (int y = 0; y < height && written; ++y) {
        const std::uint8_t* source = DibRowFromTop(dib, y);
        for (int x = 0; x < width; ++x) {
            // The line writer is fed four bytes a pixel even at 24 bits, so pixel 5 moves from
            // byte 15 to byte 20.
            std::memcpy(row.bytes + x * 4, source + x * 3, 3);
            row.bytes[x * 4 + 3] = 0;
        }
        written = WriteTgaRleLine(handle, width, 24, row.bytes);
    }
    const float noKeyColour[3] = {0.0f, 0.0f, 0.0f};
    // The finishing call stands first so that it also runs after a failed row; the other way
    // round, && would skip it.
    return FinishTgaFile(handle, noKeyColour, pixelAspect, 24, 0) && written;
}

bool OutputFrame(const String& name, int frame, const std::uint8_t* dib, float pixelAspect,
                 const OutputRun& run) {
    if (OutputFormat == kOutputTga)
        return WriteFrameTga(name, frame, dib, pixelAspect);
    return WriteAviFrame(frame, run.startFrame, run.endFrame, run.step, RenderFrameRate, name, dib);
}

std::int16_t LoadTempTga(std::uint8_t* dib, int width, int height) {
    // The bitmap may be wider than the frame, since its rows are padded to groups of 4 pixels: a
    // frame 638 wide fits one of 640. The height has to match exactly.
    if (width <= 0 || height <= 0 || DibWidth(dib) < width || DibHeight(dib) != height)
        return kRenderCannotOpen;
    const OpenFile file(FileOpen(WorkFilePath().CStr(), O_RDONLY));
    if (file.handle < 0)
        return kRenderCannotOpen;
    int fileWidth = 0;
    int fileHeight = 0;
    if (!ReadWorkHeader(file.handle, fileWidth, fileHeight) || fileWidth != width ||
        fileHeight != height)
        return kRenderCannotOpen;
    PoolRow row(static_cast<std::size_t>(width) * 4);
    if (row.bytes == nullptr)
        return kRenderOutOfMemory;
    for (int y = 0; y < height; ++y) {
        // Rows are copied as they arrive, so a file that ends early leaves the rows above already
        // replaced in the bitmap.
        if (!ReadExactly(file.handle, row.bytes, static_cast<std::size_t>(width) * 4))
            return kRenderCannotOpen;
        std::uint8_t* target = DibRowFromTop(dib, y);
        for (int x = 0; x < width; ++x)
            std::memcpy(target + x * 3, row.bytes + x * 4, 3);
    }
    return 0;
}

String FrameStampText(int frame, const String& name, bool numbered) {
    String file = name;
    if (numbered)
        NumberedFileName(&file, frame);
    char text[300];
    // Frame 7 gives "0007" and frame 12345 keeps all five digits; a text too long for the buffer
    // is cut at 299 characters.
    std::snprintf(text, sizeof text, "%4.4d %s", frame, file.FileNamePart().CStr());
    return String(text);
}

void ApplyFrameStamp(std::uint8_t* dib, const std::uint8_t* stamp) {
    const int width = DibWidth(dib);
    const int height = DibHeight(dib);
    const int stampWidth = DibWidth(stamp);
    const int stampRows = std::min(DibHeight(stamp), kStampCopiedRows);
    // The fraction is dropped: a height of 480 gives 28.8, so m is 28 and the stamp starts at
    // column 56, row 28.
    const int m = static_cast<int>(static_cast<float>(height) * kStampMargin);
    for (int y = 0; y < stampRows; ++y) {
        std::uint8_t* target = DibRowFromTop(dib, y + m);
        if (target == nullptr)
            break;
        const std::uint8_t* source = DibRowFromTop(stamp, y);
        for (int x = 0; x < stampWidth && x + 2 * m < width; ++x) {
            const std::uint8_t* pixel = source + x * 3;
            // Pixels of any other colour are skipped, so the frame shows through there.
            if (IsPureBlackOrWhite(pixel))
                std::memcpy(target + (x + 2 * m) * 3, pixel, 3);
        }
    }
}

void RepaintFromWorkFile(RenderTarget& target) {
    const int handle = RenderWorkFile();
    if (handle < 0)
        return;
    // The handle is shared with the trace in progress, and reading the header and rows moves its
    // position; without the restore at the end, the next access would land in the wrong place.
    const std::int64_t position = FileSeek(handle, 0, SEEK_CUR);
    int width = 0;
    int height = 0;
    const StoredFrameProgress progress = GetStoredFrameProgress();
    if (position >= 0 && ReadWorkHeader(handle, width, height) && width > 0) {
        const int rows = std::min(progress.rows, height);
        PoolRow row(static_cast<std::size_t>(width) * 4);
        // Without a buffer the stored rows are skipped, but the row in progress is still drawn
        // from memory.
        for (int y = 0; y < rows && row.bytes != nullptr; ++y) {
            if (!ReadExactly(handle, row.bytes, static_cast<std::size_t>(width) * 4))
                break;
            PlotStoredRow(target, row.bytes, width, y);
        }
        // With 120 finished rows and 50 pixels done, rows 0 to 119 come from the file and these 50
        // go to row 120.
        if (progress.rowPixels != nullptr && rows < height)
            PlotStoredRow(target, progress.rowPixels, std::min(progress.done, width), rows);
    }
    if (position >= 0)
        FileSeek(handle, position, SEEK_SET);
}
