#include "shared/face.h"

#include "shared/wiring.h"

namespace game {

void FaceScript::show(int i) {
    x = i;
    if (rend && x >= 0 && size_t(x) < material.size()) rend->setSharedMaterial(material[size_t(x)]);
}

void FaceScript::takeFace() {
    Anim = object().get<engine::Animator>();
    x = FaceFrame::kRest;
    // The wired renderer stands for its object: the face is the first renderer there.
    if (rend) rend = rend->object().get<engine::Renderer>();
    if (rend) rend->enabled = true;
    show(x);
    face = 1;
}

engine::Sequence FaceScript::timerCount() {
    co_await wait(1.0);
    timer = addHeld(timer, 1);
    start(timerCount());
}

}  // namespace game
