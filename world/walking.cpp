// Tap-to-walk, the arrival dispatch, the main camera's follow point, footsteps and the
// restore placement; a tap on what a zone holds walks into the zone.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/components.h"
#include "engine/input.h"
#include "shared/wiring.h"
#include "world/player.h"
#include "world/started_sequences.h"
#include "world/town_rules.h"

namespace game {

void player::describeWalking(engine::Registrar<player>& r) {
    r.operation("Btn_dontMovetrue", &player::Btn_dontMovetrue);
    r.operation("Btn_UnMoveTuch", &player::Btn_UnMoveTuch);
    r.operation("playerGoHotelPoint", &player::playerGoHotelPoint);
    r.operation("oneStepAU", &player::oneStepAU);
    r.operation("twoStepAU", &player::twoStepAU);
    r.sequence("UnMoveTuchDelay", &player::UnMoveTuchDelay);
}

namespace {

/// The twelve tappable objects: tested in this order, names compared exactly.
struct HitRow {
    const char* name;
    size_t standpoint;
    int32_t hitNumber;
};
constexpr HitRow kHitNames[] = {
    {"Lbig", 0, 1},  {"Pman", 1, 2}, {"vadi", 4, 3}, {"ham", 5, 4},     {"nazm", 7, 5},    {"fre", 9, 6},
    {"dudi", 10, 7}, {"sim", 11, 8}, {"doc", 13, 9}, {"naser", 14, 10}, {"DKLPK", 16, 11}, {"hotelM", 18, 12},
};

}  // namespace

std::vector<std::string_view> player::tapNames() {
    std::vector<std::string_view> names;
    for (const HitRow& row : kHitNames) names.push_back(row.name);
    return names;
}

namespace {

/// What each arrival faces and starts.
struct ArrivalRow {
    int32_t hitNumber;
    size_t lookpoint;
    const char* sequence;  ///< registered by the conversation's (or kiosk's) part
};
constexpr ArrivalRow kArrivals[] = {
    {1, 0, started::kTalkLbig},   {2, 1, started::kTalkPman},       {3, 2, started::kTalkVadi},
    {4, 3, started::kTalkLham},   {5, 4, started::kTalkNazm},       {6, 5, started::kTalkFre},
    {7, 6, started::kTalkDudi},   {8, 7, started::kTalkSim},        {9, 8, started::kTalkDoc},
    {10, 9, started::kTalkNaser}, {11, 10, started::kEnterToDklpk}, {12, 11, started::kTalkHotel},
};

}  // namespace

std::vector<TappableRow> tappables() {
    std::vector<TappableRow> out;
    for (const HitRow& r : kHitNames) out.push_back({r.name, r.standpoint});
    return out;
}

std::vector<const engine::GameObject*> zoneThings(const engine::GameObject& zone) {
    std::vector<const engine::GameObject*> out;
    const auto isBox = [](const engine::GameObject& o) {
        const auto* r = o.get<engine::Renderer>();
        return r && r->shape == engine::Shape::Box;
    };
    for (const engine::GameObject* c : zone.children()) {
        if (!isBox(*c)) continue;
        out.push_back(c);
        // What is drawn on the thing is the thing to a finger: a door's sign, over its top, is
        // where a player taps to go through that door.
        for (const engine::GameObject* part : c->children())
            if (isBox(*part)) out.push_back(part);
    }
    return out;
}

engine::Vec3 zoneStandTarget(const engine::GameObject& zone) {
    const auto* c = zone.get<engine::Collider>();
    const engine::Transform& t = zone.transform();
    if (!c) return t.position();
    return t.toWorld(c->center()) - t.rotation().rotate({0, c->size().y * 0.5f, 0});
}

namespace {

/// How far along `ray` it enters the drawn box of `o` (its renderer's size about its position,
/// turned with it), if it does.
std::optional<float> entersBox(const engine::Ray& ray, const engine::GameObject& o) {
    const auto* r = o.get<engine::Renderer>();
    if (!r || !r->enabled || !o.visible()) return std::nullopt;
    const engine::Transform& t = o.transform();
    const engine::Quat back = t.rotation().conjugate();
    const engine::Vec3 from = back.rotate(ray.origin - t.position()), dir = back.rotate(ray.direction);
    const engine::Vec3 scale = t.localScale();
    const engine::Vec3 half{r->size.x * scale.x * 0.5f, r->size.y * scale.y * 0.5f,
                            r->size.z * scale.z * 0.5f};
    float near = 0, far = std::numeric_limits<float>::infinity();
    const float f[3] = {from.x, from.y, from.z}, d[3] = {dir.x, dir.y, dir.z},
                h[3] = {half.x, half.y, half.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-9f) {
            if (std::fabs(f[i]) > h[i]) return std::nullopt;
            continue;
        }
        float a = (-h[i] - f[i]) / d[i], b = (h[i] - f[i]) / d[i];
        near = std::max(near, std::min(a, b));
        far = std::min(far, std::max(a, b));
        if (near > far) return std::nullopt;
    }
    return near;
}

}  // namespace

