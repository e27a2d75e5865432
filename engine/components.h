// The engine's components: everything but scripts that a scene object can carry.
// Each keeps its own state so that tests can read it; the backends only mirror that state
// (draw it, sound it) and never own it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Script;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

/// A named surface look, shared by every renderer that shows it (never copied per object).
struct Material {
    std::string name;
    Color color;
    int index = 0;  ///< position in the scene's material list
};

// ---------------------------------------------------------------------------------------------
// Sound, video, effects

struct AudioClip {
    std::string name;
    double length = 1.0;  ///< seconds; > 0
    std::string caption;  ///< subtitle shown while a voice line plays; empty for effects
    Color captionColor{1.0f, 1.0f, 0.85f, 1.0f};  ///< the speaker's colour, for the name before ": "
    std::string file;             ///< sound file to play; empty: the backend makes a placeholder
    std::string kind = "effect";  ///< "voice", "effect" or "music": how a placeholder sounds
};

class AudioSource : public Component {
public:
    const char* typeName() const override { return "AudioSource"; }

    AudioClip clip;
    bool loop = false;
    bool playOnStart = false;

    /// Plays the clip from its start (again, if it plays already).
    void play();
    void stop();
    /// True from play() until the clip's length has run out in game time (or stop()).
    bool isPlaying() const;
    float volume() const { return volume_; }
    /// Volume 0..1; values outside are clamped.
    void setVolume(float v);
    /// The scene's own volume, set at load without telling the backend.
    void initVolume(float v) { volume_ = v; }
    /// Game time (ticks) at which the clip last started.
    int64_t startTicks() const { return start_; }

private:
    bool playing_ = false;
    int64_t start_ = 0;
    float volume_ = 1.0f;
};

struct VideoInfo;

/// A screen that plays a clip file of the videos folder by game time, at the clip's own frame
/// rate. The clip's length comes from the file's header, so a clip ends (or loops) at the same
/// frame headless and in the window. A file that cannot be read never plays: its screen stays
/// still (the log says so once).
class VideoPlayer : public Component {
public:
    const char* typeName() const override { return "VideoPlayer"; }
    std::string clipName;  ///< the clip's name; its file is "<clipName>.mp4" unless `file` says
    std::string file;      ///< file in the videos folder; empty: from clipName
    bool loop = false;     ///< starts again at its end instead of stopping there
    /// Plays from the start whenever its object becomes active in the scene; stops when hidden.
    bool playOnStart = false;

    /// Plays from the start, or on from where pause() held it; nothing while it plays.
    void play();
    /// Holds the picture where it is; play() goes on from there.
    void pause();
    /// Back to the start, not playing.
    void stop();
    /// True from play() until the clip's end in game time (always, when it loops), unless paused
    /// or stopped.
    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }
    /// Played once to its end without looping: its last picture stays.
    bool hasEnded() const;
    /// False when the clip's file cannot be read (the player stays still).
    bool readable() const;
    /// Seconds into the clip: 0 when stopped, the clip's length once it has ended.
    double position() const;
    /// Seconds the clip lasts; 0 when its file cannot be read.
    double length() const;
    /// The picture to show now (0 .. frames-1), from position() at the clip's frame rate.
    int64_t frameIndex() const;
    /// The clip's header; null when its file cannot be read.
    const VideoInfo* info() const;
    /// The file's name in the videos folder.
    std::string fileName() const { return file.empty() ? clipName + ".mp4" : file; }

private:
    enum class State { Stopped, Playing, Paused };
    int64_t elapsedTicks() const;
    State state_ = State::Stopped;
    int64_t start_ = 0;                        ///< game time (ticks) at which position 0 was, while playing
    int64_t held_ = 0;                         ///< ticks into the clip, while paused
    mutable const VideoInfo* info_ = nullptr;  ///< read from the library on first use
    mutable bool asked_ = false;
};

