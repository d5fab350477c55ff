/*
 * Lets FFmpeg read and write through files the program opened itself. MakeContext joins a buffer
 * with one pair of callbacks: write and seek on a C stream, or read and seek on a file handle. The
 * callbacks translate results into what FFmpeg expects, and IoContextFree undoes what MakeContext
 * allocated.
 */
#include "render/avi/FfmpegSupport.h"

#include "base/Files.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <cstdio>

namespace {

constexpr int kIoBufferSize = 64 * 1024;

// A short write counts as a failure, so the result is the full size or an error.
int WriteToStream(void* opaque, std::uint8_t* data, int size) {
    auto* stream = static_cast<std::FILE*>(opaque);
    if (size <= 0)
        return 0;
    return std::fwrite(data, 1, static_cast<std::size_t>(size), stream) ==
                   static_cast<std::size_t>(size)
               ? size
               : AVERROR(EIO);
}

std::int64_t SeekStream(void* opaque, std::int64_t offset, int whence) {
    auto* stream = static_cast<std::FILE*>(opaque);
    // FFmpeg asks for the size here, not for a move, so the old position is restored before
    // answering.
    if (whence == AVSEEK_SIZE) {
        const off_t here = ftello(stream);
        if (here < 0 || fseeko(stream, 0, SEEK_END) != 0)
            return -1;
        const off_t size = ftello(stream);
        return fseeko(stream, here, SEEK_SET) == 0 ? size : -1;
    }
    // AVSEEK_FORCE is a flag of FFmpeg's own that fseeko does not know, so it is masked out.
    if (fseeko(stream, offset, whence & ~AVSEEK_FORCE) != 0)
        return -1;
    return ftello(stream);
}

int ReadFromHandle(void* opaque, std::uint8_t* data, int size) {
    const int handle = *static_cast<int*>(opaque);
    const std::int32_t read = FileRead(handle, data, static_cast<std::uint32_t>(size));
    if (read < 0)
        return AVERROR(EIO);
    // The end of the file must be reported as AVERROR_EOF, not as 0 bytes.
    return read == 0 ? AVERROR_EOF : read;
}

std::int64_t SeekHandle(void* opaque, std::int64_t offset, int whence) {
    const int handle = *static_cast<int*>(opaque);
    if (whence == AVSEEK_SIZE) {
        const std::int64_t here = FileSeek(handle, 0, SEEK_CUR);
        const std::int64_t size = FileSeek(handle, 0, SEEK_END);
        return here >= 0 && FileSeek(handle, here, SEEK_SET) == here ? size : -1;
    }
    return FileSeek(handle, offset, whence & ~AVSEEK_FORCE);
}

IoContextPtr MakeContext(void* opaque, bool writing) {
    // The buffer has to come from av_malloc because FFmpeg may free or replace it.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (buffer == nullptr)
        return nullptr;
    AVIOContext* context = avio_alloc_context(
        buffer, kIoBufferSize, writing ? 1 : 0, opaque, writing ? nullptr : ReadFromHandle,
        writing ? WriteToStream : nullptr, writing ? SeekStream : SeekHandle);
    if (context == nullptr) {
        av_free(buffer);
        return nullptr;
    }
    // The muxer writes its indexes only into output it can seek in.
    context->seekable = AVIO_SEEKABLE_NORMAL;
    return IoContextPtr(context);
}

} // namespace

void QuietFfmpeg() {
    // The static makes the call run once; the log level holds for the whole process.
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
}

void IoContextFree::operator()(AVIOContext* context) const {
    if (context == nullptr)
        return;
    // Frees the buffer the context holds now, which need not be the first one; avio_context_free
    // leaves it alone. Nothing is flushed here, so a writer must call avio_flush beforehand.
    av_freep(&context->buffer);
    avio_context_free(&context);
}

IoContextPtr WritingInto(std::FILE* stream) {
    return MakeContext(stream, true);
}

IoContextPtr ReadingFrom(int* handle) {
    return MakeContext(handle, false);
}
