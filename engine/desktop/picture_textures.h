// The pictures of the on-screen controls in the window: each picture file is decoded once
// (stb_image) into an OpenGL texture the first time a control shows it, and kept until the
// window closes (the game's pictures are few and small). The painter draws a control's picture
// over its background (engine/desktop/ui_painter.cpp).
#pragma once

#include <map>
#include <string>

#include "engine/desktop/scene_view.h"

namespace engine {
class Log;
}

namespace engine::desktop {

class PictureTextures {
public:
    PictureTextures() = default;
    ~PictureTextures();
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    /// Puts the texture of every control's picture into the view, decoding the files not seen
    /// yet; needs a current GL context. A file that cannot be decoded is said once in `log`, and
    /// its control shows its background only.
    void prepare(SceneView& view, Log& log);
    /// Pictures decoded so far (for tests).
    size_t loaded() const { return pictures_.size(); }

private:
    struct Picture {
        unsigned texture = 0;  ///< 0: the file could not be decoded
        int width = 0, height = 0;
    };
    std::map<std::string, Picture, std::less<>> pictures_;  ///< by file
};

}  // namespace engine::desktop
