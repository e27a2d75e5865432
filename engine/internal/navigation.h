// The navigation mesh and its agents, built from the walkable surfaces a scene marks.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/math.h"

namespace engine {

class Scene;
class NavAgent;

class Navigation {
public:
    virtual ~Navigation() = default;
    /// Builds the mesh of a freshly loaded scene. Throws SceneError when the scene marks
    /// walkable surfaces but they give no mesh.
    virtual void build(Scene& scene) = 0;
    virtual void clear() = 0;
    /// True when a mesh exists and agents can walk.
    virtual bool available() const = 0;
    virtual bool setDestination(NavAgent& agent, Vec3 target) = 0;
    virtual void warp(NavAgent& agent, Vec3 position) = 0;
    virtual void setEnabled(NavAgent& agent, bool on) = 0;
    /// Moves every enabled agent along its path for `dt` seconds.
    virtual void step(double dt) = 0;
    /// The point of the mesh nearest to `p`, if any.
    virtual std::optional<Vec3> nearestPoint(Vec3 p) const = 0;
    /// True when a walk from the mesh point nearest to `from` ends on the mesh point nearest to
    /// `to` (the two lie on connected parts of the mesh).
    virtual bool reachable(Vec3 from, Vec3 to) const = 0;
};

/// No mesh: every walk order is refused.
std::unique_ptr<Navigation> makeNullNavigation();

}  // namespace engine

class dtNavMesh;

namespace engine {
/// The Recast/Detour navigation mesh and agents of a game scene. With a `cacheFolder`, a mesh
/// built is kept there and read back by later runs of the same build for the same surfaces
/// (MeshCache::defaultFolder() in the game; none in tests and benchmarks).
std::unique_ptr<Navigation> makeRecastNavigation(std::string cacheFolder = {});
/// The Detour mesh of a navigation makeRecastNavigation made, null for any other or before a
/// scene with a mesh: for a benchmark that times Detour's own queries on the very same mesh.
const dtNavMesh* detourMeshOf(const Navigation& navigation);
}  // namespace engine
