// The game in a browser page: the browser build's own executable (web/index.html loads it). The
// page hands it a command line (Module.arguments: nothing to play, or --replay FILE for a
// recording the page has put in the file system first) and the browser's animation frame runs
// every frame from then on: main() only sets up and returns.
//
// The page and its tests reach the game through the functions below (Module.ccall).
#include <emscripten.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

#include "app/options.h"
#include "app/run_setup.h"
#include "engine/internal/data_folder.h"
#include "engine/internal/engine.h"
#include "engine/internal/error.h"
#include "engine/internal/stores.h"
#include "engine/replay/replay.h"
#include "engine/scenario/scenario.h"
#include "engine/web/probe.h"
#include "engine/web/web_backend.h"
#include "flow/game.h"

namespace {

/// Everything the page runs, made once by main() and kept for the page's life.
struct Page {
    app::Options options;
    std::unique_ptr<engine::web::WebBackend> backend;
    engine::ScriptTypes types;
    std::unique_ptr<engine::Engine> engine;
    engine::ScenarioHooks hooks = game::scenarioHooks();
    std::unique_ptr<engine::ReplayRun> replay;
    std::string replayResult;  ///< the replay's last words, once it has ended
    std::string answer;        ///< what the last question returned, kept until the next
};
Page* page = nullptr;

void frame() {
    try {
        page->backend->frame();
    } catch (const engine::SceneError& e) {
        // A scene file that cannot be loaded: said on the page, and nothing more runs.
        std::fprintf(stderr, "%s\n", e.what());
        emscripten_cancel_main_loop();
        EM_ASM(
            {
                if (Module.onGameStopped) Module.onGameStopped(UTF8ToString($0));
            },
            e.what());
    }
}

std::string json(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

extern "C" {

/// A scenario path's value as `print` shows it ("scene", "frame", "hash", "store.KEY", ...).
EMSCRIPTEN_KEEPALIVE const char* sp_value(const char* path) {
    if (!page) return "(no game)";
    page->answer = page->engine ? engine::web::probeValue(*page->engine, page->hooks, path) : "(no game)";
    return page->answer.c_str();
}

/// Where a finger taps `what` (an object's name or path, or "SCRIPT.HANDLER"), as "X Y" in CSS
/// pixels of the canvas ("X Y off" for a thing of the world out of the picture); empty when it is
/// not shown.
EMSCRIPTEN_KEEPALIVE const char* sp_where(const char* what) {
    if (!page || !page->engine) return "";
    page->answer.clear();
    if (auto p = engine::web::probeWhere(*page->engine, page->hooks, what)) {
        float x = 0, y = 0, scale = 1;
        page->backend->gameArea(x, y, scale);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.1f %.1f%s", x + p->x * scale, y + p->y * scale,
                      p->onScreen ? "" : " off");
        page->answer = buf;
    }
    return page->answer.c_str();
}

/// The page was hidden (1) or shown (0): play pauses as the pause button pauses it.
EMSCRIPTEN_KEEPALIVE void sp_page_hidden(int hidden) {
    if (page && page->engine) page->backend->pageHidden(hidden != 0);
}

/// The page's fast-forward button held (1) or let go (0).
EMSCRIPTEN_KEEPALIVE void sp_fast_forward(int held) {
    if (page && page->engine) page->backend->holdFastForward(held != 0);
}

/// The start-up figures and the frames drawn, as JSON.
EMSCRIPTEN_KEEPALIVE const char* sp_stats() {
    if (!page || !page->engine) return "null";
    const auto& s = page->backend->stats();
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"framesDrawn\":%ld,\"firstFrameMs\":%.1f,\"firstPlaySceneMs\":%.1f,"
                  "\"spokenHeld\":%zu,\"renderer\":",
                  s.framesDrawn, s.firstFrameMs, s.firstPlaySceneMs, s.spokenHeld);
    page->answer = std::string(buf) + json(s.renderer) + "}";
    return page->answer.c_str();
}

/// A walk order as the scenario line `walk-to OBJECT` gives it (without waiting for the walk), for
/// a developer's look at the game where a finger's way there is not worth finding; "" when taken,
/// else why not.
EMSCRIPTEN_KEEPALIVE const char* sp_order_walk(const char* object) {
    if (!page || !page->engine) return "(no game)";
    page->answer.clear();
    try {
        engine::repeatLine(*page->engine, page->hooks, std::string("walk-to ") + object);
    } catch (const std::exception& e) {
        page->answer = e.what();
    }
    return page->answer.c_str();
}

/// The captions the page shows now, newest first, as a JSON list of "Speaker: words".
EMSCRIPTEN_KEEPALIVE const char* sp_captions() {
    if (!page || !page->engine) return "[]";
    page->answer = "[";
    for (const std::string& c : page->backend->shownCaptions())
        page->answer += (page->answer.size() > 1 ? "," : "") + json(c);
    page->answer += "]";
    return page->answer.c_str();
}

/// What the replay said at its end ("" while it runs or when there is none), as JSON:
/// {"code": 0 or 1, "out": ..., "err": ...}.
EMSCRIPTEN_KEEPALIVE const char* sp_replay_result() {
    return page ? page->replayResult.c_str() : "";
}

}  // extern "C"

