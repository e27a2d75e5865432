// Clip files through FFmpeg: libavformat reads the container, libavcodec decodes the pictures,
// libswscale turns them into RGBA for the screens. FFmpeg's own messages are silenced; every
// failure comes back as one line naming the file.
//
// The program does not link FFmpeg: its four libraries, and the hundred and more they bring in,
// cost a start about 27 ms of dynamic loading. They are opened (dlopen, by the names of the
// versions the game was built against) on a worker as soon as the codec is made, while the
// game checks its scenes, and the first clip read waits for that if it is still going on.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/internal/video.h"

namespace engine {

namespace {

/// FFmpeg's functions the codec calls, found in its libraries once they are open.
struct Av {
    decltype(&::av_strerror) av_strerror = nullptr;
    decltype(&::avformat_close_input) avformat_close_input = nullptr;
    decltype(&::avformat_open_input) avformat_open_input = nullptr;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
    decltype(&::av_find_best_stream) av_find_best_stream = nullptr;
    decltype(&::av_guess_frame_rate) av_guess_frame_rate = nullptr;
    decltype(&::sws_freeContext) sws_freeContext = nullptr;
    decltype(&::av_frame_free) av_frame_free = nullptr;
    decltype(&::av_packet_free) av_packet_free = nullptr;
    decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
    decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
    decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context = nullptr;
    decltype(&::avcodec_open2) avcodec_open2 = nullptr;
    decltype(&::av_seek_frame) av_seek_frame = nullptr;
    decltype(&::avcodec_flush_buffers) avcodec_flush_buffers = nullptr;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
    decltype(&::av_read_frame) av_read_frame = nullptr;
    decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
    decltype(&::av_packet_unref) av_packet_unref = nullptr;
    decltype(&::sws_getCachedContext) sws_getCachedContext = nullptr;
    decltype(&::sws_scale) sws_scale = nullptr;
    decltype(&::av_log_set_level) av_log_set_level = nullptr;
};

// A library's file name at the major version the game was built against: "libavutil.so.57".
#define SP_SONAME(lib, major) SP_SONAME_(lib, major)
#define SP_SONAME_(lib, major) lib ".so." #major

/// FFmpeg's libraries opened, or why they could not be.
struct Loaded {
    Av av;
    std::string error;
};

Loaded openLibraries() {
    Loaded l;
    auto open = [&](const char* name) -> void* {
        void* h = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!h && l.error.empty())
            l.error = std::string("FFmpeg's libraries could not be opened: ") + dlerror();
        return h;
    };
    void* util = open(SP_SONAME("libavutil", LIBAVUTIL_VERSION_MAJOR));
    void* codec = open(SP_SONAME("libavcodec", LIBAVCODEC_VERSION_MAJOR));
    void* format = open(SP_SONAME("libavformat", LIBAVFORMAT_VERSION_MAJOR));
    void* sws = open(SP_SONAME("libswscale", LIBSWSCALE_VERSION_MAJOR));
    if (!l.error.empty()) return l;
    auto find = [&](void* h, const char* name, auto& fn) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
        if (!fn && l.error.empty()) l.error = std::string("FFmpeg's libraries have no ") + name;
    };
    find(util, "av_strerror", l.av.av_strerror);
    find(format, "avformat_close_input", l.av.avformat_close_input);
    find(format, "avformat_open_input", l.av.avformat_open_input);
    find(format, "avformat_find_stream_info", l.av.avformat_find_stream_info);
    find(format, "av_find_best_stream", l.av.av_find_best_stream);
    find(format, "av_guess_frame_rate", l.av.av_guess_frame_rate);
    find(sws, "sws_freeContext", l.av.sws_freeContext);
    find(util, "av_frame_free", l.av.av_frame_free);
    find(codec, "av_packet_free", l.av.av_packet_free);
    find(codec, "avcodec_free_context", l.av.avcodec_free_context);
    find(codec, "avcodec_alloc_context3", l.av.avcodec_alloc_context3);
    find(codec, "av_packet_alloc", l.av.av_packet_alloc);
    find(util, "av_frame_alloc", l.av.av_frame_alloc);
    find(codec, "avcodec_parameters_to_context", l.av.avcodec_parameters_to_context);
    find(codec, "avcodec_open2", l.av.avcodec_open2);
    find(format, "av_seek_frame", l.av.av_seek_frame);
    find(codec, "avcodec_flush_buffers", l.av.avcodec_flush_buffers);
    find(codec, "avcodec_receive_frame", l.av.avcodec_receive_frame);
    find(format, "av_read_frame", l.av.av_read_frame);
    find(codec, "avcodec_send_packet", l.av.avcodec_send_packet);
    find(codec, "av_packet_unref", l.av.av_packet_unref);
    find(sws, "sws_getCachedContext", l.av.sws_getCachedContext);
    find(sws, "sws_scale", l.av.sws_scale);
    find(util, "av_log_set_level", l.av.av_log_set_level);
    if (l.error.empty()) l.av.av_log_set_level(AV_LOG_QUIET);
    return l;
}

