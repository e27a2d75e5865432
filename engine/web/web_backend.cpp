#include "engine/web/web_backend.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>

#include "engine/desktop/controls_font.h"
#include "engine/desktop/gl.h"
#include "engine/desktop/gl_signs.h"
#include "engine/desktop/gl_world.h"
#include "engine/desktop/letterbox.h"
#include "engine/desktop/picture_pass.h"
#include "engine/desktop/picture_textures.h"
#include "engine/desktop/scene_view.h"
#include "engine/desktop/ui_painter.h"
#include "engine/desktop/video_screens.h"
#include "engine/desktop/voice_files.h"
#include "engine/internal/engine.h"
#include "engine/internal/scene.h"
#include "engine/web_media/browser_fetch.h"
#include "engine/web_media/video_elements.h"

namespace engine::web {

using desktop::kReferenceHeight;
using desktop::kReferenceWidth;
using desktop::Letterbox;

namespace {

/// The canvas the page gives the game (web/index.html).
constexpr const char* kCanvas = "#canvas";
/// The most canvas pixels per CSS pixel: a phone's screen of three is drawn at two, a ninth less
/// work per picture for a difference few eyes see at arm's length. The page may ask for fewer
/// (Module.maxPixelRatio; the tests ask for one under the software renderer).
constexpr double kMostPixelRatio = 2;

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

void WebPlatform::onOpenUrl(const std::string& url) {
    // The base class has already refused anything but a plain http or https address.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
}

void WebPlatform::onQuit() {
    // A page cannot close its tab: the frames stop and the page says the game has ended.
    emscripten_cancel_main_loop();
    EM_ASM({
        if (Module.onGameQuit) Module.onGameQuit();
    });
}

WebBackend::WebBackend(const WebOptions& options)
    : options_(options), audio_(options.soundDir), pacer_(options.stepsPerSecond) {}

WebBackend::~WebBackend() {
    signs_.reset();
    pictures_.reset();
    elements_.reset();
    screens_.reset();
    world_.reset();
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (imguiUp_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
}

int WebBackend::screenWidth() const {
    return kReferenceWidth;
}
int WebBackend::screenHeight() const {
    return kReferenceHeight;
}

bool WebBackend::open(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Keys go to the game, not the page (no scrolling on the space bar), only while the canvas
    // has the focus: the page's own buttons keep theirs.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, kCanvas);
    // A touch is the finger events; SDL's mouse copy of it would be a second press.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    double cw = 0, ch = 0;
    emscripten_get_element_css_size(kCanvas, &cw, &ch);
    window_ = SDL_CreateWindow(options_.game.title.c_str(), 0, 0, std::max(1, int(cw)), std::max(1, int(ch)),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        error = std::string("no WebGL 2 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    if (auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) stats_.renderer = r;

    if (!desktop::setUpControls(window_, gl_, font_, fontTexture_, imguiUp_, error)) return false;
    world_ = std::make_unique<desktop::GlWorld>();
    if (!world_->init(error)) return false;
    signs_ = std::make_unique<desktop::GlSigns>();
    if (!signs_->init(*font_, fontTexture_, error)) return false;
    pictures_ = std::make_unique<desktop::PictureTextures>();
    screens_ = std::make_unique<desktop::VideoScreens>();
    if (!screens_->init(error)) return false;
    elements_ = std::make_unique<web_media::VideoElements>("videos/");
    voices_ = std::make_unique<desktop::VoiceFiles>(web_media::browserFetch(), "voices/");
    last_ = std::chrono::steady_clock::now();
    return true;
}

void WebBackend::attach(Engine& engine) {
    engine_ = &engine;
    engine.setKeyBindings(options_.game.keys);
}

void WebBackend::sceneUnloading(Scene&) {
    if (elements_) elements_->clear();
    if (screens_) screens_->clear();
    if (world_) world_->sceneUnloading();
}

void WebBackend::sceneLoaded(Scene& scene) {
    // The scene's voice lines are fetched now, in the background, sound or no sound yet.
    if (voices_)
        voices_->prepare(desktop::MixerAudio::voiceLinesOf(scene));
    else
        audio_.prepareVoices(scene);
    // The glTF files the scene names are read when a frame first draws them (no workers here).
    if (world_) desktop::prefetchMeshes(*world_, scene);
}

void WebBackend::startSound() {
    if (soundStarted_ || !engine_) return;
    soundStarted_ = true;
    if (!audio_.open(engine_->log()) || !engine_->scene()) return;
    audio_.useVoices(std::move(voices_),
                     [this] { return !options_.game.voicesOn || options_.game.voicesOn(*engine_); });
    // What began before the device opened (the music, the logo's sound) starts now.
    for (const auto& o : engine_->scene()->objects())
        if (auto* s = o->get<AudioSource>(); s && s->isPlaying()) audio_.play(*s);
}

void WebBackend::pageHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden) {
        // Paused as the player would pause it; a tap lands only on a control shown uncovered.
        if (engine_ && options_.game.pauseControl)
            if (GameObject* pause = options_.game.pauseControl(*engine_)) engine_->tapControl(*pause);
        if (router_.held()) engine_->input().push(PointerEvent{0, 0, false});
    }
    // Back again: the time away is not owed to the game.
    last_ = std::chrono::steady_clock::now();
}

void WebBackend::gameArea(float& x, float& y, float& scale) const {
    Letterbox box = Letterbox::fit(cssW_, cssH_);
    x = box.x, y = box.y, scale = box.scale;
}

void WebBackend::pumpEvents() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    Letterbox box = Letterbox::fit(float(ww), float(wh));
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_FINGERDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_KEYDOWN) startSound();
        if (!engine_) continue;
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !e.key.repeat) {
            std::string key = SDL_GetKeyName(e.key.keysym.sym);
            if (options_.game.fastForwardKey && key == options_.game.fastForwardKey(*engine_)) {
                fastForwardHeld_ = e.type == SDL_KEYDOWN;  // the page's own pace, never the game's input
                continue;
            }
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) {
                if (options_.game.escapeControl)
                    if (GameObject* c = options_.game.escapeControl(*engine_)) engine_->tapControl(*c);
                continue;
            }
            engine_->input().pushKey({key, e.type == SDL_KEYDOWN});
            continue;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            SDL_GetWindowSize(window_, &ww, &wh);
            box = Letterbox::fit(float(ww), float(wh));
        }
        if (step_ || driven_) continue;  // a replay's inputs are the recording's only
        if (auto p = router_.route(e, box, ww, wh)) engine_->input().push(*p);
    }
}

