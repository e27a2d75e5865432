// The ending. Built with the ending and the credits; until then door 1 at the end of the story
// starts an empty sequence.
#include "world/player.h"

namespace game {

void player::describeEnding(engine::Registrar<player>& r) {
    r.sequence("endStoryDialog", &player::endStoryDialog);
}

engine::Sequence player::endStoryDialog() { co_return; }

}  // namespace game
