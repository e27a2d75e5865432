// The world's drawing (gl_world.h says what a frame draws and in what order): the shapes'
// meshes, colour in linear light, the graphics side of the glTF files, and the frame's passes.
//
// Index of this file:
//   [SECTION] The shapes' meshes: box, sphere, cylinder, quad
//   [SECTION] Colour in linear light, and matrix helpers
//   [SECTION] Vertex buffers on the graphics side
//   [SECTION] The default sky, and how far shadows reach
//   [SECTION] Programs, start-up and shutdown
//   [SECTION] glTF files: read on workers, put on the graphics side once
//   [SECTION] What a frame draws, in its order
//   [SECTION] The frame's passes: picture, sky, shadow, world, smoothing
#include "engine/desktop/gl_world.h"

#include <sp_shaders.h>  // engine/desktop/shaders/, made into strings by CMake

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/desktop/gl.h"
#include "engine/desktop/gl_program.h"

namespace engine::desktop {

namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] The shapes' meshes: box, sphere, cylinder, quad
//--------------------------------------------------------------------------------------------------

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

// Builds the side wall, with radius 0.5 and height 1, as pairs of a bottom and a top vertex whose
// normals point straight outwards.
MeshData cylinder(int slices = 24) {
    MeshData m;
    for (int j = 0; j <= slices; ++j) {
        float az = float(j) / float(slices) * 2 * kPi;
        float nx = std::cos(az), nz = std::sin(az);
        m.vertices.push_back({nx * 0.5f, -0.5f, nz * 0.5f, nx, 0, nz});
        m.vertices.push_back({nx * 0.5f, 0.5f, nz * 0.5f, nx, 0, nz});
    }
    for (int j = 0; j < slices; ++j) {
        // Slice j uses its own pair and the next. The last slice, 23, uses vertices 46 to 49,
        // where the final pair repeats the first position.
        auto a = unsigned(j * 2);
        for (unsigned k : {a, a + 1, a + 2, a + 2, a + 1, a + 3}) m.indices.push_back(k);
    }
    return m;
}

// A flat square in the xz plane with its normal up, wound like a face of the box.
MeshData quad() {
    MeshData m;
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) m.vertices.push_back({x, 0, z, 0, 1, 0});
    m.indices = {0, 1, 3, 0, 3, 2};
    return m;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Colour in linear light, and matrix helpers
//--------------------------------------------------------------------------------------------------

float toLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
/// A colour as scenes give it (sRGB) in linear light, alpha kept.
Color linear(Color c) {
    return {toLinear(c.r), toLinear(c.g), toLinear(c.b), c.a};
}

Vec3 column(const Mat4& m, int c) {
    return {m.at(0, c), m.at(1, c), m.at(2, c)};
}
Vec3 transformPoint(const Mat4& m, Vec3 p) {
    Vec4 r = m * Vec4{p.x, p.y, p.z, 1};
    return {r.x, r.y, r.z};
}
float largestScale(const Mat4& m) {
    return std::max({length(column(m, 0)), length(column(m, 1)), length(column(m, 2))});
}

/// The normals' matrix of any model matrix: the inverse transpose of its upper 3x3 (its
/// cofactors over its determinant).
Mat3 normalOf(const Mat4& m) {
    Vec3 a = column(m, 0), b = column(m, 1), c = column(m, 2);
    Vec3 ca = cross(b, c), cb = cross(c, a), cc = cross(a, b);
    float det = dot(a, ca);
    float inv = std::abs(det) > 1e-12f ? 1.0f / det : 0.0f;
    Mat3 n;
    const Vec3 cols[3] = {ca, cb, cc};
    for (int i = 0; i < 3; ++i) {
        n.m[i * 3 + 0] = cols[i].x * inv;
        n.m[i * 3 + 1] = cols[i].y * inv;
        n.m[i * 3 + 2] = cols[i].z * inv;
    }
    return n;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Vertex buffers on the graphics side
//--------------------------------------------------------------------------------------------------

// Vertex attributes: position, normal, texture coordinates, joints, weights (world.vert).
void bindAttributes(GLsizei stride, size_t normal, long uv, long joints, long weights) {
    auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(normal));
    if (uv >= 0) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(size_t(uv)));
    }
    if (joints >= 0) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(size_t(joints)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(size_t(weights)));
    }
}

