/*
 * Scrolls the credits by one shared distance, `risen`, which grows each frame and is subtracted
 * from the start heights recorded in started().
 */
#include "activities/credits.h"

#include "engine/components.h"

namespace game {

void creditsRoll::describe(engine::Registrar<creditsRoll>& r) {
    r.field("lines", &creditsRoll::lines);
    r.field("speed", &creditsRoll::speed);
    r.field("risen", &creditsRoll::risen);
}

void creditsRoll::started() {
    risen = 0;
    startY_.clear();
    for (engine::GameObject* line : lines) {
        auto* r = line ? line->get<engine::UiRect>() : nullptr;
        // A null line still takes a slot, keeping startY_[i] matched to lines[i].
        startY_.push_back(r ? r->y : 0.0f);
    }
}

void creditsRoll::update() {
    risen += speed * float(deltaTime());
    // Entries appended after started() have no start height and stay put. With speed 12, two
    // seconds take y from 700 to 676.
    for (size_t i = 0; i < lines.size() && i < startY_.size(); ++i)
        if (auto* r = lines[i] ? lines[i]->get<engine::UiRect>() : nullptr) r->y = startY_[i] - risen;
}

}  // namespace game
