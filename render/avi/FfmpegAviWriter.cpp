/*
 * Turns bottom-up BGR frames into compressed packets and muxes them into an AVI file. Open builds
 * the chain of output context, muxer, encoder and scaler and writes the header. WriteFrame
 * converts a frame into the one shared picture and hands it to Encode, which moves the finished
 * packets on to the muxer. Finish drains the encoder through the same Encode, writes the trailer
 * and releases the chain.
 */
#include "render/avi/FfmpegAviWriter.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kBestQuality = 10000;
constexpr int kWorstQuantiser = 31;
constexpr int kBestQuantiser = 2;
constexpr double kWorstRateFactor = 40.0;
constexpr double kBestRateFactor = 10.0;

// Rounds 3 bytes a pixel up to whole groups of 4: a width of 5 gives 15 bytes, stored as 16.
int Stride(int width) {
    return (width * 3 + 3) & ~3;
}

double QualityFraction(int quality) {
    return static_cast<double>(std::clamp(quality, 0, kBestQuality)) / kBestQuality;
}

// Runs against the quality, as a smaller quantiser means a better picture: 0 gives 31, 7500 gives
// 31 - 21.75 = 9.25, rounded to 9, and 10000 gives 2.
int Quantiser(int quality) {
    return static_cast<int>(std::lround(kWorstQuantiser - QualityFraction(quality) *
                                                              (kWorstQuantiser - kBestQuantiser)));
}

// A format named by the compressor wins; an unknown name gives AV_PIX_FMT_NONE, which Open turns
// into kAviUnsupported. Otherwise the encoder's own list is searched for the format that loses
// least from BGR24.
AVPixelFormat EncoderPixelFormat(const AVCodec& encoder, const AviCompressor& compressor) {
    if (compressor.pixelFormat != nullptr)
        return av_get_pix_fmt(compressor.pixelFormat);
    if (encoder.pix_fmts == nullptr)
        return AV_PIX_FMT_BGR24;
    return avcodec_find_best_pix_fmt_of_list(encoder.pix_fmts, AV_PIX_FMT_BGR24, 0, nullptr);
}

// avcodec_open2 swaps the dictionary for one holding the options it did not use, so the destructor
// frees whatever the pointer holds by then, on every way out of Open.
struct Dictionary {
    Dictionary() = default;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    ~Dictionary() { av_dict_free(&entries); }
    AVDictionary* entries = nullptr;
};

} // namespace

FfmpegAviWriter::~FfmpegAviWriter() {
    Release();
}

// The muxer's pb only borrows the output context, so format goes before io. The stream belongs to
// the muxer and is merely forgotten.
void FfmpegAviWriter::Release() {
    scale.reset();
    packet.reset();
    picture.reset();
    codec.reset();
    format.reset();
    io.reset();
    stream = nullptr;
}