class ParticleEffect : public Component {
public:
    const char* typeName() const override { return "ParticleEffect"; }
    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    bool playOnStart = false;
    std::string label;  ///< what the player reads beside the effect's mark ("Smoke"); empty: the mark alone

private:
    bool playing_ = false;
};

/// A looping clip (a walk cycle) that fires animation events while a float parameter is above a
/// threshold: the footsteps of the walk animation call their handlers this way.
struct AnimationCycle {
    /// Its pace, as a multiple of `length`; empty: a loop that always plays at its own pace
    /// (a figure's idle animation, such as fre's smoking).
    std::string param = "speed";
    float above = 0.1f;
    double length = 0.8;  ///< seconds of one loop at parameter value 1
    struct Event {
        double at;            ///< seconds into the loop
        std::string handler;  ///< an operation of a script on the same object
    };
    std::vector<Event> events;
    double phase = 0;
};

/// Float parameters and triggers. Every trigger fired is counted so that tests can read it.
class Animator : public Component {
public:
    const char* typeName() const override { return "Animator"; }
    std::optional<AnimationCycle> cycle;
    /// Advances the cycle by dt seconds, calling the handlers of the events passed.
    void advance(double dt);
    void setFloat(const std::string& name, float v) { params_[name] = v; }
    float getFloat(const std::string& name) const {
        auto it = params_.find(name);
        return it == params_.end() ? 0.0f : it->second;
    }
    void setTrigger(const std::string& name);
    int triggerCount(const std::string& name) const {
        auto it = triggers_.find(name);
        return it == triggers_.end() ? 0 : it->second;
    }
    const std::string& lastTrigger() const { return last_; }
    const std::map<std::string, float>& params() const { return params_; }
    const std::map<std::string, int>& triggers() const { return triggers_; }

private:
    std::map<std::string, float> params_;
    std::map<std::string, int> triggers_;
    std::string last_;
};

// ---------------------------------------------------------------------------------------------
// Looks and cameras

enum class Shape { Box, Sphere, Capsule, Plane };

/// A node of a glTF 2.0 file (its mesh, and the meshes of the nodes below it) drawn in place of a
/// shape. `asset` is a path inside the game's folder ("assets/house.glb"); the named node stands
/// at the object's origin, in the object's rotation and scale (its own transform in the file is
/// not used), the nodes below it where the file puts them relative to it.
struct MeshRef {
    std::string asset;
    std::string node;
    bool empty() const { return asset.empty(); }
};

class Renderer : public Component {
public:
    const char* typeName() const override { return "Renderer"; }
    Shape shape = Shape::Box;
    /// When set, the window draws this node instead of the shape; the shape and size stay what
    /// names, marks and outlines are placed by.
    MeshRef mesh;
    Vec3 size{1, 1, 1};  ///< world units along the object's own axes
    std::string label;   ///< name drawn over the object (townspeople, doors)
    /// The object's own material list; the shown material is usually one of them.
    std::vector<Material*> materials;
    bool enabled = true;

    Material* sharedMaterial() const { return shared_; }
    void setSharedMaterial(Material* m) { shared_ = m; }
    /// Index of the shown material in the object's list; -1 when it is not in the list.
    int materialIndex() const;

private:
    Material* shared_ = nullptr;
};

/// A light of the world, on while its object is active in the scene. The sun shines along its
/// object's forward axis (+z turned by the object's rotation) from far away and casts the
/// shadows; its sky and ground colours light every surface from above and below. A point light
/// shines from its object's position, fading to nothing at `range`. Only the window draws light.
class Light : public Component {
public:
    const char* typeName() const override { return "Light"; }
    enum class Kind { Sun, Point };
    Kind kind = Kind::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1;                   ///< multiplies the colour
    float range = 8;                       ///< point light: world units where its light has faded out
    Color sky{0.52f, 0.64f, 0.80f, 1};     ///< sun: the sky's light on surfaces facing up
    Color ground{0.30f, 0.27f, 0.22f, 1};  ///< sun: the light the ground throws back up
    bool shadows = true;                   ///< sun: casts shadows
};

