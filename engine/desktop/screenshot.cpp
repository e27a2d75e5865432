/*
 * Copies the back buffer into memory, turns it top row first and encodes it as PNG;
 * readFramebuffer needs a current GL context, and its result suits writePng at the same size.
 */
#include "engine/desktop/screenshot.h"

#include "engine/desktop/gl.h"
// Debian's libstb ships the writer compiled (libstb); only its declarations are needed here.
#include <stb_image_write.h>

#include <algorithm>

namespace engine::desktop {

void flipRows(std::vector<uint8_t>& pixels, int width, int height, int channels) {
    const size_t stride = size_t(width) * size_t(channels);
    // Too short a buffer stays untouched, as the swaps would run past its end.
    if (pixels.size() < stride * size_t(height)) return;
    // With height 5, rows 0 and 4 swap, then 1 and 3; row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + long(stride * size_t(top)),
                         pixels.begin() + long(stride * size_t(top + 1)),
                         pixels.begin() + long(stride * size_t(bottom)));
}

bool writePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height,
              std::string& error) {
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) {
        error = "no picture to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::vector<uint8_t> readFramebuffer(int width, int height) {
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    // The default alignment of 4 would pad a 5-pixel row from 15 bytes to 16, overrunning the
    // tightly sized vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    flipRows(rgb, width, height, 3);
    return rgb;
}

}  // namespace engine::desktop
