#include "flow/game.h"

#include "activities/dklp.h"
#include "activities/tup.h"
#include "characters/att.h"
#include "characters/townsfolk.h"
#include "characters/walkers.h"
#include "engine/engine.h"
#include "flow/fristsc.h"
#include "flow/main_menu.h"
#include "flow/vid_panel.h"
#include "save/dave.h"
#include "world/player.h"

namespace game {

void registerScripts(engine::ScriptTypes& types) {
    types.add<fristsc>();
    types.add<main>();
    types.add<vidPanel>();
    types.add<player>();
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
    types.add<dklp>();
    types.add<fa>();
}

namespace {
player* thePlayer(engine::Engine& e) {
    if (!e.scene()) return nullptr;
    for (engine::Script* s : e.scene()->scripts())
        if (auto* p = dynamic_cast<player*>(s)) return p;
    return nullptr;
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

}  // namespace game
