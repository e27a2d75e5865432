// The menu's other panels: the about panel with its links and the exit, the three video panels,
// the pause menu with its way back to the main menu, the walkthrough, and the music slider.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "engine/platform.h"
#include "flow/main_menu.h"
#include "shared/settings.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

namespace {

/// The menu's panels of this file, by their index in objM (the others: flow/main_menu.cpp).
enum Panel : size_t {
    kAbout = 8,
    kWalkthroughClose = 9,  // what the walkthrough's close button hides: the scene wires the
                            // walkthrough panel itself here, so that it can open again
    kPauseMenu = 10,
    kMakingOfVideo = 11,
    kTrailerVideo = 12,
    kWalkthroughText = 15,
    kWalkthrough = 16,
    kTutorialVideo = 17,
};

}  // namespace

void main::describePanels(engine::Registrar<main>& r) {
    r.operation("BTNopenAbout", &main::BTNopenAbout);
    r.operation("BTNcloseAbout", &main::BTNcloseAbout);
    r.operation("BTNsite", &main::BTNsite);
    r.operation("BTNother", &main::BTNother);
    r.operation("BTNpartnerSite", &main::BTNpartnerSite);
    r.operation("BTNExitApp", &main::BTNExitApp);
    r.operation("BTNopenVidmake", &main::BTNopenVidmake);
    r.operation("BTNcloseVidmake", &main::BTNcloseVidmake);
    r.operation("BTNopenVidTriler", &main::BTNopenVidTriler);
    r.operation("BTNcloseVidTriler", &main::BTNcloseVidTriler);
    r.operation("BTNopenVidLearn", &main::BTNopenVidLearn);
    r.operation("BTNcloseVidLearn", &main::BTNcloseVidLearn);
    r.operation("BTNopenPauseMenu", &main::BTNopenPauseMenu);
    r.operation("BTNclosePauseMenu", &main::BTNclosePauseMenu);
    r.operation("BTNopenHlpwlk", &main::BTNopenHlpwlk);
    r.operation("BTNocloseHlpwlk", &main::BTNocloseHlpwlk);
    r.operation("BtnReleaseCharacter", &main::BtnReleaseCharacter);
    r.operation("sliderMusic", static_cast<void (main::*)(const std::string&)>(&main::sliderMusic));
}

main::main() : links{settings::kMakerSite, settings::kOtherGames, settings::kPartnerSite} {}

void main::BTNopenAbout() {
    setActive(objM, kAbout, true);
    if (pl) stopSound(pl->ef, Sfx::kMenuMusic);
}

void main::BTNcloseAbout() {
    setActive(objM, kAbout, false);
    if (pl) play(pl->ef, Sfx::kMenuMusic);
}

void main::BTNsite() {
    openLink(links.site, "BTNsite");
}
void main::BTNother() {
    openLink(links.otherGames, "BTNother");
}
void main::BTNpartnerSite() {
    openLink(links.partnerSite, "BTNpartnerSite");
}

void main::openLink(const std::string& address, const char* button) {
    if (platform().openUrl(address)) return;
    log().error("main." + std::string(button) + ": refused to open \"" + address +
                "\": not an http or https address");
}

void main::BTNExitApp() {
    platform().quit();
}

// The panels' video players play while their panel is shown (they are marked to play on start,
// which the engine honours each time the panel becomes active, and it stops them when it is
// hidden), so the handlers only show and hide.
void main::BTNopenVidmake() {
    setActive(objM, kMakingOfVideo, true);
}
void main::BTNcloseVidmake() {
    setActive(objM, kMakingOfVideo, false);
}
void main::BTNopenVidTriler() {
    setActive(objM, kTrailerVideo, true);
}
void main::BTNcloseVidTriler() {
    setActive(objM, kTrailerVideo, false);
}

void main::BTNopenVidLearn() {
    if (pl) stopSound(pl->ef, Sfx::kMenuMusic);
    setActive(objM, kTutorialVideo, true);
}

void main::BTNcloseVidLearn() {
    if (pl) play(pl->ef, Sfx::kMenuMusic);
    setActive(objM, kTutorialVideo, false);
}

void main::holdCharacter() {
    if (!pl) return;
    heldBeforePanel_ = pl->dontMove;
    pl->dontMove = true;
    if (pl->agent) pl->agent->setDestination(pl->object().transform().position());
}

void main::BTNopenPauseMenu() {
    holdCharacter();
    setActive(objM, kPauseMenu, true);
}

void main::BtnReleaseCharacter() {
    if (pl && !heldBeforePanel_) pl->Btn_UnMoveTuch();
}

void main::BTNclosePauseMenu() {
    setActive(objM, kPauseMenu, false);
}

void main::BTNopenHlpwlk() {
    holdCharacter();
    setActive(objM, kWalkthrough, true);
    setActive(objM, kWalkthroughText, true);
}

void main::BTNocloseHlpwlk() {
    setActive(objM, kWalkthroughClose, false);
}

void main::sliderMusic(float val) {
    if (auto* music = pl ? at(pl->ef, Sfx::kWorldMusic) : nullptr) music->setVolume(val);
}

void main::sliderMusic(const std::string& val) {
    // The slider passes its value as text; anything that is not a number leaves the volume.
    const char* begin = val.c_str();
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(begin, &end);
    if (end == begin || *end != '\0' || errno == ERANGE || v != v) {
        log().error("main.sliderMusic: \"" + val + "\" is not a volume");
        return;
    }
    sliderMusic(v);
}

}  // namespace game
