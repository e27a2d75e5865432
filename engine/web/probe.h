// What the page's tests may ask the running game, in the words of the scenario runner: a path's
// value ("scene", "frame", "hash", "store.KEY", "SCRIPT.FIELD") and where a finger would go to tap
// an object or a control. Asking changes nothing.
#pragma once

#include <optional>
#include <string>

#include "engine/hooks.h"

namespace engine {
class Engine;
}

namespace engine::web {

/// The value of a scenario path as `print` shows it, or "(why)" when it names nothing; also
/// "distance A B" (how far apart two objects stand) and "walking" (the character's walk is under way).
std::string probeValue(Engine& engine, const ScenarioHooks& hooks, const std::string& path);

struct ProbePoint {
    float x = 0, y = 0;    ///< reference-screen pixels
    bool onScreen = true;  ///< false: a thing of the world in front of the camera but out of the picture
};

/// Where a tap on `what` lands, in reference-screen pixels: for "SCRIPT.HANDLER" the shown control
/// bound to it (topmost, as a finger finds it), for an object (a name or a path, as the scenario
/// runner names them) with a place on the screen (a control) its centre, and for a thing of the
/// world the point the camera shows it at, as the scenario line `tap OBJECT` aims. Empty when it
/// is not shown (or behind the camera).
std::optional<ProbePoint> probeWhere(Engine& engine, const ScenarioHooks& hooks, const std::string& what);

}  // namespace engine::web
