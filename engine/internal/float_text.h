// Floats as text, for the files the game writes and reads back (recordings): the shortest text
// that reads back as the same float, and a reader that takes a whole word and nothing else.
// Where the C++ library has no floating-point <charconv> (the browser build's libc++ 14), the
// same answers come from printf and strtof.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

/// The shortest decimal text that reads back as `v` (`v` finite).
inline std::string shortestText(float v) {
    char buf[32];
#if defined(__cpp_lib_to_chars)
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#else
    // The fewest significant digits that read back; of the two spellings printf's %g and a
    // plain fixed one, the shorter, as to_chars chooses.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
        if (std::strtof(buf, nullptr) != v) continue;
        std::string text = buf;
        char fixed[64];
        std::snprintf(fixed, sizeof fixed, "%.*f", 0, double(v));
        if (std::strtof(fixed, nullptr) == v && std::string_view(fixed).size() < text.size()) text = fixed;
        return text;
    }
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
#endif
}

/// `word` read as a float: the whole word in plain decimal or exponent form (no sign '+', no
/// spaces, no hexadecimal); false otherwise or when it does not fit a float.
inline bool readFloat(std::string_view word, float& out) {
#if defined(__cpp_lib_to_chars)
    auto r = std::from_chars(word.data(), word.data() + word.size(), out);
    return !word.empty() && r.ec == std::errc() && r.ptr == word.data() + word.size();
#else
    if (word.empty() || word.size() > 64) return false;
    for (char c : word)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E' || c == 'n' ||
              c == 'a' || c == 'i' || c == 'f' || c == 'N' || c == 'A' || c == 'I' || c == 'F'))
            return false;
    std::string text(word);
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || std::isinf(v) != std::isinf(std::strtod(text.c_str(), nullptr)))
        return false;
    out = v;
    return true;
#endif
}

}  // namespace engine
