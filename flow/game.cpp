#include "flow/game.h"

#include "activities/credits.h"
#include "activities/recital.h"
#include "activities/shooter.h"
#include "characters/walkers.h"
#include "flow/escape.h"
#include "flow/fristsc.h"
#include "flow/main_menu.h"
#include "flow/review.h"
#include "flow/vid_panel.h"
#include "flow/voices.h"
#include "save/dave.h"
#include "shared/att.h"
#include "shared/player_settings.h"
#include "shared/townsfolk.h"
#include "world/player.h"

namespace game {

namespace {
// The player's registration: its fields and the world's parts, then each part that lives in a
// higher folder, in the order of world/player.h's table of contents.
void describePlayer(engine::Registrar<player>& r) {
    player::describe(r);
    player::describeBag(r);
    player::describeSafe(r);
    player::describeHeater(r);
    player::describeConsole(r);
    player::describeConversations(r);
    player::describeRoomCutscenes(r);
    player::describeMachineCutscenes(r);
    player::describeSaveNotice(r);
    player::describeShooter(r);
    player::describeRecital(r);
    player::describeEnding(r);
}
}  // namespace

void registerScripts(engine::ScriptTypes& types) {
    types.add<fristsc>();
    types.add<main>();
    types.add<vidPanel>();
    types.add<player>(&describePlayer);
    types.add<dave>();
    types.add<att>();
    types.add<lbig>();
    types.add<pman>();
    types.add<vadi>();
    types.add<ham>();
    types.add<nazm>();
    types.add<fre>();
    types.add<dudi>();
    types.add<sim>();
    types.add<doc>();
    types.add<tup>();
    types.add<getscore>();
    types.add<bullet>();
    types.add<enmy>();
    types.add<dklp>();
    types.add<fa>();
    types.add<MyketReview>();
    types.add<creditsRoll>();
}

namespace {
player* thePlayer(engine::Engine& e) {
    return engine::findScript<player>(e);
}
}  // namespace

engine::ScenarioHooks scenarioHooks() {
    engine::ScenarioHooks h;
    h.character = [](engine::Engine& e) -> engine::GameObject* {
        player* p = thePlayer(e);
        return p ? &p->object() : nullptr;
    };
    // A tap on the floor orders no walk while the character is held...
    h.walkAllowed = [](engine::Engine& e) {
        player* p = thePlayer(e);
        return p && !p->dontMove;
    };
    // ...and always cancels a pending arrival action.
    h.walkOrdered = [](engine::Engine& e) {
        if (player* p = thePlayer(e)) p->isPointOrd = false;
    };
    return h;
}

engine::WindowHooks windowHooks() {
    engine::WindowHooks h;
    h.title = "Seven Pieces";
    // Escape opens the pause menu while its button is shown and closes it while it is open; the
    // window taps the control as a finger would, so nothing under a cover is pressed.
    h.escapeControl = [](engine::Engine& e) { return escapeControl(e); };
    h.pauseControl = [](engine::Engine& e) { return pauseControl(e); };
    h.playScene = kGameScene;
    // The club screen's buttons, for a keyboard: the arrows steer the ship, the space bar fires
    // (the names are the ship's operations its buttons call).
    h.keys = {{"Left", "goleft"}, {"Right", "goright"}, {"Space", "shootBullet"}};
    h.voicesOn = [](engine::Engine& e) {
        return playerSettings::read(engine::storeOf(e), playerSettings::kVoices) != 0;
    };
    h.voices = castVoices();
    h.captionSize = [](engine::Engine& e) {
        return playerSettings::read(engine::storeOf(e), playerSettings::kCaptionSize);
    };
    // Fast-forward is on the key the player's setting names (F unless changed).
    h.fastForwardKey = [](engine::Engine& e) {
        return std::string(playerSettings::fastForwardKey(engine::storeOf(e)));
    };
    // The show button marks what can be tapped in view; Tab taps it, on and off again, as a
    // finger does (a key held down toggles it once).
    h.keys.push_back({"Tab", "BtnRevealToggle"});
    h.tappables = [](engine::Engine& e) {
        player* p = thePlayer(e);
        return p ? p->tappables() : std::vector<engine::Tappable>{};
    };
    return h;
}

}  // namespace game
