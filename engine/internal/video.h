// Video clip files: what the game needs to know of a clip (its size, frame rate and length, read
// from the file's header), and the pictures for a backend that shows them. Headless runs only
// read headers; the desktop backend decodes frames and draws them on the screens.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Log;

/// What a clip file holds.
struct VideoInfo {
    int width = 0, height = 0;  ///< pixels
    double fps = 0;             ///< frames per second; > 0
    int64_t frames = 0;         ///< pictures in the clip; > 0
    /// Seconds the clip lasts: its frame count at its frame rate.
    double length() const { return fps > 0 ? double(frames) / fps : 0; }
};

/// The pictures of one clip file, decoded in order.
class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;
    virtual const VideoInfo& info() const = 0;
    /// Picture `index` (0 .. frames-1) as RGBA rows, top row first, width x height pixels; null
    /// when the file is damaged there (a picture before it stays the last one shown). Pictures
    /// are cheapest in increasing order; an earlier one rewinds the file.
    virtual const uint8_t* frame(int64_t index) = 0;
};

/// Reads clip files. Every failure comes back as a line that names the file and what is wrong.
class VideoCodec {
public:
    virtual ~VideoCodec() = default;
    /// A scene with clip players is loading: a codec that has to get ready (open its
    /// libraries) may start now, in the background, so that its first clip waits less.
    virtual void prepare() {}
    /// The clip's header only (no picture is decoded).
    virtual std::optional<VideoInfo> probe(const std::string& path, std::string& error) = 0;
    /// The clip, ready to decode; null when it cannot be read.
    virtual std::unique_ptr<VideoDecoder> open(const std::string& path, std::string& error) = 0;
};

/// Reads no file: every clip is unreadable (engines and tests that show no video).
std::unique_ptr<VideoCodec> makeNullVideoCodec();
/// Reads clip files through FFmpeg (libavformat, libavcodec, libswscale).
std::unique_ptr<VideoCodec> makeFfmpegVideoCodec();
/// Reads clip headers from the list the browser build was built with (no picture is decoded).
std::unique_ptr<VideoCodec> makeManifestVideoCodec(std::string manifest);

/// The clips the game's video players use, in the game's videos folder: each file's header is
/// read once, and a file that cannot be read is said once in the log (its players stay still).
class VideoLibrary {
public:
    VideoLibrary(std::unique_ptr<VideoCodec> codec, std::string folder, Log& log)
        : codec_(std::move(codec)), folder_(std::move(folder)), log_(log) {}

    /// Path of a clip file: `file` in the videos folder (an absolute path is kept as it is).
    std::string path(const std::string& file) const;
    /// The clip's header; null when it cannot be read (the log names the file and `who`, the
    /// object whose player asked first). The pointer stays valid as long as the library does.
    const VideoInfo* info(const std::string& file, const std::string& who);
    VideoCodec& codec() { return *codec_; }
    const std::string& folder() const { return folder_; }

private:
    std::unique_ptr<VideoCodec> codec_;
    std::string folder_;
    Log& log_;
    std::map<std::string, std::optional<VideoInfo>> known_;  // by file, as the scene names it
};

}  // namespace engine
