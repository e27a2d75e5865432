// The monkey soak: the game played headless by seeded random input for a number of game hours,
// with the game's invariants checked after every frame. A broken invariant writes a recording of
// the run (replayable with --replay), names the seed and the frame, and exits 1.
// docs/soak.md describes the invariants, the faults that show each one fires, and the figures.
#pragma once

#include <cstdint>
#include <string>

#include "engine/internal/engine.h"

namespace monkey {

/// A fault the soak plants in the game on purpose, to show that the invariant it breaks is
/// caught. None in a real soak.
enum class Fault {
    None,
    SecondCamera,    ///< after a camera switch in the town, a second world camera is left on
    DoublePiece,     ///< a piece already found is counted again
    StuckHold,       ///< the character is held while nothing holds it
    LeakedSequence,  ///< a timed sequence that outlives a reload of the game scene
    LeakedObject,    ///< an object made at each reload of the game scene and never destroyed
    LeakedMemory,    ///< memory taken every game minute and never given back
    Crash,           ///< a segmentation fault in the town
};

/// The fault named `name` ("second-camera", ...); false for a name that is none of them.
bool parseFault(const std::string& name, Fault& fault);
/// Every fault's name, for the option's help.
std::string faultNames();

struct Options {
    uint64_t seed = 1;
    double gameHours = 0.1;
    std::string recordFile;     ///< where the run's recording is written when an invariant breaks
    bool recordAlways = false;  ///< also when every invariant held (--record)
    Fault fault = Fault::None;
    std::string version;  ///< the build's, written into the recording
};

/// Plays the soak on a fresh headless engine, keeping its store in `dataDir`. 0 when every invariant held for
/// the whole run, 1 at the first one broken, 2 when the scenes cannot be loaded.
int run(const Options& options, const engine::ScriptTypes& types, engine::EngineConfig config,
        const std::string& dataDir);

}  // namespace monkey
