#include "VideoFrame.h"

#include "PreviewSize.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace vellicot {

namespace {

// Cameras film up to 8K (7680 x 4320): a video that claims more is damaged or
// hostile, and its frames (the decoder holds several) would take hundreds of
// megabytes to decode.
constexpr long long mostVideoPixels = 8192LL * 4320;
// A frame is found within these packets from the key frame, or not at all.
constexpr int mostPackets = 4000;

struct CloseInput {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct FreeCodec {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FreePacket {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FreeFrame {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct FreeScaler {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

bool fits(int width, int height)
{
    return fitsThePreview(width, height) && static_cast<long long>(width) * height <= mostVideoPixels;
}

// The first frame decoded from where the video was put: its key frame.
std::unique_ptr<AVFrame, FreeFrame> firstFrame(AVFormatContext* format, AVCodecContext* codec, int stream)
{
    std::unique_ptr<AVPacket, FreePacket> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FreeFrame> frame(av_frame_alloc());
    if (!packet || !frame)
        return nullptr;
    bool ended = false;
    for (int packets = 0; packets < mostPackets;) {
        const int received = avcodec_receive_frame(codec, frame.get());
        if (received == 0)
            return frame;
        if (received != AVERROR(EAGAIN) || ended)
            return nullptr;
        if (av_read_frame(format, packet.get()) < 0) {
            // The end: what the decoder still holds comes out.
            ended = true;
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        if (packet->stream_index == stream) {
            ++packets;
            avcodec_send_packet(codec, packet.get());
        }
        av_packet_unref(packet.get());
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<PixelStore> videoFrame(const std::string& video, int boxWidth, int boxHeight)
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, video.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    const std::unique_ptr<AVFormatContext, CloseInput> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return nullptr;
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        return nullptr;
    const AVStream* track = format->streams[stream];
    if (!fits(track->codecpar->width, track->codecpar->height))
        return nullptr;
    const std::unique_ptr<AVCodecContext, FreeCodec> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), track->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return nullptr;
    // The key frame at or before a second in (cameras put one each second or so):
    // past a fade from black, never far into a long video; a shorter one's first.
    if (format->duration > AV_TIME_BASE) {
        std::int64_t moment = av_rescale_q(AV_TIME_BASE, AV_TIME_BASE_Q, track->time_base);
        if (track->start_time != AV_NOPTS_VALUE)
            moment += track->start_time;
        av_seek_frame(format.get(), stream, moment, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec.get());
    }
    const std::unique_ptr<AVFrame, FreeFrame> frame = firstFrame(format.get(), codec.get(), stream);
    if (!frame || !fits(frame->width, frame->height))
        return nullptr;
    // Its longer side the box's, its shape kept.
    const int longer = std::max(std::max(boxWidth, boxHeight), 16);
    const int width = frame->width >= frame->height ? longer : std::max(1, longer * frame->width / frame->height);
    const int height = frame->width >= frame->height ? std::max(1, longer * frame->height / frame->width) : longer;
    const std::unique_ptr<SwsContext, FreeScaler> scaler(
        sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width, height,
                       AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler)
        return nullptr;
    auto store = std::make_shared<PixelStore>();
    store->resize(width, height, 3);
    std::uint8_t* rows[4] = {store->row(0), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(store->stride()), 0, 0, 0};
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, rows, strides) != height)
        return nullptr;
    return store;
}

}  // namespace vellicot
