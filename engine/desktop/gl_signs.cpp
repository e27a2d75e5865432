/*
 * Turns each sign's text into textured triangles lying on its face, in world space, and draws them
 * over a finished world. init() must succeed once before draw(), which expects the framebuffer
 * holding the world's depth to be bound already. For each sign, layoutSign() splits the text into
 * lines, measuring with signTextWidth(), and the glyph quads of those lines go to the shared
 * vertex buffer for one draw call.
 */
#include "engine/desktop/gl_signs.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <sp_shaders.h>  // engine/desktop/shaders/, made into strings by CMake

#include <cmath>
#include <vector>

#include "engine/desktop/gl.h"
#include "engine/desktop/gl_program.h"

namespace engine::desktop {

namespace {

/// Calls `each(codepoint)` for every character of the UTF-8 `text`.
template <class F>
void forEachChar(const std::string& text, F&& each) {
    const char* s = text.c_str();
    const char* end = s + text.size();
    while (s < end) {
        unsigned int c = 0;
        int n = ImTextCharFromUtf8(&c, s, end);
        // A step of zero would leave the pointer in place and loop forever, so the walk ends here
        // and drops the rest of the text.
        if (n <= 0) break;
        s += n;
        each(ImWchar(c));
    }
}

}  // namespace

float signTextWidth(const ImFont& font, const std::string& text, float height) {
    float advance = 0;
    forEachChar(text, [&](ImWchar c) { advance += font.GetCharAdvance(c); });
    // Advances are in pixels at the font's own size: a sum of 40 at FontSize 20, written 0.5 high,
    // gives a width of 1.
    return advance * height / font.FontSize;
}

GlSigns::~GlSigns() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

bool GlSigns::init(ImFont& font, unsigned glyphs, std::string& error) {
    // Only the pointer is kept, and the destructor does not delete the glyph texture, so both must
    // outlive this object's drawing.
    font_ = &font;
    glyphs_ = glyphs;
    program_ = buildProgram(glslSource(shaders::screen_vert).c_str(), glslSource(shaders::sign_frag).c_str(),
                            "sign shader", error);
    if (!program_) return false;
    uMvp_ = glGetUniformLocation(program_, "uMvp");
    uGlyphs_ = glGetUniformLocation(program_, "uGlyphs");
    uInk_ = glGetUniformLocation(program_, "uInk");
    pictureVertexArray(vao_, vbo_);
    glBindVertexArray(0);
    return true;
}

void GlSigns::draw(const SceneView& view, int x, int y, int w, int h) {
    if (!view.hasCamera || view.signs.empty() || !font_ || !glyphs_) return;
    const ImFont& font = *font_;
    glViewport(x, y, w, h);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);  // glyphs may touch; the world's depth alone decides what hides them
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, view.viewProjection.m);
    glUniform1i(uGlyphs_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glyphs_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    std::vector<float> data;
    for (const SignFace& s : view.signs) {
        Vec3 across = s.corners[1] - s.corners[0], down = s.corners[2] - s.corners[0];
        float width = length(across), height = length(down);
        // Skips a face without area, which would divide by zero just below.
        if (width <= 0 || height <= 0) continue;
        Vec3 right = across * (1 / width), under = down * (1 / height);
        auto measure = [&](const std::string& t, float lineHeight) {
            return signTextWidth(font, t, lineHeight);
        };
        data.clear();
        for (const SignLine& line : layoutSign(s.text, s.size, s.leadSize, width, height, measure)) {
            float scale = line.height / font.FontSize, pen = line.x;
            forEachChar(line.text, [&](ImWchar c) {
                const ImFontGlyph* g = font.FindGlyph(c);
                if (!g) return;
                // A glyph with nothing to show, such as a space, adds no quad but still moves the
                // pen.
                if (g->Visible) {
                    auto at = [&](float gx, float gy) {
                        return s.corners[0] + right * (pen + gx * scale) + under * (line.y + gy * scale);
                    };
                    const Vec3 quad[4] = {at(g->X0, g->Y0), at(g->X1, g->Y0), at(g->X0, g->Y1),
                                          at(g->X1, g->Y1)};
                    const float uv[4][2] = {{g->U0, g->V0}, {g->U1, g->V0}, {g->U0, g->V1}, {g->U1, g->V1}};
                    // Two triangles share the diagonal from top right to bottom left. Each vertex
                    // is five floats, so a glyph adds 30.
                    for (int k : {0, 1, 2, 1, 3, 2})
                        data.insert(data.end(), {quad[k].x, quad[k].y, quad[k].z, uv[k][0], uv[k][1]});
                }
                pen += g->AdvanceX * scale;
            });
        }
        if (data.empty()) continue;
        // The ink is a uniform, which is why each sign needs its own draw call.
        glUniform4f(uInk_, s.color.r, s.color.g, s.color.b, s.color.a);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(data.size() / 5));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    // glClear obeys the depth mask, so leaving it off would stop the next depth clear from
    // working.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace engine::desktop
