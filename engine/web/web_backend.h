// The browser backend: the game on the page's canvas (WebGL 2 through SDL2, drawn by the desktop
// window's own code: the world, the signs, the pictures and the on-screen controls), touch first.
//
// The browser owns the loop: every animation frame (emscripten_set_main_loop) runs the fixed steps
// real time asks for, as the window does, then draws; nothing blocks and no thread is started. A
// finger is the one pointer (SDL's copy of a touch as a mouse is left out, and the page stops the
// browser's own), a second finger does nothing. Sound starts at the first touch or key (a browser
// lets a page sound only after the player has done something). A page hidden (another app, another
// tab) pauses play as the pause button does and runs nothing until it shows again.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/desktop/mixer_audio.h"
#include "engine/desktop/pointer_router.h"
#include "engine/desktop/step_pacer.h"
#include "engine/internal/backend.h"
#include "engine/window_hooks.h"

struct SDL_Window;
struct ImFont;

namespace engine {
class Engine;
}

namespace engine::desktop {
class GlWorld;
class GlSigns;
class PictureTextures;
class VideoScreens;
class VoiceFiles;
}  // namespace engine::desktop

namespace engine::web_media {
class VideoElements;
}

namespace engine::web {

/// Opens web addresses in a new tab of the browser; a quit stops the frames and tells the page.
class WebPlatform final : public Platform {
protected:
    void onOpenUrl(const std::string& url) override;
    void onQuit() override;
};

struct WebOptions {
    int stepsPerSecond = 60;
    std::string soundDir;  ///< folder of the clips' sound files
    WindowHooks game;      ///< what Escape taps, what pauses, where play begins, the keys, ...
    /// When the page started the program, for the start-up figures.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

/// Figures the page can ask for (the start-up times and the frames drawn).
struct WebStats {
    long framesDrawn = 0;
    double firstFrameMs = -1;      ///< after the program started; < 0: no frame yet
    double firstPlaySceneMs = -1;  ///< the play scene first drawn; < 0: not yet
    std::string renderer;          ///< what WebGL says draws the page
    size_t spokenHeld = 0;         ///< spoken lines the mixer holds: 0 until one has played from its file
};

class WebBackend final : public Backend {
public:
    explicit WebBackend(const WebOptions& options);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    /// The canvas's WebGL 2 context, the controls' font and the world's drawing; false with the
    /// reason in `error`.
    bool open(std::string& error);
    /// Binds the engine the page runs.
    void attach(Engine& engine);

    const char* name() const override { return "web"; }
    int screenWidth() const override;
    int screenHeight() const override;
    int stepsPerSecond() const override { return options_.stepsPerSecond; }
    AudioOut& audio() override { return audio_; }
    Platform& platform() override { return platform_; }
    void sceneUnloading(Scene&) override;
    void sceneLoaded(Scene& scene) override;

    /// One animation frame: the page's events, the steps due, the picture.
    void frame();
    /// Instead of real time, `step` runs the steps: as many as fit in a frame's time (at least
    /// one), each one fixed step, until it says false; then `done` is called once and the page
    /// shows where it ended, running no more steps. A replay's way.
    void driveSteps(std::function<bool()> step, std::function<void()> done);

    /// The page was hidden (true) or shown again (false).
    void pageHidden(bool hidden);
    /// The page's fast-forward button held down (true) or let go.
    void holdFastForward(bool held) { fastForwardHeld_ = held; }

    const WebStats& stats() const { return stats_; }
    /// The captions the last picture showed, newest first, each "Speaker: words".
    const std::vector<std::string>& shownCaptions() const { return shownCaptions_; }
    /// Where the reference screen lies on the canvas, in CSS pixels (for the page's tests).
    void gameArea(float& x, float& y, float& scale) const;

private:
    void pumpEvents();
    void present();
    /// The device is opened at the player's first touch or key; what already plays then starts.
    void startSound();

    WebOptions options_;
    desktop::MixerAudio audio_;
    WebPlatform platform_;
    desktop::PointerRouter router_;
    Engine* engine_ = nullptr;
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    bool imguiUp_ = false;
    std::unique_ptr<desktop::GlWorld> world_;
    std::unique_ptr<desktop::GlSigns> signs_;
    std::unique_ptr<desktop::PictureTextures> pictures_;
    std::unique_ptr<desktop::VideoScreens> screens_;      ///< draws the world's video screens
    std::unique_ptr<web_media::VideoElements> elements_;  ///< their pictures, from <video> elements
    /// The voice lines' files (site/voices/), fetched from the first scene's load on; handed to
    /// the mixer when the sound opens at the first touch.
    std::unique_ptr<desktop::VoiceFiles> voices_;
    ImFont* font_ = nullptr;
    unsigned fontTexture_ = 0;
    desktop::StepPacer pacer_;
    std::chrono::steady_clock::time_point last_;
    bool hidden_ = false, soundStarted_ = false, fastForwardHeld_ = false;
    std::function<bool()> step_;
    std::function<void()> done_;
    bool driven_ = false;  ///< the steps were driven and have ended: nothing runs any more
    WebStats stats_;
    float cssW_ = 0, cssH_ = 0;  ///< the canvas's size on the page
    std::vector<std::string> shownCaptions_;
};

}  // namespace engine::web
