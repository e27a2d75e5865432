// The town computer's console: six pages flipped with page buttons, five links to the store
// pages of the maker's other games (they leave the game for the browser or the store app),
// and an exit. The check button at "colCh2" opens it.
#include <iterator>
#include <string>

#include "engine/platform.h"
#include "puzzles/settings.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

void player::describeConsole(engine::Registrar<player>& r) {
    r.operation("btnP1", &player::btnP1);
    r.operation("btnP2", &player::btnP2);
    r.operation("btnP3", &player::btnP3);
    r.operation("btnP4", &player::btnP4);
    r.operation("btnP5", &player::btnP5);
    r.operation("btnP6", &player::btnP6);
    r.operation("BtnPromo1", &player::BtnPromo1);
    r.operation("BtnPromo2", &player::BtnPromo2);
    r.operation("BtnPromo3", &player::BtnPromo3);
    r.operation("BtnPromo4", &player::BtnPromo4);
    r.operation("BtnPromo5", &player::BtnPromo5);
    r.operation("BtnExitOScons", &player::BtnExitOScons);
}

namespace {

static_assert(std::size(settings::kOtherGames) == 5, "the console has a link for each of five games");

/// The store page of the maker's other game `i` (0..4): the store's address, "app/", and the
/// game's package identifier.
std::string storePage(size_t i) {
    std::string url(settings::kStoreAddress);
    url += "app/";
    url += settings::kOtherGames[i].package;
    return url;
}

}  // namespace

void player::falseallospage() {
    for (GO page : {osPage1, osPage2, osPage3, osPage4, osPage5, osPage6}) setActive(page, false);
}

void player::btnP1() {
    falseallospage();
    setActive(osPage1, true);
}
void player::btnP2() {
    falseallospage();
    setActive(osPage2, true);
}
void player::btnP3() {
    falseallospage();
    setActive(osPage3, true);
}
void player::btnP4() {
    falseallospage();
    setActive(osPage4, true);
}
void player::btnP5() {
    falseallospage();
    setActive(osPage5, true);
}
void player::btnP6() {
    falseallospage();
    setActive(osPage6, true);
}

// The platform opens only http and https addresses, never through a shell.
void player::BtnPromo1() {
    platform().openUrl(storePage(0));
}
void player::BtnPromo2() {
    platform().openUrl(storePage(1));
}
void player::BtnPromo3() {
    platform().openUrl(storePage(2));
}
void player::BtnPromo4() {
    platform().openUrl(storePage(3));
}
void player::BtnPromo5() {
    platform().openUrl(storePage(4));
}

void player::BtnExitOScons() {
    setActive(quenlartCons, false);
    dontMove = false;
}

}  // namespace game
