// The half-second status tick: counters, the heater display, the in-game buttons following
// dontMove, the all-pieces event, and three sounds whose volume follows a distance; the bag and
// map buttons and the 2 s timer that hides the pickup notices.
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "shared/townsfolk.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

void player::describeStatus(engine::Registrar<player>& r) {
    r.sequence("halfUpdate", &player::halfUpdate);
    r.operation("Btn_BagOpen", &player::Btn_BagOpen);
    r.operation("Btn_BagClose", &player::Btn_BagClose);
    r.operation("Btn_MapOpen", &player::Btn_MapOpen);
    r.operation("Btn_MapClose", &player::Btn_MapClose);
    r.sequence("logshowDelayToOff", &player::logshowDelayToOff);
}

void player::Btn_BagOpen() {
    setActive(bag, true);
    dontMove = true;
    // A walk in progress stops where it is.
    if (agent) agent->setDestination(object().transform().position());
}

void player::Btn_BagClose() {
    dontMove = false;
    setActive(bag, false);
    setActive(btnBag, true);
    for (auto* line : auT)
        if (line) line->stop();
}

void player::Btn_MapOpen() {
    setActive(map, true);
    setActive(mapbtn, false);
    play(ef, Sfx::kMapOpens);
}

void player::Btn_MapClose() {
    setActive(map, false);
    setActive(mapbtn, true);
}

engine::Sequence player::logshowDelayToOff() {
    co_await wait(2.0);
    setAllActive(icoLog, false);
}

engine::Sequence player::halfUpdate() {
    statusTick();
    co_await wait(0.5);
    start(halfUpdate());
}

namespace {

/// A volume band: distances strictly between `above` and `below`.
struct Band {
    float above, below, volume;
};
constexpr float kFar = std::numeric_limits<float>::infinity();
constexpr Band kEmitterBands[] = {{5, kFar, 0.1f}, {4, 5, 0.2f}, {3, 4, 0.35f},
                                  {2, 3, 0.55f},   {1, 2, 0.7f}, {0, 1, 0.9f}};
constexpr Band kStepBands[] = {{5, kFar, 0.1f}, {4, 5, 0.2f}, {3, 4, 0.3f},
                               {2, 3, 0.5f},    {1, 2, 0.6f}, {0, 1, 0.7f}};

/// The band's volume, or nothing on a whole distance 0 to 5 (the previous volume stays).
template <size_t N>
std::optional<float> band(const Band (&bands)[N], float d) {
    for (const Band& b : bands)
        if (d > b.above && d < b.below) return b.volume;
    return std::nullopt;
}

void setVolume(const player::Sounds& ef, size_t i, float v) {
    if (auto* a = at(ef, i)) a->setVolume(v);
}

}  // namespace

void player::statusTick() {
    // 1-2. The heater display, and the heater becomes fixed when the value stands at 37.
    if (heatText) heatText->text = std::to_string(heatInt);
    if (heatInt == 37 && fixedHeater == 0) {
        setActive(coverHM, true);
        play(auT, VoiceLine::kHeaterFixed);
        fixedHeater = 1;
    }
    // 3. The bag's counters.
    const std::pair<size_t, int32_t> counters[] = {
        {Counter::kPieces, lohCount}, {Counter::kGears, gearCount}, {Counter::kFuses, fuseCount}};
    for (auto [label, value] : counters)
        if (auto* t = at(textIco, label)) t->text = std::to_string(value);
    // 4. Bag, help and pause buttons only while the character may move; so is the show button.
    setActive(btnBag, !dontMove);
    setActive(btnhlp, !dontMove);
    setActive(btnPause, !dontMove);
    setActive(btnReveal, !dontMove);
    showRevealState();
    // 5. The seventh piece opens the final conversation, once.
    if (lohCount == 7 && !oncetalk88) {
        if (_lbig) _lbig->talk = 2;
        play(auT, VoiceLine::kAllPieces);
        oncetalk88 = true;
    }
    // 6-8. Sounds by distance: two emitters from the character, footsteps from the camera.
    const engine::Vec3 me = object().transform().position();
    if (auto* e = at(trans, Emitter::kDoor8Room)) {
        disJaroo = engine::distance(me, e->transform().position());
        if (auto v = band(kEmitterBands, disJaroo)) sndj = *v;
        setVolume(ef, Sfx::kDoor8Room, sndj);
    }
    if (auto* e = at(trans, Emitter::kMachine)) {
        disMotor = engine::distance(me, e->transform().position());
        if (auto v = band(kEmitterBands, disMotor)) sndm = *v;
        setVolume(ef, Sfx::kMachineRunning, sndm);
    }
    if (engine::Camera* cam = mainCamera()) {
        disStep = engine::distance(me, cam->object().transform().position());
        if (auto v = band(kStepBands, disStep)) sndstep = *v;
        setVolume(ef, Sfx::kStep1, sndstep);
        setVolume(ef, Sfx::kStep2, sndstep);
    }
}

}  // namespace game