void bindGltfAttributes() {
    bindAttributes(sizeof(ModelVertex), offsetof(ModelVertex, normal), long(offsetof(ModelVertex, uv)),
                   long(offsetof(ModelVertex, joints)), long(offsetof(ModelVertex, weights)));
}

/// A glTF file's picture on the graphics side: sRGB, mipmapped; left unbound.
unsigned gltfTexture(int width, int height, const unsigned char* rgba) {
    unsigned t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

template <class V>
GlWorld::GpuPrimitive upload(const std::vector<V>& vertices, const std::vector<unsigned>& indices) {
    GlWorld::GpuPrimitive b;
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(V)), vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &b.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(unsigned)), indices.data(),
                 GL_STATIC_DRAW);
    b.count = int(indices.size());
    return b;
}

void release(GlWorld::GpuPrimitive& b) {
    if (b.vao) glDeleteVertexArrays(1, &b.vao);
    if (b.vbo) glDeleteBuffers(1, &b.vbo);
    if (b.ibo) glDeleteBuffers(1, &b.ibo);
    b = {};
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The default sky, and how far shadows reach
//--------------------------------------------------------------------------------------------------

/// Where no scene names a sun's sky: the zenith and the ground below the horizon (sRGB).
constexpr Color kZenith{0.27f, 0.47f, 0.80f, 1};
constexpr Color kGroundHaze{0.45f, 0.47f, 0.44f, 1};
constexpr float kShadowReach = 60;  ///< world units from the camera that shadows are drawn to

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Programs, start-up and shutdown
//--------------------------------------------------------------------------------------------------

void GlWorld::Program::locate() {
    auto u = [this](const char* name) { return glGetUniformLocation(id, name); };
    viewProjection = u("uViewProjection"), model = u("uModel"), normal = u("uNormal");
    shadowMatrix = u("uShadowMatrix"), joints = u("uJoints");
    color = u("uColor"), texture = u("uTexture"), camera = u("uCamera");
    sunDirection = u("uSunDirection"), sunColor = u("uSunColor"), skyLight = u("uSkyLight");
    groundLight = u("uGroundLight"), shadowMap = u("uShadowMap");
    shadowTexel = u("uShadowTexel"), pointCount = u("uPointCount"), pointPosition = u("uPointPosition");
    pointColor = u("uPointColor"), haze = u("uHaze"), hazeEnd = u("uHazeEnd");
}

GlWorld::~GlWorld() {
    for (auto& s : shapes_) release(s);
    for (auto& [file, m] : models_) {
        for (auto& prims : m.meshes)
            for (auto& p : prims) release(p);
        for (unsigned t : m.textures)
            if (t) glDeleteTextures(1, &t);
    }
    release(skyGrid_);
    release(warmTriangle_);
    if (warmTexture_) glDeleteTextures(1, &warmTexture_);
    for (const Program& p : lit_)
        if (p.id) glDeleteProgram(p.id);
    for (const Program& p : depth_)
        if (p.id) glDeleteProgram(p.id);
    for (unsigned p : {skyProgram_, smoothProgram_})
        if (p) glDeleteProgram(p);
    if (postVao_) glDeleteVertexArrays(1, &postVao_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colorTex_) glDeleteTextures(1, &colorTex_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
}

bool GlWorld::makeProgram(unsigned variant, bool depth, std::string& error) {
    std::vector<const char*> vertex, fragment;
    if (variant & kSkinned) vertex.push_back("SKINNED");
    if (variant & kTextured) fragment.push_back("TEXTURED");
    if (variant & kShadowed) fragment.push_back("SHADOWED");
    if (variant & kLamps) fragment.push_back("LAMPS");
    Program& p = depth ? depth_[variant & kSkinned] : lit_[variant];
    p.id = buildProgram(
        glslSource(shaders::world_vert, vertex).c_str(),
        depth ? glslSource(shaders::depth_frag).c_str() : glslSource(shaders::world_frag, fragment).c_str(),
        depth ? "shadow shader" : "world shader", error);
    if (p.id) p.locate();
    return p.id != 0;
}

GlWorld::Program& GlWorld::program(unsigned variant, bool depth) {
    Program& p = depth ? depth_[variant & kSkinned] : lit_[variant];
    if (p.id || p.failed) return p.id ? p : depth ? depth_[0] : lit_[kShadowed];
    std::string error;
    if (makeProgram(variant, depth, error)) return p;
    p.failed = true;  // said once; drawn with the program made at start instead
    problems_.push_back(error);
    return depth ? depth_[0] : lit_[kShadowed];
}

bool GlWorld::init(std::string& error) {
    // The programs of shapes in the sun, and of their shadows, now; the other variants as the
    // warm-up or a frame first needs them (compiling them all here would hold up the first frame).
    if (!makeProgram(kShadowed, false, error) || !makeProgram(0, true, error)) return false;
    skyProgram_ = buildProgram(glslSource(shaders::sky_vert).c_str(), glslSource(shaders::sky_frag).c_str(),
                               "sky shader", error);
    if (!skyProgram_) return false;
    auto u = [this](const char* name) { return glGetUniformLocation(skyProgram_, name); };
    skyForward_ = u("uForward"), skyRight_ = u("uRight"), skyUp_ = u("uUp"), skyTan_ = u("uTan");
    skyZenith_ = u("uZenith"), skyHorizon_ = u("uHorizon"), skyGround_ = u("uGround");
    skySun_ = u("uSunDirection"), skySunColor_ = u("uSunColor");
    // The sky's grid: corners across the picture in normalized device coordinates.
    constexpr int kCols = 16, kRows = 12;
    std::vector<float> corners;
    std::vector<unsigned> cells;
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kCols; ++c) {
            corners.push_back(-1 + 2 * float(c) / kCols);
            corners.push_back(-1 + 2 * float(r) / kRows);
        }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            unsigned a = unsigned(r * (kCols + 1) + c), b = a + kCols + 1;
            for (unsigned k : {a, a + 1, b, a + 1, b + 1, b}) cells.push_back(k);
        }
    skyGrid_ = upload(corners, cells);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    smoothProgram_ = buildProgram(glslSource(shaders::post_vert).c_str(),
                                  glslSource(shaders::smooth_frag).c_str(), "edge smoothing shader", error);
    if (!smoothProgram_) return false;
    smoothOrigin_ = glGetUniformLocation(smoothProgram_, "uOrigin");
    smoothPicture_ = glGetUniformLocation(smoothProgram_, "uPicture");
    glGenVertexArrays(1, &postVao_);

    const MeshData data[4] = {box(), sphere(), cylinder(), quad()};  // in the order of Mesh
    for (int i = 0; i < 4; ++i) {
        shapes_[i] = upload(data[i].vertices, data[i].indices);
        bindAttributes(sizeof(Vertex), 3 * sizeof(float), -1, -1, -1);
        shapes_[i].radius = 0.87f;  // half the diagonal of the unit cube
    }
    // What the warm-up draws besides the shapes: a glTF file's vertices and picture.
    std::vector<ModelVertex> triangle(3);
    triangle[1].pos[0] = 1, triangle[2].pos[1] = 1;
    for (ModelVertex& v : triangle) v.weights[0] = 1;
    warmTriangle_ = upload(triangle, std::vector<unsigned>{0, 1, 2});
    bindGltfAttributes();
    warmTriangle_.radius = 1;
    glBindVertexArray(0);
    // Its two levels given, not generated: generating them would make the software renderer
    // compile a program of its own here, holding up the first frame.
    const std::vector<unsigned char> white(16, 255);
    glGenTextures(1, &warmTexture_);
    glBindTexture(GL_TEXTURE_2D, warmTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexImage2D(GL_TEXTURE_2D, 1, GL_SRGB8_ALPHA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);

    // The sun's shadow map: depth only, compared as it is sampled.
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map could not be set up";
        return false;
    }
    return true;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] glTF files: read on workers, put on the graphics side once
