// --playthrough: plays the built-in walkthrough with the scenario runner and, after every fixed
// step, looks at the story as the game holds it (the pieces counted, lbig's stage, the closing
// panel, the credits, the main menu) to say how far it has come.
#include "app/playthrough.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/modes.h"
#include "app/run_setup.h"
#include "engine/headless/headless_backend.h"
#include "engine/hooks.h"
#include "engine/internal/engine.h"
#include "engine/object.h"
#include "engine/scenario/scenario.h"
#include "flow/game.h"
#include "flow/main_menu.h"
#include "shared/townsfolk.h"
#include "world/indices.h"
#include "world/player.h"

namespace app {
namespace {

constexpr int kPieceCount = 7;

/// Each piece by its map mark, in the player's words.
struct PieceRow {
    size_t mark;       ///< index into the player's `tikmap`
    const char* what;  ///< what was done to earn it
};
constexpr PieceRow kPieces[] = {
    {game::PieceMark::kPman, "pman's machine, fitted with its fuses and gears"},
    {game::PieceMark::kVadi, "vadi's temperature panel, solved"},
    {game::PieceMark::kHam, "ham's heater, warm again"},
    {game::PieceMark::kDudi, "dudi's keypad safe, opened"},
    {game::PieceMark::kDoc, "the phone, given to doc"},
    {game::PieceMark::kNazm, "the three cinema finds, brought to nazm"},
    {game::PieceMark::kSim, "sim's generator, running on oil and goz"},
};

constexpr size_t kClosingPanel = 27;  ///< player `objs[27]`: the closing panel that door 1 shows at the end
constexpr size_t kCreditsPanel = 28;  ///< player `objs[28]`: the credits

constexpr int32_t kLbigMet = 1;    ///< lbig's stage after the first meeting
constexpr int32_t kLbigEnded = 3;  ///< lbig's stage after the final conversation

constexpr std::string_view kStoryKeyPrefix = "dv_";  ///< the eight keys of a saved story
constexpr const char* kName = "walkthrough.scn";     ///< how a stop names the walkthrough's lines

bool active(const std::vector<engine::GameObject*>& objects, size_t i) {
    return i < objects.size() && objects[i] && objects[i]->activeSelf();
}

/// Whether any key of a saved story is in the store.
bool storySaved(engine::Engine& eng) {
    for (const std::string& key : eng.store().keys())
        if (key.starts_with(kStoryKeyPrefix)) return true;
    return false;
}

/// Text of line `n` (from 1) of the walkthrough; empty when there is none.
std::string lineText(int n) {
    std::istringstream in{std::string(kWalkthroughText)};
    std::string text;
    for (int i = 1; std::getline(in, text); ++i)
        if (i == n) return text;
    return {};
}

/// Number of the walkthrough's last line.
int lastLine() {
    int n = 0;
    for (char c : kWalkthroughText) n += c == '\n';
    return kWalkthroughText.empty() || kWalkthroughText.back() == '\n' ? n : n + 1;
}

/// What the playthrough has seen of the story so far; each milestone is said once.
class StoryWatch {
public:
    StoryWatch(engine::Engine& eng, std::ostream& out) : eng_(eng), out_(out) {}

    /// After every fixed step.
    void look() {
        engine::Scene* scene = eng_.scene();
        if (!scene || scene->index() != game::kGameScene) return;
        if (auto* p = engine::findScript<game::player>(eng_)) lookAtPlayer(*p);
        if (auto* m = engine::findScript<game::main>(eng_);
            m && credits && !menu && active(m->objM, game::MenuPanel::kMainMenu)) {
            menu = true;
            menuWithoutStory = !storySaved(eng_);
            say(menuWithoutStory ? "back at the main menu, no story saved"
                                 : "back at the main menu, a story still saved");
        }
    }

