// The navigation mesh of a game scene (Recast) and the agents walking on it (Detour queries,
// own steering). See recast_navigation.h for what goes into the mesh and how agents walk.
//
// Agents are steered here rather than by a Detour crowd: a walk order gets its whole path at
// once, the walk ends exactly on the destination, and every step is a plain function of the
// agents' state in scene order, so runs repeat exactly.
//
// Index of this file:
//   [SECTION] The walker, the grid and the limits of one mesh
//   [SECTION] Recast's and Detour's handles
//   [SECTION] Walkable surfaces and obstacles as geometry
//   [SECTION] The service: build, agents, nearest points, reachable
//   [SECTION] Making the mesh tile and opening it
//   [SECTION] Agents and their state
//   [SECTION] The nearest point of the mesh
//   [SECTION] Paths and walking
//   [SECTION] Making the service
#include "engine/internal/navigation/recast_navigation.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/internal/error.h"
#include "engine/internal/navigation/mesh_cache.h"
#include "engine/internal/scene.h"
#include "engine/script.h"

namespace engine {

namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] The walker, the grid and the limits of one mesh
//--------------------------------------------------------------------------------------------------

// The walker the mesh is made for, and the grid it is made on.
constexpr float kCellSize = 0.2f;         // the radius, 0.4, is exactly two cells
constexpr float kCellHeight = 1.0f / 16;  // exact for ground at multiples of 1/16
constexpr float kAgentRadius = 0.4f;
constexpr float kAgentHeight = 1.8f;
constexpr float kAgentClimb = 0.4f;
constexpr float kMaxSlope = 45.0f;

/// Where to look for the mesh point nearest to a target before searching the whole mesh.
constexpr float kSearch[3] = {2, 4, 2};
/// Holds every polygon a point can be over within a step's height (kAgentClimb), with room to
/// spare: the first, cheaper look for the polygon under a point on the mesh (see overPoly).
constexpr float kOverSearch[3] = {0.05f, kAgentClimb + 0.1f, 0.05f};
constexpr int kMaxPathPolys = 1024;
/// The most one mesh covers: 2048 cells (409.6 units) a side, the height field's 8191 cells of
/// height (about 512 units) up. The town is 100 by 126 units. Beyond them the grid's sizes and
/// cell numbers no longer fit Recast's integers, and the height field alone would take gigabytes.
constexpr float kMaxSpan = 2048 * kCellSize;
constexpr float kMaxRise = RC_SPAN_MAX_HEIGHT * kCellHeight - 8 * kCellHeight;
constexpr int kMaxCorners = 2 * kMaxPathPolys + 2;  // corners plus every edge crossing

//--------------------------------------------------------------------------------------------------
// [SECTION] Recast's and Detour's handles
//--------------------------------------------------------------------------------------------------

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Walkable surfaces and obstacles as geometry
//--------------------------------------------------------------------------------------------------

Vec3 worldScale(const GameObject& o) {
    Vec3 s{1, 1, 1};
    for (const GameObject* p = &o; p; p = p->parent()) {
        const Vec3& l = p->transform().localScale();
        s = {s.x * l.x, s.y * l.y, s.z * l.z};
    }
    return s;
}

/// The eight world corners of a box given in an object's local space (center, full size).
std::array<Vec3, 8> corners(const GameObject& o, Vec3 center, Vec3 size) {
    const Transform& t = o.transform();
    Vec3 s = worldScale(o);
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    std::array<Vec3, 8> out;
    for (int i = 0; i < 8; ++i) {
        Vec3 local{center.x + size.x * ((i & 1) ? 0.5f : -0.5f), center.y + size.y * ((i & 2) ? 0.5f : -0.5f),
                   center.z + size.z * ((i & 4) ? 0.5f : -0.5f)};
        out[size_t(i)] = pos + rot.rotate({local.x * s.x, local.y * s.y, local.z * s.z});
    }
    return out;
}