//--------------------------------------------------------------------------------------------------

void GlWorld::prefetch(const std::vector<std::string>& files) {
    for (const std::string& f : files) {
        if (pending_.count(f)) continue;
            // The browser build has no threads: there a file is read when the first frame needs it.
#ifdef __EMSCRIPTEN__
        constexpr auto kWhen = std::launch::deferred;
#else
        constexpr auto kWhen = std::launch::async;
#endif
        pending_[f] = std::async(kWhen, [f] {
                          return std::shared_ptr<const Model>(std::make_shared<Model>(loadModel(f)));
                      }).share();
    }
}

const GlWorld::GpuModel* GlWorld::modelFor(const std::string& file) {
    if (auto it = models_.find(file); it != models_.end()) return it->second.model ? &it->second : nullptr;
    prefetch({file});
    std::shared_ptr<const Model> m = pending_[file].get();  // read on a worker; wait for the rest
    GpuModel& g = models_[file];
    if (!m->error.empty()) {
        problems_.push_back(m->error);
        return nullptr;
    }
    g.model = m;
    for (const ModelImage& im : m->images) {
        g.textures.push_back(im.rgba.empty() ? 0 : gltfTexture(im.width, im.height, im.rgba.data()));
    }
    for (const auto& prims : m->meshes) {
        std::vector<GpuPrimitive> gp;
        for (const ModelPrimitive& p : prims) {
            GpuPrimitive b = upload(p.vertices, p.indices);
            bindGltfAttributes();
            b.material = p.material;
            b.skinned = false;
            Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
            for (const ModelVertex& v : p.vertices) {
                lo = {std::min(lo.x, v.pos[0]), std::min(lo.y, v.pos[1]), std::min(lo.z, v.pos[2])};
                hi = {std::max(hi.x, v.pos[0]), std::max(hi.y, v.pos[1]), std::max(hi.z, v.pos[2])};
            }
            if (!p.vertices.empty()) {
                b.centre = (lo + hi) * 0.5f;
                b.radius = length(hi - lo) * 0.5f;
            }
            gp.push_back(b);
        }
        g.meshes.push_back(std::move(gp));
    }
    glBindVertexArray(0);
    return &g;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] What a frame draws, in its order
