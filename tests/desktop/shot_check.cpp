// Checks pictures of the window for the desktop smoke test:
//   shot_check not-blank FILE MIN_STDDEV          the picture is more than one flat colour
//   shot_check has-colour FILE TOL MIN_FRACTION R G B [R G B ...]
//                                                 at least MIN_FRACTION of the pixels are within
//                                                 TOL (0-255, each channel) of one of the colours
//   shot_check has-colour-in FILE X Y W H TOL MIN_FRACTION R G B [R G B ...]
//                                                 the same, within the rectangle (pixels, top left)
//   shot_check differ FILE_A FILE_B MIN_FRACTION  at least MIN_FRACTION of the pixels differ
//   shot_check shows FILE X Y W H TOL MIN_FRACTION PICTURE [PICTURE ...]
//                                                 the rectangle shows one of the pictures, scaled to
//                                                 it: at least MIN_FRACTION of the picture's opaque
//                                                 pixels are within TOL of the window's there
// Prints what it measured; exits 0 when the check holds, 1 when it does not, 2 on bad use.
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;  ///< or RGBA, as loaded
};

bool load(const char* path, Picture& p, int channels = 3) {
    int n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data(stbi_load(path, &p.w, &p.h, &n, channels),
                                                         stbi_image_free);
    if (!data) {
        std::fprintf(stderr, "shot_check: cannot read %s: %s\n", path, stbi_failure_reason());
        return false;
    }
    p.rgb.assign(data.get(), data.get() + size_t(p.w) * size_t(p.h) * size_t(channels));
    return true;
}

struct Region {
    int x = 0, y = 0, w = 0, h = 0;
};

/// The fraction of the region's pixels within `tol` of one of `colours` (R G B triples).
double colourFraction(const Picture& a, Region r, int tol, const std::vector<int>& colours) {
    size_t hits = 0, seen = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, a.h); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, a.w); ++x) {
            ++seen;
            const unsigned char* px = &a.rgb[(size_t(y) * size_t(a.w) + size_t(x)) * 3];
            for (size_t c = 0; c + 2 < colours.size(); c += 3)
                if (std::abs(px[0] - colours[c]) <= tol && std::abs(px[1] - colours[c + 1]) <= tol &&
                    std::abs(px[2] - colours[c + 2]) <= tol) {
                    ++hits;
                    break;
                }
        }
    return seen ? double(hits) / double(seen) : 0;
}

/// The fraction of the picture's opaque pixels that the region shows within `tol`, the picture
/// scaled to the region (nearest pixel).
double showsFraction(const Picture& a, Region r, int tol, const Picture& pic) {
    size_t hits = 0, seen = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            int ax = r.x + x, ay = r.y + y;
            if (ax < 0 || ay < 0 || ax >= a.w || ay >= a.h) continue;
            int px = x * pic.w / r.w, py = y * pic.h / r.h;
            const unsigned char* p = &pic.rgb[(size_t(py) * size_t(pic.w) + size_t(px)) * 4];
            if (p[3] < 250) continue;
            ++seen;
            const unsigned char* s = &a.rgb[(size_t(ay) * size_t(a.w) + size_t(ax)) * 3];
            if (std::abs(s[0] - p[0]) <= tol && std::abs(s[1] - p[1]) <= tol && std::abs(s[2] - p[2]) <= tol)
                ++hits;
        }
    return seen ? double(hits) / double(seen) : 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: shot_check not-blank FILE MIN_STDDEV | has-colour FILE TOL MIN_FRACTION R G B... | "
                 "has-colour-in FILE X Y W H TOL MIN_FRACTION R G B... | differ A B MIN_FRACTION | "
                 "shows FILE X Y W H TOL MIN_FRACTION PICTURE...\n");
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
    const bool in = cmd == "has-colour-in";
    if ((cmd == "has-colour" || in) && argc >= (in ? 12 : 8) && (argc - (in ? 9 : 5)) % 3 == 0) {
        int at = in ? 7 : 3;
        Region r = in ? Region{std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])}
                      : Region{0, 0, a.w, a.h};
        int tol = std::atoi(argv[at]);
        double min = std::atof(argv[at + 1]);
        std::vector<int> colours;
        for (int i = at + 2; i < argc; ++i) colours.push_back(std::atoi(argv[i]));
        double f = colourFraction(a, r, tol, colours);
        std::printf("%s: %.3f of the pixels%s have the colour (at least %.3f wanted)\n", argv[2], f,
                    in ? " of the rectangle" : "", min);
        return f >= min ? 0 : 1;
    }
    if (cmd == "shows" && argc >= 10) {
        Region r{std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])};
        int tol = std::atoi(argv[7]);
        double min = std::atof(argv[8]), best = 0;
        for (int i = 9; i < argc; ++i) {
            Picture pic;
            if (!load(argv[i], pic, 4)) return 2;
            double f = showsFraction(a, r, tol, pic);
            std::printf("%s: %.3f of %s shows at %d,%d %dx%d (at least %.3f wanted)\n", argv[2], f, argv[i],
                        r.x, r.y, r.w, r.h, min);
            best = std::max(best, f);
        }
        return best >= min ? 0 : 1;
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
