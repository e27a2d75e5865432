// What the player sees of a thing in the world: whether a point of it is in view through a
// camera (in the picture, near enough to read, and not behind a wall or anyone else), and where
// on the screen. The window's names and marks over the world ask it; so do the tests, headless,
// for the things the player asks to be shown (WindowHooks::tappables).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/window_hooks.h"

namespace engine {

class Engine;
class Physics;
class Scene;

/// World units from the camera beyond which a name or a mark is not drawn: a thing that far off
/// is not read as part of the place shown (the next room, the far side of the town).
constexpr float kReadingDistance = 34.0f;

/// Where a thing is seen: reference-screen pixels and its distance from the camera.
struct Sighting {
    float x = 0, y = 0;
    float distance = 0;
};

/// The middle of what `o` shows: its renderer's shape (a capsule stands on the object's origin),
/// or the object's position when it has no renderer.
Vec3 middleOf(const GameObject& o);

/// What the window draws solid in the world, as boxes: each shown renderer's shape in its
/// object's place (a capsule stands on its origin), a sphere by the box around it. A thing drawn
/// see-through (its material's alpha under 1) hides nothing. A collider alone is not drawn, and
/// a wall drawn with no collider still hides what stands behind it.
struct Occluder {
    const GameObject* object = nullptr;
    Vec3 centre;
    Quat rotation;
    Vec3 half;  ///< half the box's size along its own axes
};
std::vector<Occluder> occludersOf(const Scene& scene);

/// `point`, of the thing `target`, seen through `camera` on a width x height screen: null when
/// it is behind the camera or off the screen, farther than kReadingDistance, or when a collider
/// or a drawn box (`occluders`, else the camera's scene's own) of anything but `target` itself
/// (its parents and children count as itself) stands between.
std::optional<Sighting> sight(Physics& physics, const Camera& camera, const GameObject& target, Vec3 point,
                              int width, int height, const std::vector<Occluder>* occluders = nullptr);

/// The top of what `o` shows: the middle of its renderer's shape's top face (a capsule's crown),
/// or its position without a renderer.
Vec3 topOf(const GameObject& o);

/// The thing `target` seen through `camera`: its middle, else its top (a board half hidden by
/// someone standing before it, a person behind a low wall), as `sight` sees each.
std::optional<Sighting> sightOf(Physics& physics, const Camera& camera, const GameObject& target, int width,
                                int height, const std::vector<Occluder>* occluders = nullptr);

/// A thing the player asked to see, as the window marks it.
struct RevealMark {
    const GameObject* object = nullptr;
    std::string label;
    Sighting at;  ///< where its middle is seen
};

/// Of `things`, those in view through the camera shown now, in the order given; a thing whose
/// object is null or not active is left out. Empty without a camera or a scene.
std::vector<RevealMark> revealInView(Engine& engine, const std::vector<Tappable>& things, int width = 1280,
                                     int height = 720);

}  // namespace engine