/// The box a Walkable object stands for: its box collider, else its renderer.
bool walkableBox(const GameObject& o, std::array<Vec3, 8>& out) {
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<const Collider*>(c.get()); col && col->shape() == ColliderShape::Box) {
            out = corners(o, col->center(), col->size());
            return true;
        }
    if (auto* r = o.get<Renderer>()) {
        out = corners(o, {}, {std::fabs(r->size.x), std::fabs(r->size.y), std::fabs(r->size.z)});
        return true;
    }
    return false;
}

/// Appends the upward faces of a box as triangles, wound so that Recast sees them face up.
void addUpwardFaces(const std::array<Vec3, 8>& c, std::vector<float>& verts) {
    // Faces as corner indices (bit 0: +x, bit 1: +y, bit 2: +z), in ring order.
    static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    auto push = [&](Vec3 a, Vec3 b, Vec3 d) {
        for (Vec3 v : {a, b, d}) verts.insert(verts.end(), {v.x, v.y, v.z});
    };
    // Faces come in opposite pairs; of a pair that is not vertical the upper one looks up (the
    // first one when the box is flat along that axis).
    for (int pair = 0; pair < 3; ++pair) {
        const int* f = kFaces[2 * pair];
        const int* g = kFaces[2 * pair + 1];
        auto midY = [&](const int* face) {
            float y = 0;
            for (int k = 0; k < 4; ++k) y += c[size_t(face[k])].y;
            return y;
        };
        if (midY(g) > midY(f)) f = g;
        Vec3 a = c[size_t(f[0])], b = c[size_t(f[1])], d = c[size_t(f[2])], e = c[size_t(f[3])];
        Vec3 n = cross(b - a, d - a) + cross(d - a, e - a);
        if (!(std::fabs(n.y) > 1e-6f * length(n))) continue;  // vertical, or no area at all
        // Recast takes cross(v1 - v0, v2 - v0) as the triangle's up.
        if (n.y > 0) {
            push(a, b, d);
            push(a, d, e);
        } else {
            push(a, d, b);
            push(a, e, d);
        }
    }
}

