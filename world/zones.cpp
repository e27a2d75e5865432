// Zone triggers. The town is covered with trigger volumes, recognised by the exact name of their
// object: camera zones switch the world camera, door, info, check and pickup zones offer their
// button and record a number that the button handlers act on. Leaving any zone hides the four
// buttons.
#include <optional>
#include <string>

#include "shared/townsfolk.h"
#include "shared/wiring.h"
#include "world/player.h"
#include "world/town_rules.h"

namespace game {

namespace {

/// Camera rules, in the order they are tested. Three zones appear twice; every matching rule
/// runs, so the later camera is the one left on.
struct CameraRule {
    const char* zone;
    const char* alsoZone;  // one rule serves two zones
    size_t camera;
};
constexpr CameraRule kCameraRules[] = {
    {"col1", nullptr, 3},   {"col2", nullptr, 1},   {"col3", nullptr, 2},   {"col4", nullptr, 1},
    {"col6", nullptr, 3},   {"col5", nullptr, 10},  {"col8", nullptr, 2},   {"col7", nullptr, 10},
    {"col6", nullptr, 11},  {"col8", nullptr, 11},  {"col10", nullptr, 7},  {"col9", nullptr, 1},
    {"col11", nullptr, 8},  {"col12", nullptr, 9},  {"col13", nullptr, 4},  {"col14", nullptr, 1},
    {"col15", nullptr, 5},  {"col16", nullptr, 4},  {"col17", nullptr, 6},  {"col18", nullptr, 5},
    {"col22", "col20", 15}, {"col21", nullptr, 16}, {"col19", nullptr, 17}, {"col23", nullptr, 18},
    {"col24", nullptr, 19}, {"col26", nullptr, 20}, {"col25", nullptr, 21}, {"col27", nullptr, 22},
    {"col28", nullptr, 23}, {"col29", nullptr, 25}, {"col30", nullptr, 24}, {"col32", nullptr, 27},
    {"col31", nullptr, 26}, {"col34", nullptr, 29}, {"col33", nullptr, 30}, {"col20", nullptr, 35},
    {"col35", nullptr, 14}, {"col36", nullptr, 36}, {"col37", nullptr, 38}, {"col38", nullptr, 24},
    {"col39", nullptr, 39},
};

/// Door zones: the door number offered (not the zone's number) and whether it has a look view.
struct DoorRule {
    const char* zone;
    int32_t door;
    bool look;
};
constexpr DoorRule kDoorRules[] = {
    {"colD1", 1, true},    {"colD2", 2, false},   {"colD3", 34, true},   {"colD4", 3, false},
    {"colD5", 4, false},   {"colD6", 5, true},    {"colD7", 6, true},    {"colD8", 7, false},
    {"colD9", 8, true},    {"colD10", 9, false},  {"colD11", 10, false}, {"colD12", 11, true},
    {"colD13", 12, true},  {"colD14", 13, false}, {"colD15", 14, false}, {"colD16", 15, true},
    {"colD17", 17, true},  {"colD18", 16, false}, {"colD19", 18, true},  {"colD20", 19, false},
    {"colD21", 21, true},  {"colD22", 20, false}, {"colD23", 22, true},  {"colD24", 23, false},
    {"colD25", 25, true},  {"colD26", 24, false}, {"colD27", 27, false}, {"colD28", 26, false},
    {"colD29", 28, false}, {"colD30", 29, false}, {"colD31", 31, false}, {"colD32", 30, true},
    {"colD33", 32, true},  {"colD34", 33, true},  {"colD35", 36, true},  {"colD36", 35, true},
    {"colD37", 38, true},  {"colD38", 37, false}, {"colD39", 39, false},  // the way out of the massage room
};

constexpr const char* kInfoZones[] = {"colinfo1", "colinfo2", "colinfo3", "colinfo4", "colinfo5", "colinfo6"};

/// Check and pickup zones offer their button only when their condition holds at entry.
using Condition = bool (*)(const player&);
bool always(const player&) {
    return true;
}
template <auto Who, int Stage>
bool stageIs(const player& p) {
    return p.*Who && (p.*Who)->talk == Stage;
}
bool cellNotSeen(const player& p) {
    return !p.onceCellDemo;
}
bool naserMet(const player& p) {
    return p.naserTalk == 1;
}

struct OfferRule {
    const char* zone;
    Condition when;
    int32_t number;
};
const OfferRule kCheckRules[] = {
    {"colCh1", stageIs<&player::_vadi, 1>, 1},  // temperature panel
    {"colCh2", always, 2},                      // computer console
    {"colCh3", stageIs<&player::_dudi, 2>, 3},  // keypad safe
    {"colCh4", stageIs<&player::_ham, 1>, 4},   // heater
    {"colCh5", stageIs<&player::_pman, 1>, 5},  // machine with gears and fuses
    {"colCh6", stageIs<&player::_nazm, 1>, 6},  // the close-up before the knife scene
    {"colCh7", stageIs<&player::_sim, 1>, 7},   // generator
    {"colCh8", always, 8},                      // a close-up view
    {"colCh9", always, 9},                      // the club shooter
    {"colCh10", cellNotSeen, 10},               // the cell scene
};
const OfferRule kPickupRules[] = {
    {"colTake0", stageIs<&player::_pman, 1>, 3},
    {"colTake1", stageIs<&player::_pman, 1>, 32},
    {"colTake2", stageIs<&player::_pman, 1>, 2},
    {"colTake3", stageIs<&player::_pman, 1>, 22},
    {"colTake4", stageIs<&player::_nazm, 1>, 5},
    {"colTake5", stageIs<&player::_nazm, 1>, 6},
    {"colTake6", stageIs<&player::_sim, 1>, 7},
    {"colTake7", stageIs<&player::_sim, 1>, 8},
    {"colTake8", naserMet, 9},
};

}  // namespace

std::vector<NamedZone> namedZones() {
    std::vector<NamedZone> out;
    auto entry = [&](const char* name) -> NamedZone& {
        for (NamedZone& z : out)
            if (z.name == name) return z;
        return out.emplace_back(NamedZone{name});
    };
    // Every matching camera rule runs, so the last one a name matches is the camera left on.
    for (const CameraRule& r : kCameraRules) {
        entry(r.zone).camera = int(r.camera);
        if (r.alsoZone) entry(r.alsoZone).camera = int(r.camera);
    }
    for (const DoorRule& r : kDoorRules) entry(r.zone).door = r.door;
    for (size_t i = 0; i < std::size(kInfoZones); ++i) entry(kInfoZones[i]).info = int32_t(i + 1);
    for (const OfferRule& r : kCheckRules) entry(r.zone).check = r.number;
    for (const OfferRule& r : kPickupRules) entry(r.zone).item = r.number;
    return out;
}

namespace {

/// The camera a camera zone switches on (the last rule naming it), if it is one.
std::optional<size_t> cameraOf(const std::string& zone) {
    std::optional<size_t> cam;
    for (const CameraRule& r : kCameraRules)
        if (zone == r.zone || (r.alsoZone && zone == r.alsoZone)) cam = r.camera;
    return cam;
}

}  // namespace

void player::triggerEnter(engine::Collider& other) {
    const std::string& zone = other.object().name();
    for (const CameraRule& r : kCameraRules)
        if (zone == r.zone || (r.alsoZone && zone == r.alsoZone)) switchCameras(cameras, r.camera);
    if (cameraOf(zone)) {
        std::erase(cameraZonesIn, zone);
        cameraZonesIn.push_back(zone);
    }
    for (const DoorRule& r : kDoorRules) {
        if (zone != r.zone) continue;
        setActive(btnDor, true);
        dorNum = r.door;
        if (r.look) setActive(btnLook, true);
    }
    for (size_t i = 0; i < std::size(kInfoZones); ++i) {
        if (zone != kInfoZones[i]) continue;
        setActive(btnLook, true);
        infoNum = int32_t(i + 1);
    }
    for (const OfferRule& r : kCheckRules) {
        if (zone != r.zone || !r.when(*this)) continue;
        setActive(btnCheck, true);
        checkNum = r.number;
    }
    for (const OfferRule& r : kPickupRules) {
        if (zone != r.zone || !r.when(*this)) continue;
        setActive(btnHand, true);
        icoNum = r.number;
    }
}

std::vector<player::ZoneOffer> player::zonesOffering() const {
    std::vector<ZoneOffer> out;
    for (const DoorRule& r : kDoorRules) out.push_back({r.zone, ZoneOffer::Kind::Door, r.door});
    for (size_t i = 0; i < std::size(kInfoZones); ++i)
        out.push_back({kInfoZones[i], ZoneOffer::Kind::Info, int32_t(i + 1)});
    for (const OfferRule& r : kCheckRules)
        if (r.when(*this)) out.push_back({r.zone, ZoneOffer::Kind::Check, r.number});
    for (const OfferRule& r : kPickupRules)
        if (r.when(*this)) out.push_back({r.zone, ZoneOffer::Kind::Pickup, r.number});
    return out;
}

void player::triggerExit(engine::Collider& other) {
    // A path along the edge of two camera zones may touch the second after it has entered the
    // third: on leaving it again, the camera of the zone the character is still in comes back.
    const std::string& zone = other.object().name();
    if (auto cam = cameraOf(zone); cam && std::erase(cameraZonesIn, zone) > 0 && !cameraZonesIn.empty()) {
        engine::Camera* on = at(cameras, *cam);
        auto back = cameraOf(cameraZonesIn.back());
        if (on && on->object().activeSelf() && back && *back != *cam) switchCameras(cameras, *back);
    }
    // Whichever volume was left: no button is offered any more.
    setActive(btnDor, false);
    setActive(btnLook, false);
    setActive(btnCheck, false);
    setActive(btnHand, false);
    dorNum = 0;
    infoNum = 0;
}

}  // namespace game
