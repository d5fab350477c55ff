#include "render/AviOutput.h"

#include "base/Dib.h"
#include "base/ErrorLog.h"
#include "base/UserInteraction.h"
#include "render/avi/AviCompressors.h"
#include "render/avi/AviStreamWriter.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::uint16_t kProductCaption = 301;

struct AviOutputState {
    AviStreamWriter writer;
    bool open = false;
    // The stream's next frame, counted from 1.
    int nextFrame = 1;
    std::uint64_t riffLimit = kDefaultRiffLimit;
};

AviOutputState& Output() {
    static AviOutputState state;
    return state;
}

void TraceError(const char* format, long value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    DebugTrace(String(text));
}

} // namespace

bool WriteAviFrame(int frame, int startFrame, int endFrame, int step, int framesPerSecond,
                   const String& name, const std::uint8_t* dib) {
    if (step <= 0)
        step = 1;
    AviOutputState& output = Output();
    if (frame == startFrame) {
        output.nextFrame = 1;
        if (const AviResult opened = OpenAVI(name, dib, framesPerSecond); opened != kAviOk) {
            TraceError("OpenAVI error is %ld\n", opened);
            return false;
        }
    }
    if (const AviResult written = WriteOneFrame(dib, output.nextFrame); written != kAviOk) {
        TraceError("WriteOneFrame error is %ld\n", written);
        CloseAviOutput();
        return false;
    }
    ++output.nextFrame;
    // A file that cannot be completed is no movie: the render must not count it done.
    if (frame + step > endFrame)
        return CloseAviOutput() == kAviOk;
    return true;
}

AviResult OpenAVI(const String& name, const std::uint8_t* dib, int framesPerSecond) {
    if (IsAviOpen())
        CloseAviOutput();
    if (dib == nullptr || DibWidth(dib) <= 0)
        return kAviBadParameter;
    const AviResult opened =
        OpenAviFile(name, DibWidth(dib), DibHeight(dib), framesPerSecond, AviOptions);
    Output().open = opened == kAviOk;
    return opened;
}

AviResult WriteOneFrame(const std::uint8_t* dib, int n) {
    if (dib == nullptr || DibWidth(dib) <= 0)
        return kAviBadParameter;
    DibHeader header;
    std::memcpy(&header, dib, sizeof header);
    return WriteAviStreamFrame(dib + kDibHeaderSize, n, header.sizeImage);
}

AviResult CloseAviOutput() {
    const AviResult closed = CloseAviFile();
    Output().open = false;
    return closed;
}

bool IsAviOpen() {
    return Output().open;
}

bool CheckAviCompressor(const AviOptionsRecord& options) {
    const auto handler = static_cast<std::uint32_t>(options.handler);
    if (CanWriteAviHandler(handler))
        return true;
    const std::string text = "No compressor for " + FourCcText(handler) +
                             " is installed.\n\nChoose another one in the AVI Settings.";
    GetUserInteraction().MessageText(kProductCaption, String(text.c_str()), kBoxExclamation);
    return false;
}

AviResult OpenAviFile(const String& name, int width, int height, int framesPerSecond,
                      const AviOptionsRecord& options) {
    if (!CheckAviCompressor(options))
        return kAviNoCompressor;
    AviCompression compression;
    compression.handler = static_cast<std::uint32_t>(options.handler);
    compression.keyFrameEvery = options.key;
    compression.quality = options.quality;
    compression.bytesPerSecond = options.bytes;
    AviOutputState& output = Output();
    const AviResult opened =
        output.writer.Open(name, width, height, framesPerSecond, compression, output.riffLimit);
    if (opened != kAviOk)
        CloseAviFile();
    return opened;
}

AviResult WriteAviStreamFrame(const std::uint8_t* bits, int n, std::uint32_t size) {
    const AviResult written = Output().writer.WriteFrame(bits, size, n - 1);
    if (written != kAviOk) {
        char text[64];
        std::snprintf(text, sizeof text, "DLL- F#%d S#%ld\n", n, static_cast<long>(size));
        DebugTrace(String(text));
        CloseAviFile();
    }
    return written;
}

AviResult CloseAviFile() {
    return Output().writer.Close();
}

void SetAviRiffLimit(std::uint64_t bytes) {
    Output().riffLimit = bytes;
}
