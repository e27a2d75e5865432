#include "flow/fristsc.h"

#include "engine/random.h"
#include "shared/scenes.h"
#include "shared/wiring.h"

namespace game {

void fristsc::describe(engine::Registrar<fristsc>& r) {
    r.field("au1", &fristsc::au1);
    r.field("wait", &fristsc::wait);
    r.field("img", &fristsc::img, {.minLength = 5});
    r.sequence("logoDelay", &fristsc::logoDelay);
}

void fristsc::started() {
    start(logoDelay());
}

engine::Sequence fristsc::logoDelay() {
    // `wait` is also the name of the wait notice, so the engine's wait is named in full.
    co_await Script::wait(1.0);
    if (au1) au1->play();
    co_await Script::wait(4.5);
    // Five pictures, drawn from 0 up to but excluding 5, however many the scene wires.
    setActive(img, size_t(random().range(0, 5)), true);
    setActive(wait, true);
    co_await Script::wait(0.5);
    loadScene(kGameScene);
}

}  // namespace game
