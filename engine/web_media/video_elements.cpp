#include "engine/web_media/video_elements.h"

#include <GLES3/gl3.h>
#include <emscripten.h>

#include "engine/components.h"
#include "engine/internal/video.h"
#include "engine/log.h"
#include "engine/web_media/element_sync.h"

// The page's side: the elements live in Module.spVideos, by handle (0 is never one).
// clang-format off
EM_JS(int, sp_video_open, (const char* url, double fps), {
    Module.spVideos = Module.spVideos || [null];
    const v = document.createElement('video');
    // Muted and inline: a phone's browser then plays it without a tap, and never full screen.
    v.muted = true;
    v.defaultMuted = true;
    v.playsInline = true;
    v.setAttribute('playsinline', "");
    v.setAttribute('muted', "");
    v.preload = 'auto';
    const e = {video: v, url: UTF8ToString(url), failed: false, fresh: false, shown: -1, fps: fps, blob: null};
    v.addEventListener('error', () => { e.failed = true; });
    v.addEventListener('seeked', () => { e.fresh = true; });
    v.addEventListener('loadeddata', () => { e.fresh = true; });
    // The whole clip is fetched and played from memory: a seek then never depends on the
    // server answering byte ranges (Python's static server does not, nor does a service
    // worker's cache), and the clips are small.
    fetch(e.url).then((r) => r.ok ? r.blob() : Promise.reject(r.status)).then((b) => {
        e.blob = URL.createObjectURL(b);
        v.src = e.blob;
    }).catch(() => { e.failed = true; });
    Module.spVideos.push(e);
    return Module.spVideos.length - 1;
});

// Fills state[0..2] with the element's time, paused and seeking; false when it failed.
EM_JS(int, sp_video_state, (int id, double* state), {
    const e = Module.spVideos[id];
    if (!e || e.failed) return 0;
    HEAPF64[state >> 3] = e.video.currentTime;
    HEAPF64[(state >> 3) + 1] = e.video.paused ? 1 : 0;
    HEAPF64[(state >> 3) + 2] = e.video.seeking ? 1 : 0;
    return 1;
});

EM_JS(void, sp_video_order, (int id, int play, double seekTo, double rate, int loop), {
    const v = Module.spVideos[id].video;
    v.loop = !!loop;
    if (v.readyState < 1) return;  // no header yet: nothing can be sought or played
    if (seekTo >= 0) v.currentTime = seekTo;
    if (v.playbackRate != rate) v.playbackRate = rate;
    if (play && v.paused) {
        const p = v.play();
        if (p) p.catch(() => {});  // refused until the page is touched: it stays on its picture
    } else if (!play && !v.paused) {
        v.pause();
    }
});

// Uploads the element's picture into the texture when it shows another one (or has just
// sought or loaded); true when it did.
EM_JS(int, sp_video_upload, (int id, unsigned texture), {
    const e = Module.spVideos[id];
    const v = e.video;
    if (v.readyState < 2) return 0;
    const picture = Math.floor(v.currentTime * e.fps + 1e-6);
    if (!e.fresh && picture === e.shown) return 0;
    e.fresh = false;
    e.shown = picture;
    GLctx.bindTexture(GLctx.TEXTURE_2D, GL.textures[texture]);
    GLctx.pixelStorei(GLctx.UNPACK_FLIP_Y_WEBGL, false);
    GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, v);
    GLctx.bindTexture(GLctx.TEXTURE_2D, null);
    return 1;
});

EM_JS(void, sp_video_close, (int id), {
    const e = Module.spVideos[id];
    if (!e) return;
    e.video.pause();
    e.video.removeAttribute('src');
    e.video.load();  // lets the browser free its decoder
    if (e.blob) URL.revokeObjectURL(e.blob);
    Module.spVideos[id] = null;
});
// clang-format on

namespace engine::web_media {

namespace {

/// Wall time without a move of the game's position after which its video counts as paused
/// (the pause menu, a hidden page), milliseconds: longer than any gap between two drawn frames.
constexpr double kStillAfterMs = 250;

}  // namespace

VideoElements::VideoElements(std::string folder) : folder_(std::move(folder)) {
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

VideoElements::~VideoElements() {
    clear();
}

void VideoElements::clear() {
    for (auto& [player, s] : screens_) {
        if (s.element) sp_video_close(s.element);
        if (s.texture) glDeleteTextures(1, &s.texture);
    }
    screens_.clear();
}

void VideoElements::prepare(desktop::SceneView& view, Log& log) {
    const double now = emscripten_get_now();
    for (desktop::VideoScreen& v : view.videos) {
        if (!v.showing || !v.player) continue;
        Screen& s = screens_[v.player];
        if (s.failed) continue;
        const VideoInfo* info = v.player->info();
        if (!info) continue;  // unreadable: the game's own message said so
        if (!s.element) {
            const std::string file = v.path.substr(v.path.find_last_of('/') + 1);
            s.element = sp_video_open((folder_ + file).c_str(), info->fps);
            glGenTextures(1, &s.texture);
            glBindTexture(GL_TEXTURE_2D, s.texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        double state[3] = {0, 1, 0};
        if (!sp_video_state(s.element, state)) {
            s.failed = true;
            log.error("seven-pieces: the video of " + v.player->object().name() +
                      " cannot be shown: the browser cannot play " + folder_ +
                      v.path.substr(v.path.find_last_of('/') + 1));
            continue;
        }
        // The game's clock: moving, and how fast (4 while fast-forwarding), from its position.
        const double position = v.player->position();
        if (position != s.lastPosition) {
            if (s.lastPosition >= 0 && position > s.lastPosition && now > s.movedAt)
                s.rate = (position - s.lastPosition) * 1000 / (now - s.movedAt) > 2 ? 4 : 1;
            s.lastPosition = position;
            s.movedAt = now;
        }
        GameSide game;
        game.position = position;
        game.frame = v.frame;
        game.advancing = v.player->isPlaying() && now - s.movedAt < kStillAfterMs;
        game.rate = s.rate;
        game.length = info->length();
        game.fps = info->fps;
        game.loop = v.player->loop;
        const ElementOrder order = syncElement({state[0], state[1] != 0, state[2] != 0}, game);
        sp_video_order(s.element, order.play ? 1 : 0, order.seekTo, order.rate, game.loop ? 1 : 0);
        if (sp_video_upload(s.element, s.texture)) s.hasPicture = true;
        if (s.hasPicture) v.texture = s.texture;
    }
}

}  // namespace engine::web_media