/// The convex outline, seen from above, of a set of points (x, z pairs), counter-clockwise.
std::vector<float> outline(const std::array<Vec3, 8>& c) {
    std::vector<std::pair<float, float>> p;
    for (Vec3 v : c) p.push_back({v.x, v.z});
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    auto turn = [](std::pair<float, float> o, std::pair<float, float> a, std::pair<float, float> b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<float, float>> hull(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    for (size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    std::vector<float> out;
    for (auto [x, z] : hull) out.insert(out.end(), {x, 0.0f, z});
    return out;
}

bool hasScript(const GameObject& o) {
    for (auto& c : o.components())
        if (dynamic_cast<const Script*>(c.get())) return true;
    return false;
}

struct Obstacle {
    std::vector<float> outline;  // x, y, z triples; y unused
    float bottom, top;
    std::string name;  // of its object, for errors
};

Vec3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

/// Length of the walk from `from` through every corner.
float pathLength(Vec3 from, const std::vector<Vec3>& corners) {
    float d = 0;
    for (Vec3 c : corners) {
        d += distance(from, c);
        from = c;
    }
    return d;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The service: build, agents, nearest points, reachable
//--------------------------------------------------------------------------------------------------

class RecastNavigation final : public Navigation {
public:
    explicit RecastNavigation(std::string cacheFolder) : cache_(std::move(cacheFolder)) {}
    ~RecastNavigation() override { clear(); }

    void build(Scene& scene) override {
        clear();
        scene_ = &scene;
        std::vector<float> ground;
        std::vector<std::string> walkables;
        std::vector<Obstacle> obstacles;
        for (auto& op : scene.objects()) {
            GameObject& o = *op;
            if (o.get<Walkable>()) {
                walkables.push_back(o.name());
                std::array<Vec3, 8> box;
                if (o.visible() && walkableBox(o, box)) addUpwardFaces(box, ground);
                continue;
            }
            if (!o.visible() || o.get<NavAgent>() || o.get<RigidBody>() || hasScript(o)) continue;
            for (auto& c : o.components()) {
                auto* col = dynamic_cast<const Collider*>(c.get());
                if (!col || col->shape() != ColliderShape::Box || col->isTrigger() || !col->enabled) continue;
                auto box = corners(o, col->center(), col->size());
                Obstacle ob{outline(box), box[0].y, box[0].y, o.name()};
                for (Vec3 v : box) {
                    ob.bottom = std::min(ob.bottom, v.y);
                    ob.top = std::max(ob.top, v.y);
                }
                if (ob.outline.size() >= 9) obstacles.push_back(std::move(ob));
            }
        }
        if (walkables.empty()) return;  // a scene without ground to walk on (the logo)
        try {
            // The same surfaces give the same mesh: a scene loaded again (the town after the
            // start-up check of every scene, or after the menu) reuses the last one built.
            std::vector<float> key = ground;
            for (const Obstacle& ob : obstacles) {
                key.insert(key.end(), {float(ob.outline.size()), ob.bottom, ob.top});
                key.insert(key.end(), ob.outline.begin(), ob.outline.end());
            }
            // A tile kept on disk by an earlier run of this very build for exactly these
            // surfaces is the tile the build would make (mesh_cache.h).
            if (tile_.empty() || key != tileKey_) {
                tile_.clear();
                tileKey_.clear();
                if (auto kept = cache_.load(key)) {
                    try {
                        open(*kept);
                        tile_ = std::move(*kept);
                    } catch (const std::exception&) {
                        // Detour refuses it: built again below.
                    }
                }
                if (tile_.empty()) {
                    tile_ = makeTile(ground, obstacles);
                    cache_.save(key, tile_);
                }
                tileKey_ = std::move(key);
            }
            if (!mesh_) open(tile_);
        } catch (const std::exception& e) {
            clear();
            std::string names;
            for (size_t i = 0; i < walkables.size() && i < 5; ++i)
                names += (i ? ", '" : "'") + walkables[i] + "'";
            if (walkables.size() > 5) names += ", ...";
            throw SceneError(scene.file() + ": the walkable surfaces (" + names +
                             ") give no navigation mesh: " + e.what());
        }
        for (auto& op : scene.objects())
            for (auto& c : op->components())
                if (auto* a = dynamic_cast<NavAgent*>(c.get())) enroll(*a);
    }

    void clear() override {
        // Agents belong to the scene, which may be gone already: they are never touched here.
        agents_.clear();
        query_.reset();
        mesh_.reset();
        lastNearest_ = {};
        scene_ = nullptr;
    }

    bool available() const override { return mesh_ != nullptr; }
    const dtNavMesh* mesh() const { return mesh_.get(); }

    bool setDestination(NavAgent& agent, Vec3 target) override {
        State* s = stateOf(agent);
        if (!s || !agent.enabled_ || !agent.object().visible()) return false;
        Vec3 pos = agent.object().transform().position();
        if (!plan(*s, pos, target)) return false;
        s->lastPos = pos;
        return true;
    }

    void warp(NavAgent& agent, Vec3 position) override {
        State* s = stateOf(agent);
        Vec3 p = position;
        if (s) nearest(position, p);
        place(agent, p);
    }

    void setEnabled(NavAgent& agent, bool on) override {
        if (agent.enabled_ == on) return;
        agent.enabled_ = on;
        State* s = stateOf(agent);
        if (!s) return;
        if (!on) {
            stop(agent);
            return;
        }
        // The object may have been put somewhere else while the agent was off.
        Vec3 p = agent.object().transform().position();
        nearest(p, p);
        place(agent, p);
    }

    void step(double dt) override {
        if (!mesh_) return;
        // An agent with no path left is standing: its velocity is already zero and where it
        // stands is read again when a new path starts (setDestination), so it costs nothing.
        for (State& s : agents_)
            if (!s.agent->corners_.empty()) walk(s, float(dt));
    }

    std::optional<Vec3> nearestPoint(Vec3 p) const override {
        Vec3 out;
        if (!mesh_ || !nearest(p, out)) return std::nullopt;
        return out;
    }

    bool reachable(Vec3 from, Vec3 to) const override {
        Vec3 start, end;
        dtPolyRef startRef = 0, endRef = 0;
        if (!mesh_ || !nearest(from, start, &startRef) || !nearest(to, end, &endRef)) return false;
        const float startP[3] = {start.x, start.y, start.z}, endP[3] = {end.x, end.y, end.z};
        std::vector<dtPolyRef> polys(kMaxPathPolys);
        int npolys = 0;
        dtStatus st =
            query_->findPath(startRef, endRef, startP, endP, &filter_, polys.data(), &npolys, kMaxPathPolys);
        // A partial path stops at the polygon nearest to an end it cannot reach.
        return dtStatusSucceed(st) && npolys > 0 && polys[size_t(npolys) - 1] == endRef &&
               !(st & DT_PARTIAL_RESULT);
    }

private:
    struct State {
        NavAgent* agent;
        Vec3 lastPos;   ///< where this service last left the object
        float gap = 0;  ///< from the end of the path to the destination (unreachable part)
    };

    //----------------------------------------------------------------------------------------------
    // [SECTION] Making the mesh tile and opening it
    //----------------------------------------------------------------------------------------------

    /// Builds the mesh data (one Detour tile) of walkable triangles and obstacles.
    static std::vector<unsigned char> makeTile(const std::vector<float>& ground,
                                               const std::vector<Obstacle>& obstacles) {
        if (ground.empty()) throw std::runtime_error("none of them has a box (a BoxCollider or a Renderer)");
        const int nverts = int(ground.size() / 3), ntris = nverts / 3;
        rcConfig cfg{};
        cfg.cs = kCellSize;
        cfg.ch = kCellHeight;
        cfg.walkableSlopeAngle = kMaxSlope;
        cfg.walkableHeight = int(std::ceil(kAgentHeight / cfg.ch));
        cfg.walkableClimb = int(std::floor(kAgentClimb / cfg.ch));
        cfg.walkableRadius = int(std::ceil(kAgentRadius / cfg.cs - 1e-4f));
        cfg.maxEdgeLen = int(12.0f / cfg.cs);
        cfg.maxSimplificationError = 1.3f;
        cfg.minRegionArea = 4 * 4;
        cfg.mergeRegionArea = 20 * 20;
        cfg.maxVertsPerPoly = 6;
        rcCalcBounds(ground.data(), nverts, cfg.bmin, cfg.bmax);
        // Heights sit on whole cells counted from a bottom that is itself a whole number of
        // cells, so the ground's height survives the grid exactly.
        cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch - 4 * cfg.ch;
        cfg.bmax[1] += kAgentHeight + 4 * cfg.ch;
        const float spanX = cfg.bmax[0] - cfg.bmin[0], spanZ = cfg.bmax[2] - cfg.bmin[2];
        if (!(spanX <= kMaxSpan && spanZ <= kMaxSpan && cfg.bmax[1] - cfg.bmin[1] <= kMaxRise)) {
            char buf[160];
            std::snprintf(buf, sizeof buf,
                          "they spread over %g by %g by %g units, more than one mesh covers (%g by %g by %g)",
                          double(spanX), double(cfg.bmax[1] - cfg.bmin[1]), double(spanZ), double(kMaxSpan),
                          double(kMaxRise), double(kMaxSpan));
            throw std::runtime_error(buf);
        }
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
        if (cfg.width <= 0 || cfg.height <= 0) cfg.width = cfg.height = 1;

        rcContext ctx(false);
        std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
        if (!solid ||
            !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
            throw std::runtime_error("out of memory for the height field");
        std::vector<unsigned char> areas(size_t(ntris), 0);
        std::vector<int> tris(static_cast<size_t>(nverts));
        for (int i = 0; i < nverts; ++i) tris[size_t(i)] = i;
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, ground.data(), nverts, tris.data(), ntris,
                                areas.data());
        if (!rcRasterizeTriangles(&ctx, ground.data(), nverts, tris.data(), areas.data(), ntris, *solid,
                                  cfg.walkableClimb))
            throw std::runtime_error("cannot rasterize the walkable surfaces");
        // No ledge filter: only box tops are in the height field, so every drop is an edge of
        // the walkable area already, which the erosion below keeps the walker's radius from.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

        std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
            throw std::runtime_error("cannot build the compact height field");
        solid.reset();
        // Obstacles: ground inside them, or less than the walker's height under them, goes.
        // Floors sit one cell above their surface in the height field, hence the extra cell.
        // One that misses the ground does nothing; one over it must lie within a mesh's span of it,
        // or its cell numbers would not fit Recast's integers. Its height is cut to the field's.
        for (const Obstacle& ob : obstacles) {
            float lo[2] = {ob.outline[0], ob.outline[2]}, hi[2] = {lo[0], lo[1]};
            for (size_t i = 0; i < ob.outline.size(); i += 3)
                for (int a = 0; a < 2; ++a) {
                    lo[a] = std::min(lo[a], ob.outline[i + size_t(2 * a)]);
                    hi[a] = std::max(hi[a], ob.outline[i + size_t(2 * a)]);
                }
            const float bottom = ob.bottom - kAgentHeight + cfg.ch;
            bool misses = !(hi[0] >= cfg.bmin[0] && lo[0] <= cfg.bmax[0] && hi[1] >= cfg.bmin[2] &&
                            lo[1] <= cfg.bmax[2] && ob.top >= cfg.bmin[1] && bottom <= cfg.bmax[1]);
            if (misses) continue;
            if (!(lo[0] >= cfg.bmin[0] - kMaxSpan && hi[0] <= cfg.bmax[0] + kMaxSpan &&
                  lo[1] >= cfg.bmin[2] - kMaxSpan && hi[1] <= cfg.bmax[2] + kMaxSpan))
                throw std::runtime_error("the obstacle '" + ob.name + "' reaches more than " +
                                         std::to_string(int(kMaxSpan)) + " units beyond them");
            rcMarkConvexPolyArea(&ctx, ob.outline.data(), int(ob.outline.size() / 3),
                                 std::max(bottom, cfg.bmin[1]), std::min(ob.top, cfg.bmax[1]), RC_NULL_AREA,
                                 *chf);
        }
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
            throw std::runtime_error("cannot keep the walker's radius clear of edges");
        if (!rcBuildDistanceField(&ctx, *chf) ||
            !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
            throw std::runtime_error("cannot partition the walkable area");

        std::unique_ptr<rcContourSet, ContoursDeleter> cset(rcAllocContourSet());
        if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
            throw std::runtime_error("cannot trace the walkable area's outlines");
        std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
        if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
            throw std::runtime_error("cannot build the polygons");
        if (pmesh->npolys == 0)
            throw std::runtime_error(
                "no walkable area is left (too small for a walker of radius 0.4 and "
                "height 1.8, too steep, or covered by obstacles)");
        chf.reset();
        cset.reset();

        std::vector<unsigned short> flags(size_t(pmesh->npolys), 1);
        dtNavMeshCreateParams params{};
        params.verts = pmesh->verts;
        params.vertCount = pmesh->nverts;
        params.polys = pmesh->polys;
        params.polyAreas = pmesh->areas;
        params.polyFlags = flags.data();
        params.polyCount = pmesh->npolys;
        params.nvp = pmesh->nvp;
        // No height detail: boxes are flat, so the polygons' own corners give every height
        // (Detour triangulates the polygons itself).
        params.walkableHeight = kAgentHeight;
        params.walkableRadius = kAgentRadius;
        params.walkableClimb = kAgentClimb;
        rcVcopy(params.bmin, pmesh->bmin);
        rcVcopy(params.bmax, pmesh->bmax);
        // Recast puts a flat surface's floor one cell above the surface (a span is at least one
        // cell tall); lowering the mesh by that cell puts the floor back where the surface is.
        params.bmin[1] -= cfg.ch;
        params.bmax[1] -= cfg.ch;
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size))
            throw std::runtime_error("cannot create the mesh data");
        std::vector<unsigned char> tile(data, data + size);
        dtFree(data);
        return tile;
    }

    /// Opens a mesh over a copy of the tile data, and the path search over it.
    void open(const std::vector<unsigned char>& tile) {
        auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
        std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
        if (!data || !mesh) {
            dtFree(data);
            throw std::runtime_error("out of memory for the mesh");
        }
        std::copy(tile.begin(), tile.end(), data);
        if (dtStatusFailed(mesh->init(data, int(tile.size()), DT_TILE_FREE_DATA))) {
            dtFree(data);
            throw std::runtime_error("cannot initialise the mesh");
        }
        std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
        if (!query || dtStatusFailed(query->init(mesh.get(), 2048)))
            throw std::runtime_error("cannot initialise the path search");
        const dtMeshHeader* header = static_cast<const dtNavMesh*>(mesh.get())->getTile(0)->header;
        std::copy(header->bmin, header->bmin + 3, boundsMin_);
        std::copy(header->bmax, header->bmax + 3, boundsMax_);
        climb_ = header->walkableClimb;
        mesh_ = std::move(mesh);
        query_ = std::move(query);
    }

    //----------------------------------------------------------------------------------------------
    // [SECTION] Agents and their state
    //----------------------------------------------------------------------------------------------

    void enroll(NavAgent& a) {
        a.serviceId_ = int(agents_.size());
        agents_.push_back({&a, a.object().transform().position(), 0});
    }

    /// The agent's walking state; agents of objects added after the scene loaded join here.
    State* stateOf(NavAgent& a) {
        if (!mesh_) return nullptr;
        size_t id = size_t(a.serviceId_);
        if (a.serviceId_ >= 0 && id < agents_.size() && agents_[id].agent == &a) return &agents_[id];
        if (&a.object().scene() != scene_) return nullptr;
        enroll(a);
        return &agents_.back();
    }

    //----------------------------------------------------------------------------------------------
    // [SECTION] The nearest point of the mesh
    //----------------------------------------------------------------------------------------------

    /// The last nearest-point search: the point asked about and what the mesh gave for it.
    struct Nearest {
        bool known = false;
        Vec3 point;
        bool found = false;
        Vec3 nearest;
        dtPolyRef ref = 0;
    };

    /// The mesh point nearest to `p`: near it first, then anywhere on the mesh. The last answer
    /// is kept until the mesh goes (clear, which every build starts with): a walker put down on
    /// a point and then sent on from there asks about the same point twice.
    bool nearest(Vec3 p, Vec3& out, dtPolyRef* refOut = nullptr) const {
        if (!query_) return false;
        auto bits = [](Vec3 v) {  // the very same point, not one equal to it (0 and -0)
            std::array<uint32_t, 3> b;
            std::memcpy(b.data(), &v.x, 4);
            std::memcpy(b.data() + 1, &v.y, 4);
            std::memcpy(b.data() + 2, &v.z, 4);
            return b;
        };
        Nearest& last = lastNearest_;
        if (!last.known || bits(last.point) != bits(p)) {
            last = {true, p, false, {}, 0};
            const float c[3] = {p.x, p.y, p.z};
            if (overPoly(c, last)) return answer(last, out, refOut);
            float everywhere[3];
            for (int i = 0; i < 3; ++i)
                everywhere[i] =
                    std::max(std::fabs(c[i] - boundsMin_[i]), std::fabs(c[i] - boundsMax_[i])) + 1;
            for (const float* ext : {kSearch, static_cast<const float*>(everywhere)}) {
                dtPolyRef ref = 0;
                float pt[3];
                if (dtStatusSucceed(query_->findNearestPoly(c, ext, &filter_, &ref, pt)) && ref) {
                    last.found = true;
                    last.nearest = toVec(pt);
                    last.ref = ref;
                    break;
                }
            }
        }
        return answer(last, out, refOut);
    }

    static bool answer(const Nearest& n, Vec3& out, dtPolyRef* refOut) {
        if (!n.found) return false;
        out = n.nearest;
        if (refOut) *refOut = n.ref;
        return true;
    }

    /// Most points asked about lie on the mesh (a walker's feet, a point the mesh gave). Of the
    /// polygons in a search box Detour takes the first in its tree that the point is over within
    /// a step's height (at distance 0), else the nearest one. So a polygon the point is over
    /// within a step's height, found in a box that holds every such polygon (a step's height up
    /// and down from the point), is the one the 2 x 4 x 2 box gives too, at a fraction of the
    /// polygons to look at. Otherwise (off the mesh, or too high above it) nothing is found here.
    bool overPoly(const float* c, Nearest& n) const {
        dtPolyRef ref = 0;
        float pt[3];
        bool over = false;
        if (dtStatusFailed(query_->findNearestPoly(c, kOverSearch, &filter_, &ref, pt, &over)) || !ref ||
            !over)
            return false;
        // Detour's own arithmetic for "within a step's height".
        if (std::fabs(c[1] - pt[1]) - climb_ > 0) return false;
#ifndef NDEBUG
        // The debug build checks every such answer against the search it stands for.
        dtPolyRef full = 0;
        float fullPt[3];
        query_->findNearestPoly(c, kSearch, &filter_, &full, fullPt);
        assert(full == ref && std::equal(pt, pt + 3, fullPt) &&
               "the polygon under a point is the nearest one");
#endif
        n.found = true;
        n.nearest = toVec(pt);
        n.ref = ref;
        return true;
    }

    //----------------------------------------------------------------------------------------------
    // [SECTION] Paths and walking
    //----------------------------------------------------------------------------------------------

    /// Plans the walk of `s` from `from` to the mesh point nearest to `target`.
    bool plan(State& s, Vec3 from, Vec3 target) {
        NavAgent& a = *s.agent;
        Vec3 start, end;
        dtPolyRef startRef = 0, endRef = 0;
        if (!nearest(from, start, &startRef) || !nearest(target, end, &endRef)) return false;
        const float startP[3] = {start.x, start.y, start.z}, endP[3] = {end.x, end.y, end.z};
        dtPolyRef polys[kMaxPathPolys];
        int npolys = 0;
        dtStatus st =
            query_->findPath(startRef, endRef, startP, endP, &filter_, polys, &npolys, kMaxPathPolys);
        if (dtStatusFailed(st) || npolys == 0) return false;
        // A path that stops short ends at the reachable point nearest to the destination.
        bool complete = polys[npolys - 1] == endRef && !(st & DT_PARTIAL_RESULT);
        Vec3 reach = end;
        if (!complete) {
            float pt[3];
            if (dtStatusFailed(query_->closestPointOnPoly(polys[npolys - 1], endP, pt, nullptr)))
                return false;
            reach = toVec(pt);
        }
        std::vector<float>& pts = straight_;
        pts.resize(size_t(kMaxCorners) * 3);
        int npts = 0;
        const float reachP[3] = {reach.x, reach.y, reach.z};
        st = query_->findStraightPath(startP, reachP, polys, npolys, pts.data(), nullptr, nullptr, &npts,
                                      kMaxCorners, DT_STRAIGHTPATH_ALL_CROSSINGS);
        if (dtStatusFailed(st)) return false;
        // Edge crossings keep the heights of slopes; on level ground they are in line with
        // their neighbours and are dropped.
        // Built in a list kept between plans, then copied into the agent's own: neither
        // allocates once both have grown to the longest path yet.
        std::vector<Vec3>& path = path_;
        path.assign(1, from);
        auto inLine = [](Vec3 a0, Vec3 b, Vec3 c) {
            Vec3 u = b - a0, v = c - b;
            return dot(u, v) > 0 && length(cross(u, v)) <= 1e-5f * length(u) * length(v);
        };
        for (int i = 0; i < npts; ++i) {
            Vec3 p = toVec(&pts[size_t(i) * 3]);
            if (p == path.back()) continue;
            if (path.size() >= 2 && inLine(path[path.size() - 2], path.back(), p))
                path.back() = p;
            else
                path.push_back(p);
        }
        if (path.back() != reach) path.push_back(reach);
        a.corners_.assign(path.begin() + 1, path.end());
        a.destination_ = end;
        a.pathPending_ = false;
        s.gap = complete ? 0.0f : distance(reach, end);
        a.remaining_ = pathLength(from, a.corners_) + s.gap;
        if (a.corners_.empty()) {
            a.velocity_ = {};
            if (complete) a.remaining_ = 0;
        }
        return true;
    }

    void stop(NavAgent& a) {
        a.corners_.clear();
        a.velocity_ = {};
        a.remaining_ = 0;
        a.pathPending_ = false;
        if (State* s = stateOf(a)) s->gap = 0;
    }

    void place(NavAgent& a, Vec3 p) {
        Transform& t = a.object().transform();
        t.setPosition(p);
        stop(a);
        if (State* s = stateOf(a)) s->lastPos = t.position();
    }

    void walk(State& s, float dt) {
        NavAgent& a = *s.agent;
        if (!a.enabled_ || !a.object().visible()) return;
        Transform& t = a.object().transform();
        Vec3 pos = t.position();
        // Someone else moved the object during the walk: go on from where it is now.
        if (!(pos == s.lastPos) && !a.corners_.empty() && !plan(s, pos, a.destination_)) stop(a);
        s.lastPos = pos;
        if (a.corners_.empty()) {
            a.velocity_ = {};
            return;
        }
        float left = pathLength(pos, a.corners_);
        float top = std::max(0.0f, a.speed);
        float speed = length(a.velocity_);
        if (a.acceleration > 0) {
            // Speed up to the top speed, and brake so as to stop at the end of the path.
            float allowed = std::min(top, std::sqrt(2 * a.acceleration * left));
            speed = speed < allowed ? std::min(allowed, speed + a.acceleration * dt) : allowed;
        } else {
            speed = top;
        }
        // Standing on the end of the path already: the walk is over at once.
        float move = left <= 0 ? 1.0f : speed * dt;
        Vec3 dir;
        while (move > 0 && !a.corners_.empty()) {
            Vec3 seg = a.corners_.front() - pos;
            float d = length(seg);
            if (d > 0) dir = seg * (1.0f / d);
            if (d <= move) {
                pos = a.corners_.front();
                a.corners_.erase(a.corners_.begin());
                move -= d;
            } else {
                pos = pos + seg * (move / d);
                move = 0;
            }
        }
        t.setPosition(pos);
        s.lastPos = t.position();
        Vec3 flat{dir.x, 0, dir.z};
        if (length(flat) > 1e-6f) t.setRotation(Quat::lookRotation(flat));
        if (a.corners_.empty()) {
            // Arrived where the path ends: on the destination itself when it was reachable.
            a.velocity_ = {};
            a.remaining_ = s.gap;
        } else {
            a.velocity_ = dir * speed;
            a.remaining_ = pathLength(pos, a.corners_) + s.gap;
        }
    }

    Scene* scene_ = nullptr;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    dtQueryFilter filter_;
    float boundsMin_[3] = {};
    float boundsMax_[3] = {};
    mutable Nearest lastNearest_;      ///< kept by the searches, which change nothing else
    float climb_ = 0;                  ///< the mesh's step height, as its nearest-polygon search reads it
    std::vector<unsigned char> tile_;  ///< the last mesh built, kept over clear()
    std::vector<float> tileKey_;       ///< the surfaces and obstacles it was built from
    MeshCache cache_;                  ///< tiles kept between runs
    std::vector<State> agents_;
    std::vector<float> straight_;  ///< room for the corners of a path being planned
    std::vector<Vec3> path_;       ///< the walk being planned: where it starts, then its corners
};

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Making the service
//--------------------------------------------------------------------------------------------------

std::unique_ptr<Navigation> makeRecastNavigation(std::string cacheFolder) {
    return std::make_unique<RecastNavigation>(std::move(cacheFolder));
}

const dtNavMesh* detourMeshOf(const Navigation& navigation) {
    auto* recast = dynamic_cast<const RecastNavigation*>(&navigation);
    return recast ? recast->mesh() : nullptr;
}

}  // namespace engine
