// Building a shader program from a vertex and a fragment source: the world's and the video
// screens' programs are made the same way; and a picture's texture, as the video screens and the
// controls' pictures make theirs.
#pragma once

#include <string>
#include <vector>

#include "engine/desktop/gl.h"

namespace engine::desktop {

/// A shader of engine/desktop/shaders/ as this build's OpenGL compiles it: the files are written
/// for both OpenGL 3.3 and OpenGL ES 3.0 (WebGL 2), and only this first line differs between the two.
inline std::string glslSource(const char* body, const std::vector<const char*>& defines = {}) {
#ifdef __EMSCRIPTEN__
    std::string s = "#version 300 es\n";
#else
    std::string s = "#version 330 core\n";
#endif
    // The switches of a shader that has variants (its "variants:" line names them).
    for (const char* d : defines) s += std::string("#define ") + d + " 1\n";
    return s + body;
}

/// The vertex array of pictures drawn on faces in the world (shaders/screen.vert): three floats of
/// position, then two of picture coordinate.
inline void pictureVertexArray(GLuint& vao, GLuint& vbo) {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
}

/// The linked program, or 0 with the reason in `error`, prefixed with `what` ("shader", ...).
inline GLuint buildProgram(const char* vertex, const char* fragment, const std::string& what,
                           std::string& error) {
    auto compile = [&](GLenum type, const char* source) -> GLuint {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (ok) return s;
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = what + ": " + log;
        glDeleteShader(s);
        return 0;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = what + " link: " + log;
    glDeleteProgram(program);
    return 0;
}

/// A new texture of `width` x `height` RGBA pixels (rows of 4-byte pixels, top row first),
/// filtered linearly and clamped at its edges; left bound.
inline GLuint newPictureTexture(int width, int height, const void* rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
}

}  // namespace engine::desktop
