/*
 * Reads a glTF file into a Model and later turns that Model's clips into node matrices. Reading
 * mirrors the geometry, node transforms, inverse bind matrices and keys along x, so the playback
 * code needs no mirroring of its own. The file's lists are taken in the order images, materials,
 * meshes, nodes, skins, clips, because later ones check their indices against the earlier ones.
 * For a pose, restPose gives each node's own placement, applyClip overwrites what a clip animates,
 * and nodeMatrices chains the result down from a root. No state is kept between calls. The define
 * below makes tiny_gltf.h emit its function bodies, so it must stand before the include and in one
 * source file only.
 */
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE  // only reading; stb_image's own code comes from libstb
#include "engine/desktop/gltf_model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>

namespace engine::desktop {

namespace {

// Mirroring along x: positions, directions and translations negate x; a rotation keeps its
// angle about x and turns the other way about y and z.
Vec3 mirror(Vec3 v) {
    return {-v.x, v.y, v.z};
}
Quat mirror(Quat q) {
    return {q.w, q.x, -q.y, -q.z};
}
// Negates row 0 and then column 0, which is S * m * S with S the mirror. The corner element is
// negated twice and so keeps its sign. Because S * S is the identity, products of mirrored
// matrices equal the mirrored product, so parents, children and inverse binds can each be mirrored
// on their own.
Mat4 mirror(const Mat4& m) {
    Mat4 r = m;
    for (int i = 0; i < 4; ++i) {
        r.at(0, i) = -r.at(0, i);
        r.at(i, 0) = -r.at(i, 0);
    }
    return r;
}

// Copies the numbers in the file's order, which glTF defines as column by column. The caller must
// have checked that there are 16.
Mat4 matrixOf(const std::vector<double>& m) {
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = float(m[size_t(i)]);
    return r;
}

/// Reads element `i` of an accessor as `n` floats (normalized integers become 0..1).
struct Reader {
    const tinygltf::Model& model;
    const tinygltf::Accessor* acc = nullptr;
    const unsigned char* data = nullptr;
    size_t stride = 0, count = 0;
    int components = 0;

    // Each early return leaves acc null, so ok() is false for a missing attribute (index -1) as
    // well as for a broken reference. Callers have to ask ok() before get().
    Reader(const tinygltf::Model& m, int index) : model(m) {
        if (index < 0 || size_t(index) >= m.accessors.size()) return;
        const tinygltf::Accessor& a = m.accessors[size_t(index)];
        if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) return;
        const tinygltf::BufferView& view = m.bufferViews[size_t(a.bufferView)];
        if (view.buffer < 0 || size_t(view.buffer) >= m.buffers.size()) return;
        const tinygltf::Buffer& buf = m.buffers[size_t(view.buffer)];
        int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
        components = tinygltf::GetNumComponentsInType(uint32_t(a.type));
        if (size <= 0 || components <= 0) return;
        stride = size_t(a.ByteStride(view));
        if (stride == 0) return;
        size_t start = view.byteOffset + a.byteOffset;
        // The last element needs only its own bytes, not a whole stride: 10 positions of 12 bytes
        // at a stride of 32 need 32 * 9 + 12 = 300 bytes past the start, not 320. An accessor with
        // no elements passes with a count of 0.
        size_t need = a.count == 0 ? 0 : start + stride * (a.count - 1) + size_t(size * components);
        if (a.count > 0 && (need > buf.data.size() || view.byteOffset + view.byteLength > buf.data.size()))
            return;
        acc = &a;
        data = buf.data.data() + start;
        count = a.count;
    }
    bool ok() const { return acc != nullptr; }
    // Does no range check: i must be below count and c below components.
    float get(size_t i, int c) const {
        const unsigned char* p = data + i * stride;
        switch (acc->componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied byte by byte because the data may not be aligned for a float; the wider
                // integers below are read the same way.
                std::memcpy(&f, p + 4 * c, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return acc->normalized ? p[c] / 255.0f : float(p[c]);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p + 2 * c, 2);
                return acc->normalized ? v / 65535.0f : float(v);
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t v;
                std::memcpy(&v, p + 4 * c, 4);
                return float(v);
            }
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                // Signed bytes reach one step further down than up: -128 / 127 is about -1.008, so
                // it is clamped to -1. The short case does the same for -32768.
                return acc->normalized ? std::max(int8_t(p[c]) / 127.0f, -1.0f) : float(int8_t(p[c]));
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t v;
                std::memcpy(&v, p + 2 * c, 2);
                return acc->normalized ? std::max(v / 32767.0f, -1.0f) : float(v);
            }
            default:
                return 0;
        }
    }
    uint32_t index(size_t i) const { return uint32_t(get(i, 0)); }
};

