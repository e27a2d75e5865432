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

using P = MenuPanel;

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
    setActive(objM, P::kAbout, true);
    if (pl) stopSound(pl->ef, Sfx::kMenuMusic);
}

void main::BTNcloseAbout() {
    setActive(objM, P::kAbout, false);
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
    setActive(objM, P::kMakingOfVideo, true);
}
void main::BTNcloseVidmake() {
    setActive(objM, P::kMakingOfVideo, false);
}
void main::BTNopenVidTriler() {
    setActive(objM, P::kTrailerVideo, true);
}
void main::BTNcloseVidTriler() {
    setActive(objM, P::kTrailerVideo, false);
}

void main::BTNopenVidLearn() {
    if (pl) stopSound(pl->ef, Sfx::kMenuMusic);
    setActive(objM, P::kTutorialVideo, true);
}

void main::BTNcloseVidLearn() {
    if (pl) play(pl->ef, Sfx::kMenuMusic);
    setActive(objM, P::kTutorialVideo, false);
}

void main::holdCharacter() {
    if (!pl) return;
    heldBeforePanel_ = pl->dontMove;
    pl->dontMove = true;
    if (pl->agent) pl->agent->setDestination(pl->object().transform().position());
}

void main::BTNopenPauseMenu() {
    holdCharacter();
    setActive(objM, P::kPauseMenu, true);
}

void main::BtnReleaseCharacter() {
    if (pl && !heldBeforePanel_) pl->Btn_UnMoveTuch();
}

void main::BTNclosePauseMenu() {
    setActive(objM, P::kPauseMenu, false);
}

void main::BTNopenHlpwlk() {
    holdCharacter();
    setActive(objM, P::kWalkthrough, true);
    setActive(objM, P::kWalkthroughText, true);
}

void main::BTNocloseHlpwlk() {
    setActive(objM, P::kWalkthroughClose, false);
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
