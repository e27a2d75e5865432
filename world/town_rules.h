// What the zone and door rules know of the town, read back from their own tables: the names of
// the trigger volumes they act on, the camera each camera zone leaves on, where each passage
// lands, and where a tap on what a zone holds walks. The town's scene check compares the scene
// with these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace game {

/// A trigger volume a rule names, with what it does: the camera it leaves on (camera zones), the
/// door it offers (door zones), the board (info zones, 1..6), the check (check zones) or the item
/// number (pickup zones) it offers; -1 where it does not.
struct NamedZone {
    std::string name;
    int camera = -1;
    int32_t door = -1;
    int32_t info = -1;
    int32_t check = -1;
    int32_t item = -1;
};
/// Every zone name the rules recognise, once each, in rule order: camera, door, info, check and
/// pickup zones.
std::vector<NamedZone> namedZones();

/// A door that is a passage: it puts the character at `points[point]` with `cameras[camera]` on.
struct PassageRow {
    int32_t door;
    size_t point;
    size_t camera;
};
std::vector<PassageRow> passageRows();

/// A look view: the close-up `infCams[camera]` the look button opens at a door (`door`) or at an
/// info board (`board`); the other number is -1.
struct LookView {
    int32_t door;
    int32_t board;
    size_t camera;
};
std::vector<LookView> lookViews();

/// A tappable object of the town and the stand point (index of `Standpoints`) a tap on it walks
/// the character to.
struct TappableRow {
    std::string name;
    size_t standpoint;
};
std::vector<TappableRow> tappables();

/// What a zone holds, which a tap walks the character into the zone for: its door, notice board,
/// machine, statue or item, each a drawn box under the zone's object, and the boxes drawn on it
/// (a door's sign).
std::vector<const engine::GameObject*> zoneThings(const engine::GameObject& zone);
/// Where a tap on what a zone holds sends the character: the middle of the zone's floor (the walk
/// ends on the navigation mesh point nearest to it, which the town check finds inside the zone).
engine::Vec3 zoneStandTarget(const engine::GameObject& zone);

}  // namespace game
