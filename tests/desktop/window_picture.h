// Test support for window tests: a picture of what the window shows now, read back as RGB rows.
#pragma once

#include <gtest/gtest.h>
#include <stb_image.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/desktop/desktop_backend.h"
#include "engine/internal/engine.h"

namespace test {

/// Opens a window (`options`, never waiting for the screen's refresh) and an engine on `config`
/// drawing in it, its log quiet, with scene `scene` loaded; false, with `error`, when no window
/// can be opened (the caller skips its test).
inline bool openWindow(engine::ScriptTypes& types, engine::desktop::DesktopOptions options,
                       engine::EngineConfig config, int scene,
                       std::unique_ptr<engine::desktop::DesktopBackend>& backend,
                       std::unique_ptr<engine::Engine>& eng, std::string& error) {
    options.vsync = false;
    backend = engine::desktop::DesktopBackend::open(options, error);
    if (!backend) return false;
    eng = std::make_unique<engine::Engine>(*backend, types, std::move(config));
    eng->log().quiet = true;
    backend->attach(*eng);
    eng->loadSceneNow(scene);
    return true;
}

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const {
        return rgb.data() + (size_t(y) * size_t(w) + size_t(x)) * 3;
    }
};

/// Writes what the window shows now to `file` and reads it back; empty (and the test failed)
/// when it could not be written or read.
inline Shot takePicture(engine::desktop::DesktopBackend& backend, const std::string& file) {
    Shot s;
    std::string error;
    EXPECT_TRUE(backend.present(file, error)) << error;
    int n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px(stbi_load(file.c_str(), &s.w, &s.h, &n, 3),
                                                       stbi_image_free);
    EXPECT_TRUE(px) << file << ": " << stbi_failure_reason();
    if (px) s.rgb.assign(px.get(), px.get() + size_t(s.w) * size_t(s.h) * 3);
    return s;
}

}  // namespace test
