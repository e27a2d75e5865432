/*
 * Runs the game in an SDL window with an OpenGL 3.3 context, turning window events into engine
 * input, pacing steps and drawing pictures. open() constructs the backend and runs init(), and
 * attach() must follow before play() can do anything. play() owns its loop: events, the steps that
 * are due, then one picture. In scenario mode frameDone() does the pumping, waiting and drawing
 * instead, and player input is left out. Both draw through present(), which also writes picture
 * files and keeps the timing figures.
 */
#include "engine/desktop/desktop_backend.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "engine/desktop/controls_font.h"
#include "engine/desktop/gl.h"
#include "engine/desktop/gl_signs.h"
#include "engine/desktop/gl_world.h"
#include "engine/desktop/picture_pass.h"
#include "engine/desktop/picture_textures.h"
#include "engine/desktop/scene_view.h"
#include "engine/desktop/screenshot.h"
#include "engine/desktop/step_pacer.h"
#include "engine/desktop/ui_painter.h"
#include "engine/desktop/video_screens.h"
#include "engine/internal/engine.h"
#include "engine/internal/scene.h"

namespace engine::desktop {

namespace {

// An absolute reading means little here: present() subtracts the previous frame's reading to get
// the CPU time one frame used.
double cpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

void DesktopPlatform::onOpenUrl(const std::string& url) {
    // The base class has already refused anything but a plain http or https address.
    if (SDL_OpenURL(url.c_str()) != 0 && onOpenFailed) onOpenFailed(url + " (" + SDL_GetError() + ")");
}

DesktopBackend::DesktopBackend(const DesktopOptions& options)
    : options_(options), audio_(options.soundDir), fastForward_(options.fastForward) {
    // A quit request only clears the flag, so play() leaves its loop at the next check instead of
    // stopping in the middle of a step.
    platform_.onQuitRequested = [this] { running_ = false; };
}

// When init() fails, the half-built object is destroyed on return, and the destructor undoes just
// the parts that were set up.
std::unique_ptr<DesktopBackend> DesktopBackend::open(const DesktopOptions& options, std::string& error) {
    auto b = make(options);
    if (!b->init(error)) return nullptr;
    return b;
}

std::unique_ptr<DesktopBackend> DesktopBackend::make(const DesktopOptions& options) {
    return std::unique_ptr<DesktopBackend>(new DesktopBackend(options));
}

// The sound device opens in the background, so its settling time is picked up on request. A
// negative value means not yet recorded, and once filled in it stays.
const DesktopStats& DesktopBackend::stats() {
    if (auto at = audio_.settledAt(); at && stats_.soundSettledMs < 0)
        stats_.soundSettledMs = std::chrono::duration<double, std::milli>(*at - options_.started).count();
    return stats_;
}

// Each stage needs the one before it: SDL, window, context, controls, then the painters. Every
// failure returns false with what was made so far left in the members, where the destructor finds
// it.
bool DesktopBackend::init(std::string& error) {
    // Try only the kinds of display this session has (SDL's own order), so that a machine
    // without one gets one clear line instead of every driver's complaint.
    if (!SDL_getenv("SDL_VIDEODRIVER")) {
        // With only DISPLAY set the list is "x11,KMSDRM"; with neither variable it is "KMSDRM"
        // alone. A driver named in SDL_VIDEODRIVER skips this.
        std::string drivers;
        if (SDL_getenv("DISPLAY")) drivers += "x11,";
        if (SDL_getenv("WAYLAND_DISPLAY")) drivers += "wayland,";
        drivers += "KMSDRM";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = SDL_GetError();
        if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
            error = "DISPLAY and WAYLAND_DISPLAY are not set; " + error;
        return false;
    }
    // Set only after SDL_Init succeeded, because the destructor shuts the subsystems down by this
    // flag.
    sdlUp_ = true;
    // Without a screen SDL falls back to drivers that show nothing; only someone who asks for
    // one by name (SDL_VIDEODRIVER) gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    // The request is compared without regard to case, so "Dummy" still counts as asking for
    // "dummy".
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        error = std::string("no X11 or Wayland display; SDL found only its ") + driver + " driver";
        return false;
    }
    // SDL reads these attributes when the window and context are created, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow(options_.game.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    // When the driver refuses to wait for the display's refresh, the swap interval falls back to 0
    // and drawing goes on without it.
    if (options_.vsync && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    if (!options_.vsync) SDL_GL_SetSwapInterval(0);
    // glGetString can return null, which must not reach a std::string; the renderer's name then
    // stays as it was.
    if (auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) stats_.renderer = r;

    // imguiUp_ is passed by reference and may be true even when this fails, so the destructor
    // still shuts ImGui's backends down. The signs further on need the font and texture made here.
    if (!setUpControls(window_, gl_, font_, fontTexture_, imguiUp_, error)) return false;
    world_ = std::make_unique<GlWorld>();
    if (!world_->init(error)) return false;
    screens_ = std::make_unique<VideoScreens>();
    if (!screens_->init(error)) return false;
    signs_ = std::make_unique<GlSigns>();
    if (!signs_->init(*font_, fontTexture_, error)) return false;
    pictures_ = std::make_unique<PictureTextures>();
    lastFrame_ = std::chrono::steady_clock::now();
    stats_.windowOpenMs = msSince(options_.started);
    return true;
}

// Reverse of init(). The context is made current and deleted last among the graphics parts, since
// deleting textures needs it. Each part is checked first, as init() may have stopped anywhere.
DesktopBackend::~DesktopBackend() {
    if (gl_) SDL_GL_MakeCurrent(window_, gl_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    signs_.reset();
    screens_.reset();
    pictures_.reset();
    world_.reset();
    if (imguiUp_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    // Checked apart from imguiUp_: setUpControls() creates the context before it starts the
    // backends, so one can exist without the other.
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

// The engine is kept as a bare pointer that the callbacks below also use, so it must outlive its
// use here.
void DesktopBackend::attach(Engine& engine) {
    engine_ = &engine;
    engine.setKeyBindings(options_.game.keys);
    // The first frame does not wait for the device: the first sound does (the logo's, at 1 s).
    audio_.openInBackground(engine.log());
    // The condition is a callback rather than a value. A game that gives no voicesOn has its
    // voices on.
    audio_.useVoices(VoiceBank::standard(options_.game.voices),
                     [this] { return !options_.game.voicesOn || options_.game.voicesOn(*engine_); });
    platform_.onOpenFailed = [this](const std::string& what) {
        if (engine_) engine_->log().error("could not open " + what);
    };
}

void DesktopBackend::toggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void DesktopBackend::pressEscape() {
    if (!engine_ || !options_.game.escapeControl) return;
    // Through the one touch operation: a hidden or covered control is not pressed.
    if (GameObject* control = options_.game.escapeControl(*engine_)) engine_->tapControl(*control);
}

// Empties SDL's queue. Without playerInput, closing the window, F11 and the fast-forward key still
// work, but no key or pointer event reaches the engine.
void DesktopBackend::pumpEvents(bool playerInput) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    Letterbox box = Letterbox::fit(float(ww), float(wh));
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
            // closed_ stays set for frameDone() to see, while running_ is raised again whenever
            // play() starts.
            closed_ = true;
            running_ = false;
            continue;
        }
        // The fast-forward key is the window's own: it paces the steps, the game never sees it.
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !e.key.repeat && engine_ &&
            options_.game.fastForwardKey &&
            fastForward_.key(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN,
                             options_.game.fastForwardKey(*engine_)))
            continue;
        // Repeats from a held key are not presses: holding F11 switches the window once.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            if (e.key.keysym.sym == SDLK_F11) toggleFullscreen();
            if (e.key.keysym.sym == SDLK_ESCAPE && playerInput) pressEscape();
            // Every other key goes to the engine by name; the game's key bindings (its window
            // hooks) say which on-screen button it holds.
            if (playerInput && engine_) engine_->input().pushKey({SDL_GetKeyName(e.key.keysym.sym), true});
            continue;
        }
        if (e.type == SDL_KEYUP) {
            if (playerInput && engine_) engine_->input().pushKey({SDL_GetKeyName(e.key.keysym.sym), false});
            continue;
        }
        // Later events in the same batch must be placed with the new size, so the letterbox is
        // fitted again at once.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            SDL_GetWindowSize(window_, &ww, &wh);
            box = Letterbox::fit(float(ww), float(wh));
        }
        if (!playerInput || !engine_) continue;
        if (auto p = router_.route(e, box, ww, wh)) engine_->input().push(*p);
    }
}

