// Handles with a generation: a slot number and the generation the slot had when the handle was
// made. Freeing a slot bumps its generation, so a handle kept past the end of what it named is
// detected (it names nothing) and never reaches whatever reuses the slot. Generation 0 means
// "none": a default handle names nothing. Timed sequences and scene objects both use them.
#pragma once

#include <cstdint>

namespace engine {

template <class Tag>
struct Id {
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const Id&) const = default;
};

}  // namespace engine
