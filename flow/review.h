// The store review: opens the store app on this game's review page through an Android intent.
// Its one operation is bound to the review button of the about panel.
#pragma once

#include <vector>

#include "engine/registry.h"
#include "engine/script.h"
#include "flow/intent.h"

namespace game {

class MyketReview : public engine::Script {
public:
    static constexpr const char* kClassName = "MyketReview";
    static void describe(engine::Registrar<MyketReview>& r);

    /// Builds the review link (the store's prefix and this application's identifier, both
    /// settings) into a view intent and starts it from the game's activity. It does not ask
    /// whether anything takes the intent: it is built and sent every time.
    void OpenReview();

    /// Every intent this script has sent, oldest first (not part of the scene).
    const std::vector<Intent>& sent() const { return sent_; }

private:
    std::vector<Intent> sent_;
};

}  // namespace game