/// Words written on a box in the world: a door's sign, a notice board. They are written on the
/// face of the object's box (its Renderer's) that the camera sees, centred on it, line by line
/// ("\n" starts a line, a line too long for the face breaks between words), and the whole is
/// made smaller where it would not fit the face. Only the window draws them; they take no touch.
class Sign : public Component {
public:
    const char* typeName() const override { return "Sign"; }
    std::string text;
    float size = 0.3f;                   ///< a line's height, world units
    float leadSize = 0;                  ///< the first line's height (a door's number); 0: as the others
    Color color{0.1f, 0.08f, 0.06f, 1};  ///< the ink
};

/// A camera is on while its object is active in the scene.
class Camera : public Component {
public:
    const char* typeName() const override { return "Camera"; }
    bool main = true;  ///< may serve as the main camera (world cameras)
    float depth = 0;   ///< of the cameras on, the highest depth is shown
    float fov = 60;    ///< vertical field of view, degrees
    float nearClip = 0.1f;
    float farClip = 500;
    bool names = true;  ///< the window writes names and effect marks over what it shows (false: a clean shot)
    bool isOn() const { return object().visible(); }
};

// ---------------------------------------------------------------------------------------------
// Physics and navigation state (the physics and navigation services act on it)

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
public:
    const char* typeName() const override;
    // What makes the collider's shape and whether it is a trigger: changed only through the
    // setters, which note the object as moved so that the physics world makes it again.
    ColliderShape shape() const { return shape_; }
    const Vec3& center() const { return center_; }  ///< local offset
    const Vec3& size() const { return size_; }      ///< box: full extents
    float radius() const { return radius_; }        ///< sphere and capsule
    float height() const { return height_; }        ///< capsule: full height along local y
    bool isTrigger() const { return isTrigger_; }
    void setShape(ColliderShape s);
    void setCenter(Vec3 c);
    void setSize(Vec3 s);
    void setRadius(float r);
    void setHeight(float h);
    void setTrigger(bool trigger);

    bool enabled = true;  ///< a disabled collider is neither hit nor triggered
    /// False: tap rays pass through it (the player's own character, so that a tap reaches
    /// whatever is seen behind it); it still touches trigger volumes.
    bool raycastTarget = true;

private:
    void changed();
    ColliderShape shape_ = ColliderShape::Box;
    Vec3 center_;
    Vec3 size_{1, 1, 1};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool isTrigger_ = false;
};

class RigidBody : public Component {
public:
    const char* typeName() const override { return "RigidBody"; }
    Vec3 velocity;
    bool kinematic = true;
};

/// Marks an object's box (its collider, or its renderer's size) as ground the character walks on.
class Walkable : public Component {
public:
    const char* typeName() const override { return "Walkable"; }
};

/// A navigation agent. The navigation service plans and moves it; scripts see the results.
class NavAgent : public Component {
public:
    const char* typeName() const override { return "NavAgent"; }
    float speed = 3.5f;         ///< configured top speed, units per second
    float acceleration = 8.0f;  ///< units per second squared
    float radius = 0.4f;
    float height = 1.8f;

