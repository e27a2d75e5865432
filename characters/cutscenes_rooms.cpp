// The cutscenes a door starts as the character first comes into a room: the medical room
// (door 15, before the first talk with doc), the café (door 18, while dudi waits there for the
// second part of his talk) and the massage room (door 34). Each blacks the screen out, shows its
// shots, plays its lines, blacks out again, leaves the room in its later state and lets the
// character go. Each step acts in one frame and then waits its time.
#include "shared/townsfolk.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

void player::describeRoomCutscenes(engine::Registrar<player>& r) {
    r.sequence("demoMedical", &player::demoMedical);
    r.sequence("demoCafeWait", &player::demoCafeWait);
    r.sequence("massajDemoStart", &player::massajDemoStart);
}

namespace {

/// `objs`: the shots of the two scenes, each a picture over the whole screen.
struct Shot {
    enum : size_t {
        kCafeRoom = 8,         ///< the café from its door; under the three below all along
        kCafeDudi = 9,         ///< dudi alone at his table
        kCafeClock = 10,       ///< the clock over the counter (twice)
        kCafeDoor = 11,        ///< dudi looks up at the door
        kMedicalPatient = 17,  ///< a patient waiting on the couch
        kMedicalDoctor = 18,   ///< doc at his desk
        kMedicalFrame = 19,    ///< the frame over both medical shots
    };
};
/// `auDc`: doc's line in his room's scene.
constexpr size_t kDocLine = 0;
/// `auLa`: ham's two lines in the massage room's scene.
constexpr size_t kHamFirstLine = 1;
constexpr size_t kHamSecondLine = 2;
/// `Standpoints`: where the character stands before dudi when the café scene ends (dudi's own).
constexpr size_t kBeforeDudi = 10;

void playOne(engine::AudioSource* a) {
    if (a) a->play();
}

}  // namespace

// clang-format off
engine::Sequence player::demoMedical() {
    // Steps at 0, 1.5, 4.5, 9.5 and 11.5 s.
    setAllActive(docObj, false); setActive(blackUI, true);                                                                                 co_await wait(1.5);
    dontMove = true; setActive(blackUI, false); setActive(objs, Shot::kMedicalPatient, true); setActive(objs, Shot::kMedicalFrame, true); playOne(auBm0);  co_await wait(3);
    setActive(objs, Shot::kMedicalPatient, false); setActive(objs, Shot::kMedicalDoctor, true); play(auDc, kDocLine);                     co_await wait(5);
    setActive(objs, Shot::kMedicalDoctor, false); setActive(objs, Shot::kMedicalFrame, false); setActive(blackUI, true);                 co_await wait(2);
    setActive(blackUI, false); setAllActive(docObj, true); dontMove = false; demoMedicOnce = true;
}

engine::Sequence player::demoCafeWait() {
    // Steps at 0, 0.5, 2, 5, 8, 12, 15 and 16.5 s.
                                                                                                                 co_await wait(0.5);
    dontMove = true; setActive(blackUI, true);                                                                   co_await wait(1.5);
    setActive(blackUI, false); setActive(objs, Shot::kCafeRoom, true); setActive(objs, Shot::kCafeDudi, true);   co_await wait(3);
    setActive(objs, Shot::kCafeClock, true); setActive(objs, Shot::kCafeDudi, false);                            co_await wait(3);
    setActive(objs, Shot::kCafeDoor, true); setActive(objs, Shot::kCafeClock, false);                            co_await wait(4);
    setActive(objs, Shot::kCafeDoor, false); setActive(objs, Shot::kCafeClock, true);                            co_await wait(3);
    setActive(objs, Shot::kCafeClock, false); setActive(objs, Shot::kCafeRoom, false); setAllActive(lDudiObj, true); moveDirect(at(Standpoints, kBeforeDudi)); setActive(blackUI, true);  co_await wait(1.5);
    setActive(blackUI, false); dontMove = false; cafeDemoFinished = true; if (_dudi && _dudi->capsuleCollider) _dudi->capsuleCollider->enabled = true;
}

engine::Sequence player::massajDemoStart() {
    // Steps at 0, 1.5, 2.5, 8.5, 13.5 and 15 s.
    dontMove = true; setActive(blackUI, true);                                                                                                    co_await wait(1.5);
    dontMove = true; setActive(blackUI, false); setActive(massajCam, true); setActive(massajMans, true); massajDemo = 1; play(auLa, kHamFirstLine);  co_await wait(1);
    playOne(auMg);                                                                                                                                   co_await wait(6);
    play(auLa, kHamSecondLine);                                                                                                                     co_await wait(5);
    setActive(blackUI, true);                                                                                                                       co_await wait(1.5);
    setActive(blackUI, false); setActive(massajCam, false); setActive(massajMans, false); setActive(waterMan, true); dontMove = false;
}
// clang-format on

}  // namespace game
