// Tap-to-walk, the arrival dispatch, the main camera's follow point, footsteps and the
// restore placement.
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
            if (auto h = raycast(*ray)) {
                hit = *h;
                hitname = h->object->name();
            }
            // A ray that hits nothing keeps the last hit record; before any hit there is no point.
            if (!dontMove && agent && hit.object) agent->setDestination(hit.point);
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