    /// Orders a walk to the nearest reachable point of `target`. False without navigation.
    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    Vec3 velocity() const { return velocity_; }
    bool pathPending() const { return pathPending_; }
    /// Distance left along the path; exactly 0 once the agent stands on its destination.
    float remainingDistance() const { return remaining_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Puts the agent (and its object) at a point without walking.
    void warp(Vec3 position);

    // Written by the navigation service only.
    Vec3 destination_;
    Vec3 velocity_;
    bool pathPending_ = false;
    float remaining_ = 0;
    bool enabled_ = true;
    std::vector<Vec3> corners_;  ///< the path still to walk
    int serviceId_ = -1;
};

// ---------------------------------------------------------------------------------------------
// On-screen controls. Positions are pixels of the 1280x720 reference screen, top-left origin;
// the desktop backend scales them to the window.

class UiRect : public Component {
public:
    const char* typeName() const override { return "UiRect"; }
    float x = 0, y = 0, w = 100, h = 40;
    Color color{0, 0, 0, 0};  ///< background; fully transparent draws nothing
    std::string image;        ///< the picture shown over the background: a PNG file of the pictures folder
    std::string imageFile;    ///< that file's path, as the loader found it (empty without a picture)
    bool blocks = false;      ///< takes every touch that lands on it, drawn or not (a fade)
    bool notice = false;      ///< a passing message: the captions of voice lines keep clear of it
    /// What is drawn on the screen takes the touches that land on it, as a cover does: a panel
    /// with a colour or a picture hides the controls and the world beneath it, so a touch
    /// there reaches neither. A clear rect (a group of controls, a label's box) lets them through.
    bool takesTouches() const { return blocks || color.a > 0 || !image.empty(); }
};

/// Puts its object's control over a map where another object stands: each area maps a rectangle
/// of the ground (world x and z, north up) onto a rectangle of the reference screen, and the
/// first area that holds the followed object puts the control's centre at the mapped point.
/// Outside every area the control is not drawn. The engine places pins after each frame's
/// scripts (and when the scene loads), so a pin on an open map follows a walking character.
class MapPin : public Component {
public:
    const char* typeName() const override { return "MapPin"; }
    struct Area {
        float west = 0, south = 0, east = 0,
              north = 0;  ///< the ground: x from west to east, z from south to north
        float left = 0, top = 0, width = 0, height = 0;  ///< where it lies on the screen
    };
    ObjectId follow;  ///< the object shown (a handle: a destroyed object shows nowhere)
    std::vector<Area> areas;
    bool placed = false;  ///< the followed object stood in an area when the pin was last placed

    /// Where (x, z) lies on the screen, by the first area that holds it; false outside them all.
    bool toScreen(float x, float z, float& sx, float& sy) const;
};

class TextLabel : public Component {
public:
    const char* typeName() const override { return "Text"; }
    std::string text;
    float fontSize = 20;
    Color color{1, 1, 1, 1};
};

/// Calls a script's handler when pressed. A hold button also calls `releaseHandler` on release.
/// A control may carry several buttons, one per handler (on one script or on several): pressing
/// the control through any of them calls every one, in the order they sit on the object.
/// A repeating button is pressed again every frame while it is held (a fire button).
class Button : public Component {
public:
    const char* typeName() const override { return "Button"; }
    Script* target = nullptr;
    std::string handler;
    std::string arg;             ///< passed to handlers that take one (a keypad key, say)
    std::string releaseHandler;  ///< empty for an ordinary button
    bool repeat = false;         ///< pressed every frame while held
    /// Held by a finger or a key: released and repeated by the engine.
    bool holds() const { return repeat || !releaseHandler.empty(); }
    std::string label;
    void press();
    void release();

private:
    void call(const std::string& name) const;
};

class Slider : public Component {
public:
    const char* typeName() const override { return "Slider"; }
    Script* target = nullptr;
    std::string handler;  ///< called with the new value
    float value = 1, min = 0, max = 1;
    void moveTo(float v);
};

}  // namespace engine

namespace engine {

/// Result of a ray cast: what was hit and where. `object` is null when nothing was hit.
struct RaycastHit {
    GameObject* object = nullptr;
    Collider* collider = nullptr;
    Vec3 point;
    float distance = 0;
};

/// The ray from a camera through a screen pixel (top-left origin) of a width x height screen.
Ray screenRay(const Camera& camera, float x, float y, int width, int height);
/// Where a world point is seen on the screen; nullopt when it is behind the camera.
struct ScreenPoint {
    float x, y;
    bool onScreen;
};
std::optional<ScreenPoint> worldToScreen(const Camera& camera, Vec3 p, int width, int height);

}  // namespace engine
