// Pictures of the window: OpenGL reads rows bottom-up, PNG files store them top-down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::desktop {

/// Reverses the row order of a tightly packed image in place.
void flipRows(std::vector<uint8_t>& pixels, int width, int height, int channels);

/// Writes tightly packed RGB rows (top row first) as a PNG file. False with a reason on failure.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height,
              std::string& error);

/// Reads the current framebuffer (the back buffer, before it is shown) as top-down RGB rows.
std::vector<uint8_t> readFramebuffer(int width, int height);

}  // namespace engine::desktop