std::optional<engine::Vec3> player::tappedZoneStand(const engine::Ray& ray, float reach) const {
    // The thing nearest along the ray wins; one behind a wall the ray hit first is not seen.
    constexpr float kSlack = 0.05f;  // a thing standing on what the ray hit still counts
    std::optional<engine::Vec3> stand;
    float nearest = reach + kSlack;
    for (const ZoneOffer& z : zonesOffering()) {
        const engine::GameObject* zone = find(z.zone);
        if (!zone) continue;
        for (const engine::GameObject* thing : zoneThings(*zone)) {
            auto d = entersBox(ray, *thing);
            if (!d || *d > nearest) continue;
            nearest = *d;
            stand = zoneStandTarget(*zone);
        }
    }
    return stand;
}

void player::moveDirect(engine::GameObject* point) {
    if (!point) return;
    // A direct move, not a walk: the agent is switched off while the character is put down.
    if (agent) agent->setEnabled(false);
    object().transform().setPosition(point->transform().position());
    if (agent) agent->setEnabled(true);
}

void player::face(engine::GameObject* point) {
    if (!point) return;
    engine::Vec3 target = point->transform().position();
    target.y = object().transform().position().y;  // a horizontal turn only
    object().transform().lookAt(target);
}

void player::update() {
    // 1. A new press of the primary pointer casts a ray from the main camera.
    if (input().pointerDown()) {
        auto p = input().pointer();
        if (auto ray = screenRay(p.x, p.y)) {
            auto h = raycast(*ray);
            if (h) {
                hit = *h;
                hitname = h->object->name();
            }
            // A tap on a door, a board, a machine or an item walks into the zone that offers its
            // button, not to the ground behind it. Otherwise a ray that hits nothing keeps the
            // last hit record; before any hit there is no point.
            auto stand = tappedZoneStand(*ray, h ? h->distance : std::numeric_limits<float>::infinity());
            if (!dontMove && agent && stand)
                agent->setDestination(*stand);
            else if (!dontMove && agent && hit.object)
                agent->setDestination(hit.point);
            isPointOrd = false;  // a tap cancels any pending arrival action
        }
    }
    // A press on an on-screen control cancels it too: after the door button or the bag, no
    // conversation may start where the character happens to stand.
    if (input().controlTouched()) isPointOrd = false;
    // 2. Walking speed as a fraction of the agent's top speed feeds the walk animation.
    if (agent) {
        speed = agent->speed > 0 ? engine::length(agent->velocity()) / agent->speed : 0.0f;
        if (Anim) Anim->setFloat("speed", speed);
    }
    // 3. A tapped townsperson (or place) sends the character to its stand point, held or not.
    for (const HitRow& row : kHitNames) {
        if (hitname != row.name) continue;
        if (agent) {
            if (auto* stand = at(Standpoints, row.standpoint))
                agent->setDestination(stand->transform().position());
        }
        isPointOrd = true;
        hitname = "non";
        hitNumber = row.hitNumber;
    }
    // 4. Arrived: face the look point and start the arrival's routine.
    if (agent && !agent->pathPending() && agent->remainingDistance() == 0 && isPointOrd) {
        isPointOrd = false;
        for (const ArrivalRow& row : kArrivals) {
            if (row.hitNumber != hitNumber) continue;
            face(at(Lookpoints, row.lookpoint));
            start(row.sequence);
            break;
        }
    }
}

void player::lateUpdate() {
    engine::Camera* cam = mainCamera();
    if (cam && viewFollow) cam->object().transform().lookAt(viewFollow->transform().position());
    // The map's pin points the way the character faces now (the engine puts it in place next).
    const engine::Vec3 facing = object().transform().forward();
    const float turns = std::atan2(facing.x, facing.z) / (2 * 3.14159265f);  // from north, by east
    const size_t heading = size_t(std::lround(turns * float(kHeadings)) + long(kHeadings)) % kHeadings;
    for (size_t i = 0; i < mapHeadings.size(); ++i)
        if (GO pin = mapHeadings[i]; pin && pin->activeSelf() != (i == heading)) setActive(pin, i == heading);
}

void player::Btn_dontMovetrue() {
    dontMove = true;
}

void player::Btn_UnMoveTuch() {
    dontMove = true;
    start(UnMoveTuchDelay());
}

engine::Sequence player::UnMoveTuchDelay() {
    co_await wait(0.5);
    dontMove = false;
}

void player::playerGoHotelPoint() {
    moveDirect(at(points, Point::kRestore));
    face(at(Lookpoints, LookPoint::kRestore));
    switchCameras(cameras, WorldCam::kRestore);
}

void player::oneStepAU() {
    play(ef, Sfx::kStep1);
}
void player::twoStepAU() {
    play(ef, Sfx::kStep2);
}

}  // namespace game
