// The glTF files scene renderers name, checked when a scene loads (headless too): the path stays
// inside the game's folder, the file is a regular file of at most kMaxAssetBytes, it is glTF 2.0
// (a .glb container or a .gltf text) and it has the node the renderer names, whose skins' joints
// lie below it. Only the file's JSON part is read: no mesh data is loaded here, nothing is drawn.
// Each file is read once per engine; what it gave is kept for every later renderer and scene.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace engine {

class MeshAssets {
public:
    /// The largest asset file taken: the whole game's assets stay well under it together.
    static constexpr std::uintmax_t kMaxAssetBytes = 64u << 20;

    /// `root`: the folder asset paths are relative to (the game's folder, above the scenes').
    explicit MeshAssets(std::string root) : root_(std::move(root)) {}

    /// Empty when `asset` (a path relative to the root) is a glTF 2.0 file with a node named
    /// `node`; otherwise what is wrong, naming the file (and the node).
    std::string check(const std::string& asset, const std::string& node);
    /// Where an asset path of a scene lies on disk.
    std::string path(const std::string& asset) const;
    const std::string& root() const { return root_; }

    /// What one file's JSON part tells: the fault that refuses the whole file, or its nodes by
    /// name, each with the fault that refuses it (empty when it can be drawn).
    struct File {
        std::string error;
        std::map<std::string, std::string> nodes;
    };
    /// Reads a file's header and JSON part (exposed for tests and the window's loader).
    static File read(const std::string& path, const std::string& shownAs);

private:
    std::string root_;
    std::mutex mutex_;  ///< the launch check reads scenes on a worker
    std::map<std::string, File> files_;
};

}  // namespace engine
