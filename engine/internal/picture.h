// Picture files of the on-screen controls (a control's "image"): PNG files in the pictures
// folder beside the scene folder. The scene loader reads only each file's header, headless and
// in the window alike, so that a missing, damaged or oversized picture stops the load with an
// error naming it; the window decodes the pixels (engine/desktop/picture_textures.cpp).
#pragma once

#include <string>

namespace engine {

/// The largest picture side: a full screen of the reference size fits twice over.
inline constexpr int kMaxPictureSide = 2560;
/// The largest picture file. The game's own pictures are tens of KB.
inline constexpr long kMaxPictureBytes = 4L << 20;

struct PictureHeader {
    int width = 0;
    int height = 0;
};

/// Reads the header of the PNG file at `path`. Throws std::runtime_error saying what is wrong:
/// the file cannot be opened, is larger than kMaxPictureBytes, is not a PNG file, or has a side
/// of 0 or more than kMaxPictureSide pixels.
PictureHeader readPictureHeader(const std::string& path);

}  // namespace engine
