// The town's scene check: from the loaded town scene (with its physics and navigation mesh) and
// the field registry, every fault that would leave a player unable to reach something by
// tapping, or facing a view or a control that does nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/internal/engine.h"

namespace test {

/// The handler a control calls, checked against its script's registry; empty when the object is
/// not a control bound to a handler that exists (or one that takes a value and is given none).
inline std::string handlerOf(const engine::GameObject& o) {
    if (auto* b = o.get<engine::Button>()) {
        if (!b->target) return "";
        const auto& type = b->target->type();
        if (!type.operations.count(b->handler)) return "";
        if (type.takesArg.at(b->handler) && b->arg.empty()) return "";
        return b->handler;
    }
    if (auto* s = o.get<engine::Slider>())
        if (s->target && s->target->type().operations.count(s->handler)) return s->handler;
    return "";
}

/// Every fault of the loaded town, one line each, naming the object or field, the index where
/// there is one, and what is wrong. Screen size: the reference screen the cameras show.
std::vector<std::string> townFaults(engine::Engine& eng, int screenWidth, int screenHeight);

/// Puts the character down in every named zone, on walkable ground inside it, at a moment of the
/// story when every check and pickup is offered, and lists every zone that then does not offer
/// what its rule says: its camera on, the door button with its door, the look button with its
/// board, the check button with its check, the hand button with its item. Runs frames of the
/// scene and changes the story stages.
std::vector<std::string> zoneEntryFaults(engine::Engine& eng);

/// Stands the character a few steps in front of every zone that holds a thing (a door, a notice
/// board, the machine, the statue, an item), at a moment of the story when every zone offers its
/// button, taps the middle of each thing as the camera on there shows it, and lists every tap
/// that leaves the character outside that zone once the walk has ended. Runs frames of the scene
/// and changes the story stages.
std::vector<std::string> thingTapFaults(engine::Engine& eng, int screenWidth, int screenHeight);

}  // namespace test
