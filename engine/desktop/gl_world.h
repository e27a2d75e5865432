// Draws the world with OpenGL 3.3 core (its shaders also compile as OpenGL ES 3.0): every shape and
// glTF node that reaches into the camera's view, opaque ones nearest first and see-through ones
// after in scene order, lit in linear light by the sun (with a shadow map of what reaches into
// it), the sky's and the ground's light and up to four point lights each, hazed with distance
// toward the horizon; then the sky where nothing else is. Each thing is drawn with the variant of
// the world's program it needs (joints, a picture, the shadow map, lamps: each only if it has
// them), since a software renderer pays for every branch of a shader. The
// picture, written out sRGB-encoded, goes into the window's game area with its edges smoothed in
// one pass (shaders/smooth.frag). glTF files are read on workers from the moment a scene naming
// them loads; the first frame that needs one waits for it, then puts it on the graphics side once.
#pragma once

#include <deque>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/desktop/clip_player.h"
#include "engine/desktop/gltf_model.h"
#include "engine/desktop/scene_view.h"

namespace engine::desktop {

/// Sky colour at the horizon (also the colour far things haze toward), sRGB.
constexpr Color kSkyColor{0.58f, 0.70f, 0.82f, 1};

class GlWorld {
public:
    GlWorld() = default;
    ~GlWorld();
    GlWorld(const GlWorld&) = delete;
    GlWorld& operator=(const GlWorld&) = delete;

    /// Compiles the shaders and uploads the unit meshes; needs a current GL 3.3 context.
    bool init(std::string& error);
    /// Starts reading these glTF files (paths on disk) on workers, each once for the session.
    void prefetch(const std::vector<std::string>& files);
    /// A scene went: the poses of its objects are forgotten.
    void sceneUnloading() { players_.clear(); }
    /// Draws the view for the given rectangle of the window (pixels, bottom-left origin). What is
    /// drawn into the world after it (the video screens) goes into target(); resolve() then puts
    /// the picture into the window.
    void draw(const SceneView& view, int x, int y, int w, int h);
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Rect target() const { return target_; }
    void resolve();
    /// What went wrong reading a glTF file since the last call, a line each.
    std::vector<std::string> takeProblems() { return std::move(problems_); }
    /// The world is drawn into a picture of its own whose edges are smoothed as it goes into the
    /// window (false: straight into the window, where no such picture could be made).
    bool smoothing() const { return targetOk_; }

    /// A glTF file on the graphics side.
    struct GpuPrimitive {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        int material = -1;
        bool skinned = false;
        Vec3 centre;  ///< bounding sphere, in its node's space
        float radius = 0;
    };
    struct GpuModel {
        std::shared_ptr<const Model> model;
        std::vector<std::vector<GpuPrimitive>> meshes;
        std::vector<unsigned> textures;  ///< per picture of the file
    };

private:
    /// The switches of the world's shaders a thing is drawn with (shaders/world.vert, world.frag),
    /// as bits of an index into lit_: each thing pays only for what it needs.
    enum Variant : unsigned { kSkinned = 1, kTextured = 2, kShadowed = 4, kLamps = 8, kVariants = 16 };
    struct Program {
        unsigned id = 0;
        int viewProjection = -1, model = -1, normal = -1, shadowMatrix = -1, joints = -1;
        int color = -1, texture = -1, camera = -1, sunDirection = -1, sunColor = -1, skyLight = -1,
            groundLight = -1, shadowMap = -1, shadowTexel = -1, pointCount = -1, pointPosition = -1,
            pointColor = -1, haze = -1, hazeEnd = -1;
        long frame = -1;      ///< the frame whose view its uniforms hold
        bool failed = false;  ///< could not be made (said in takeProblems)
        void locate();
    };
    /// One thing to draw: a unit mesh or a glTF primitive, placed and posed.
    struct Item {
        const GpuPrimitive* prim = nullptr;
        Mat4 model;
        Mat3 normal;
        Color color;  ///< linear
        unsigned texture = 0;
        const std::vector<Mat4>* joints = nullptr;
        bool castsShadow = true;
        bool seen = true;  ///< its bounding sphere reaches into the camera's view
        unsigned variant = 0;
        Vec3 centre;  ///< world bounding sphere
        float radius = 0;
        float depth = 0;  ///< of its centre, along the camera's view
        int lamps = 0;    ///< the nearest point lights that reach it, at most four
        float lampPosition[16] = {}, lampColor[12] = {};
    };

    const GpuModel* modelFor(const std::string& file);
    /// This frame's things, each with its program; without a sun's view nothing is shadowed.
    void collect(const SceneView& view, const Mat4* sunViewProjection);
    bool makeProgram(unsigned variant, bool depth, std::string& error);
    /// The lit (or shadow map's) program of a variant, made at its first use.
    Program& program(unsigned variant, bool depth);
    void render(const SceneView& view, const Mat4& sunViewProjection);
    void drawSky(const SceneView& view);
    Mat4 sunViewProjection(const SceneView& view) const;
    void shadowPass(const Mat4& sunViewProjection);
    void useLit(Program& p, const SceneView& view, const Mat4& shadowMatrix, bool shadows);
    bool ensureTarget(int w, int h);
    void warmUp(int x, int y, int w, int h);

    GpuPrimitive shapes_[4];             ///< in the order of Mesh
    Program lit_[kVariants], depth_[2];  ///< by Variant bits; the depth programs by kSkinned only
    long frame_ = 0;                     ///< frames drawn with a camera, and warm-up steps
    unsigned skyProgram_ = 0, smoothProgram_ = 0, postVao_ = 0;
    int smoothOrigin_ = -1, smoothPicture_ = -1;
    int skyForward_ = -1, skyRight_ = -1, skyUp_ = -1, skyTan_ = -1, skyZenith_ = -1, skyHorizon_ = -1,
        skyGround_ = -1, skySun_ = -1, skySunColor_ = -1;
    unsigned shadowFbo_ = 0, shadowMap_ = 0;
    int shadowSize_ = 1024;  // texels a side: about 12 cm each over the 60 units shadows reach
    GpuPrimitive skyGrid_;
    unsigned fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
    int fboW_ = 0, fboH_ = 0;
    bool targetOk_ = false;
    bool drewWorld_ = false;  ///< this frame drew the world into the picture (else straight black)
    /// The warm-up's steps (warmUp), one a frame without a camera: the shapes' four programs (no
    /// picture, no joints), then every one with a glTF file's vertices.
    static constexpr int kWarmSteps = 4 + kVariants;
    int warmStep_ = 0;
    GpuPrimitive warmTriangle_;  ///< a triangle laid out as glTF files' vertices are
    unsigned warmTexture_ = 0;   ///< a picture made as glTF files' pictures are
    int framesWithoutCamera_ = 0;
    Rect window_, target_;

    std::map<std::string, std::shared_future<std::shared_ptr<const Model>>> pending_;
    std::map<std::string, GpuModel> models_;
    std::map<int, ClipPlayer> players_;    ///< by object index
    std::deque<std::vector<Mat4>> poses_;  ///< this frame's joint matrices, one list per skinned item
    std::vector<Item> items_;
    std::vector<std::string> problems_;
};

}  // namespace engine::desktop