// Returns an empty string on success and otherwise the reason. After a failure `out` may be half
// filled and has to be thrown away, as loadModel does.
std::string readPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, ModelPrimitive& out) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES) return "only triangle meshes are drawn";
    auto attr = [&](const char* name) {
        auto it = p.attributes.find(name);
        // The -1 for an absent attribute makes the Reader's ok() false, so optional attributes
        // need no separate check.
        return it == p.attributes.end() ? -1 : it->second;
    };
    Reader pos(m, attr("POSITION"));
    if (!pos.ok() || pos.components != 3) return "a mesh without positions";
    // The positions set the vertex count. Any other attribute is used only if its count and
    // component number fit; otherwise the vertex keeps ModelVertex's defaults for it.
    out.vertices.resize(pos.count);
    Reader normal(m, attr("NORMAL")), uv(m, attr("TEXCOORD_0")), joints(m, attr("JOINTS_0")),
        weights(m, attr("WEIGHTS_0"));
    for (size_t i = 0; i < pos.count; ++i) {
        ModelVertex& v = out.vertices[i];
        Vec3 p3 = mirror(Vec3{pos.get(i, 0), pos.get(i, 1), pos.get(i, 2)});
        v.pos[0] = p3.x, v.pos[1] = p3.y, v.pos[2] = p3.z;
        if (normal.ok() && normal.count == pos.count && normal.components == 3) {
            Vec3 n = mirror(Vec3{normal.get(i, 0), normal.get(i, 1), normal.get(i, 2)});
            v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
        }
        if (uv.ok() && uv.count == pos.count && uv.components == 2)
            v.uv[0] = uv.get(i, 0), v.uv[1] = uv.get(i, 1);
        if (joints.ok() && weights.ok() && joints.count == pos.count && weights.count == pos.count &&
            joints.components == 4 && weights.components == 4) {
            float sum = 0;
            for (int c = 0; c < 4; ++c) {
                float j = joints.get(i, c);
                // Checked while still a float, before the narrowing below. The cast to uint8_t
                // holds only as long as kMaxJoints is no more than 256.
                if (j < 0 || j >= kMaxJoints)
                    return "a vertex bound to joint " + std::to_string(int(j)) + ", more than " +
                           std::to_string(kMaxJoints) + " joints";
                v.joints[c] = uint8_t(j);
                v.weights[c] = weights.get(i, c);
                sum += v.weights[c];
            }
            // Scales the weights to add up to 1: 0.5, 0.25, 0.25, 0.25 sum to 1.25 and become 0.4,
            // 0.2, 0.2, 0.2. If all are zero they stay so, which avoids a division by zero.
            if (sum > 0)
                for (float& w : v.weights) w /= sum;
        }
    }
    if (p.indices >= 0) {
        Reader idx(m, p.indices);
        if (!idx.ok()) return "a mesh's indices cannot be read";
        out.indices.resize(idx.count);
        for (size_t i = 0; i < idx.count; ++i) {
            out.indices[i] = idx.index(i);
            // Checked here so that whoever draws the mesh can use the indices without reading past
            // the vertices.
            if (out.indices[i] >= pos.count) return "a mesh's index beyond its vertices";
        }
    } else {
        out.indices.resize(pos.count);
        for (size_t i = 0; i < pos.count; ++i) out.indices[i] = uint32_t(i);
    }
    // Drops a trailing incomplete triangle: 8 indices become 8 / 3 * 3 = 6.
    out.indices.resize(out.indices.size() / 3 * 3);
    // Mirrored, a triangle turns the other way round: swapped back, its front stays its front.
    for (size_t i = 0; i + 2 < out.indices.size(); i += 3) std::swap(out.indices[i + 1], out.indices[i + 2]);
    out.material = p.material;
    return {};
}

}  // namespace

