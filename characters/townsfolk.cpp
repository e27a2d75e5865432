/*
 * Runs the townspeople's faces as timed coroutine loops and registers each class's fields,
 * sequences and operations with the engine by name. Starting a townsperson sets two sequences
 * going; the face loop picks its frames from `face`, and in state 2 it also reads `timer` and sets
 * it back to zero. Each describe lists the class's own fields first and then adds the sequences
 * they all share.
 */
#include "shared/townsfolk.h"

#include "shared/wiring.h"
#include "world/player.h"

namespace game {

void Townsperson::started() {
    takeFace();
    start("faceCheck");
    start(timerCount());
}

// Each pass ends by starting the next one by name, so a new `face` takes effect only once the
// current pass is over: with face 1 that can take 2.0 + 0.15 = 2.15 seconds.
engine::Sequence Townsperson::faceCheck() {
    switch (face) {  // read once, when the pass begins
        case 1:
            show(FaceFrame::kRest);
            co_await wait(2.0);
            show(FaceFrame::kBlink);
            co_await wait(0.15);
            start("faceCheck");
            break;
        case 2:
            show(FaceFrame::kRest);
            co_await wait(0.2);
            show(FaceFrame::kTalk);
            co_await wait(0.2);
            // Tested after both waits, so a count that reaches 3 during this pass still brings the
            // blink, which makes the pass last 0.6 seconds instead of 0.4.
            if (timer >= 3) {
                show(FaceFrame::kBlink);
                co_await wait(0.2);
                // Reset after the blink's wait, so whatever `timer` gained during those 0.2
                // seconds is dropped too.
                timer = 0;
            }
            start("faceCheck");
            break;
        default:
            break;  // any other state stops the loop for good
    }
}

template <class S>
void Townsperson::describeFace(engine::Registrar<S>& r) {
    r.sequence("faceCheck", &S::faceCheck);
    r.sequence("timerCount", &S::timerCount);
}

// Fields in each class's declaration order.
#define SP_DESCRIBE_PLAIN(NAME)                                 \
    void NAME::describe(engine::Registrar<NAME>& r) {           \
        r.field("Anim", &NAME::Anim);                           \
        r.field("material", &NAME::material, {.minLength = 3}); \
        r.field("x", &NAME::x);                                 \
        r.field("rend", &NAME::rend);                           \
        r.field("face", &NAME::face);                           \
        r.field("talk", &NAME::talk);                           \
        r.field("timer", &NAME::timer);                         \
        describeFace(r);                                        \
    }
// The macro fits only classes with exactly these seven fields in this order; a class with one more
// needs its own describe, as those below have.
SP_DESCRIBE_PLAIN(lbig)
SP_DESCRIBE_PLAIN(pman)
SP_DESCRIBE_PLAIN(vadi)
SP_DESCRIBE_PLAIN(ham)
SP_DESCRIBE_PLAIN(nazm)
SP_DESCRIBE_PLAIN(doc)
#undef SP_DESCRIBE_PLAIN

void dudi::describe(engine::Registrar<dudi>& r) {
    r.field("Anim", &dudi::Anim);
    r.field("material", &dudi::material, {.minLength = 3});
    r.field("x", &dudi::x);
    r.field("rend", &dudi::rend);
    r.field("face", &dudi::face);
    r.field("talk", &dudi::talk);
    r.field("capsuleCollider", &dudi::capsuleCollider);
    r.field("timer", &dudi::timer);
    describeFace(r);
}

void dudi::started() {
    // As every townsperson, and the capsule collider on its own object right after the animator.
    Anim = object().get<engine::Animator>();
    // Takes the first capsule in component order and skips other shapes; without one,
    // capsuleCollider keeps the value it had.
    for (auto& c : object().components())
        if (auto* col = dynamic_cast<engine::Collider*>(c.get());
            col && col->shape() == engine::ColliderShape::Capsule) {
            capsuleCollider = col;
            break;
        }
    // Comes last so that both fields are set before the sequences start.
    Townsperson::started();
}

void fre::describe(engine::Registrar<fre>& r) {
    r.field("Anim", &fre::Anim);
    r.field("_pl", &fre::_pl);
    r.field("material", &fre::material, {.minLength = 3});
    r.field("x", &fre::x);
    r.field("rend", &fre::rend);
    r.field("face", &fre::face);
    r.field("playerIsInKafe", &fre::playerIsInKafe);
    r.field("talk", &fre::talk);
    r.field("smookPa", &fre::smookPa);
    r.field("timer", &fre::timer);
    r.operation("smookOn", &fre::smookOn);
    r.operation("smookOff", &fre::smookOff);
    describeFace(r);
}

// The player and the effect are checked separately, so either one works when the other is not set.
void fre::smookOn() {
    if (!playerIsInKafe) return;
    if (_pl) play(_pl->ef, Sfx::kSmokeStarts);
    if (smookPa) smookPa->play();
}

void fre::smookOff() {
    if (!playerIsInKafe) return;
    if (_pl) play(_pl->ef, Sfx::kSmokeStops);
    if (smookPa) smookPa->stop();
}

void sim::describe(engine::Registrar<sim>& r) {
    r.field("Anim", &sim::Anim);
    r.field("AnimJen", &sim::AnimJen);
    r.field("material", &sim::material, {.minLength = 3});
    r.field("x", &sim::x);
    r.field("rend", &sim::rend);
    r.field("face", &sim::face);
    r.field("talk", &sim::talk);
    r.field("timer", &sim::timer);
    describeFace(r);
}

}  // namespace game
