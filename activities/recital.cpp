// The recital player and the way into its kiosk.
#include "engine/random.h"
#include "shared/dklp.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

namespace {

/// Pieces at indices above this draw stay silent when drawn at random: the random button was
/// made for a kiosk of 35 pieces, and a larger list keeps its later pieces for the auto play.
constexpr int kLastRandomPiece = 34;

/// The pause between a piece's closing sound and the next piece, in seconds.
constexpr double kGapAfterPiece = 2.0;

// Entries of the player's arrays that the way into the kiosk switches.
constexpr size_t kKioskApproachCam = 7;  ///< checkCams: the kiosk seen as the character walks up
constexpr size_t kKioskPanelCam = 8;     ///< checkCams: the kiosk close up, under its panel
constexpr size_t kKioskPanel = 23;       ///< objs: the kiosk's panel with its three buttons

}  // namespace

void dklp::describe(engine::Registrar<dklp>& r) {
    r.field("audioClips", &dklp::audioClips);
    r.field("currentClipIndex", &dklp::currentClipIndex);
    r.field("nextk", &dklp::nextk);
    r.field("auBtn", &dklp::auBtn);
    r.operation("btn_AutoPlay_K", &dklp::btn_AutoPlay_K);
    r.operation("btn_Play_K", &dklp::btn_Play_K);
    r.operation("stop_K", &dklp::stop_K);
    r.sequence("PlayNextClip", &dklp::PlayNextClip);
}

void dklp::started() {
    audioSource_ = object().get<engine::AudioSource>();
}

void dklp::btn_AutoPlay_K() {
    if (auBtn) auBtn->play();
    start("PlayNextClip");
}

engine::Sequence dklp::PlayNextClip() {
    while (currentClipIndex >= 0 && size_t(currentClipIndex) < audioClips.size()) {
        engine::AudioSource* piece = audioClips[size_t(currentClipIndex)];
        double length = piece ? piece->clip.length : 0.0;
        if (audioSource_ && piece) {
            audioSource_->clip = piece->clip;
            audioSource_->play();
        }
        co_await wait(length);
        if (nextk) nextk->play();
        co_await wait(kGapAfterPiece);
        currentClipIndex = currentClipIndex + 1;
    }
}

void dklp::btn_Play_K() {
    stop_K();
    if (auBtn) auBtn->play();
    int drawn = random().range(0, int(audioClips.size()));
    engine::AudioSource* piece = at(audioClips, size_t(drawn));
    if (!audioSource_ || !piece) return;  // an empty kiosk only clicks
    audioSource_->clip = piece->clip;
    if (drawn <= kLastRandomPiece) audioSource_->play();
}

void dklp::stop_K() {
    stop("PlayNextClip");
    if (audioSource_) audioSource_->stop();
}

// The way into the kiosk, after the arrival at "DKLPK": the kiosk camera for 3 s, then its
// panel under the second kiosk camera, with the exit button. The character stays held until
// the exit button.
void player::describeRecital(engine::Registrar<player>& r) {
    r.sequence("enterToDklpk", &player::enterToDklpk);
}

engine::Sequence player::enterToDklpk() {
    dontMove = true;
    setCamera(at(checkCams, kKioskApproachCam), true);
    co_await wait(3.0);
    setActive(objs, kKioskPanel, true);
    setCamera(at(checkCams, kKioskApproachCam), false);
    setCamera(at(checkCams, kKioskPanelCam), true);
    setActive(btnExitCheck, true);
}

}  // namespace game
