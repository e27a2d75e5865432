#include "flow/vid_panel.h"

#include "shared/wiring.h"

namespace game {

void vidPanel::describe(engine::Registrar<vidPanel>& r) {
    r.field("video", &vidPanel::video);
    r.field("playLabel", &vidPanel::playLabel);
    r.field("controls", &vidPanel::controls);
    r.operation("BTNplayPause", &vidPanel::BTNplayPause);
    r.operation("BTNfromStart", &vidPanel::BTNfromStart);
}

void vidPanel::started() {
    // A clip that cannot be read offers nothing to press: its screen says so instead.
    if (video && !video->readable()) setAllActive(controls, false);
}

void vidPanel::BTNplayPause() {
    if (!video) return;
    if (video->isPlaying())
        video->pause();
    else
        video->play();
}

void vidPanel::BTNfromStart() {
    if (!video) return;
    video->stop();
    video->play();
}

void vidPanel::lateUpdate() {
    // After the frame's presses, so the button names what a press does next.
    if (video && playLabel) playLabel->text = video->isPlaying() ? "Pause" : "Play";
}

}  // namespace game
