// What one displayed frame shows, read from the scene without touching it: the world's shapes
// as seen through the shown camera, the marks drawn over the world (names, faces, effect
// states), the video screens, the on-screen controls in scene order, and the captions of the voice lines
// playing. Building it needs no window, so tests can read it; the window only paints it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/components.h"
#include "engine/desktop/view_math.h"
#include "engine/window_hooks.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace engine::desktop {

/// The unit meshes the world is drawn with: box and quad of side 1, sphere and cylinder of
/// diameter 1 (cylinder height 1), all centred on their origin; the quad lies in x-z.
enum class Mesh { Box, Sphere, Cylinder, Quad };

struct MeshDraw {
    Mesh mesh = Mesh::Box;
    Mat4 model;
    Mat3 normal;
    Color color;
    int object = -1;  ///< scene index of the object drawn
    /// A glTF node drawn instead of the unit mesh (`model` places the node, without the
    /// renderer's size), posed by the object's animator when it has one.
    const MeshRef* asset = nullptr;
    std::string file;  ///< the asset's file on disk
    const Animator* animator = nullptr;
};

/// A point light of the world, as its component and object have it.
struct PointLightDraw {
    Vec3 position;
    Color color;  ///< times its intensity
    float range = 8;
};

/// The sun of the scene: the first active sun light, else one a little behind the default
/// camera's right shoulder that lights the grey box as it always was.
struct SunDraw {
    Vec3 direction{-0.36f, -0.82f, 0.45f};  ///< the way its light travels
    Color color{1.0f, 0.97f, 0.90f, 1};     ///< times its intensity
    Color sky{0.52f, 0.64f, 0.80f, 1};
    Color ground{0.30f, 0.27f, 0.22f, 1};
    bool shadows = true;
};

/// A name over a townsperson or a door, anchored (bottom centre) at a reference-screen point.
/// Only names of what is in view (engine/internal/sight.h) are there.
struct WorldLabel {
    float x = 0, y = 0;
    std::string text;
    float distance = 0;  ///< from the camera, world units (far names are drawn smaller)
    int object = -1;     ///< scene index of the object named
};

/// A thing the player asked to see (WindowHooks::tappables), in view: outlined where it is
/// drawn (its shape's box on the screen), or ringed at its place when it shows no shape.
struct TapMark {
    float x = 0, y = 0;  ///< its middle, reference pixels
    bool outlined = false;
    float left = 0, top = 0, right = 0, bottom = 0;  ///< outlined: its box on the screen
    std::string label;
    float distance = 0;
    int object = -1;
};

/// Which frame of a face is on, from its material's name (lbig_rest, att_talk2, ...).
enum class FaceFrame { None, Rest, Talk, Talk2, Blink };
FaceFrame faceFrameOf(const std::string& materialName);

/// A face's current frame drawn as eyes and mouth on its sphere (reference pixels), on the side
/// the head faces (its forward, +z): from straight ahead in the middle of the sphere, turned
/// aside toward its edge and narrower, and not at all from behind.
struct FaceMark {
    float x = 0, y = 0, radius = 0;  ///< the sphere's middle and radius on the screen
    FaceFrame frame = FaceFrame::None;
    Color color;           ///< the face material's colour
    bool seen = true;      ///< the face is turned toward the camera
    float fx = 0, fy = 0;  ///< seen: the middle of the face on the screen
    float across = 1;      ///< seen: how wide the face shows, 1 straight ahead, less when turned aside
};

/// Where the face of a head at `centre` with `radius`, whose forward is `forward`, shows to a
/// camera at `eye`: whether it is seen, and how wide it shows (the cosine of its turn away from
/// the camera). A face turned further than kFaceTurnSeen from the camera is not seen.
constexpr float kFaceTurnSeen = 0.2f;
struct FaceTurn {
    bool seen = false;
    float across = 0;
    Vec3 middle;  ///< the middle of the face, on the head
};
FaceTurn faceTurn(Vec3 centre, float radius, Vec3 forward, Vec3 eye);

/// Play or stop state of a particle effect, at its object.
struct PlayMark {
    float x = 0, y = 0;
    bool playing = false;
    std::string name;  ///< the effect's object
};

/// A video player's screen: which picture of which clip it shows, and where. A screen on an
/// on-screen control fills that control's rectangle (the picture keeps its shape inside it); a
/// screen in the world is the face of its object's box that the camera sees.
struct VideoScreen {
    const VideoPlayer* player = nullptr;
    std::string path;           ///< the clip's file
    bool readable = false;      ///< false: the clip's file cannot be read (the screen says so)
    bool showing = false;       ///< a picture is up: playing, paused, or held at the clip's end
    int64_t frame = 0;          ///< the picture to show
    int width = 0, height = 0;  ///< the clip's pixels
    bool inUi = false;
    float x = 0, y = 0, w = 0, h = 0;  ///< inUi: the control's rectangle, reference pixels
    Vec3 corners[4];                   ///< in the world: top left, top right, bottom left, bottom right
    unsigned texture = 0;              ///< the picture's texture, filled in by the window before painting
};

