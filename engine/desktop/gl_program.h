// Building a shader program from a vertex and a fragment source: the world's and the video
// screens' programs are made the same way. Needs the GL headers with GL_GLEXT_PROTOTYPES.
#pragma once

#include <string>

namespace engine::desktop {

/// A shader of engine/desktop/shaders/ as OpenGL 3.3 compiles it: the files are written for both
/// OpenGL 3.3 and OpenGL ES 3.0 (WebGL 2), and only this first line differs between the two.
inline std::string glslSource(const char* body) {
    return std::string("#version 330 core\n") + body;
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

}  // namespace engine::desktop
