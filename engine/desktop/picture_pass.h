// One picture of the game, as the desktop window and the browser page both draw it: the world
// (with the video screens, where the backend draws clips, and the signs) into the game area of
// the framebuffer, black bars beside it, then the on-screen controls over it.
#pragma once

#include <functional>
#include <string>

#include "engine/desktop/scene_view.h"
#include "engine/window_hooks.h"

struct ImFont;

namespace engine {
class Engine;
class Log;
class Scene;
}  // namespace engine

namespace engine::desktop {

class GlWorld;
class GlSigns;
class PictureTextures;
class VideoScreens;

/// What draws a picture; set up on the backend's OpenGL context.
struct Painters {
    GlWorld& world;
    VideoScreens* screens;  ///< null where the backend draws no clip's pictures
    GlSigns& signs;
    PictureTextures& pictures;
    ImFont& font;
    /// Where set, fills the screens' pictures instead of their decoding here (the browser's
    /// <video> elements); `screens` still draws them.
    std::function<void(SceneView&, Log&)> prepareScreens = {};
};

/// Draws what `engine` shows now (nothing but black without an engine or a scene) into the
/// current framebuffer of `pixelW` x `pixelH`, the controls laid out over a window of `uiW` x `uiH`
/// units (its pixels: the units times the framebuffer's density); ImGui's platform code (SDL)
/// must be set up. Returns what was drawn.
SceneView drawPicture(Painters& p, Engine* engine, const WindowHooks& game, int pixelW, int pixelH, float uiW,
                      float uiH);

/// Starts reading the glTF files `scene`'s renderers name (on workers where there are threads).
void prefetchMeshes(GlWorld& world, const Scene& scene);

}  // namespace engine::desktop
