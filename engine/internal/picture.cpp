/*
 * Reads the pixel size out of a PNG file's first 26 bytes without decoding the image, after
 * checking in turn the path, the file size, the signature and the header chunk. Each check that
 * fails throws std::runtime_error with the path in its message.
 */
#include "engine/internal/picture.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {
// The casts come before the shifts because a byte of 0x80 or more, promoted to int, would not fit
// after a shift by 24. Bytes 00 00 0A 00 give 2560.
uint32_t bigEndian(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
}  // namespace

PictureHeader readPictureHeader(const std::string& path) {
    std::error_code ec;
    // With an error code passed, a failed lookup returns false, so a missing path and a folder end
    // in the same message.
    if (!std::filesystem::is_regular_file(path, ec)) throw std::runtime_error("no picture file " + path);
    auto bytes = std::filesystem::file_size(path, ec);
    if (ec) throw std::runtime_error("cannot read the picture file " + path);
    if (bytes > uintmax_t(kMaxPictureBytes))
        throw std::runtime_error(path + ": the picture file is larger than " +
                                 std::to_string(kMaxPictureBytes >> 20) + " MiB");
    std::ifstream in(path, std::ios::binary);
    // The signature, then the first chunk, which must be the header: length 13, "IHDR", width,
    // height (big-endian), bit depth, colour type.
    std::array<unsigned char, 26> h{};
    if (!in.read(reinterpret_cast<char*>(h.data()), h.size()))
        throw std::runtime_error(path + ": not a PNG file (too short)");
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (size_t i = 0; i < 8; ++i)
        if (h[i] != kSignature[i]) throw std::runtime_error(path + ": not a PNG file");
    if (bigEndian(&h[8]) != 13 || h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R')
        throw std::runtime_error(path + ": a PNG file without its header chunk");
    uint32_t w = bigEndian(&h[16]), hgt = bigEndian(&h[20]);
    // Compared while still unsigned: 0xFFFFFFFF is refused as too large here, and the casts to int
    // below cannot overflow.
    if (w == 0 || hgt == 0 || w > uint32_t(kMaxPictureSide) || hgt > uint32_t(kMaxPictureSide))
        throw std::runtime_error(path + ": a picture of " + std::to_string(w) + " x " + std::to_string(hgt) +
                                 " pixels; each side must be 1 to " + std::to_string(kMaxPictureSide));
    return {int(w), int(hgt)};
}

}  // namespace engine