AviResult FfmpegAviWriter::Open(std::FILE* out, int w, int h, int framesPerSecond,
                                const AviCompressor& compressor, const AviCompression& settings) {
    QuietFfmpeg();
    width = w;
    height = h;
    const int fps = std::max(framesPerSecond, 1);
    const AVCodec* encoder = avcodec_find_encoder_by_name(compressor.encoder);
    if (encoder == nullptr)
        return kAviNoCompressor;
    io = WritingInto(out);
    AVFormatContext* made = nullptr;
    if (io == nullptr || avformat_alloc_output_context2(&made, nullptr, "avi", nullptr) < 0 ||
        made == nullptr)
        return kAviNoMemory;
    format.reset(made);
    format->pb = io.get();

    codec.reset(avcodec_alloc_context3(encoder));
    if (codec == nullptr)
        return kAviNoMemory;
    codec->width = width;
    codec->height = height;
    // One tick is one frame, so the frame number serves directly as the timestamp in WriteFrame.
    codec->time_base = {1, fps};
    codec->framerate = {fps, 1};
    codec->pix_fmt = EncoderPixelFormat(*encoder, compressor);
    // One frame a packet, in order: the AVI index has no room for reordered frames.
    codec->max_b_frames = 0;
    if (settings.keyFrameEvery > 0)
        codec->gop_size = settings.keyFrameEvery;
    Dictionary options;
    // A data rate takes precedence over the quality, which is then ignored.
    if (settings.bytesPerSecond > 0) {
        codec->bit_rate = static_cast<std::int64_t>(settings.bytesPerSecond) * 8;
    } else if (compressor.quality == AviQualityScale::Quantiser) {
        codec->flags |= AV_CODEC_FLAG_QSCALE;
        codec->global_quality = FF_QP2LAMBDA * Quantiser(settings.quality);
    } else if (compressor.quality == AviQualityScale::RateFactor) {
        // Quality 5000 gives 40 - 0.5 * 30 = 25; as with the quantiser, a lower factor is better.
        const double factor = kWorstRateFactor - QualityFraction(settings.quality) *
                                                     (kWorstRateFactor - kBestRateFactor);
        av_dict_set(&options.entries, "crf", std::to_string(factor).c_str(), 0);
    }
    // The encoder reads this flag while it opens, so it must be set before avcodec_open2.
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (codec->pix_fmt == AV_PIX_FMT_NONE ||
        avcodec_open2(codec.get(), encoder, &options.entries) < 0)
        return kAviUnsupported;

    // The parameters are copied only from the opened encoder, since opening may fill in its extra
    // data. The copy overwrites codecpar, so the codec tag is set after it.
    stream = avformat_new_stream(format.get(), nullptr);
    if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0)
        return kAviNoMemory;
    // The muxer takes the code in any letter case, as long as it names this encoder's format.
    stream->codecpar->codec_tag = compressor.code;
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;
    if (avformat_write_header(format.get(), nullptr) < 0)
        return kAviUnsupported;
    headerWritten = true;

    picture.reset(av_frame_alloc());
    packet.reset(av_packet_alloc());
    if (picture == nullptr || packet == nullptr)
        return kAviNoMemory;
    picture->format = codec->pix_fmt;
    picture->width = width;
    picture->height = height;
    if (av_frame_get_buffer(picture.get(), 0) < 0)
        return kAviNoMemory;
    scale.reset(sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, codec->pix_fmt,
                               SWS_BICUBIC, nullptr, nullptr, nullptr));
    return scale != nullptr ? kAviOk : kAviUnsupported;
}

// Sends one frame, or null to start draining, then takes packets until the encoder wants more
// input (EAGAIN) or has none left (EOF). A frame may thus yield no packet yet and still count as a
// success.
AviResult FfmpegAviWriter::Encode(const AVFrame* frame) {
    if (avcodec_send_frame(codec.get(), frame) < 0)
        return kAviUnsupported;
    for (;;) {
        const int received = avcodec_receive_packet(codec.get(), packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return kAviOk;
        if (received < 0)
            return kAviUnsupported;
        // The muxer may have changed the stream's time base when it wrote the header, so
        // timestamps are converted from the encoder's.
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(format.get(), packet.get()) < 0)
            return kAviFileWrite;
    }
}

AviResult FfmpegAviWriter::WriteFrame(const std::uint8_t* bits, std::uint32_t size) {
    if (!headerWritten || finished || scale == nullptr)
        return kAviBadParameter;
    const int stride = Stride(width);
    if (size != static_cast<std::uint32_t>(stride * height))
        return kAviBadSize;
    // The encoder may still hold a reference to the last picture; this gives the frame fresh
    // buffers instead of overwriting that one.
    if (av_frame_make_writable(picture.get()) < 0)
        return kAviNoMemory;
    // Bottom-up rows, read upwards.
    const std::uint8_t* source[1] = {bits + static_cast<std::ptrdiff_t>(stride) * (height - 1)};
    const int sourceStride[1] = {-stride};
    sws_scale(scale.get(), source, sourceStride, 0, height, picture->data, picture->linesize);
    picture->pts = written;
    picture->quality = codec->global_quality;
    if (const AviResult encoded = Encode(picture.get()); encoded != kAviOk)
        return encoded;
    ++written;
    return kAviOk;
}

AviResult FfmpegAviWriter::Finish() {
    if (!headerWritten || finished)
        return kAviBadParameter;
    finished = true;
    // The trailer is written even when draining fails, and the first failure is the one returned.
    AviResult result = Encode(nullptr);
    if (av_write_trailer(format.get()) < 0 && result == kAviOk)
        result = kAviFileWrite;
    // Bytes may still wait in the context's buffer, and a write error may show only in io->error;
    // both must be dealt with before Release drops the context.
    avio_flush(io.get());
    if (io->error < 0 && result == kAviOk)
        result = kAviFileWrite;
    Release();
    return result;
}
