#include "engine/desktop/gl_world.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/desktop/gl_program.h"

namespace engine::desktop {

namespace {

struct Vertex {
    float px, py, pz, nx, ny, nz;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;
};

constexpr float kPi = 3.14159265358979f;

MeshData box() {
    MeshData m;
    // Each face: its normal and two axes spanning it.
    const float faces[6][9] = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {-1, 0, 0, 0, 1, 0, 0, 0, -1},
                               {0, 1, 0, 0, 0, 1, 1, 0, 0}, {0, -1, 0, 0, 0, -1, 1, 0, 0},
                               {0, 0, 1, 1, 0, 0, 0, 1, 0}, {0, 0, -1, -1, 0, 0, 0, 1, 0}};
    for (const auto& f : faces) {
        auto base = unsigned(m.vertices.size());
        for (float a : {-0.5f, 0.5f})
            for (float b : {-0.5f, 0.5f})
                m.vertices.push_back({f[0] * 0.5f + f[3] * a + f[6] * b, f[1] * 0.5f + f[4] * a + f[7] * b,
                                      f[2] * 0.5f + f[5] * a + f[8] * b, f[0], f[1], f[2]});
        for (unsigned i : {0u, 1u, 3u, 0u, 3u, 2u}) m.indices.push_back(base + i);
    }
    return m;
}

MeshData sphere(int stacks = 14, int slices = 24) {
    MeshData m;
    for (int i = 0; i <= stacks; ++i) {
        float v = float(i) / float(stacks);
        float polar = v * kPi;
        for (int j = 0; j <= slices; ++j) {
            float az = float(j) / float(slices) * 2 * kPi;
            float nx = std::sin(polar) * std::cos(az), ny = std::cos(polar),
                  nz = std::sin(polar) * std::sin(az);
            m.vertices.push_back({nx * 0.5f, ny * 0.5f, nz * 0.5f, nx, ny, nz});
        }
    }
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            unsigned a = unsigned(i * (slices + 1) + j), b = a + unsigned(slices + 1);
            for (unsigned k : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(k);
        }
    return m;
}

MeshData cylinder(int slices = 24) {
    MeshData m;
    for (int j = 0; j <= slices; ++j) {
        float az = float(j) / float(slices) * 2 * kPi;
        float nx = std::cos(az), nz = std::sin(az);
        m.vertices.push_back({nx * 0.5f, -0.5f, nz * 0.5f, nx, 0, nz});
        m.vertices.push_back({nx * 0.5f, 0.5f, nz * 0.5f, nx, 0, nz});
    }
    for (int j = 0; j < slices; ++j) {
        auto a = unsigned(j * 2);
        for (unsigned k : {a, a + 1, a + 2, a + 2, a + 1, a + 3}) m.indices.push_back(k);
    }
    return m;
}

MeshData quad() {
    MeshData m;
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) m.vertices.push_back({x, 0, z, 0, 1, 0});
    m.indices = {0, 1, 3, 0, 3, 2};
    return m;
}

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat3 uNormal;
out vec3 vNormal;
out float vDistance;
void main() {
    gl_Position = uMvp * vec4(aPos, 1.0);
    vNormal = uNormal * aNormal;
    vDistance = length((uView * uModel * vec4(aPos, 1.0)).xyz);
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in float vDistance;
uniform vec4 uColor;
uniform vec3 uLight;
uniform vec3 uSky;
uniform float uFogEnd;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float ambient = 0.42 + 0.12 * n.y;
    float diffuse = 0.58 * max(dot(n, uLight), 0.0);
    vec3 lit = uColor.rgb * (ambient + diffuse);
    float fog = clamp((vDistance - 0.35 * uFogEnd) / (0.65 * uFogEnd), 0.0, 0.55);
    fragColor = vec4(mix(lit, uSky, fog), uColor.a);
}
)";

}  // namespace

GlWorld::~GlWorld() {
    for (auto& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    if (program_) glDeleteProgram(program_);
}

bool GlWorld::init(std::string& error) {
    program_ = buildProgram(kVertex, kFragment, "shader", error);
    if (!program_) return false;
    uMvp_ = glGetUniformLocation(program_, "uMvp");
    uModel_ = glGetUniformLocation(program_, "uModel");
    uView_ = glGetUniformLocation(program_, "uView");
    uNormal_ = glGetUniformLocation(program_, "uNormal");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uLight_ = glGetUniformLocation(program_, "uLight");
    uSky_ = glGetUniformLocation(program_, "uSky");
    uFogEnd_ = glGetUniformLocation(program_, "uFogEnd");

    const MeshData data[4] = {box(), sphere(), cylinder(), quad()};  // in the order of Mesh
    for (int i = 0; i < 4; ++i) {
        MeshBuffers& b = meshes_[i];
        glGenVertexArrays(1, &b.vao);
        glBindVertexArray(b.vao);
        glGenBuffers(1, &b.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data[i].vertices.size() * sizeof(Vertex)),
                     data[i].vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &b.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data[i].indices.size() * sizeof(unsigned)),
                     data[i].indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        b.indices = int(data[i].indices.size());
    }
    glBindVertexArray(0);
    return true;
}

void GlWorld::draw(const SceneView& view, int x, int y, int w, int h) {
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // Without a camera on, the game area is black (as a real camera-less screen would be).
    if (view.hasCamera)
        glClearColor(kSkyColor.r, kSkyColor.g, kSkyColor.b, 1);
    else
        glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    if (!view.hasCamera || view.meshes.empty()) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // planes are seen from both sides
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    const float light[3] = {0.36f, 0.82f, -0.45f};
    float len = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    glUniform3f(uLight_, light[0] / len, light[1] / len, light[2] / len);
    glUniform3f(uSky_, kSkyColor.r, kSkyColor.g, kSkyColor.b);
    glUniform1f(uFogEnd_, std::min(view.farClip, 160.0f));
    glUniformMatrix4fv(uView_, 1, GL_FALSE, view.view.m);
    for (const MeshDraw& d : view.meshes) {
        const MeshBuffers& b = meshes_[int(d.mesh)];
        Mat4 mvp = view.viewProjection * d.model;
        glUniformMatrix4fv(uMvp_, 1, GL_FALSE, mvp.m);
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, d.model.m);
        glUniformMatrix3fv(uNormal_, 1, GL_FALSE, d.normal.m);
        glUniform4f(uColor_, d.color.r, d.color.g, d.color.b, d.color.a);
        glBindVertexArray(b.vao);
        glDrawElements(GL_TRIANGLES, b.indices, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace engine::desktop