// A maxSteps of 0 or less means no limit. Real time passed is turned into whole steps by the
// pacer, so one pass may run none or several before its single picture.
void DesktopBackend::play(long maxSteps) {
    if (!engine_) return;
    StepPacer pacer(options_.stepsPerSecond);
    auto last = std::chrono::steady_clock::now();
    running_ = true;
    long ran = 0;
    while (running_ && !engine_->platform().quitRequested()) {
        pumpEvents(true);
        if (!running_) break;
        auto now = std::chrono::steady_clock::now();
        int due = pacer.advance(std::chrono::duration<double>(now - last).count(), fastForward_.speed());
        last = now;
        // Cuts the last batch to fit: with maxSteps 100, 98 already run and 4 due, only 2 run.
        if (maxSteps > 0) due = int(std::min<long>(due, maxSteps - ran));
        for (int i = 0; i < due && !engine_->platform().quitRequested(); ++i) {
            engine_->runFrame();
            ++ran;
        }
        if (maxSteps > 0 && ran >= maxSteps) break;
        if (engine_->platform().quitRequested()) break;
        present();
    }
    running_ = false;
    // This is the engine's own step count, which can be larger than the steps run by this call.
    stats_.steps = long(engine_->clock().frame);
}

// The context is made current before the painters let go of what they hold for the old scene.
void DesktopBackend::sceneUnloading(Scene&) {
    SDL_GL_MakeCurrent(window_, gl_);
    if (screens_) screens_->clear();
    if (world_) world_->sceneUnloading();
}