// If several nodes share a name, the first in file order wins; -1 means none has it.
int Model::findNode(const std::string& name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return int(i);
    return -1;
}

// The pointer goes into this model's own clip list, so it is good only while the model lives and
// that list is unchanged. The first of several equal names wins.
const ModelClip* Model::findClip(const std::string& name) const {
    for (const ModelClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Gives either the whole file or a Model with nothing but its error set, never a partly read one.
Model loadModel(const std::string& path) {
    Model out;
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    // The ending is compared case-sensitively; anything but ".glb" is read as the JSON text form.
    bool glb = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    bool ok = glb ? loader.LoadBinaryFromFile(&m, &err, &warn, path)
                  : loader.LoadASCIIFromFile(&m, &err, &warn, path);
    if (!ok) {
        out.error = path + ": " + (err.empty() ? "cannot be read as glTF" : err);
        return out;
    }
    auto fail = [&](const std::string& why) {
        Model bad;
        bad.error = path + ": " + why;
        return bad;
    };
    for (const tinygltf::Image& im : m.images) {
        ModelImage img;
        if (im.width > 0 && im.height > 0 && im.component == 4 && im.bits == 8 &&
            im.image.size() == size_t(im.width) * size_t(im.height) * 4) {
            img.width = im.width;
            img.height = im.height;
            img.rgba = im.image;
        }
        // An image that is not 8-bit RGBA is still added, empty, so that positions in this list
        // stay equal to the file's image numbers.
        out.images.push_back(std::move(img));
    }
    for (const tinygltf::Material& mat : m.materials) {
        ModelMaterial mm;
        const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) mm.base = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
        int tex = mat.pbrMetallicRoughness.baseColorTexture.index;
        // A material names a texture, and the texture names an image. The material is given the
        // image only if its pixels were kept above.
        if (tex >= 0 && size_t(tex) < m.textures.size()) {
            int src = m.textures[size_t(tex)].source;
            if (src >= 0 && size_t(src) < out.images.size() && !out.images[size_t(src)].rgba.empty())
                mm.image = src;
        }
        mm.blend = mat.alphaMode == "BLEND";
        mm.doubleSided = mat.doubleSided;
        out.materials.push_back(mm);
    }
    for (const tinygltf::Mesh& mesh : m.meshes) {
        std::vector<ModelPrimitive> prims;
        for (const tinygltf::Primitive& p : mesh.primitives) {
            ModelPrimitive prim;
            std::string why = readPrimitive(m, p, prim);
            if (!why.empty()) return fail("mesh '" + mesh.name + "': " + why);
            // An unknown material number becomes -1, as for a primitive that names none; numbers
            // in range need no shift, since materials were added one for one.
            if (prim.material >= int(out.materials.size())) prim.material = -1;
            prims.push_back(std::move(prim));
        }
        out.meshes.push_back(std::move(prims));
    }
    for (const tinygltf::Node& n : m.nodes) {
        ModelNode node;
        node.name = n.name;
        if (n.matrix.size() == 16) {
            node.hasMatrix = true;
            node.matrix = mirror(matrixOf(n.matrix));
        }
        if (n.translation.size() == 3)
            node.translation =
                mirror(Vec3{float(n.translation[0]), float(n.translation[1]), float(n.translation[2])});
        // glTF stores a rotation as x, y, z, w, while Quat takes w first. Scale, below, needs no
        // mirroring, since two sign changes along x cancel out.
        if (n.rotation.size() == 4)
            node.rotation = mirror(
                Quat{float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])});
        if (n.scale.size() == 3) node.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
        // Children out of range are dropped here, which lets nodeMatrices index by child without
        // checking.
        for (int c : n.children)
            if (c >= 0 && size_t(c) < m.nodes.size()) node.children.push_back(c);
        node.mesh = n.mesh >= 0 && size_t(n.mesh) < out.meshes.size() ? n.mesh : -1;
        // Skins are not converted yet, so this checks the file's own list. The number stays right
        // because each skin is added in order or the whole load fails.
        node.skin = n.skin >= 0 && size_t(n.skin) < m.skins.size() ? n.skin : -1;
        out.nodes.push_back(std::move(node));
    }
    for (const tinygltf::Skin& s : m.skins) {
        ModelSkin skin;
        if (s.joints.size() > size_t(kMaxJoints))
            return fail("skin '" + s.name + "' has more than " + std::to_string(kMaxJoints) + " joints");
        for (int j : s.joints) {
            if (j < 0 || size_t(j) >= out.nodes.size())
                return fail("skin '" + s.name + "': a joint it lacks");
            skin.joints.push_back(j);
        }
        Reader ib(m, s.inverseBindMatrices);
        for (size_t i = 0; i < skin.joints.size(); ++i) {
            Mat4 mat;
            // Without a readable matrix for a joint, Mat4's default value is used, so inverseBind
            // stays as long as joints and pairs with it by position.
            if (ib.ok() && ib.components == 16 && i < ib.count)
                for (int k = 0; k < 16; ++k) mat.m[k] = ib.get(i, k);
            skin.inverseBind.push_back(mirror(mat));
        }
        out.skins.push_back(std::move(skin));
    }
    for (const tinygltf::Animation& a : m.animations) {
        ModelClip clip;
        clip.name = a.name;
        for (const tinygltf::AnimationChannel& ch : a.channels) {
            // A channel without a valid sampler or node is skipped, whereas unreadable keys
            // further down reject the whole file.
            if (ch.sampler < 0 || size_t(ch.sampler) >= a.samplers.size()) continue;
            if (ch.target_node < 0 || size_t(ch.target_node) >= out.nodes.size()) continue;
            const tinygltf::AnimationSampler& s = a.samplers[size_t(ch.sampler)];
            ModelChannel c;
            c.node = ch.target_node;
            int width = 3;
            if (ch.target_path == "translation")
                c.path = ModelChannel::Path::Translation;
            else if (ch.target_path == "rotation")
                c.path = ModelChannel::Path::Rotation, width = 4;
            else if (ch.target_path == "scale")
                c.path = ModelChannel::Path::Scale;
            else
                continue;  // morph weights: no morph targets are drawn
            c.step = s.interpolation == "STEP";
            bool spline = s.interpolation == "CUBICSPLINE";  // in-tangent, value, out-tangent a key
            Reader in(m, s.input), outv(m, s.output);
            if (!in.ok() || !outv.ok() || in.count == 0 || outv.components != width ||
                outv.count != in.count * (spline ? 3 : 1))
                return fail("clip '" + a.name + "': a channel whose keys cannot be read");
            for (size_t k = 0; k < in.count; ++k) {
                float t = in.get(k, 0);
                // applyClip finds keys by binary search, which needs them in rising order. Equal
                // times are allowed and make a jump.
                if (k > 0 && t < c.times.back()) return fail("clip '" + a.name + "': keys out of order");
                c.times.push_back(t);
                // With a cubic spline, three keys have nine outputs, and the values are at 1, 4
                // and 7. The tangents are dropped, so applyClip blends such keys in a straight
                // line.
                size_t at = spline ? k * 3 + 1 : k;
                float v[4];
                for (int i = 0; i < width; ++i) v[i] = outv.get(at, i);
                if (c.path == ModelChannel::Path::Rotation) {
                    Quat q = mirror(Quat{v[3], v[0], v[1], v[2]});
                    v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
                } else if (c.path == ModelChannel::Path::Translation) {
                    v[0] = -v[0];
                }
                // Values lie flat, `width` floats a key, so key k starts at k * width; applyClip
                // relies on the same widths.
                c.values.insert(c.values.end(), v, v + width);
            }
            // At least one key is certain here, since an empty input was refused above.
            clip.length = std::max(clip.length, c.times.back());
            clip.channels.push_back(std::move(c));
        }
        out.clips.push_back(std::move(clip));
    }
    return out;
}

