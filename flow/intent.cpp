/*
 * Opens a view intent's address through the platform; each other outcome is one error line and
 * false.
 */
#include "flow/intent.h"

#include "engine/log.h"
#include "engine/platform.h"
#include "shared/settings.h"

namespace game {

bool Activity::startActivity(const Intent& intent) {
    // Checked first, so the address of any other intent never reaches the platform.
    if (intent.action() != settings::kViewAction) {
        log_.error("intent " + intent.action() + ": no activity takes it on this platform");
        return false;
    }
    if (platform_.openUrl(intent.data())) return true;
    log_.error("intent " + intent.action() + ": refused to open \"" + intent.data() +
               "\": not an http or https address");
    return false;
}

}  // namespace game
