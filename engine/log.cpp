/*
 * Keeps each error line, and prints it unless `quiet` is set.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine {

void Log::error(const std::string& line) {
    lines_.push_back(line);
    if (!quiet) std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace engine
