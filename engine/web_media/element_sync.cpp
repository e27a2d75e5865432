#include "engine/web_media/element_sync.h"

#include <algorithm>
#include <cmath>

namespace engine::web_media {

ElementOrder syncElement(const ElementState& el, const GameSide& game) {
    ElementOrder order;
    if (!(game.length > 0) || !(game.fps > 0)) return order;  // nothing known to show: paused
    const double frame = 1.0 / game.fps;
    if (!game.advancing) {
        // The middle of the picture: a seek to its very start may land on the one before.
        const double at = (double(std::max(game.frame, 0LL)) + 0.5) * frame;
        if (!el.seeking && std::abs(el.time - at) > 0.5 * frame) order.seekTo = at;
        return order;
    }
    order.play = true;
    order.rate = game.rate > 0 ? game.rate : 1;
    double drift = std::abs(el.time - game.position);
    if (game.loop) drift = std::min(drift, game.length - drift);
    // An element that was paused starts from the game's position, not from where it stood.
    if (!el.seeking && (drift > kMaxDriftFrames * frame || (el.paused && drift > 0.5 * frame)))
        order.seekTo = game.position;
    return order;
}

}  // namespace engine::web_media
