/*
 * Chooses between the plain RIFF sink and the encoding sink and ties the sink's life to that of
 * the output file. Open sets up both, WriteFrame passes frames on in strict order, and Close
 * finishes the sink before the file is committed. A non-null sink is what marks the stream as
 * open.
 */
#include "render/avi/AviStreamWriter.h"

#include "base/Files.h"
#include "render/avi/FfmpegAviWriter.h"

#include <algorithm>

AviResult AviStreamWriter::Open(const String& name, int width, int height, int framesPerSecond,
                                const AviCompression& compression, std::uint64_t riffLimit) {
    Close();
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || name.Length() == 0)
        return kAviBadParameter;
    const int fps = std::max(framesPerSecond, 1);
    const AviCompressor* compressor = nullptr;
    if (compression.handler != 0) {
        compressor = FindAviCompressor(compression.handler);
        if (compressor == nullptr || !IsAviCompressorInstalled(*compressor))
            return kAviNoCompressor;
    }
    file = OpenProjectWriter(name.CStr());
    if (!file.IsOpen())
        return kAviFileOpen;
    AviResult opened = kAviOk;
    if (compressor == nullptr) {
        auto riff = std::make_unique<RiffAviWriter>(file.Stream(), width, height, fps, riffLimit);
        opened = riff->Begin();
        sink = std::move(riff);
    } else {
        auto compressed = std::make_unique<FfmpegAviWriter>();
        opened = compressed->Open(file.Stream(), width, height, fps, *compressor, compression);
        sink = std::move(compressed);
    }
    if (opened != kAviOk) {
        // The sink was given the file's stream, so it goes before the file is abandoned.
        sink.reset();
        file.Abandon();
    }
    return opened;
}

AviResult AviStreamWriter::WriteFrame(const std::uint8_t* bits, std::uint32_t size, int position) {
    if (sink == nullptr || bits == nullptr)
        return kAviBadParameter;
    // After 3 frames only position 3 passes, so a skipped or repeated frame never reaches the
    // sink.
    if (position != sink->FramesWritten())
        return kAviBadParameter;
    return sink->WriteFrame(bits, size);
}

AviResult AviStreamWriter::Close() {
    if (sink == nullptr)
        return kAviOk;
    // Finish still writes to the stream, so it must run before Commit.
    const AviResult finished = sink->Finish();
    sink.reset();
    if (finished != kAviOk) {
        file.Abandon();
        return finished;
    }
    return file.Commit() ? kAviOk : kAviFileWrite;
}
