// The words of the signs in the world (door signs, notice boards), written with the controls'
// font on the face of their box the camera sees: each glyph a small quad on that face, tested
// against the depth the world left, so that whatever stands in front of a sign hides it.
#pragma once

#include <string>

#include "engine/desktop/scene_view.h"

struct ImFont;

namespace engine::desktop {

class GlSigns {
public:
    GlSigns() = default;
    ~GlSigns();
    GlSigns(const GlSigns&) = delete;
    GlSigns& operator=(const GlSigns&) = delete;

    /// Compiles the shader; `font` and `glyphs` are the controls' font and its texture (the
    /// coverage read back as alpha). Needs a current GL 3.3 context.
    bool init(ImFont& font, unsigned glyphs, std::string& error);
    /// Writes every sign of the view into the given rectangle of the framebuffer (pixels,
    /// bottom-left origin).
    void draw(const SceneView& view, int x, int y, int w, int h);

private:
    ImFont* font_ = nullptr;
    unsigned glyphs_ = 0;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0;
    int uMvp_ = -1, uGlyphs_ = -1, uInk_ = -1;
};

/// The width of `text` written `height` high with `font` (its glyphs' advances, scaled).
float signTextWidth(const ImFont& font, const std::string& text, float height);

}  // namespace engine::desktop