std::vector<NodePose> restPose(const Model& model) {
    std::vector<NodePose> pose(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i)
        pose[i] = {model.nodes[i].translation, model.nodes[i].rotation, model.nodes[i].scale};
    return pose;
}

// Writes only the parts that the clip has channels for and leaves the rest of `pose` as it came,
// so start from restPose or another full pose. Time is not wrapped: before the first key the first
// value holds, after the last key the last one. A pose of the wrong size is left untouched.
void applyClip(const Model& model, const ModelClip& clip, float time, std::vector<NodePose>& pose) {
    if (pose.size() != model.nodes.size()) return;
    for (const ModelChannel& c : clip.channels) {
        const int width = c.path == ModelChannel::Path::Rotation ? 4 : 3;
        size_t keys = c.times.size();
        // The key at or before `time`, and how far toward the next one.
        size_t k = size_t(std::upper_bound(c.times.begin(), c.times.end(), time) - c.times.begin());
        // With keys at 0, 1 and 2, time 1.5 gives k = 2, so a = 1, b = 2 and t becomes 0.5. Time 5
        // gives k = 3 and a = b = 2; time -1 gives k = 0 and a = 0. In both of those t stays 0, so
        // the end key is used as it is.
        size_t a = k == 0 ? 0 : k - 1, b = std::min(a + 1, keys - 1);
        float t = 0;
        if (k > 0 && k < keys && !c.step) {
            float span = c.times[b] - c.times[a];
            t = span > 0 ? std::clamp((time - c.times[a]) / span, 0.0f, 1.0f) : 0.0f;
        }
        const float* va = &c.values[a * size_t(width)];
        const float* vb = &c.values[b * size_t(width)];
        NodePose& p = pose[size_t(c.node)];
        if (c.path == ModelChannel::Path::Rotation) {
            Quat qa{va[3], va[0], va[1], va[2]}, qb{vb[3], vb[0], vb[1], vb[2]};
            float d = qa.w * qb.w + qa.x * qb.x + qa.y * qb.y + qa.z * qb.z;
            // q and -q are the same rotation. Halfway from w = 1 to w = -1 the plain blend would
            // be all zeros; with the sign flipped it stays at w = 1.
            float sign = d < 0 ? -1.0f : 1.0f;  // the short way round
            Quat q{qa.w + (sign * qb.w - qa.w) * t, qa.x + (sign * qb.x - qa.x) * t,
                   qa.y + (sign * qb.y - qa.y) * t, qa.z + (sign * qb.z - qa.z) * t};
            // A straight blend falls short of unit length: halfway between no turn and a quarter
            // turn it is about 0.92. Dividing by the length makes it a pure rotation again,
            // without added scale.
            float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
            p.rotation = len > 0 ? Quat{q.w / len, q.x / len, q.y / len, q.z / len} : Quat{};
        } else {
            Vec3 v{va[0] + (vb[0] - va[0]) * t, va[1] + (vb[1] - va[1]) * t, va[2] + (vb[2] - va[2]) * t};
            if (c.path == ModelChannel::Path::Translation)
                p.translation = v;
            else
                p.scale = v;
        }
    }
}

