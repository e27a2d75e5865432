#include "engine/log.h"

#include <cstdio>

#include "engine/internal/text_file.h"

namespace engine {

void Log::error(const std::string& line) {
    // A line may name an object, a clip or a key out of a file: its control bytes are shown,
    // never played to the terminal, and a line stays one line.
    lines_.push_back(printable(line));
    if (!quiet) std::fprintf(stderr, "%s\n", lines_.back().c_str());
}

}  // namespace engine
