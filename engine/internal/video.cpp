/*
 * Looks up clips through a codec and works out which picture of a clip is due from the engine's
 * clock. A player counts no frames: it keeps a start tick while playing and a held tick count
 * while paused, and position, end and frame index are computed from these when asked. A clip that
 * cannot be read has null info, which keeps its player from starting.
 */
#include "engine/internal/video.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/components.h"
#include "engine/internal/engine.h"
#include "engine/internal/scene.h"
#include "engine/log.h"

namespace engine {

// --- The library of clips ----------------------------------------------------------------------

std::string VideoLibrary::path(const std::string& file) const {
    std::filesystem::path p(file);
    if (p.is_absolute()) return p.string();
    return (std::filesystem::path(folder_) / p).string();
}

const VideoInfo* VideoLibrary::info(const std::string& file, const std::string& who) {
    auto it = known_.find(file);
    if (it == known_.end()) {
        std::string error;
        std::optional<VideoInfo> got = codec_->probe(path(file), error);
        if (!got)
            log_.error("seven-pieces: the video of " + who + " cannot be played: " + error +
                       "; its screen stays still");
        // A failed probe is stored too, as an empty optional, so a bad file is probed and logged
        // once, under the name of whoever asked first.
        it = known_.emplace(file, got).first;
    }
    return it->second ? &*it->second : nullptr;
}

namespace {

class NullVideoCodec final : public VideoCodec {
public:
    std::optional<VideoInfo> probe(const std::string& path, std::string& error) override {
        error = path + ": this program reads no video files";
        return std::nullopt;
    }
    std::unique_ptr<VideoDecoder> open(const std::string& path, std::string& error) override {
        // Called only for the error text it writes.
        probe(path, error);
        return nullptr;
    }
};

}  // namespace

std::unique_ptr<VideoCodec> makeNullVideoCodec() {
    return std::make_unique<NullVideoCodec>();
}

// --- The video player --------------------------------------------------------------------------

namespace {

Engine& engineOf(const Component& c) {
    return c.object().scene().engine();
}

/// The clip's length in game-time ticks; > 0 for a readable clip.
Ticks lengthTicks(const VideoInfo& v) {
    // 50 frames at 25 fps give 2 * kTicksPerSecond. The floor of 1 keeps the remainders taken by
    // this length from dividing by zero.
    return std::max<Ticks>(1, Ticks(std::llround(double(v.frames) * double(kTicksPerSecond) / v.fps)));
}

}  // namespace

const VideoInfo* VideoPlayer::info() const {
    if (!asked_) {
        asked_ = true;
        info_ = engineOf(*this).videos().info(fileName(), object().name());
    }
    return info_;
}

bool VideoPlayer::readable() const {
    return info() != nullptr;
}

double VideoPlayer::length() const {
    return info() ? info()->length() : 0;
}

int64_t VideoPlayer::elapsedTicks() const {
    switch (state_) {
        case State::Playing:
            // Neither wrapped nor capped: it grows past the clip's length, and callers reduce it.
            return engineOf(*this).clock().now - start_;
        case State::Paused:
            return held_;
        case State::Stopped:
            break;
    }
    return 0;
}

void VideoPlayer::play() {
    if (!info()) return;  // an unreadable clip stays still
    Ticks now = engineOf(*this).clock().now;
    if (state_ == State::Paused) {
        // Shifts the start back by the time already played: held at 30 and resumed at tick 100,
        // the start becomes 70 and elapsed is 30 again.
        start_ = now - held_;
        state_ = State::Playing;
        return;
    }
    // A clip that ran to its end is still in State::Playing but fails this test, so it starts
    // over, while a running one is left alone.
    if (isPlaying()) return;
    start_ = now;
    state_ = State::Playing;
}

void VideoPlayer::pause() {
    if (!isPlaying()) return;
    const VideoInfo* v = info();
    Ticks e = elapsedTicks();
    // A loop keeps only its place in the current round: 250 ticks into a clip of 100 holds 50.
    held_ = loop ? e % lengthTicks(*v) : e;
    state_ = State::Paused;
}

void VideoPlayer::stop() {
    state_ = State::Stopped;
}

bool VideoPlayer::isPlaying() const {
    if (state_ != State::Playing || !info()) return false;
    // Nothing changes the state when a clip runs out, so the end is found by comparing times.
    return loop || elapsedTicks() < lengthTicks(*info());
}

bool VideoPlayer::hasEnded() const {
    return state_ == State::Playing && info() && !loop && elapsedTicks() >= lengthTicks(*info());
}

double VideoPlayer::position() const {
    const VideoInfo* v = info();
    if (!v) return 0;
    Ticks len = lengthTicks(*v), e = elapsedTicks();
    return ticksToSeconds(loop ? e % len : std::min(e, len));
}

int64_t VideoPlayer::frameIndex() const {
    const VideoInfo* v = info();
    if (!v || v->frames <= 0) return 0;
    // A hair over the exact product, so that a picture's own start time shows that picture.
    auto index = int64_t(std::floor(position() * v->fps + 1e-6));
    // At the end of a 50-frame clip the product is 50, one past the last picture, so it is held at
    // 49.
    return std::clamp<int64_t>(index, 0, v->frames - 1);
}

}  // namespace engine
