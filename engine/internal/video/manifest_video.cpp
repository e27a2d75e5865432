// Clip headers from a list made when the browser build was built (tools/clip_manifest.sh, with
// Debian's ffprobe): the browser has no FFmpeg, and draws the pictures with its own decoder, but
// a clip's length must still decide when its video ends exactly as it does natively.
// One line a clip: FILE WIDTH HEIGHT FPS_NUM/FPS_DEN FRAMES.
#include <fstream>
#include <map>
#include <sstream>

#include "engine/internal/video.h"

namespace engine {

namespace {

class ManifestCodec final : public VideoCodec {
public:
    explicit ManifestCodec(std::string manifest) : manifest_(std::move(manifest)) {}

    std::optional<VideoInfo> probe(const std::string& path, std::string& error) override {
        if (!read_) load();
        std::string file = path.substr(path.find_last_of('/') + 1);
        auto it = clips_.find(file);
        if (it == clips_.end()) {
            error = path + ": not among the clips of " + manifest_;
            return std::nullopt;
        }
        return it->second;
    }

    std::unique_ptr<VideoDecoder> open(const std::string& path, std::string& error) override {
        error = path + ": pictures are decoded by the browser, not here";
        return nullptr;
    }

private:
    void load() {
        read_ = true;
        std::ifstream in(manifest_);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string file, rate;
            VideoInfo info;
            if (!(fields >> file >> info.width >> info.height >> rate >> info.frames)) continue;
            auto slash = rate.find('/');
            double num = std::stod(rate.substr(0, slash));
            double den = slash == std::string::npos ? 1 : std::stod(rate.substr(slash + 1));
            info.fps = den > 0 ? num / den : 0;
            if (info.width > 0 && info.height > 0 && info.fps > 0 && info.frames > 0) clips_[file] = info;
        }
    }

    std::string manifest_;
    bool read_ = false;
    std::map<std::string, VideoInfo> clips_;
};

}  // namespace

std::unique_ptr<VideoCodec> makeManifestVideoCodec(std::string manifest) {
    return std::make_unique<ManifestCodec>(std::move(manifest));
}

}  // namespace engine