int main(int argc, char** argv) {
    auto parsed = app::parseOptions(argc, argv);
    if (auto* exit = std::get_if<app::Exit>(&parsed)) {
        std::fputs(exit->out.c_str(), stdout);
        std::fputs(exit->err.c_str(), stderr);
        return exit->code;
    }
    page = new Page;
    page->options = std::get<app::Options>(parsed);
    const app::Options& run = page->options;
    game::registerScripts(page->types);

    engine::web::WebOptions options;
    options.stepsPerSecond = run.fps;
    options.started = run.started;
    options.game = game::windowHooks();
    engine::EngineConfig config = app::engineConfig(run);
    options.soundDir = "/game/sounds";
    page->backend = std::make_unique<engine::web::WebBackend>(options);
    std::string error;
    if (!page->backend->open(error)) {
        std::fprintf(stderr, "seven-pieces: the page cannot draw the game (%s)\n", error.c_str());
        EM_ASM(
            {
                if (Module.onGameStopped) Module.onGameStopped(UTF8ToString($0));
            },
            error.c_str());
        return 3;
    }
    page->engine = std::make_unique<engine::Engine>(*page->backend, page->types, std::move(config));
    engine::Engine& eng = *page->engine;
    // The saved story lives in the browser's storage (engine/internal/store_browser.js); a replay
    // restores the recording's store into a folder of its own, never over the player's story.
    eng.setStore(engine::openStore(run.replayed ? "/data" : engine::defaultDataDir(), eng.log()));
    page->backend->attach(eng);
    try {
        if (run.replayed && !engine::restoreStore(eng, *run.replayed, error)) {
            std::fprintf(stderr, "seven-pieces: %s: %s\n", run.replayFile.c_str(), error.c_str());
            return 2;
        }
        eng.validateScenes(game::kSceneCount);
        eng.loadSceneNow(0);
    } catch (const engine::SceneError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        EM_ASM(
            {
                if (Module.onGameStopped) Module.onGameStopped(UTF8ToString($0));
            },
            e.what());
        return 2;
    }
    if (run.replayed) {
        engine::sayOtherBuild(*run.replayed, run.replayFile, std::cerr);
        page->replay = std::make_unique<engine::ReplayRun>(eng, page->hooks, *run.replayed, run.replayFile);
        page->backend->driveSteps([] { return page->replay->step(); },
                                  [] {
                                      std::ostringstream out, err;
                                      int code = page->replay->finish(out, err);
                                      std::cout << out.str();
                                      std::cerr << err.str();
                                      page->replayResult = "{\"code\":" + std::to_string(code) +
                                                           ",\"out\":" + json(out.str()) +
                                                           ",\"err\":" + json(err.str()) + "}";
                                  });
    }
    // The browser calls frame() at every animation frame; main returns and the page lives on.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
