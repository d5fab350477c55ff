#pragma once
// What the movie files' FFmpeg code shares: its objects owned like any other resource, and
// its input and output through files the program opened itself. Private to the library.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstdio>
#include <memory>

// FFmpeg says nothing on the terminal: what goes wrong reaches the caller as a result.
void QuietFfmpeg();

// A muxer's context, and a demuxer's opened with avformat_open_input.
struct OutputFormatFree {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
struct InputFormatFree {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScaleFree {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct IoContextFree {
    void operator()(AVIOContext* context) const;
};

using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatFree>;
using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatFree>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ScalePtr = std::unique_ptr<SwsContext, ScaleFree>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextFree>;

// An output context writing into the stream, which may be seeked; null without memory.
IoContextPtr WritingInto(std::FILE* stream);
// An input context reading the open file handle, which must outlive it; null without memory.
IoContextPtr ReadingFrom(int* handle);