void DesktopBackend::sceneLoaded(Scene& scene) {
    audio_.prepareVoices(scene);
    // The glTF files the scene names are read on workers while its first steps run.
    if (world_) prefetchMeshes(*world_, scene);
}

void DesktopBackend::frameDone() {
    if (!scenarioMode_) return;
    pumpEvents(false);
    // Thrown so that a caller running its own steps is stopped too; clearing running_ only ends
    // play().
    if (closed_) throw WindowClosed();
    if (!paced_) {
        if (fastForward_.drawThisStep()) present();  // while fast-forward is held, every fourth step
        return;
    }
    using namespace std::chrono;
    ++pacedSteps_;
    if (speed_ > 0) {
        // Each deadline is counted from pacedStart_, so small delays do not add up. At 60 steps a
        // second and speed 2, step 120 is due 1 s after the start. A late step finds its deadline
        // past and does not sleep.
        auto due = pacedStart_ + duration_cast<steady_clock::duration>(duration<double>(
                                     double(pacedSteps_) / (options_.stepsPerSecond * speed_)));
        std::this_thread::sleep_until(due);
    }
    // The first step is always shown; after it, a picture once steps have run for 1/60 s of
    // real time since the last one was finished (counted from its end, so that a picture slower
    // to draw than that still leaves the steps their time between pictures).
    auto now = steady_clock::now();
    if (pacedSteps_ > 1 && now - lastDrawn_ < duration<double>(1.0 / 60)) return;
    present();
    lastDrawn_ = steady_clock::now();
}

// The result and `error` speak only of the requested screenshot; without one it returns true.
// Needs a successful init(), since the painters are dereferenced unchecked.
bool DesktopBackend::present(const std::string& screenshot, std::string& error) {
    auto drawStart = std::chrono::steady_clock::now();
    SDL_GL_MakeCurrent(window_, gl_);
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    Scene* scene = engine_ ? engine_->scene() : nullptr;

    // SDL is called only when the game's wish changes, not on every frame.
    if (Platform& p = platform_; (p.screenSleep() == ScreenSleep::Never) != screenSleepOff_) {
        screenSleepOff_ = p.screenSleep() == ScreenSleep::Never;
        if (screenSleepOff_)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }

    Painters painters{*world_, screens_.get(), *signs_, *pictures_, *font_};
    drawPicture(painters, engine_, options_.game, dw, dh, float(ww), float(wh));

    bool ok = true;
    // Read before the swap, because the back buffer's contents are undefined afterwards.
    if (!screenshot.empty()) ok = writePng(screenshot, readFramebuffer(dw, dh), dw, dh, error);
    // With frameEvery 30, a picture drawn at step 60 is written and one at step 61 is not.
    // lastFrameWritten_ keeps a step that is drawn twice from being written twice.
    if (long step = engine_ ? long(engine_->clock().frame) : 0;
        !options_.frameDir.empty() && options_.frameEvery > 0 && step % options_.frameEvery == 0 &&
        step != lastFrameWritten_) {
        lastFrameWritten_ = step;
        // Room for any step: "frame-" is 6 characters, a 64-bit long at most 20, ".png" 4 and the
        // end mark 1, which makes 31.
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06ld.png", step);
        std::string why;
        if (!writePng((std::filesystem::path(options_.frameDir) / name).string(), readFramebuffer(dw, dh), dw,
                      dh, why) &&
            engine_)
            engine_->log().error("seven-pieces: " + why);
    }
    SDL_GL_SwapWindow(window_);

    // Figures: the frame's real time is from the last frame's end to this one's.
    auto now = std::chrono::steady_clock::now();
    double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID), mainCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    double draw = std::chrono::duration<double>(now - drawStart).count();
    // The first frame has no earlier one to measure from, so it gives only the start-up time, and
    // the spans count one frame fewer than framesDrawn.
    if (stats_.framesDrawn++ == 0) {
        stats_.firstFrameMs = msSince(options_.started);
    } else {
        double wall = std::chrono::duration<double>(now - lastFrame_).count();
        for (DesktopStats::Span* s : {&stats_.all, &stats_.fromPlay}) {
            // firstPlaySceneMs is set further down, after this loop, so this span begins with the
            // frame after the play scene was first drawn.
            if (s == &stats_.fromPlay && stats_.firstPlaySceneMs < 0) continue;
            s->wall += wall;
            s->cpu += cpu - lastCpu_;
            s->mainCpu += mainCpu - lastMainCpu_;
            s->drawWall += draw;
            ++s->frames;
        }
    }
    if (scene && scene->index() == options_.game.playScene && stats_.firstPlaySceneMs < 0)
        stats_.firstPlaySceneMs = msSince(options_.started);
    stats_.steps = engine_ ? long(engine_->clock().frame) : 0;
    // Moved on only after the spans have used the old values; these are the starting points for
    // the next frame's differences.
    lastFrame_ = now;
    lastCpu_ = cpu;
    lastMainCpu_ = mainCpu;
    return ok;
}

}  // namespace engine::desktop
