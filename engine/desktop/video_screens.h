// The pictures of the video screens in the window: each screen's clip is decoded on the main
// thread, one picture whenever the game's clock moves it on, into an OpenGL texture. Screens on
// on-screen controls are painted with the controls (their texture is put into the view); screens
// in the world are drawn here, over the world, on the face of their box the camera sees.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/desktop/scene_view.h"
#include "engine/internal/video.h"

namespace engine {
class Log;
}

namespace engine::desktop {

class VideoScreens {
public:
    VideoScreens() = default;
    ~VideoScreens();
    VideoScreens(const VideoScreens&) = delete;
    VideoScreens& operator=(const VideoScreens&) = delete;

    /// Compiles the screens' shader; needs a current GL 3.3 context.
    bool init(std::string& error);
    /// Decodes the picture each showing screen of the view needs and puts its texture into the
    /// view. A clip that cannot be decoded is said once in `log`; its screen keeps its last picture.
    void prepare(SceneView& view, VideoCodec& codec, Log& log);
    /// Draws the world's screens into the given rectangle of the framebuffer (pixels, bottom-left
    /// origin), tested against the depth the world left.
    void drawWorld(const SceneView& view, int x, int y, int w, int h);
    /// The scene is going away: its players with it.
    void clear();
    /// Screens with a decoder open (for tests).
    size_t open() const { return screens_.size(); }

private:
    struct Screen {
        std::unique_ptr<VideoDecoder> decoder;
        unsigned texture = 0;
        int64_t uploaded = -1;  ///< the picture in the texture
        bool failed = false;
    };
    std::map<const VideoPlayer*, Screen> screens_;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0;
    int uMvp_ = -1, uPicture_ = -1;
};

}  // namespace engine::desktop
