// Checks pictures of the window for the desktop smoke test:
//   shot_check not-blank FILE MIN_STDDEV          the picture is more than one flat colour
//   shot_check has-colour FILE TOL MIN_FRACTION R G B [R G B ...]
//                                                 at least MIN_FRACTION of the pixels are within
//                                                 TOL (0-255, each channel) of one of the colours
//   shot_check differ FILE_A FILE_B MIN_FRACTION  at least MIN_FRACTION of the pixels differ
// Prints what it measured; exits 0 when the check holds, 1 when it does not, 2 on bad use.
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
};

bool load(const char* path, Picture& p) {
    int n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data(stbi_load(path, &p.w, &p.h, &n, 3), stbi_image_free);
    if (!data) {
        std::fprintf(stderr, "shot_check: cannot read %s: %s\n", path, stbi_failure_reason());
        return false;
    }
    p.rgb.assign(data.get(), data.get() + size_t(p.w) * size_t(p.h) * 3);
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: shot_check not-blank FILE MIN_STDDEV | has-colour FILE TOL MIN_FRACTION R G B... | "
                 "differ A B MIN_FRACTION\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string cmd = argv[1];
    Picture a;
    if (!load(argv[2], a)) return 2;
    const size_t pixels = size_t(a.w) * size_t(a.h);
    if (cmd == "not-blank" && argc == 4) {
        double sum = 0, sq = 0;
        for (unsigned char c : a.rgb) {
            sum += c;
            sq += double(c) * c;
        }
        double n = double(a.rgb.size()), mean = sum / n, sd = std::sqrt(std::max(0.0, sq / n - mean * mean));
        double min = std::atof(argv[3]);
        std::printf("%s: %dx%d, mean %.1f, standard deviation %.1f (at least %.1f wanted)\n", argv[2], a.w,
                    a.h, mean, sd, min);
        return sd >= min ? 0 : 1;
    }
    if (cmd == "has-colour" && argc >= 8 && (argc - 5) % 3 == 0) {
        int tol = std::atoi(argv[3]);
        double min = std::atof(argv[4]);
        std::vector<int> colours;
        for (int i = 5; i < argc; ++i) colours.push_back(std::atoi(argv[i]));
        size_t hits = 0;
        for (size_t p = 0; p < pixels; ++p) {
            const unsigned char* px = &a.rgb[p * 3];
            for (size_t c = 0; c < colours.size(); c += 3)
                if (std::abs(px[0] - colours[c]) <= tol && std::abs(px[1] - colours[c + 1]) <= tol &&
                    std::abs(px[2] - colours[c + 2]) <= tol) {
                    ++hits;
                    break;
                }
        }
        double f = double(hits) / double(pixels);
        std::printf("%s: %.3f of the pixels have the colour (at least %.3f wanted)\n", argv[2], f, min);
        return f >= min ? 0 : 1;
    }
    if (cmd == "differ" && argc == 5) {
        Picture b;
        if (!load(argv[3], b)) return 2;
        if (a.w != b.w || a.h != b.h) {
            std::printf("%s and %s differ in size\n", argv[2], argv[3]);
            return 0;
        }
        size_t differing = 0;
        for (size_t p = 0; p < pixels; ++p)
            for (int c = 0; c < 3; ++c)
                if (std::abs(a.rgb[p * 3 + size_t(c)] - b.rgb[p * 3 + size_t(c)]) > 24) {
                    ++differing;
                    break;
                }
        double f = double(differing) / double(pixels), min = std::atof(argv[4]);
        std::printf("%s vs %s: %.3f of the pixels differ (at least %.3f wanted)\n", argv[2], argv[3], f, min);
        return f >= min ? 0 : 1;
    }
    return usage();
}
