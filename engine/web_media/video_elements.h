// The video screens in the browser, which has no FFmpeg: each screen's clip is fetched whole and
// plays from memory in a <video> element of the page (the browser's own decoder, muted and
// inline, never shown itself), kept at the game's position (element_sync.h), and each new
// picture of it is put into a WebGL texture with texImage2D straight from the element. The texture goes into
// the view, where the desktop's drawing of screens (VideoScreens::drawWorld, the controls' painter) draws it
// as it draws the pictures the desktop decodes: rows top first. Built for the browser only.
#pragma once

#include <map>
#include <string>

#include "engine/desktop/scene_view.h"

namespace engine {
class Log;
}

namespace engine::web_media {

class VideoElements {
public:
    /// `folder`: where the page fetches the clips from ("videos/" beside it), by their file name.
    explicit VideoElements(std::string folder = "videos/");
    ~VideoElements();
    VideoElements(const VideoElements&) = delete;
    VideoElements& operator=(const VideoElements&) = delete;

    /// For each showing screen of the view: its element made at first sight, told to play, pause
    /// or seek, its picture uploaded when the element has a new one, and its texture put into
    /// the view (none until the first picture came: the screen is then drawn as the desktop
    /// draws a clip not decoded yet). A clip the browser cannot play is said once in `log`.
    /// Needs the WebGL context current.
    void prepare(desktop::SceneView& view, Log& log);
    /// The scene is going away: its elements and textures with it.
    void clear();

private:
    struct Screen {
        int element = 0;  ///< the page's handle of its <video>; 0: none
        unsigned texture = 0;
        bool hasPicture = false;
        bool failed = false;
        double lastPosition = -1;  ///< the game's position when it last moved, and when (ms)
        double movedAt = 0;
        double rate = 1;
    };
    std::string folder_;
    std::map<const VideoPlayer*, Screen> screens_;
};

}  // namespace engine::web_media