//--------------------------------------------------------------------------------------------------

void GlWorld::collect(const SceneView& view, const Mat4* sunViewProjection) {
    items_.clear();
    poses_.clear();
    for (const MeshDraw& d : view.meshes) {
        Color color = linear(d.color);
        if (!d.asset) {
            Item it;
            it.prim = &shapes_[int(d.mesh)];
            it.model = d.model;
            it.normal = d.normal;
            it.color = color;
            it.castsShadow = d.mesh != Mesh::Quad && d.color.a > 0.5f;  // the ground casts nothing on itself
            items_.push_back(it);
            continue;
        }
        const GpuModel* g = modelFor(d.file);
        if (!g) continue;
        const Model& m = *g->model;
        int root = m.findNode(d.asset->node);
        if (root < 0) continue;
        std::vector<NodePose> pose = restPose(m);
        ClipPlayer::Choice choice = players_[d.object].update(m, d.animator, view.time);
        if (choice.clip) applyClip(m, *choice.clip, choice.time, pose);
        std::vector<Mat4> nodes = nodeMatrices(m, root, pose);
        // The nodes at and below the root with a mesh, walked as nodeMatrices walked them.
        std::vector<int> open{root};
        std::vector<bool> seen(m.nodes.size());
        seen[size_t(root)] = true;
        while (!open.empty()) {
            int n = open.back();
            open.pop_back();
            const ModelNode& node = m.nodes[size_t(n)];
            for (int c : node.children)
                if (!seen[size_t(c)]) seen[size_t(c)] = true, open.push_back(c);
            if (node.mesh < 0) continue;
            const std::vector<Mat4>* joints = nullptr;
            Mat4 model = d.model * nodes[size_t(n)];
            if (node.skin >= 0) {
                // Skinned: the joints place the vertices (relative to the root); the mesh node's
                // own place does not count.
                const ModelSkin& skin = m.skins[size_t(node.skin)];
                std::vector<Mat4>& js = poses_.emplace_back();
                for (size_t j = 0; j < skin.joints.size(); ++j)
                    js.push_back(nodes[size_t(skin.joints[j])] * skin.inverseBind[j]);
                joints = &js;
                model = d.model;
            }
            for (const GpuPrimitive& p : g->meshes[size_t(node.mesh)]) {
                Item it;
                it.prim = &p;
                it.model = model;
                it.normal = normalOf(model);
                it.color = color;  // the renderer's material, where the file gives none
                if (p.material >= 0) {
                    const ModelMaterial& mat = m.materials[size_t(p.material)];
                    it.color = mat.base;
                    if (mat.image >= 0) it.texture = g->textures[size_t(mat.image)];
                }
                it.joints = joints;
                it.castsShadow = it.color.a > 0.5f;
                items_.push_back(it);
            }
        }
    }
    // The planes of the camera's view (each a normal pointing inward and its offset, from the rows
    // of the view-projection matrix), and of the shadow map's square.
    Vec4 planes[6];
    const Mat4& vp = view.viewProjection;
    for (int i = 0; i < 6; ++i) {
        float sign = i % 2 ? -1.0f : 1.0f;
        int row = i / 2;
        Vec4 pl{vp.at(3, 0) + sign * vp.at(row, 0), vp.at(3, 1) + sign * vp.at(row, 1),
                vp.at(3, 2) + sign * vp.at(row, 2), vp.at(3, 3) + sign * vp.at(row, 3)};
        float len = length(Vec3{pl.x, pl.y, pl.z});
        planes[i] = len > 0 ? Vec4{pl.x / len, pl.y / len, pl.z / len, pl.w / len} : Vec4{0, 0, 0, 1};
    }
    // The sun's view is orthographic and square: its x and y are world units over the square's
    // half-size (its depth is scaled less: a sphere's size in it is an upper bound).
    const Mat4 sun = sunViewProjection ? *sunViewProjection : Mat4{};
    const float sunScale = length(Vec3{sun.at(0, 0), sun.at(0, 1), sun.at(0, 2)});
    const Vec3 forward = view.cameraRotation.rotate({0, 0, 1});
    for (Item& it : items_) {
        it.centre = transformPoint(it.model, it.prim->centre);
        it.radius =
            it.prim->radius * largestScale(it.model) * (it.joints ? 2.0f : 1.0f);  // a pose reaches out
        it.depth = dot(it.centre - view.cameraPosition, forward);
        it.seen = true;
        for (const Vec4& pl : planes)
            if (pl.x * it.centre.x + pl.y * it.centre.y + pl.z * it.centre.z + pl.w < -it.radius)
                it.seen = false;
        // In the shadow map: it may cast into it, and receive from it; else the map's pass leaves
        // it out and its program samples no shadow (wholly outside, a pixel of it takes none).
        Vec3 s = transformPoint(sun, it.centre);
        float r = it.radius * sunScale;
        bool inMap =
            sunViewProjection && std::abs(s.x) <= 1 + r && std::abs(s.y) <= 1 + r && std::abs(s.z) <= 1 + r;
        it.castsShadow = it.castsShadow && inMap;
        it.variant = (it.joints ? kSkinned : 0u) | (it.texture ? kTextured : 0u) | (inMap ? kShadowed : 0u);
        // The nearest point lights that reach it, at most four; with none its program has no lamps.
        struct Near {
            float d;
            const PointLightDraw* l;
        };
        Near near[4];
        int n = 0;
        for (const PointLightDraw& l : view.lights) {
            float d = distance(l.position, it.centre);
            if (d > l.range + it.radius) continue;
            int at = n < 4 ? n++ : 4;
            if (at == 4 && d >= near[3].d) continue;
            if (at == 4) at = 3;
            near[at] = {d, &l};
            for (int k = at; k > 0 && near[k].d < near[k - 1].d; --k) std::swap(near[k], near[k - 1]);
        }
        it.lamps = n;
        for (int k = 0; k < n; ++k) {
            const PointLightDraw& l = *near[k].l;
            Color c = linear(l.color);
            float* pos = it.lampPosition + k * 4;
            pos[0] = l.position.x, pos[1] = l.position.y, pos[2] = l.position.z, pos[3] = l.range;
            it.lampColor[k * 3] = c.r, it.lampColor[k * 3 + 1] = c.g, it.lampColor[k * 3 + 2] = c.b;
        }
        if (n) it.variant |= kLamps;
    }
    // Opaque things nearest first, so that what they hide is never shaded (the depth test comes
    // before the shading); then the see-through ones, in scene order over them.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        bool ao = a.color.a >= 1, bo = b.color.a >= 1;
        if (ao != bo) return ao;
        return ao && a.depth < b.depth;
    });
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The frame's passes: picture, sky, shadow, world, smoothing
//--------------------------------------------------------------------------------------------------

