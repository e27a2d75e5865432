// Draws the world's shapes with OpenGL 3.3 core: one unit mesh per shape, coloured by the
// renderer's shared material, lit by one soft directional light, fading a little into the sky
// with distance so that depth reads in greybox.
#pragma once

#include <string>

#include "engine/desktop/scene_view.h"

namespace engine::desktop {

/// Sky colour behind the world (also the colour the town fades toward).
constexpr Color kSkyColor{0.58f, 0.70f, 0.82f, 1};

class GlWorld {
public:
    GlWorld() = default;
    ~GlWorld();
    GlWorld(const GlWorld&) = delete;
    GlWorld& operator=(const GlWorld&) = delete;

    /// Compiles the shader and uploads the meshes; needs a current GL 3.3 context.
    bool init(std::string& error);
    /// Draws the view into the given rectangle of the framebuffer (pixels, bottom-left origin).
    void draw(const SceneView& view, int x, int y, int w, int h);

private:
    struct MeshBuffers {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indices = 0;
    };
    MeshBuffers meshes_[4];
    unsigned program_ = 0;
    int uMvp_ = -1, uModel_ = -1, uNormal_ = -1, uColor_ = -1, uLight_ = -1, uView_ = -1, uSky_ = -1,
        uFogEnd_ = -1;
};

}  // namespace engine::desktop