void WebBackend::driveSteps(std::function<bool()> step, std::function<void()> done) {
    step_ = std::move(step);
    done_ = std::move(done);
}

void WebBackend::frame() {
    if (!engine_ || hidden_) return;
    pumpEvents();
    auto now = std::chrono::steady_clock::now();
    if (step_) {
        // As many recorded steps as a sixtieth of a second holds, so that the page still draws.
        auto until = now + std::chrono::milliseconds(16);
        do {
            if (!step_()) {
                step_ = nullptr;
                driven_ = true;
                if (auto done = std::exchange(done_, nullptr)) done();
                break;
            }
        } while (std::chrono::steady_clock::now() < until);
    } else if (!driven_) {
        int speed = fastForwardHeld_ ? desktop::kFastForward : 1;
        int due = pacer_.advance(std::chrono::duration<double>(now - last_).count(), speed);
        for (int i = 0; i < due && !engine_->platform().quitRequested(); ++i) engine_->runFrame();
    }
    last_ = now;
    present();
}

void WebBackend::present() {
    SDL_GL_MakeCurrent(window_, gl_);
    // The canvas's own pixels follow its size on the page, at the screen's density up to a cap.
    double cw = 0, ch = 0;
    emscripten_get_element_css_size(kCanvas, &cw, &ch);
    double ratio = std::min(emscripten_get_device_pixel_ratio(),
                            EM_ASM_DOUBLE({ return Module.maxPixelRatio || $0; }, kMostPixelRatio));
    ratio = std::clamp(ratio, 0.25, kMostPixelRatio);
    int dw = std::max(1, int(std::lround(cw * ratio))), dh = std::max(1, int(std::lround(ch * ratio)));
    int have = 0, haveH = 0;
    emscripten_get_canvas_element_size(kCanvas, &have, &haveH);
    if (have != dw || haveH != dh) emscripten_set_canvas_element_size(kCanvas, dw, dh);
    cssW_ = float(cw), cssH_ = float(ch);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww != int(cw) || wh != int(ch)) {
        // SDL's mouse and window sizes are in CSS pixels, as the letterbox of a press is.
        SDL_SetWindowSize(window_, std::max(1, int(cw)), std::max(1, int(ch)));
        emscripten_set_canvas_element_size(kCanvas, dw, dh);
    }

    auto fromElements = [this](desktop::SceneView& v, Log& log) { elements_->prepare(v, log); };
    desktop::Painters painters{*world_, screens_.get(), *signs_, *pictures_, *font_, fromElements};
    desktop::SceneView view =
        desktop::drawPicture(painters, engine_, options_.game, dw, dh, float(cw), float(ch));
    Scene* scene = engine_->scene();

    shownCaptions_.clear();
    for (const desktop::CaptionLine& c : view.captions)
        shownCaptions_.push_back(c.speaker.empty() ? c.words : c.speaker + ": " + c.words);
    if (stats_.framesDrawn++ == 0) stats_.firstFrameMs = msSince(options_.started);
    stats_.spokenHeld = audio_.spokenCount();
    if (scene && scene->index() == options_.game.playScene && stats_.firstPlaySceneMs < 0)
        stats_.firstPlaySceneMs = msSince(options_.started);
}

}  // namespace engine::web
