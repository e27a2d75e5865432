// Clip files through FFmpeg: libavformat reads the container, libavcodec decodes the pictures,
// libswscale turns them into RGBA for the screens. FFmpeg's own messages are silenced; every
// failure comes back as one line naming the file.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/internal/video.h"

namespace engine {

namespace {

std::string reason(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
using Format = std::unique_ptr<AVFormatContext, FormatCloser>;

/// The container opened and its video stream found, or an error naming the file.
struct Opened {
    Format format;
    int stream = -1;
    const AVCodec* codec = nullptr;
    VideoInfo info;
};

std::optional<Opened> openFile(const std::string& path, std::string& error) {
    Opened o;
    AVFormatContext* raw = nullptr;
    if (int r = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); r < 0) {
        error = path + ": " + reason(r);
        return std::nullopt;
    }
    o.format.reset(raw);
    if (int r = avformat_find_stream_info(raw, nullptr); r < 0) {
        error = path + ": " + reason(r);
        return std::nullopt;
    }
    o.stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &o.codec, 0);
    if (o.stream < 0 || !o.codec) {
        error = path + ": " +
                (o.stream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its pictures" : "no pictures in it");
        return std::nullopt;
    }
    AVStream* st = raw->streams[o.stream];
    AVRational rate = av_guess_frame_rate(raw, st, nullptr);
    o.info.width = st->codecpar->width;
    o.info.height = st->codecpar->height;
    o.info.fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    o.info.frames = st->nb_frames;
    if (o.info.frames <= 0 && o.info.fps > 0) {
        // No count in the header: the stream's (or the file's) duration at the frame rate.
        double seconds = st->duration > 0    ? double(st->duration) * av_q2d(st->time_base)
                         : raw->duration > 0 ? double(raw->duration) / AV_TIME_BASE
                                             : 0;
        o.info.frames = int64_t(std::llround(seconds * o.info.fps));
    }
    if (o.info.width <= 0 || o.info.height <= 0 || o.info.fps <= 0 || o.info.frames <= 0) {
        error = path + ": its header gives no picture size, frame rate or length";
        return std::nullopt;
    }
    return o;
}

class FfmpegDecoder final : public VideoDecoder {
public:
    explicit FfmpegDecoder(Opened o) : o_(std::move(o)) {}
    ~FfmpegDecoder() override {
        sws_freeContext(sws_);
        av_frame_free(&picture_);
        av_packet_free(&packet_);
        avcodec_free_context(&ctx_);
    }

    bool init(const std::string& path, std::string& error) {
        ctx_ = avcodec_alloc_context3(o_.codec);
        packet_ = av_packet_alloc();
        picture_ = av_frame_alloc();
        if (!ctx_ || !packet_ || !picture_) {
            error = path + ": out of memory";
            return false;
        }
        if (int r = avcodec_parameters_to_context(ctx_, o_.format->streams[o_.stream]->codecpar); r < 0) {
            error = path + ": " + reason(r);
            return false;
        }
        ctx_->thread_count = 1;  // small clips: one thread decodes them easily, in step with the game
        if (int r = avcodec_open2(ctx_, o_.codec, nullptr); r < 0) {
            error = path + ": " + reason(r);
            return false;
        }
        rgba_.resize(size_t(o_.info.width) * size_t(o_.info.height) * 4);
        return true;
    }

    const VideoInfo& info() const override { return o_.info; }

    const uint8_t* frame(int64_t index) override {
        index = std::clamp<int64_t>(index, 0, o_.info.frames - 1);
        if (index == shown_) return rgba_.data();
        if (index < next_) rewind();
        while (next_ <= index) {
            if (!decodeNext()) return nullptr;  // the file ends (or is damaged) before this picture
            if (next_ == index && !convert()) return nullptr;
            ++next_;
        }
        shown_ = index;
        return rgba_.data();
    }

private:
    void rewind() {
        av_seek_frame(o_.format.get(), o_.stream, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(ctx_);
        next_ = 0;
        shown_ = -1;
        drained_ = false;
    }

    /// The next picture in display order into picture_; false at the end or on damage.
    bool decodeNext() {
        for (;;) {
            int r = avcodec_receive_frame(ctx_, picture_);
            if (r == 0) return true;
            if (r != AVERROR(EAGAIN) || drained_) return false;
            if (av_read_frame(o_.format.get(), packet_) < 0) {
                avcodec_send_packet(ctx_, nullptr);  // the end: let the decoder give what it holds
                drained_ = true;
                continue;
            }
            // A damaged packet is skipped; the decoder conceals what it can.
            if (packet_->stream_index == o_.stream) avcodec_send_packet(ctx_, packet_);
            av_packet_unref(packet_);
        }
    }

    bool convert() {
        auto format = AVPixelFormat(picture_->format);
        sws_ = sws_getCachedContext(sws_, picture_->width, picture_->height, format, o_.info.width,
                                    o_.info.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws_) return false;
        uint8_t* dst[4] = {rgba_.data(), nullptr, nullptr, nullptr};
        int stride[4] = {o_.info.width * 4, 0, 0, 0};
        return sws_scale(sws_, picture_->data, picture_->linesize, 0, picture_->height, dst, stride) > 0;
    }

    Opened o_;
    AVCodecContext* ctx_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* picture_ = nullptr;
    SwsContext* sws_ = nullptr;
    std::vector<uint8_t> rgba_;
    int64_t next_ = 0;    ///< index of the next picture the decoder gives
    int64_t shown_ = -1;  ///< index of the picture in rgba_
    bool drained_ = false;
};

class FfmpegCodec final : public VideoCodec {
public:
    FfmpegCodec() {
        static std::once_flag quiet;
        std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    }
    std::optional<VideoInfo> probe(const std::string& path, std::string& error) override {
        auto o = openFile(path, error);
        if (!o) return std::nullopt;
        return o->info;
    }
    std::unique_ptr<VideoDecoder> open(const std::string& path, std::string& error) override {
        auto o = openFile(path, error);
        if (!o) return nullptr;
        auto d = std::make_unique<FfmpegDecoder>(std::move(*o));
        if (!d->init(path, error)) return nullptr;
        return d;
    }
};

}  // namespace

std::unique_ptr<VideoCodec> makeFfmpegVideoCodec() {
    return std::make_unique<FfmpegCodec>();
}

}  // namespace engine