    int pieces = 0;
    bool firstMeeting = false, finalConversation = false, door1 = false, credits = false, menu = false;
    bool menuWithoutStory = false;

private:
    void lookAtPlayer(game::player& p) {
        // The game scene loads again after the credits, with a fresh player: only what comes
        // before the credits is read from it.
        if (credits) return;
        for (const PieceRow& row : kPieces) {
            if (reported_[row.mark] || !active(p.tikmap, row.mark)) continue;
            reported_[row.mark] = true;
            pieces = p.lohCount;
            say("piece " + std::to_string(p.lohCount) + "/" + std::to_string(kPieceCount) + ": " + row.what);
        }
        int32_t lbig = p._lbig ? p._lbig->talk : 0;
        if (!firstMeeting && lbig >= kLbigMet) {
            firstMeeting = true;
            say("the first meeting with lbig");
        }
        if (!finalConversation && lbig >= kLbigEnded) {
            finalConversation = true;
            say("the final conversation with lbig");
        }
        if (!door1 && active(p.objs, kClosingPanel)) {
            door1 = true;
            say("door 1: the closing narration");
        }
        if (!credits && active(p.objs, kCreditsPanel)) {
            credits = true;
            say("the credits");
        }
    }

    void say(const std::string& what) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%7.1f s] ", eng_.clock().time());
        out_ << "playthrough: " << stamp << what << std::endl;  // flushed: progress shows as it comes
    }

    engine::Engine& eng_;
    std::ostream& out_;
    bool reported_[kPieceCount] = {};
};

/// The runner's error with the scratch file's path replaced by the walkthrough's name, and the
/// line number it names (0 when it names none).
std::pair<std::string, int> renamed(std::string error, const std::string& path) {
    int line = 0;
    auto at = error.find(path + ":");
    if (at != std::string::npos) {
        error.replace(at, path.size(), kName);
        line = std::atoi(error.c_str() + at + std::char_traits<char>::length(kName) + 1);
    }
    while (!error.empty() && error.back() == '\n') error.pop_back();
    return {error, line};
}

}  // namespace

int playWalkthrough(engine::Engine& eng, WatchedBackend& backend, const std::string& workDir,
                    std::ostream& out, std::ostream& err) {
    const auto wallStart = std::chrono::steady_clock::now();
    const std::string path = workDir + "/" + kName;
    {
        std::ofstream file(path);
        file << kWalkthroughText;
        if (!file.flush()) {
            err << "seven-pieces: " << path << ": the walkthrough cannot be written there\n";
            return 2;
        }
    }
    StoryWatch watch(eng, out);
    backend.onFrame = [&watch] { watch.look(); };
    std::ostringstream runnerOut, runnerErr;
    auto outcome = engine::runScenario(eng, game::scenarioHooks(), path, runnerOut, runnerErr);
    backend.onFrame = nullptr;

    const double game = eng.clock().time();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const std::string reached = std::to_string(watch.pieces) + "/" + std::to_string(kPieceCount) + " pieces";
    char times[160];
    std::snprintf(times, sizeof times, "%.1f s game time in %.2f s wall", game, wall);

    if (outcome.exitCode != 0) {
        auto [error, line] = renamed(runnerErr.str(), path);
        err << error << "\n";
        out << "playthrough stopped at line " << line << " of the walkthrough (" << reached << ", " << times
            << "): " << lineText(line) << std::endl;
        return 1;
    }
    const char* missing = !watch.firstMeeting          ? "the first meeting"
                          : watch.pieces < kPieceCount ? "the seventh piece"
                          : !watch.finalConversation   ? "the final conversation"
                          : !watch.door1               ? "door 1"
                          : !watch.credits             ? "the credits"
                          : !watch.menu                ? "the main menu after the credits"
                          : !watch.menuWithoutStory    ? "a main menu with no saved story"
                                                       : nullptr;
    if (missing) {
        out << "playthrough stopped at line " << lastLine() << " of the walkthrough, its end, before "
            << missing << " (" << reached << ", " << times << ")" << std::endl;
        return 1;
    }
    char ratio[64];
    std::snprintf(ratio, sizeof ratio, "%.0f game seconds per wall second", wall > 0 ? game / wall : 0.0);
    out << "playthrough passed: " << reached
        << ", the final conversation, door 1, the credits and the main menu "
        << "with no saved story; " << times << " (" << ratio << ")" << std::endl;
    return 0;
}

int runPlaythrough(const Options& run) {
    // The walkthrough plays a new story to its end, which deletes the saved story: always a
    // fresh folder (the options refuse --data-dir beside --playthrough).
    engine::HeadlessBackend headless(1280, 720, run.fps);
    WatchedBackend watched(headless);  // the playthrough looks at the story after every step
    return runHeadlessEngine(run, watched, [&watched](engine::Engine& eng, const std::string& dataDir) {
        return playWalkthrough(eng, watched, dataDir, std::cout, std::cerr);
    });
}

}  // namespace app
