// Test support: an engine with the headless backend over scene files written by the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/headless/headless_backend.h"
#include "engine/internal/engine.h"
#include "engine/internal/error.h"

namespace test {

/// A fresh temporary folder, removed at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sp-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name) << text;
    }

private:
    std::filesystem::path path_;
};

/// An engine over scene files kept in a temporary folder; with a video codec, its players read
/// the game's own clips.
struct World {
    explicit World(const engine::ScriptTypes& types, int stepsPerSecond = 60,
                   std::unique_ptr<engine::VideoCodec> video = nullptr,
                   std::unique_ptr<engine::Physics> physics = nullptr)
        : backend(1280, 720, stepsPerSecond) {
        engine::EngineConfig config;
        config.sceneDir = dir.path().string();
        config.video = std::move(video);
        config.videoDir = SP_VIDEO_DIR;
        config.pictureDir = dir.path().string();  // a test writes the pictures its scene shows beside it
        config.physics = std::move(physics);
        config.assetRoot = dir.path().string();  // glTF files the test writes beside its scenes
        engine = std::make_unique<engine::Engine>(backend, types, std::move(config));
        engine->log().quiet = true;
    }
    /// With a physics service (Bullet, say) instead of none.
    World(const engine::ScriptTypes& types, std::unique_ptr<engine::Physics> physics)
        : World(types, 60, nullptr, std::move(physics)) {}
    void scene(int index, const std::string& json) {
        dir.write("scene" + std::to_string(index) + ".json", json);
    }
    void load(int index) { engine->loadSceneNow(index); }
    /// Runs frames until `seconds` of game time have passed.
    void run(double seconds) {
        engine::Ticks until = engine->clock().now + engine::secondsToTicks(seconds);
        while (engine->clock().now < until) engine->runFrame();
    }
    template <class S>
    S& script(const std::string& objectName) {
        for (engine::Script* s : engine->scene()->scripts())
            if (s->object().name() == objectName)
                if (auto* t = dynamic_cast<S*>(s)) return *t;
        throw std::runtime_error("no such script on " + objectName);
    }

    TempDir dir;
    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Engine> engine;
};

/// The first bytes of a PNG file of `width` x `height` pixels: its signature and header chunk
/// (what the loader reads), `extra` bytes of zeros after them.
inline std::string pngHead(uint32_t width, uint32_t height, size_t extra = 0) {
    std::string b = "\x89PNG\r\n\x1a\n";
    auto be = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(char((v >> shift) & 0xff));
    };
    be(13);
    b += "IHDR";
    be(width);
    be(height);
    b += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
    be(0);                                        // the chunk's checksum, which the loader leaves alone
    return b + std::string(extra, '\0');
}
/// The scene error that loading `json` as scene 0 of `w` gives, from the file's name on (the
/// folder differs per run), or "no error".
inline std::string loadError(World& w, const std::string& json) {
    w.scene(0, json);
    try {
        w.load(0);
    } catch (const engine::SceneError& e) {
        std::string m = e.what();
        auto at = m.find("scene0.json");
        return at == std::string::npos ? m : m.substr(at);
    }
    return "no error";
}

/// The same in a fresh engine.
inline std::string loadError(const engine::ScriptTypes& types, const std::string& json) {
    World w(types);
    return loadError(w, json);
}

}  // namespace test