/// Opens FFmpeg's libraries the first time it is called, on whichever thread calls first; every
/// other caller waits for that and then gets the same answer.
const Loaded& libraries() {
    static const Loaded loaded = openLibraries();
    return loaded;
}

/// FFmpeg's functions; only called where the libraries are known to be open.
const Av& av() {
    return libraries().av;
}

std::string reason(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av().av_strerror(code, buf, sizeof buf);
    return buf;
}

struct FormatCloser {
    void operator()(AVFormatContext* f) const { av().avformat_close_input(&f); }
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
    if (int r = av().avformat_open_input(&raw, path.c_str(), nullptr, nullptr); r < 0) {
        error = path + ": " + reason(r);
        return std::nullopt;
    }
    o.format.reset(raw);
    if (int r = av().avformat_find_stream_info(raw, nullptr); r < 0) {
        error = path + ": " + reason(r);
        return std::nullopt;
    }
    o.stream = av().av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &o.codec, 0);
    if (o.stream < 0 || !o.codec) {
        error = path + ": " +
                (o.stream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its pictures" : "no pictures in it");
        return std::nullopt;
    }
    AVStream* st = raw->streams[o.stream];
    AVRational rate = av().av_guess_frame_rate(raw, st, nullptr);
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
        av().sws_freeContext(sws_);
        av().av_frame_free(&picture_);
        av().av_packet_free(&packet_);
        av().avcodec_free_context(&ctx_);
    }

    bool init(const std::string& path, std::string& error) {
        ctx_ = av().avcodec_alloc_context3(o_.codec);
        packet_ = av().av_packet_alloc();
        picture_ = av().av_frame_alloc();
        if (!ctx_ || !packet_ || !picture_) {
            error = path + ": out of memory";
            return false;
        }
        if (int r = av().avcodec_parameters_to_context(ctx_, o_.format->streams[o_.stream]->codecpar);
            r < 0) {
            error = path + ": " + reason(r);
            return false;
        }
        ctx_->thread_count = 1;  // small clips: one thread decodes them easily, in step with the game
        if (int r = av().avcodec_open2(ctx_, o_.codec, nullptr); r < 0) {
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
        av().av_seek_frame(o_.format.get(), o_.stream, 0, AVSEEK_FLAG_BACKWARD);
        av().avcodec_flush_buffers(ctx_);
        next_ = 0;
        shown_ = -1;
        drained_ = false;
    }

    /// The next picture in display order into picture_; false at the end or on damage.
    bool decodeNext() {
        for (;;) {
            int r = av().avcodec_receive_frame(ctx_, picture_);
            if (r == 0) return true;
            if (r != AVERROR(EAGAIN) || drained_) return false;
            if (av().av_read_frame(o_.format.get(), packet_) < 0) {
                av().avcodec_send_packet(ctx_, nullptr);  // the end: let the decoder give what it holds
                drained_ = true;
                continue;
            }
            // A damaged packet is skipped; the decoder conceals what it can.
            if (packet_->stream_index == o_.stream) av().avcodec_send_packet(ctx_, packet_);
            av().av_packet_unref(packet_);
        }
    }

    bool convert() {
        auto format = AVPixelFormat(picture_->format);
        sws_ = av().sws_getCachedContext(sws_, picture_->width, picture_->height, format, o_.info.width,
                                         o_.info.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                         nullptr);
        if (!sws_) return false;
        uint8_t* dst[4] = {rgba_.data(), nullptr, nullptr, nullptr};
        int stride[4] = {o_.info.width * 4, 0, 0, 0};
        return av().sws_scale(sws_, picture_->data, picture_->linesize, 0, picture_->height, dst, stride) > 0;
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
    // The libraries start opening on a worker when the first scene with clip players loads
    // (not for the logo, nor for a run that never leaves it), so that neither the game's start
    // nor that scene waits for them; the worker is joined before the codec goes. A clip read
    // before then opens them itself.
    ~FfmpegCodec() override {
        if (opener_.joinable()) opener_.join();
    }
    void prepare() override {
        if (!opener_.joinable()) opener_ = std::thread([] { libraries(); });
    }
    std::optional<VideoInfo> probe(const std::string& path, std::string& error) override {
        if (!ready(error)) return std::nullopt;
        auto o = openFile(path, error);
        if (!o) return std::nullopt;
        return o->info;
    }
    std::unique_ptr<VideoDecoder> open(const std::string& path, std::string& error) override {
        if (!ready(error)) return nullptr;
        auto o = openFile(path, error);
        if (!o) return nullptr;
        auto d = std::make_unique<FfmpegDecoder>(std::move(*o));
        if (!d->init(path, error)) return nullptr;
        return d;
    }

private:
    static bool ready(std::string& error) {
        if (libraries().error.empty()) return true;
        error = libraries().error;
        return false;
    }
    std::thread opener_;
};

}  // namespace

std::unique_ptr<VideoCodec> makeFfmpegVideoCodec() {
    return std::make_unique<FfmpegCodec>();
}

}  // namespace engine
