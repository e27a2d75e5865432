// Passages: the door button carries the character between streets and rooms behind a black
// screen, with a pair of door sounds; some doors also start a scene, switch a video or a sound.
// Four doors never open.
#include "shared/townsfolk.h"
#include "shared/wiring.h"
#include "world/player.h"
#include "world/started_sequences.h"
#include "world/town_rules.h"

namespace game {

void player::describePassages(engine::Registrar<player>& r) {
    r.operation("BTN_Dor", &player::BTN_Dor);
    r.sequence("dorDelay", &player::dorDelay);
    r.sequence("auDor1", &player::auDor1);
    r.sequence("auDor2", &player::auDor2);
    r.sequence("auDor3", &player::auDor3);
    r.sequence("auDor4", &player::auDor4);
    r.sequence("auDor5", &player::auDor5);
}

namespace {

using Extra = void (*)(player&);
using SoundPair = engine::Sequence (player::*)();

/// One passage: where it lands, which camera it switches on, its extras and its sound pair.
struct DoorRow {
    int32_t door;
    size_t point;
    size_t camera;
    Extra before;  // between the camera switch and the sound pair
    SoundPair pair;
    Extra after;  // after the sound pair has started
};

int stageOf(const Townsperson* t) {
    return t ? t->talk : 0;
}

const DoorRow kDoors[] = {
    {1, 1, 0, [](player& p) { play(p.ef, Sfx::kStory); }, &player::auDor1, nullptr},
    {2, 0, 1, [](player& p) { stopSound(p.ef, Sfx::kStory); }, &player::auDor1,
     [](player& p) {
         if (!p.onceauT1 && stageOf(p._lbig) == 0) {
             p.onceauT1 = true;
             play(p.auT, VoiceLine::kDoor2Remark);
         }
     }},
    {3, 2, 7, nullptr, &player::auDor2, nullptr},
    {4, 4, 7, nullptr, &player::auDor2, nullptr},
    {5, 5, 13, nullptr, &player::auDor2, nullptr},
    {6, 7, 14, nullptr, &player::auDor2, nullptr},
    {7, 6, 7, nullptr, &player::auDor2, nullptr},
    {8, 9, 15, [](player& p) { play(p.ef, Sfx::kDoor8Room); }, &player::auDor5, nullptr},
    {9, 8, 1, [](player& p) { stopSound(p.ef, Sfx::kDoor8Room); }, &player::auDor5, nullptr},
    {10, 11, 5, nullptr, &player::auDor1,
     [](player& p) {
         if (p.vidClub) p.vidClub->stop();
     }},
    {11, 10, 18, nullptr, &player::auDor1,
     [](player& p) {
         if (p.vidClub) p.vidClub->play();
     }},
    {12, 12, 21,
     [](player& p) {
         if (p._fre && p._fre->talk == 1 && !p.wcTalk) p.startSequence(started::kTalkDudi);
     },
     &player::auDor1, nullptr},
    {13, 13, 5, nullptr, &player::auDor1, nullptr},
    {14, 15, 3, nullptr, &player::auDor1, nullptr},
    {15, 14, 22,
     [](player& p) {
         if (p._doc && p._doc->talk == 0 && !p.demoMedicOnce) p.startSequence(started::kDemoMedical);
     },
     &player::auDor1, nullptr},
    {16, 16, 10, nullptr, &player::auDor1,
     [](player& p) {
         if (p.vidCinema) p.vidCinema->stop();
     }},
    {17, 17, 24, nullptr, &player::auDor1,
     [](player& p) {
         if (p.vidCinema) p.vidCinema->play();
     }},
    {18, 19, 26,
     [](player& p) {
         if (p._dudi && p._dudi->talk == 1 && !p.cafeDemoOnce) {
             p.cafeDemoOnce = true;
             p.startSequence(started::kDemoCafeWait);
         }
         if (p._fre) p._fre->playerIsInKafe = true;
     },
     &player::auDor1, nullptr},
    {19, 18, 11,
     [](player& p) {
         if (p._fre) p._fre->playerIsInKafe = false;
     },
     &player::auDor1, nullptr},
    {20, 20, 11, nullptr, &player::auDor1, nullptr},
    {21, 21, 28, nullptr, &player::auDor1, nullptr},
    {22, 22, 29, nullptr, &player::auDor3, nullptr},
    {23, 23, 11, nullptr, &player::auDor3, nullptr},
    {24, 24, 11, nullptr, &player::auDor4, nullptr},
    {25, 25, 31, nullptr, &player::auDor4, nullptr},
    {26, 26, 31, nullptr, &player::auDor1, nullptr},
    {27, 27, 32, nullptr, &player::auDor1, nullptr},
    {28, 29, 33, nullptr, &player::auDor1, nullptr},
    {29, 28, 32, nullptr, &player::auDor1, nullptr},
    {30, 31, 34, nullptr, &player::auDor1, nullptr},
    {31, 30, 11, nullptr, &player::auDor1, [](player& p) { stopSound(p.ef, Sfx::kGeneratorRunning); }},
    {34, 3, 12,
     [](player& p) {
         if (p.massajDemo == 0) p.startSequence(started::kMassajDemoStart);
         play(p.ef, Sfx::kLockedRattle);
     },
     &player::auDor2, nullptr},
    {37, 32, 5, nullptr, &player::auDor1, nullptr},
    {38, 33, 40, nullptr, &player::auDor1, nullptr},
    // Out of the massage room (which door 34 leads into), back to the street before door 34.
    {39, 35, 11, nullptr, &player::auDor2, nullptr},
};

/// Doors that never open: a sound and a remark, and nothing moves.
bool remarkPlaying(const player& p) {
    auto* a = at(p.auT, VoiceLine::kLocked);
    return a && a->isPlaying();
}
void lockedWithRemark(player& p, size_t remark) {
    if (remarkPlaying(p)) return;
    play(p.ef, Sfx::kLockedRattle);
    play(p.auT, remark);
}
struct LockedRow {
    int32_t door;
    Extra what;
};
const LockedRow kLockedDoors[] = {
    {32, [](player& p) { lockedWithRemark(p, VoiceLine::kDoor32Remark); }},
    {33, [](player& p) { lockedWithRemark(p, VoiceLine::kLocked); }},
    {35, [](player& p) { lockedWithRemark(p, VoiceLine::kLocked); }},
    {36,
     [](player& p) {
         // No guard against overlapping here: the remark and the rattle play every time.
         if (p.tempFix) {
             play(p.auT, VoiceLine::kDoor36Solved);
         } else {
             play(p.auT, VoiceLine::kLocked);
             play(p.ef, Sfx::kLockedRattle);
         }
     }},
};

}  // namespace

std::vector<PassageRow> passageRows() {
    std::vector<PassageRow> out;
    for (const DoorRow& row : kDoors) out.push_back({row.door, row.point, row.camera});
    return out;
}

void player::startSequence(std::string_view name) {
    start(name);
}

void player::BTN_Dor() {
    if (dorNum == 1 && _lbig && _lbig->talk == 3) {
        start("endStoryDialog");  // the end of the story: the character stays where it is
        return;
    }
    for (const DoorRow& row : kDoors) {
        if (row.door != dorNum) continue;
        start(dorDelay());
        moveDirect(at(points, row.point));
        switchCameras(cameras, row.camera);
        if (row.before) row.before(*this);
        start((this->*row.pair)());
        if (row.after) row.after(*this);
        return;
    }
    for (const LockedRow& row : kLockedDoors) {
        if (row.door == dorNum) {
            row.what(*this);
            return;
        }
    }
}

engine::Sequence player::dorDelay() {
    setActive(blackUI, true);
    co_await wait(1.0);
    setActive(blackUI, false);
}

// The door sound pairs: the first sound at once, the second 1 s later.
engine::Sequence player::doorSounds(size_t pair) {
    const DoorSounds& s = kDoorSounds[pair];
    play(ef, s.first);
    co_await wait(1.0);
    play(ef, s.second);
}
engine::Sequence player::auDor1() {
    return doorSounds(0);
}
engine::Sequence player::auDor2() {
    return doorSounds(1);
}
engine::Sequence player::auDor3() {
    return doorSounds(2);
}
engine::Sequence player::auDor4() {
    return doorSounds(3);
}
engine::Sequence player::auDor5() {
    return doorSounds(4);
}

}  // namespace game
