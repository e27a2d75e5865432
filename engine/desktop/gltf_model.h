// A glTF 2.0 file read into memory for drawing (tinygltf): its nodes, meshes, materials,
// pictures, skins and clips, nothing on the graphics side yet, so that a worker can read it while
// the main thread draws. The file's right-handed space is mirrored along x into the engine's
// left-handed one as it is read: a file's front (+z) is an object's forward, and what reads left
// to right in the file (a sign's letters) reads so in the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/desktop/view_math.h"

namespace engine::desktop {

/// Joints one skinned mesh may have: the vertex shader holds one matrix per joint, and OpenGL
/// ES 3.0 guarantees 256 uniform vectors to a vertex shader (4 per matrix, the rest for the others).
constexpr int kMaxJoints = 48;

struct ModelVertex {
    float pos[3] = {};
    float normal[3] = {0, 1, 0};
    float uv[2] = {};
    uint8_t joints[4] = {};
    float weights[4] = {};
};

struct ModelPrimitive {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;  ///< triangles
    int material = -1;
};

struct ModelMaterial {
    Color base{1, 1, 1, 1};  ///< base colour factor, linear, as glTF has it
    int image = -1;          ///< base colour picture (sRGB), or -1
    bool blend = false;      ///< alpha mode BLEND
    bool doubleSided = false;
};

struct ModelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct ModelNode {
    std::string name;
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    bool hasMatrix = false;  ///< a node given as a matrix keeps it; clips cannot move it
    Mat4 matrix;
    std::vector<int> children;
    int mesh = -1;
    int skin = -1;
};

struct ModelSkin {
    std::vector<int> joints;  ///< nodes
    std::vector<Mat4> inverseBind;
};

/// One animated property of one node: keyframe times and values (3 floats a key for translation
/// and scale, 4 for rotation as x, y, z, w).
struct ModelChannel {
    enum class Path { Translation, Rotation, Scale };
    int node = -1;
    Path path = Path::Translation;
    bool step = false;  ///< held until the next key, else linear (cubic splines too, through their keys)
    std::vector<float> times;
    std::vector<float> values;
};

struct ModelClip {
    std::string name;
    float length = 0;  ///< seconds: its last key
    std::vector<ModelChannel> channels;
};

struct Model {
    std::string error;  ///< why the file could not be read; empty when it was
    std::vector<ModelNode> nodes;
    std::vector<std::vector<ModelPrimitive>> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;
    std::vector<ModelSkin> skins;
    std::vector<ModelClip> clips;

    int findNode(const std::string& name) const;
    const ModelClip* findClip(const std::string& name) const;
};

/// Reads a .glb or .gltf file; a file it cannot use comes back with `error` set.
Model loadModel(const std::string& path);

/// A pose: every node's transform, relative to its parent, as a clip leaves it.
struct NodePose {
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};
std::vector<NodePose> restPose(const Model& model);
/// Sets the nodes `clip` moves to where it has them `time` seconds in (clamped to the clip).
void applyClip(const Model& model, const ModelClip& clip, float time, std::vector<NodePose>& pose);
/// The matrix of every node at and below `root` relative to `root` (whose own transform is left
/// out: the object stands in its place); nodes elsewhere keep the identity.
std::vector<Mat4> nodeMatrices(const Model& model, int root, const std::vector<NodePose>& pose);

}  // namespace engine::desktop
