// Navigation tiles kept on disk between runs: building the town's mesh is most of the start-up
// (Recast's height field, regions and outlines), while its input, the walkable boxes and the
// obstacles, changes only when the scene file does.
//
// A kept tile is used only for exactly the input it was built from (compared byte for byte, not
// by its hash) and only by exactly the code that built it: the build ids of the program and of
// the Recast and Detour libraries are part of the file, and without them nothing is kept. So a
// tile read back is the tile the build would make, and the check at launch that every scene's
// surfaces give a mesh holds as before: only successful builds are kept, a failing scene is
// built (and fails) every time. A file that is damaged, cut short or of another build is
// rebuilt and written again; a folder that cannot be written costs only the time of the build.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

class MeshCache {
public:
    /// `folder` empty: nothing is read or kept.
    explicit MeshCache(std::string folder);

    /// The folder under the game's cache folder (engine::defaultCacheDir()).
    static std::string defaultFolder();

    /// The tile built earlier from exactly `key` by this very build, if it was kept and is whole.
    std::optional<std::vector<unsigned char>> load(const std::vector<float>& key) const;
    /// Keeps a tile built from `key`, and only the newest 16 tiles; false (and nothing left
    /// behind) when it cannot be written.
    bool save(const std::vector<float>& key, const std::vector<unsigned char>& tile) const;

    /// The file a tile built from `key` is kept in, empty when nothing can be kept.
    std::string fileFor(const std::vector<float>& key) const;

    /// The build ids of the program and of Recast and Detour, empty when one is not known.
    static const std::string& codeIdentity();

private:
    /// Removes all but the newest few kept files.
    void prune() const;

    std::string folder_;
};

}  // namespace engine