// The matrices are relative to `root`: its own transform is not applied, and its entry keeps
// Mat4's default value. So do the nodes that are not below it, and every entry if the root or the
// pose size is wrong.
std::vector<Mat4> nodeMatrices(const Model& model, int root, const std::vector<NodePose>& pose) {
    std::vector<Mat4> out(model.nodes.size());
    if (root < 0 || size_t(root) >= model.nodes.size() || pose.size() != model.nodes.size()) return out;
    std::vector<bool> seen(model.nodes.size());
    std::vector<int> open{root};
    seen[size_t(root)] = true;
    while (!open.empty()) {
        int n = open.back();
        open.pop_back();
        for (int c : model.nodes[size_t(n)].children) {
            if (seen[size_t(c)]) continue;  // a malformed file's loop
            seen[size_t(c)] = true;
            const ModelNode& node = model.nodes[size_t(c)];
            const NodePose& p = pose[size_t(c)];
            // A node given as a matrix ignores its pose, so clips do not move it.
            Mat4 local = node.hasMatrix ? node.matrix : modelMatrix(p.translation, p.rotation, p.scale);
            out[size_t(c)] = out[size_t(n)] * local;
            // Queued only once its matrix is set, so a parent's matrix is final before its
            // children multiply by it.
            open.push_back(c);
        }
    }
    return out;
}

}  // namespace engine::desktop
