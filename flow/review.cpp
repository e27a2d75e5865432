/*
 * Builds a fresh store link and view intent at each call; only the list of sent intents lasts
 * between calls.
 */
#include "flow/review.h"

#include <string>

#include "shared/settings.h"

namespace game {

void MyketReview::describe(engine::Registrar<MyketReview>& r) {
    r.operation("OpenReview", &MyketReview::OpenReview);
}

void MyketReview::OpenReview() {
    std::string link = std::string(settings::kReviewLinkPrefix) + settings::kApplicationId;
    Activity activity(platform(), log());
    Intent intent(settings::kIntentClass, settings::kViewAction);
    intent.setData(Uri::parse(link));
    // Copied after setData, so the entry carries the link, and before the start, so it stands
    // however startActivity ends.
    sent_.push_back(intent);
    activity.startActivity(intent);
}

}  // namespace game
