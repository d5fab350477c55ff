#include "render/avi/AviDecoder.h"

#include "base/Files.h"

#include <cstdio>
#include <cstring>

namespace {

// Decoding on to a frame a little later costs less than seeking back to its key frame.
constexpr std::int64_t kDecodeAhead = 64;

std::int64_t FrameTime(const AVFrame& frame, std::int64_t previous) {
    if (frame.best_effort_timestamp != AV_NOPTS_VALUE)
        return frame.best_effort_timestamp;
    if (frame.pts != AV_NOPTS_VALUE)
        return frame.pts;
    return previous + 1;
}

} // namespace

AviResult AviDecoder::Open(int* handle) {
    QuietFfmpeg();
    // The context starts reading where the file is now.
    if (FileSeek(*handle, 0, SEEK_SET) != 0)
        return kAviFileRead;
    io = ReadingFrom(handle);
    AVFormatContext* context = avformat_alloc_context();
    if (io == nullptr || context == nullptr) {
        avformat_free_context(context);
        return kAviNoMemory;
    }
    context->pb = io.get();
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure the context is freed and set to null.
    if (avformat_open_input(&context, nullptr, av_find_input_format("avi"), nullptr) < 0)
        return kAviBadFormat;
    format.reset(context);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* s = format->streams[i];
        if (stream < 0 && s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            stream = static_cast<int>(i);
        else
            s->discard = AVDISCARD_ALL;
    }
    if (stream < 0)
        return kAviBadFormat;
    const AVStream* video = format->streams[stream];
    const AVCodec* decoder = avcodec_find_decoder(video->codecpar->codec_id);
    if (decoder == nullptr)
        return kAviNoCompressor;
    codec.reset(avcodec_alloc_context3(decoder));
    if (codec == nullptr || avcodec_parameters_to_context(codec.get(), video->codecpar) < 0)
        return kAviNoMemory;
    codec->thread_count = 1;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return kAviUnsupported;
    decoded.reset(av_frame_alloc());
    kept.reset(av_frame_alloc());
    packet.reset(av_packet_alloc());
    if (decoded == nullptr || kept == nullptr || packet == nullptr)
        return kAviNoMemory;
    startTime = video->start_time != AV_NOPTS_VALUE ? video->start_time : 0;
    return kAviOk;
}

AviResult AviDecoder::Seek(std::int64_t time) {
    if (av_seek_frame(format.get(), stream, time, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format.get(), stream, startTime, AVSEEK_FLAG_BACKWARD) < 0)
        return kAviFileRead;
    avcodec_flush_buffers(codec.get());
    av_frame_unref(kept.get());
    keptTime = -1;
    lastTime = -1;
    drained = false;
    return kAviOk;
}

// Keeps the last frame at or before the time; the first one after it when there is none.
AviResult AviDecoder::DecodeUpTo(std::int64_t time) {
    bool flushing = false;
    for (;;) {
        const int received = avcodec_receive_frame(codec.get(), decoded.get());
        if (received == 0) {
            const std::int64_t at = FrameTime(*decoded, lastTime);
            lastTime = at;
            if (at <= time || keptTime < 0) {
                av_frame_unref(kept.get());
                av_frame_move_ref(kept.get(), decoded.get());
                keptTime = at;
            } else {
                av_frame_unref(decoded.get());
            }
            if (at >= time)
                return kAviOk;
            continue;
        }
        if (received == AVERROR_EOF) {
            drained = true;
            return keptTime >= 0 ? kAviOk : kAviFileRead;
        }
        if (received != AVERROR(EAGAIN))
            return kAviBadFormat;
        if (flushing)
            return keptTime >= 0 ? kAviOk : kAviFileRead;
        if (av_read_frame(format.get(), packet.get()) < 0) {
            flushing = true;
            avcodec_send_packet(codec.get(), nullptr);
            continue;
        }
        if (packet->stream_index == stream)
            // A packet the decoder refuses is skipped; the frames around it still come.
            avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
    }
}

AviResult AviDecoder::Convert(std::uint8_t* buffer, int stride, int width, int height) {
    scale.reset(sws_getCachedContext(scale.release(), kept->width, kept->height,
                                     static_cast<AVPixelFormat>(kept->format), width, height,
                                     AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (scale == nullptr)
        return kAviUnsupported;
    // The scaler's fast paths convert whole groups of 16 pixels and leave the last pixels of
    // a row undone when the rows have no room for a whole group: it writes into rows of its
    // own, which are then turned over into the buffer's rows from the bottom.
    const int roomy = ((width + 15) / 16 * 16 * 3 + 63) / 64 * 64;
    rows.resize(static_cast<std::size_t>(roomy) * height);
    std::uint8_t* target[1] = {rows.data()};
    const int targetStride[1] = {roomy};
    if (sws_scale(scale.get(), kept->data, kept->linesize, 0, kept->height, target, targetStride) !=
        height)
        return kAviUnsupported;
    const auto row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(buffer + static_cast<std::size_t>(stride) * (height - 1 - y),
                    rows.data() + static_cast<std::size_t>(roomy) * y, row);
    return kAviOk;
}

AviResult AviDecoder::Decode(int index, int width, int height) {
    if (codec == nullptr)
        return kAviBadParameter;
    const std::int64_t time = startTime + index;
    if (time != keptTime) {
        if (drained || lastTime < 0 || time <= lastTime || time - lastTime > kDecodeAhead)
            if (const AviResult sought = Seek(time); sought != kAviOk)
                return sought;
        if (const AviResult found = DecodeUpTo(time); found != kAviOk)
            return found;
    }
    // Frames of another size than the stream's would not fit the caller's buffer.
    return kept->width == width && kept->height == height ? kAviOk : kAviBadFormat;
}

AviResult AviDecoder::ReadFrame(int index, std::uint8_t* buffer, int stride, int width,
                                int height) {
    if (const AviResult decoded = Decode(index, width, height); decoded != kAviOk)
        return decoded;
    return Convert(buffer, stride, width, height);
}
