// The desktop backend: the game in a resizable window (SDL2, OpenGL 3.3 core), on-screen
// controls painted with Dear ImGui, sound through SDL2_mixer.
//
// Frame order is the headless one: every displayed frame runs whole fixed steps of
// Engine::runFrame() (as many as real time asks for, at most five after a stall), then draws.
// Mouse and touch presses go into the engine's input queue in reference-screen pixels; the
// engine's own hit test routes them, so a run depends on its inputs and seed only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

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
class VideoScreens;
class GlSigns;
class PictureTextures;

/// Opens web addresses with the system's handler (never through a shell) and ends the loop on quit.
class DesktopPlatform final : public Platform {
public:
    std::function<void()> onQuitRequested;
    std::function<void(const std::string&)> onOpenFailed;

protected:
    void onOpenUrl(const std::string& url) override;
    void onQuit() override {
        if (onQuitRequested) onQuitRequested();
    }
};

struct DesktopOptions {
    int stepsPerSecond = 60;
    std::string soundDir;  ///< folder of the clips' sound files
    int width = 1280, height = 720;
    bool vsync = true;
    WindowHooks game;  ///< the title, what Escape taps, where play begins, the keys, whether voices are heard
    /// When set, a picture of the window is written there at every `frameEvery`-th fixed step
    /// that is drawn (frame-000006.png, ...): the stuff the game's own video clips are made of.
    std::string frameDir;
    int frameEvery = 6;
    /// Fast-forward held for the whole run, as if its key never came up.
    bool fastForward = false;
    /// When the program started, for the start-up figures.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

/// Measured while running: frames drawn, real and CPU time.
struct DesktopStats {
    /// Figures summed over the frames of a stretch of play (each frame from the end of the one
    /// before it to its own end).
    struct Span {
        long frames = 0;
        double wall = 0;      ///< seconds
        double cpu = 0;       ///< seconds of the whole process (the software renderer's threads too)
        double mainCpu = 0;   ///< seconds of the main thread
        double drawWall = 0;  ///< seconds spent drawing and showing frames
    };
    Span all;              ///< since the first frame
    Span fromPlay;         ///< since the first frame that showed the game's play scene
    std::string renderer;  ///< the OpenGL renderer drawing the window
    long framesDrawn = 0;
    double windowOpenMs = -1;    ///< after program start, the window and OpenGL ready; < 0: not opened
    double soundSettledMs = -1;  ///< after program start, the audio device found open or absent; < 0: not yet
    double firstFrameMs = -1;    ///< after program start; < 0: no frame was drawn
    double firstPlaySceneMs = -1;  ///< after program start; < 0: the play scene never showed
    long steps = 0;
};

/// The window was closed while a scenario was running.
class WindowClosed : public std::runtime_error {
public:
    WindowClosed() : std::runtime_error("the window was closed") {}
};

class DesktopBackend final : public Backend {
public:
    /// Opens the window; null with the reason in `error` when no display (or no OpenGL 3.3) can be had.
    static std::unique_ptr<DesktopBackend> open(const DesktopOptions& options, std::string& error);
    /// The backend with nothing opened yet, so that an engine can be built on it (and its scene
    /// files checked) while the window opens; openWindow() must succeed before anything else.
    static std::unique_ptr<DesktopBackend> make(const DesktopOptions& options);
    /// Opens the window, OpenGL and the on-screen controls; false with the reason in `error`.
    bool openWindow(std::string& error) { return init(error); }
    ~DesktopBackend() override;
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    const char* name() const override { return "desktop"; }
    /// The game always sees the reference screen; the window scales it.
    int screenWidth() const override { return kReferenceWidth; }
    int screenHeight() const override { return kReferenceHeight; }
    int stepsPerSecond() const override { return options_.stepsPerSecond; }
    AudioOut& audio() override { return audio_; }
    Platform& platform() override { return platform_; }
    void frameDone() override;
    void sceneUnloading(Scene&) override;
    /// The scene's voice lines are made ahead, off the main thread, before they are played.
    void sceneLoaded(Scene& scene) override;

    /// Binds the engine that runs in this window and starts opening the sound device in the
    /// background (a missing one is said once in the engine's log, when the game first sounds).
    void attach(Engine& engine);

    /// Plays in real time until the window is closed, the game quits, or `maxSteps` fixed steps
    /// have run (0: no limit).
    void play(long maxSteps = 0);
    /// While a scenario drives the frames, each step is drawn as it finishes and the player's
    /// pointer is ignored (the scenario is the only input).
    void setScenarioMode(bool on) {
        scenarioMode_ = on;
        paced_ = false;
    }
    /// Scenario mode for watching a replay: steps are paced to `speed` times real time (0: as
    /// fast as the machine runs them), and a picture is drawn at most once per 1/60 s of real
    /// time, so a replay far behind or far ahead of the clock still shows smoothly.
    void setReplayMode(double speed) {
        scenarioMode_ = true;
        paced_ = true;
        speed_ = speed;
        pacedSteps_ = 0;
        pacedStart_ = lastDrawn_ = std::chrono::steady_clock::now();
    }
    /// Draws the current state and shows it; writes the picture first when `screenshot` names a
    /// file. False with a reason when the picture cannot be written.
    bool present(const std::string& screenshot, std::string& error);
    void present() {
        std::string ignored;
        present({}, ignored);
    }
    bool closed() const { return closed_; }
    const DesktopStats& stats();

private:
    explicit DesktopBackend(const DesktopOptions& options);
    bool init(std::string& error);
    void pumpEvents(bool playerInput);
    /// Escape: the game's chosen control is tapped as a finger would tap it.
    void pressEscape();
    void toggleFullscreen();

    DesktopOptions options_;
    MixerAudio audio_;
    DesktopPlatform platform_;
    PointerRouter router_;
    Engine* engine_ = nullptr;
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    bool sdlUp_ = false, imguiUp_ = false;
    std::unique_ptr<GlWorld> world_;
    std::unique_ptr<VideoScreens> screens_;
    std::unique_ptr<GlSigns> signs_;
    std::unique_ptr<PictureTextures> pictures_;
    ImFont* font_ = nullptr;
    unsigned fontTexture_ = 0;  ///< OpenGL name of the glyphs' texture (0: none)
    bool running_ = false, closed_ = false, scenarioMode_ = false;
    bool screenSleepOff_ = false;
    bool paced_ = false;  // a replay's steps, paced (setReplayMode)
    double speed_ = 1;
    long pacedSteps_ = 0;
    std::chrono::steady_clock::time_point pacedStart_, lastDrawn_;
    DesktopStats stats_;
    std::chrono::steady_clock::time_point lastFrame_;
    double lastCpu_ = 0, lastMainCpu_ = 0;
    long lastFrameWritten_ = -1;
    FastForward fastForward_;
};

}  // namespace engine::desktop