bool GlWorld::ensureTarget(int w, int h) {
    if (fbo_ && fboW_ == w && fboH_ == h) return targetOk_;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &colorTex_);
        glGenRenderbuffers(1, &depthRb_);
    }
    fboW_ = w, fboH_ = h;
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    targetOk_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return targetOk_;  // else drawn straight into the window, edges unsmoothed
}

void GlWorld::drawSky(const SceneView& view) {
    const float tanY = std::tan(view.fov * 0.5f * 3.14159265f / 180.0f);
    const Quat& q = view.cameraRotation;
    Vec3 f = q.rotate({0, 0, 1}), r = q.rotate({1, 0, 0}), u = q.rotate({0, 1, 0});
    Color zenith = linear(kZenith), horizon = linear(kSkyColor), ground = linear(kGroundHaze);
    glUseProgram(skyProgram_);
    glUniform3f(skyForward_, f.x, f.y, f.z);
    glUniform3f(skyRight_, r.x, r.y, r.z);
    glUniform3f(skyUp_, u.x, u.y, u.z);
    glUniform2f(skyTan_, tanY * view.aspect, tanY);
    glUniform3f(skyZenith_, zenith.r, zenith.g, zenith.b);
    glUniform3f(skyHorizon_, horizon.r, horizon.g, horizon.b);
    glUniform3f(skyGround_, ground.r, ground.g, ground.b);
    Vec3 s = -view.sun.direction;
    glUniform3f(skySun_, s.x, s.y, s.z);
    Color sc = linear(view.sun.color);
    glUniform3f(skySunColor_, sc.r, sc.g, sc.b);
    // At the far plane, drawn where the depth is still the cleared one.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(skyGrid_.vao);
    glDrawElements(GL_TRIANGLES, skyGrid_.count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

Mat4 GlWorld::sunViewProjection(const SceneView& view) const {
    // A square of the sun's view around the part of the camera's view that shadows reach: the
    // sphere around that slice of the view, so that the square keeps its size as the camera
    // turns, moved in whole texels so that shadows' edges stay still as it moves.
    const float tanY = std::tan(view.fov * 0.5f * 3.14159265f / 180.0f), tanX = tanY * view.aspect;
    const float reach = std::min(view.farClip, kShadowReach);
    const Quat& q = view.cameraRotation;
    Vec3 f = q.rotate({0, 0, 1});
    float mid = (view.nearClip + reach) * 0.5f;
    Vec3 centre = view.cameraPosition + f * mid;
    float radius = length(Vec3{reach * tanX, reach * tanY, reach - mid});
    Quat sunRot = Quat::lookRotation(view.sun.direction);
    Mat4 sunView = viewMatrix({0, 0, 0}, sunRot);
    Vec3 c = transformPoint(sunView, centre);
    float texel = 2 * radius / float(shadowSize_);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    float nearZ = c.z - radius - 80, farZ = c.z + radius;  // casters up to 80 units toward the sun
    Mat4 ortho;
    ortho.at(0, 0) = 1 / radius;
    ortho.at(0, 3) = -c.x / radius;
    ortho.at(1, 1) = 1 / radius;
    ortho.at(1, 3) = -c.y / radius;
    ortho.at(2, 2) = 2 / (farZ - nearZ);
    ortho.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return ortho * sunView;
}

void GlWorld::shadowPass(const Mat4& sunViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    const Program* current = nullptr;
    for (const Item& it : items_) {
        if (!it.castsShadow) continue;
        const Program& p = program(it.variant, true);
        if (&p != current) {
            current = &p;
            glUseProgram(p.id);
            glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, sunViewProjection.m);
        }
        glUniformMatrix4fv(p.model, 1, GL_FALSE, it.model.m);
        if (it.joints)
            glUniformMatrix4fv(p.joints, GLsizei(it.joints->size()), GL_FALSE, it.joints->front().m);
        glBindVertexArray(it.prim->vao);
        glDrawElements(GL_TRIANGLES, it.prim->count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlWorld::useLit(Program& p, const SceneView& view, const Mat4& shadowMatrix, bool shadows) {
    glUseProgram(p.id);
    if (p.frame == frame_) return;  // this frame's view is set in it already
    p.frame = frame_;
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, view.viewProjection.m);
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, shadowMatrix.m);
    glUniform3f(p.camera, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    Vec3 toSun = -normalized(view.sun.direction);
    glUniform3f(p.sunDirection, toSun.x, toSun.y, toSun.z);
    Color sun = linear(view.sun.color), sky = linear(view.sun.sky), ground = linear(view.sun.ground),
          haze = linear(kSkyColor);
    glUniform3f(p.sunColor, sun.r, sun.g, sun.b);
    glUniform3f(p.skyLight, sky.r, sky.g, sky.b);
    glUniform3f(p.groundLight, ground.r, ground.g, ground.b);
    glUniform3f(p.haze, haze.r, haze.g, haze.b);
    glUniform1f(p.hazeEnd, std::min(view.farClip, 160.0f));
    glUniform1f(p.shadowTexel, shadows ? 1.0f / float(shadowSize_) : 0.0f);
    glUniform1i(p.texture, 0);
    glUniform1i(p.shadowMap, 1);
}

void GlWorld::render(const SceneView& view, const Mat4& sunViewProjection) {
    ++frame_;
    bool shadows = view.sun.shadows && !items_.empty();
    Mat4 shadowMatrix;
    if (shadows) {
        shadowPass(sunViewProjection);
        shadowMatrix = translation({0.5f, 0.5f, 0.5f}) * scaling({0.5f, 0.5f, 0.5f}) * sunViewProjection;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, targetOk_ ? fbo_ : 0);
    glViewport(target_.x, target_.y, target_.w, target_.h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(target_.x, target_.y, target_.w, target_.h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    if (items_.empty()) return drawSky(view);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // planes are seen from both sides
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glActiveTexture(GL_TEXTURE0);
    Program* current = nullptr;
    for (const Item& it : items_) {
        if (!it.seen) continue;
        Program& p = program(it.variant, false);
        if (&p != current) useLit(p, view, shadowMatrix, shadows), current = &p;
        glUniformMatrix4fv(p.model, 1, GL_FALSE, it.model.m);
        glUniformMatrix3fv(p.normal, 1, GL_FALSE, it.normal.m);
        if (it.joints)
            glUniformMatrix4fv(p.joints, GLsizei(it.joints->size()), GL_FALSE, it.joints->front().m);
        glUniform4f(p.color, it.color.r, it.color.g, it.color.b, it.color.a);
        if (it.texture) glBindTexture(GL_TEXTURE_2D, it.texture);
        if (it.lamps) {
            glUniform1i(p.pointCount, it.lamps);
            glUniform4fv(p.pointPosition, it.lamps, it.lampPosition);
            glUniform3fv(p.pointColor, it.lamps, it.lampColor);
        }
        glBindVertexArray(it.prim->vao);
        glDrawElements(GL_TRIANGLES, it.prim->count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    drawSky(view);  // last, only where nothing else is: no pixel shaded twice
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

void GlWorld::warmUp(int x, int y, int w, int h) {
    // The software renderer makes a program's code for its state at its first draw (tens of
    // milliseconds each), so that the first frame of the world would wait for all it uses. One
    // frame without a camera at a time (while the logo shows) draws one thing before a camera
    // through every pass with one of the programs, until each has drawn: a shape (no picture, no
    // joints), then a glTF file's triangle with and without its picture and joints; each lit by
    // the sun, shadowed or not, with a lamp or without. Its picture is cleared away.
    const int n = warmStep_++;
    const bool gltf = n >= 4;
    const unsigned variant = gltf ? unsigned(n - 4) : (n & 1 ? kShadowed : 0u) | (n & 2 ? kLamps : 0u);
    SceneView v;
    v.hasCamera = true;
    v.view = viewMatrix({0, 0, 0}, {});
    v.viewProjection = projectionMatrix(v.fov, v.aspect, v.nearClip, v.farClip) * v.view;
    window_ = {x, y, w, h};
    bool own = ensureTarget(w, h);
    target_ = own ? Rect{0, 0, w, h} : window_;
    drewWorld_ = true;
    Mat4 sun = sunViewProjection(v);
    items_.clear();
    poses_.clear();
    Item it;
    it.prim = gltf ? &warmTriangle_ : &shapes_[int(Mesh::Box)];
    it.model = modelMatrix({0, 0, 5}, {}, {1, 1, 1});
    it.color = {1, 1, 1, 1};
    it.variant = variant;
    it.centre = {0, 0, 5};
    it.radius = 1;
    if (variant & kTextured) it.texture = warmTexture_;
    if (variant & kSkinned) it.joints = &poses_.emplace_back(1, Mat4{});
    if (variant & kLamps) {
        it.lamps = 1;
        const float position[4] = {0, 1, 4, 4}, color[3] = {1, 1, 1};
        std::copy(position, position + 4, it.lampPosition);
        std::copy(color, color + 3, it.lampColor);
    }
    items_.push_back(it);
    render(v, sun);
    resolve();
}

void GlWorld::draw(const SceneView& view, int x, int y, int w, int h) {
    if (!view.hasCamera) {
        // Without a camera on, the game area is black (as a real camera-less screen would be).
        if (warmStep_ < kWarmSteps && ++framesWithoutCamera_ > 1) warmUp(x, y, w, h);
        drewWorld_ = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        target_ = {x, y, w, h};
        return;
    }
    drewWorld_ = true;
    window_ = {x, y, w, h};
    bool own = ensureTarget(w, h);
    target_ = own ? Rect{0, 0, w, h} : window_;
    Mat4 sun = sunViewProjection(view);
    collect(view, view.sun.shadows ? &sun : nullptr);
    render(view, sun);
}

void GlWorld::resolve() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!drewWorld_ || !targetOk_ || !fbo_) return;
    glViewport(window_.x, window_.y, window_.w, window_.h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(smoothProgram_);
    glUniform2f(smoothOrigin_, float(window_.x), float(window_.y));
    glUniform1i(smoothPicture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glBindVertexArray(postVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace engine::desktop
