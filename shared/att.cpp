/*
 * Animates a head by swapping face frames in two self-restarting loops, idle and talking, which
 * startTalk and StopTalk exchange by sequence name, while a seconds counter started once paces the
 * talking blinks.
 */
#include "shared/att.h"

#include "engine/platform.h"

namespace game {

void att::describe(engine::Registrar<att>& r) {
    r.field("Anim", &att::Anim);
    r.field("material", &att::material, {.minLength = 4});
    r.field("x", &att::x);
    r.field("rend", &att::rend);
    r.field("face", &att::face);
    r.field("timer", &att::timer);
    r.operation("startTalk", &att::startTalk);
    r.operation("StopTalk", &att::StopTalk);
    r.sequence("faceCheckIdle", &att::faceCheckIdle);
    r.sequence("faceCheckTalk", &att::faceCheckTalk);
    r.sequence("timerCount", &att::timerCount);
}

void att::started() {
    // The screen never dims or locks while the game runs.
    platform().setScreenSleep(engine::ScreenSleep::Never);
    takeFace();
    start("faceCheckIdle");
    start(timerCount());
}

void att::startTalk() {
    stop("faceCheckIdle");
    start("faceCheckTalk");
}

void att::StopTalk() {
    stop("faceCheckTalk");
    start("faceCheckIdle");
}

engine::Sequence att::faceCheckIdle() {
    show(FaceFrame::kRest);
    co_await wait(1.0);
    show(FaceFrame::kBlink);
    co_await wait(0.15);
    // The next pass starts under the same name, so startTalk can still stop the loop by name.
    start("faceCheckIdle");
}

engine::Sequence att::faceCheckTalk() {
    show(FaceFrame::kRest);
    co_await wait(0.2);
    show(FaceFrame::kTalk);
    co_await wait(0.2);
    show(FaceFrame::kRest);
    co_await wait(0.1);
    show(FaceFrame::kTalk2);
    co_await wait(0.2);
    // A pass without a blink lasts 0.7 s, so after a reset the third counted second is seen at the
    // end of the third to fifth pass. The counter also runs during idling, so the first pass of a
    // conversation may already blink.
    if (timer >= 3) {
        show(FaceFrame::kBlink);
        co_await wait(0.15);
        timer = 0;
    }
    start("faceCheckTalk");
}

}  // namespace game
