#include "save/dave.h"

#include "world/player.h"

namespace game {

void dave::describe(engine::Registrar<dave>& r) { r.field("pl", &dave::pl); }

}  // namespace game
