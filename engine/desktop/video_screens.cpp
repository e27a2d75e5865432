/*
 * Keeps one decoder and one OpenGL texture per video player and shows the player's current picture
 * through them. prepare opens decoders, uploads new pictures and writes the texture names into the
 * view; drawWorld then draws the screens that are not on a control as textured quads. Because
 * drawWorld reads those names from the view, prepare has to run first, and init must have
 * succeeded before anything is drawn.
 */
#include "engine/desktop/video_screens.h"

#include <sp_shaders.h>  // engine/desktop/shaders/, made into strings by CMake

#include "engine/desktop/gl.h"
#include "engine/desktop/gl_program.h"
#include "engine/log.h"

namespace engine::desktop {

VideoScreens::~VideoScreens() {
    clear();
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

bool VideoScreens::init(std::string& error) {
    program_ = buildProgram(glslSource(shaders::screen_vert).c_str(),
                            glslSource(shaders::screen_frag).c_str(), "video shader", error);
    if (!program_) return false;
    uMvp_ = glGetUniformLocation(program_, "uMvp");
    uPicture_ = glGetUniformLocation(program_, "uPicture");
    pictureVertexArray(vao_, vbo_);
    // Room for one quad: four corners of five floats each (position, then texture coordinate), 80
    // bytes. drawWorld refills it for each screen it draws.
    glBufferData(GL_ARRAY_BUFFER, 4 * 5 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    return true;
}

void VideoScreens::clear() {
    // The map holds bare GL names and does not free them, so the textures are deleted before the
    // entries go. Entries are keyed by player address: one left behind after its player is gone
    // could be matched to a new player at the same address.
    for (auto& [player, s] : screens_)
        if (s.texture) glDeleteTextures(1, &s.texture);
    screens_.clear();
}

void VideoScreens::prepare(SceneView& view, VideoCodec& codec, Log& log) {
    for (VideoScreen& v : view.videos) {
        if (!v.showing) continue;
        Screen& s = screens_[v.player];
        if (s.failed) continue;
        if (!s.decoder) {
            std::string error;
            s.decoder = codec.open(v.path, error);
            if (!s.decoder) {
                s.failed = true;
                log.error("seven-pieces: the video of " + v.player->object().name() +
                          " cannot be shown: " + error);
                continue;
            }
        }
        // uploaded starts at -1, so picture 0 counts as new. After that, a call with an unchanged
        // frame number decodes and uploads nothing.
        if (v.frame != s.uploaded) {
            const VideoInfo& info = s.decoder->info();
            if (const uint8_t* rgba = s.decoder->frame(v.frame)) {
                if (!s.texture) {
                    s.texture = newPictureTexture(info.width, info.height, rgba);
                } else {
                    glBindTexture(GL_TEXTURE_2D, s.texture);
                    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, info.width, info.height, GL_RGBA,
                                    GL_UNSIGNED_BYTE, rgba);
                }
                glBindTexture(GL_TEXTURE_2D, 0);
            }
            s.uploaded = v.frame;  // a damaged picture is not asked for again
        }
        // Still 0 when no picture has decoded yet; drawWorld skips such a screen.
        v.texture = s.texture;
    }
}

void VideoScreens::drawWorld(const SceneView& view, int x, int y, int w, int h) {
    if (!view.hasCamera) return;
    glViewport(x, y, w, h);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(program_);
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, view.viewProjection.m);
    glUniform1i(uPicture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};  // rows are stored top first
    for (const VideoScreen& v : view.videos) {
        if (v.inUi || !v.showing || !v.texture) continue;
        float data[4 * 5];
        // The strip forms triangles from corners 0-1-2 and 1-2-3, so with these texture
        // coordinates the corners must come as the picture's top left, top right, bottom left,
        // bottom right.
        for (int i = 0; i < 4; ++i) {
            const Vec3& c = v.corners[i];
            float* d = data + i * 5;
            d[0] = c.x, d[1] = c.y, d[2] = c.z, d[3] = uv[i][0], d[4] = uv[i][1];
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof data, data);
        glBindTexture(GL_TEXTURE_2D, v.texture);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace engine::desktop