/// A sign's words and the face of its box the camera sees, a hair in front of the box, its
/// corners in reading order (top left, top right, bottom left, bottom right).
struct SignFace {
    std::string text;
    float size = 0, leadSize = 0;  ///< the Sign's, world units
    Color color;
    Vec3 corners[4];
    int object = -1;
};

/// One line of a sign's words, laid out on its face: where it starts from the face's top left
/// corner along the face (world units) and its height.
struct SignLine {
    std::string text;
    float x = 0, y = 0, height = 0;
};

/// The width of `text` in a line `height` high, in the same units, as the window's font writes it.
using MeasureLine = std::function<float(const std::string& text, float height)>;

/// The lines of a sign on a face `width` x `height`: its own lines, each broken between words
/// where it is wider than the face, centred across and down the face, and all made smaller
/// together (never larger) until they fit it.
std::vector<SignLine> layoutSign(const std::string& text, float size, float leadSize, float width,
                                 float height, const MeasureLine& measure);

/// One on-screen control or panel, in reference pixels.
struct UiItem {
    float x = 0, y = 0, w = 0, h = 0;
    Color fill{0, 0, 0, 0};
    std::string image;      ///< the picture's name in the scene
    std::string imageFile;  ///< its file
    unsigned picture = 0;   ///< its texture, filled in by the window before painting (0: none)
    int pictureWidth = 0, pictureHeight = 0;
    std::string text;  ///< the text label, else a button's own label
    float fontSize = 20;
    Color textColor{1, 1, 1, 1};
    bool button = false;
    bool slider = false;
    bool blocks = false;       ///< takes every touch on it: what lies under it cannot be pressed
    bool notice = false;       ///< a passing message (UiRect::notice): no caption covers it
    float sliderPosition = 0;  ///< 0..1 along the slider
    int object = -1;
    int video = -1;  ///< index in SceneView::videos of the screen this control shows, or -1
};

/// A voice line's caption: who speaks (the words before the first ": " of the clip's caption)
/// in the speaker's colour, then what is said.
struct CaptionLine {
    std::string speaker;  ///< empty where the caption names nobody
    std::string words;
    Color speakerColor{1.0f, 1.0f, 0.85f, 1.0f};
    bool operator==(const CaptionLine&) const = default;
};

/// The caption sizes the player chooses from, by the store's caption size setting: the text's
/// height in reference pixels.
constexpr float kCaptionTextSizes[] = {20, 26, 34};  // small, medium (the default), large
constexpr int kDefaultCaptionSize = 1;

/// The text size of the caption size setting's value; a value out of range is the default.
float captionTextSize(int setting);

/// Where a caption is drawn: its box and its text's size and wrapping width, reference pixels.
struct CaptionBox {
    float x = 0, y = 0, w = 0, h = 0;
    float textSize = 0, wrap = 0, pad = 0;
};

/// The size of `text` at `size` wrapped to `wrap` (reference pixels), as the window's font draws it.
using MeasureText = std::function<std::pair<float, float>(float size, const std::string& text, float wrap)>;

/// Boxes for the captions (newest first), stacked up from the bottom of the screen with the newest
/// on top, each centred between the on-screen controls and notices beside it and above any under
/// it, so that no caption covers a button, a slider or a notice.
std::vector<CaptionBox> layoutCaptions(const std::vector<CaptionLine>& lines, const std::vector<UiItem>& ui,
                                       float textSize, const MeasureText& measure);

struct SceneView {
    bool hasCamera = false;
    Mat4 viewProjection;
    Mat4 view;
    float farClip = 500;
    float nearClip = 0.1f;
    float fov = 60;  ///< vertical, degrees
    float aspect = 16.0f / 9.0f;
    Vec3 cameraPosition;
    Quat cameraRotation;
    double time = 0;  ///< game time, seconds: what the clips are posed by
    std::vector<MeshDraw> meshes;
    SunDraw sun;
    std::vector<PointLightDraw> lights;
    std::vector<WorldLabel> labels;
    std::vector<TapMark> reveals;
    std::vector<FaceMark> faces;
    std::vector<PlayMark> plays;
    std::vector<VideoScreen> videos;
    std::vector<SignFace> signs;
    std::vector<UiItem> ui;
    std::vector<CaptionLine> captions;  ///< newest first
    float captionTextSize =
        kCaptionTextSizes[kDefaultCaptionSize];  ///< the window sets it from the game's captionSize hook
};

/// Reads what the scene shows now, for a reference screen of width x height.
SceneView buildView(const Scene& scene, int width = 1280, int height = 720);

/// Adds the marks of `things` (what the player asked to see) that are in view.
void addReveals(SceneView& view, Engine& engine, const std::vector<Tappable>& things, int width = 1280,
                int height = 720);

/// The captions of the voice lines playing now, newest first (a tie keeps scene order).
std::vector<CaptionLine> playingCaptions(const Scene& scene);

/// A clip's caption split into its speaker and words ("Lbig: Hello." -> "Lbig", "Hello.").
CaptionLine splitCaption(const std::string& caption, Color speakerColor);

}  // namespace engine::desktop
