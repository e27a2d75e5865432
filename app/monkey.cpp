// The monkey soak's code (monkey.h says what the soak is; docs/soak.md its invariants): the
// soak's tables and limits, the random player, the checks after every frame, and the run that
// writes a recording when one breaks.
//
// Index of this file:
//   [SECTION] The soak's tables: faults, untouched handlers, moves, limits
//   [SECTION] Counting scene loads and measuring memory
//   [SECTION] The soak: playing until the hours are over
//   [SECTION] The random player's moves
//   [SECTION] Planted faults and the invariants checked after every frame
//   [SECTION] Faults by name
//   [SECTION] A crash's recording, and one soak run
//   [SECTION] The run mode
#include "app/monkey.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "app/modes.h"
#include "app/run_setup.h"
#include "engine/build_info.h"
#include "engine/components.h"
#include "engine/headless/relay_backend.h"
#include "engine/internal/data_folder.h"
#include "engine/internal/error.h"
#include "engine/internal/stores.h"
#include "engine/object.h"
#include "engine/replay/replay.h"
#include "flow/game.h"
#include "world/player.h"

namespace monkey {

namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] The soak's tables: faults, untouched handlers, moves, limits
//--------------------------------------------------------------------------------------------------

/// The faults by name, as --monkey-fault takes them.
struct FaultName {
    const char* name;
    Fault fault;
};
constexpr FaultName kFaults[] = {
    {"second-camera", Fault::SecondCamera},
    {"double-piece", Fault::DoublePiece},
    {"stuck-hold", Fault::StuckHold},
    {"leaked-sequence", Fault::LeakedSequence},
    {"leaked-object", Fault::LeakedObject},
    {"leaked-memory", Fault::LeakedMemory},
    {"crash", Fault::Crash},
};

/// Handlers the monkey never presses, each with why.
struct Untouched {
    const char* handler;
    const char* why;
};
constexpr Untouched kUntouched[] = {
    {"BTNExitApp", "quits the game, which would end the soak rather than test it"},
};

/// How the monkey spends its turns: the weight of each kind of move, out of their sum.
enum class Move { TapScreen, PressControl, WalkToZone, Escape };
struct MoveWeight {
    Move move;
    int weight;
};
constexpr MoveWeight kMoves[] = {
    {Move::TapScreen, 25},     // a finger anywhere on the screen
    {Move::PressControl, 40},  // one of the controls on screen: panels, pause menu, Continue...
    {Move::WalkToZone, 31},    // a walk into a zone of the town: cameras, doors, inspections
    {Move::Escape, 4},         // the pause button, as the Escape key taps it
};

/// How many of the zones nearest the character a walk chooses among.
constexpr size_t kNearZones = 10;
/// The share of moves that take a door whose button is on screen.
constexpr double kThroughDoorShare = 0.6;
/// Game seconds between two moves: a player's pace, with room for cutscenes to play out.
constexpr double kFewestSecondsBetween = 0.2, kMostSecondsBetween = 3.0;
/// Game seconds a walk into a zone is left to run before the next move (most walks take 5 to 15).
constexpr double kFewestWalkSeconds = 3, kMostWalkSeconds = 20;
/// The longest the character may stay held with nothing on screen that holds it: longer than
/// the longest cutscene step the game runs with a world camera and no panel (the heater's
/// 13 s, the safe's 4 s), with a wide margin.
constexpr double kLongestUnheldHoldSeconds = 60;
/// Memory is measured from the end of the warm-up: a third of the run, at least 10 game minutes
/// and at most 3 game hours. Features first used take a few MB once and keep them (the first
/// clip played takes about 8 MB, some 15 game minutes into a soak), a leak goes on growing.
/// The growth is checked when at least a game hour follows the warm-up: over less, a feature
/// first used late weighs more than a slow leak.
constexpr double kWarmUpShare = 1.0 / 3, kLeastWarmUpHours = 10.0 / 60, kMostWarmUpHours = 3;
constexpr double kLeastMeasuredHours = 1;
constexpr double kMostGrowthBytesPerHour = 1 << 20;
/// The most pieces the story has.
constexpr int kPieces = 7;

//--------------------------------------------------------------------------------------------------
// [SECTION] Counting scene loads and measuring memory
//--------------------------------------------------------------------------------------------------

/// The headless backend, with a count of the scenes loaded: the soak notes each reload of the
/// game scene to compare its live sequences and objects with the first load's.
class CountingBackend final : public engine::RelayBackend {
public:
    using RelayBackend::RelayBackend;
    void sceneLoaded(engine::Scene& s) override {
        ++loads_;
        RelayBackend::sceneLoaded(s);
    }
    long loads() const { return loads_; }

private:
    long loads_ = 0;
};

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * sysconf(_SC_PAGESIZE);
}

long peakResidentBytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss * 1024L;
}

/// The bytes the recording of the run takes: the monkey's own, left out of the game's growth.
size_t recordingBytes(const engine::Recording& r) {
    size_t n = r.inputs.size() * sizeof(engine::RecordedInput);  // reserved, touched as it fills
    constexpr size_t kInline = 15;  // what a std::string holds without a heap block
    for (const auto& in : r.inputs) {
        if (in.name.capacity() > kInline) n += in.name.capacity() + 1;
        if (in.line.capacity() > kInline) n += in.line.capacity() + 1;
    }
    return n;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The soak: playing until the hours are over
//--------------------------------------------------------------------------------------------------

/// A broken invariant: what was expected and what was found.
struct Broken {
    std::string what;
};

class Soak {
public:
    Soak(const Options& options, engine::Engine& eng, CountingBackend& backend)
        : options_(options),
          eng_(eng),
          backend_(backend),
          hooks_(game::scenarioHooks()),
          random_(options.seed) {}

    /// Plays until the game hours are over; throws Broken.
    void play() {
        const double seconds = options_.gameHours * 3600;
        warmUpEnd_ =
            std::clamp(kWarmUpShare * options_.gameHours, kLeastWarmUpHours, kMostWarmUpHours) * 3600;
        nextMove_ = 1.0;
        while (eng_.clock().time() < seconds) {
            if (eng_.clock().time() >= nextMove_) {
                move();
                std::uniform_real_distribution<double> gap(kFewestSecondsBetween, kMostSecondsBetween);
                nextMove_ = eng_.clock().time() + gap(random_) + walkTime_;
                walkTime_ = 0;
            }
            plant();
            eng_.runFrame();
            if (eng_.platform().quitRequested()) throw Broken{"the game to play on, found it quitting"};
            check();
            // SP_MONKEY_TRACE=1: a line every game minute, to see where a soak spends its time.
            if (trace_ && eng_.clock().frame % (60 * eng_.clock().stepsPerSecond) == 0)
                std::fprintf(stderr,
                             "monkey: %.0f s: %ld KB resident, %zu objects, %zu sequences, scene %d, "
                             "%d camera switches\n",
                             eng_.clock().time(), residentBytes() / 1024, eng_.scene()->objects().size(),
                             eng_.scheduler().count(), eng_.scene()->index(), switches_);
        }
        if (warmUpBytes_ > 0) {
            double hours = (eng_.clock().time() - warmUpEnd_) / 3600;
            long game = residentBytes() - long(recordingBytes(*recording_)) - warmUpBytes_;
            growthPerHour_ = double(game) / hours;
            measuredHours_ = hours;
            if (hours >= kLeastMeasuredHours && growthPerHour_ >= kMostGrowthBytesPerHour)
                throw Broken{"memory to grow less than 1 MB per game hour after the warm-up, found " +
                             std::to_string(long(growthPerHour_) / 1024) + " KB per game hour"};
        }
    }

    void setRecording(engine::Recording* r) {
        recording_ = r;
        r->inputs.reserve(size_t(options_.gameHours * 3600 / kFewestSecondsBetween * 0.25) + 1024);
    }

    long moves() const { return moves_; }
    double growthPerHour() const { return growthPerHour_; }
    double measuredHours() const { return measuredHours_; }
    double longestUnheldHold() const { return longestUnheld_; }
    long gameReloads() const { return gameLoads_ > 0 ? gameLoads_ - 1 : 0; }
    int cameraSwitches() const { return switches_; }

private:
    game::player* player() const { return engine::findScript<game::player>(eng_); }
    bool inGame() const { return eng_.scene() && eng_.scene()->index() == game::kGameScene; }

    //----------------------------------------------------------------------------------------------
    // [SECTION] The random player's moves
    //----------------------------------------------------------------------------------------------

    template <class T>
    T pick(const std::vector<T>& from) {
        std::uniform_int_distribution<size_t> at(0, from.size() - 1);
        return from[at(random_)];
    }

    void move() {
        ++moves_;
        // A door's button shows while the character stands in its zone: a player exploring the
        // town goes through most of the doors it finds (the town begins indoors).
        if (game::player* p = player(); p && p->btnDor && p->btnDor->visible() &&
                                        std::bernoulli_distribution(kThroughDoorShare)(random_)) {
            eng_.tapControl(*p->btnDor);
            return;
        }
        int total = 0;
        for (const MoveWeight& m : kMoves) total += m.weight;
        int roll = std::uniform_int_distribution<int>(0, total - 1)(random_);
        Move chosen = kMoves[0].move;
        for (const MoveWeight& m : kMoves) {
            if (roll < m.weight) {
                chosen = m.move;
                break;
            }
            roll -= m.weight;
        }
        switch (chosen) {
            case Move::TapScreen:
                tapScreen();
                break;
            case Move::PressControl:
                pressControl();
                break;
            case Move::WalkToZone:
                walkToZone();
                break;
            case Move::Escape:
                escape();
                break;
        }
    }

    void tapScreen() {
        float x = 0, y = 0;
        // Anywhere but on a control the monkey leaves alone (a few tries; none left: no tap).
        for (int tries = 0;; ++tries) {
            if (tries == 8) return;
            x = std::uniform_real_distribution<float>(0, float(eng_.backend().screenWidth()))(random_);
            y = std::uniform_real_distribution<float>(0, float(eng_.backend().screenHeight()))(random_);
            engine::Touch t = eng_.touchAt(x, y);
            auto* b = t.object ? t.object->get<engine::Button>() : nullptr;
            if (!b || !untouched(b->handler)) break;
        }
        // A press and its release: taken by the next two frames' input steps, and recorded there.
        eng_.input().push({x, y, true});
        eng_.input().push({x, y, false});
    }

    static bool untouched(const std::string& handler) {
        for (const Untouched& u : kUntouched)
            if (handler == u.handler) return true;
        return false;
    }

    void pressControl() {
        std::vector<engine::GameObject*> shown;
        for (auto& o : eng_.scene()->objects()) {
            if (!o->visible() || !o->get<engine::UiRect>()) continue;
            auto* b = o->get<engine::Button>();
            auto* s = o->get<engine::Slider>();
            if ((b && !untouched(b->handler)) || s) shown.push_back(o.get());
        }
        if (shown.empty()) return tapScreen();
        engine::GameObject* c = pick(shown);
        std::optional<float> value;
        if (auto* s = c->get<engine::Slider>())
            value = std::uniform_real_distribution<float>(s->min, s->max)(random_);
        eng_.tapControl(*c, value);  // recorded by the engine as a press
    }

    void walkToZone() {
        engine::GameObject* who = hooks_.character ? hooks_.character(eng_) : nullptr;
        auto* agent = who ? who->get<engine::NavAgent>() : nullptr;
        if (!agent || !eng_.navigation().available()) return tapScreen();
        // While the character is held there is no walk to order: a control instead, as a
        // player would look for the way on.
        if (hooks_.walkAllowed && !hooks_.walkAllowed(eng_)) return pressControl();
        std::vector<engine::GameObject*> zones;
        for (auto& o : eng_.scene()->objects()) {
            auto* c = o->get<engine::Collider>();
            // Only a name the replay finds again as this very object, in one word.
            if (c && c->isTrigger() && o->visible() && o->name().find_first_of(" \"#") == std::string::npos &&
                eng_.scene()->findAny(o->name()) == o.get())
                zones.push_back(o.get());
        }
        if (zones.empty()) return tapScreen();
        // A player walks to what is near: one of the closest zones, most of them in the same room.
        const engine::Vec3 at = who->transform().position();
        auto nearer = [&at](engine::GameObject* a, engine::GameObject* b) {
            return engine::distance(a->transform().position(), at) <
                   engine::distance(b->transform().position(), at);
        };
        if (zones.size() > kNearZones) {
            std::partial_sort(zones.begin(), zones.begin() + kNearZones, zones.end(), nearer);
            zones.resize(kNearZones);
        }
        engine::GameObject* zone = pick(zones);
        auto onMesh = eng_.navigation().nearestPoint(zone->transform().position());
        if (!onMesh) return;
        // The order a scenario's walk-to gives, recorded as that line so that --replay gives it too.
        if (recording_) recording_->scenarioLine(eng_.clock().frame, "walk-to " + zone->name());
        if (!hooks_.walkAllowed || hooks_.walkAllowed(eng_)) {
            agent->setDestination(*onMesh);
            if (hooks_.walkOrdered) hooks_.walkOrdered(eng_);
            // A player lets the walk happen: the next move waits for most of it.
            walkTime_ = std::uniform_real_distribution<double>(kFewestWalkSeconds, kMostWalkSeconds)(random_);
        }
    }

    void escape() {
        static const engine::WindowHooks window = game::windowHooks();
        engine::GameObject* c = window.escapeControl ? window.escapeControl(eng_) : nullptr;
        if (c && c->visible())
            eng_.tapControl(*c);
        else
            tapScreen();
    }

    //----------------------------------------------------------------------------------------------
    // [SECTION] Planted faults and the invariants checked after every frame
    //----------------------------------------------------------------------------------------------

    /// The planted fault, if any, at its moment.
    void plant() {
        game::player* p = player();
        if (!p || !inGame()) return;
        switch (options_.fault) {
            case Fault::SecondCamera:
                if (switched_ && !planted_) {
                    for (engine::Camera* c : p->cameras)
                        if (c && !c->isOn()) {
                            c->object().setActive(true);
                            planted_ = true;
                            break;
                        }
                }
                break;
            case Fault::DoublePiece:
                if (!planted_ && eng_.clock().time() > 30) {
                    p->lohCount += 1;  // no piece found: the last one counted again
                    planted_ = true;
                }
                break;
            case Fault::StuckHold:
                // Held from a moment nothing holds it on, and never let go again.
                if (!planted_ && eng_.clock().time() > 30 && !held(*p)) planted_ = true;
                if (planted_) p->dontMove = true;
                break;
            case Fault::Crash:
                if (eng_.clock().time() > 30) std::raise(SIGSEGV);
                break;
            case Fault::LeakedMemory:
                if (eng_.clock().time() >= nextLeak_) {
                    leaked_.emplace_back(64 << 10, 'x');  // 64 KB a game minute: 3.75 MB a game hour
                    nextLeak_ = eng_.clock().time() + 60;
                }
                break;
            default:
                break;
        }
    }

    /// What holds the character on purpose: a conversation, a panel or cover on screen, or a
    /// camera that is none of the town's world cameras (an inspection view, a cutscene's).
    bool held(game::player& p) const {
        if (p.nowTalking) return true;
        for (auto& o : eng_.scene()->objects())
            if (auto* r = o->get<engine::UiRect>(); r && r->blocks && o->visible()) return true;
        engine::Camera* shown = eng_.scene()->shownCamera();
        return !shown || std::find(p.cameras.begin(), p.cameras.end(), shown) == p.cameras.end();
    }

    void check() {
        const double now = eng_.clock().time();
        if (backend_.loads() != loadsSeen_) {
            loadsSeen_ = backend_.loads();
            lastCameras_.clear();
            unheldSince_ = -1;
            if (inGame()) gameSceneLoaded();
        }
        if (warmUpBytes_ == 0 && now >= warmUpEnd_)
            warmUpBytes_ = residentBytes() - long(recordingBytes(*recording_));
        game::player* p = player();
        if (!p || !inGame()) return;

        // Cameras: after every switch exactly one of the world cameras is on.
        std::vector<bool> on;
        int count = 0;
        for (engine::Camera* c : p->cameras) {
            on.push_back(c && c->isOn());
            count += on.back();
        }
        if (!lastCameras_.empty() && on != lastCameras_) {
            switched_ = true;
            ++switches_;
            if (count != 1)
                throw Broken{"exactly one world camera on after a camera switch, found " +
                             std::to_string(count)};
        }
        lastCameras_ = std::move(on);

        // Pieces: at most seven, and never more counted than the marks they put on the map.
        int marks = 0;
        for (engine::GameObject* m : p->tikmap) marks += m && m->activeSelf();
        if (p->lohCount > kPieces)
            throw Broken{"lohCount at most " + std::to_string(kPieces) + ", found " +
                         std::to_string(p->lohCount)};
        if (p->lohCount > marks)
            throw Broken{"lohCount no more than the pieces' marks on the map (" + std::to_string(marks) +
                         "), found " + std::to_string(p->lohCount) + ": a piece counted twice"};

        // The hold: never true for long with nothing on screen that holds it.
        if (p->dontMove && !held(*p)) {
            if (unheldSince_ < 0) unheldSince_ = now;
            longestUnheld_ = std::max(longestUnheld_, now - unheldSince_);
            if (now - unheldSince_ > kLongestUnheldHoldSeconds)
                throw Broken{"dontMove let go within " + std::to_string(int(kLongestUnheldHoldSeconds)) +
                             " s when nothing holds it, found it held since " + std::to_string(unheldSince_) +
                             " s"};
        } else {
            unheldSince_ = -1;
        }
    }

    /// Each load of the game scene starts with the sequences and objects the first one had.
    void gameSceneLoaded() {
        ++gameLoads_;
        if (gameLoads_ > 1) {
            if (options_.fault == Fault::LeakedObject) eng_.scene()->createObject("monkey-leak", nullptr);
            if (options_.fault == Fault::LeakedSequence)
                if (game::player* p = player())
                    if (auto it = p->type().sequences.find("logdaveshow"); it != p->type().sequences.end())
                        eng_.scheduler().start(*p, it->second(*p));
        }
        size_t sequences = eng_.scheduler().count(), objects = eng_.scene()->objects().size();
        if (gameLoads_ == 1) {
            baseSequences_ = sequences;
            baseObjects_ = objects;
            return;
        }
        if (sequences != baseSequences_ || objects != baseObjects_)
            throw Broken{"after reload " + std::to_string(gameLoads_ - 1) + " of the game scene " +
                         std::to_string(baseSequences_) + " live sequences and " +
                         std::to_string(baseObjects_) + " objects, as at its first load, found " +
                         std::to_string(sequences) + " and " + std::to_string(objects)};
    }

    const Options& options_;
    engine::Engine& eng_;
    CountingBackend& backend_;
    engine::ScenarioHooks hooks_;
    std::mt19937_64 random_;
    engine::Recording* recording_ = nullptr;
    double nextMove_ = 0, walkTime_ = 0;
    long moves_ = 0;
    long loadsSeen_ = 0, gameLoads_ = 0;
    size_t baseSequences_ = 0, baseObjects_ = 0;
    std::vector<bool> lastCameras_;
    bool switched_ = false, planted_ = false;
    int switches_ = 0;
    const bool trace_ = std::getenv("SP_MONKEY_TRACE") != nullptr;
    double unheldSince_ = -1, longestUnheld_ = 0;
    double warmUpEnd_ = 0;
    long warmUpBytes_ = 0;
    double growthPerHour_ = 0, measuredHours_ = 0;
    double nextLeak_ = 0;
    std::vector<std::string> leaked_;
};

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Faults by name
//--------------------------------------------------------------------------------------------------

bool parseFault(const std::string& name, Fault& fault) {
    for (const FaultName& f : kFaults)
        if (name == f.name) {
            fault = f.fault;
            return true;
        }
    return false;
}

std::string faultNames() {
    std::string all;
    for (const FaultName& f : kFaults) all += (all.empty() ? "" : ", ") + std::string(f.name);
    return all;
}

namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] A crash's recording, and one soak run
//--------------------------------------------------------------------------------------------------

/// What a crash of the soak writes before the process goes: set while the soak runs.
struct CrashRecord {
    engine::Engine* engine = nullptr;
    engine::Recording* recording = nullptr;
    const char* file = nullptr;
    uint64_t seed = 0;
};
CrashRecord crashRecord;
/// The signals of a crash.
constexpr int kFatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

/// A fatal signal: the seed, the frame and the recording so far, written as the others are
/// (best effort: the process is already broken), then exit 1. A second fault on the way out
/// ends it with the signal's own default.
void onCrash(int sig) {
    for (int s : kFatal) std::signal(s, SIG_DFL);
    const CrashRecord& c = crashRecord;
    std::fprintf(stderr,
                 "seven-pieces: monkey: seed %llu, frame %lld (%.1f s): expected no crash, found signal %d\n",
                 static_cast<unsigned long long>(c.seed), static_cast<long long>(c.engine->clock().frame),
                 c.engine->clock().time(), sig);
    engine::finishRecording(*c.engine, *c.recording);
    std::string error;
    if (engine::saveRecording(*c.recording, c.file, error))
        std::fprintf(stderr,
                     "seven-pieces: monkey: the run is recorded in %s; replay it with "
                     "seven-pieces --headless --replay %s\n",
                     c.file, c.file);
    std::_Exit(1);
}

}  // namespace

int run(const Options& options, const engine::ScriptTypes& types, engine::EngineConfig config,
        const std::string& dataDir) {
    engine::HeadlessBackend headless(1280, 720, 60);
    CountingBackend backend(headless);
    config.seed = options.seed;
    engine::Engine eng(backend, types, std::move(config));
    eng.setStore(engine::openStore(dataDir, eng.log()));
    engine::Recording recording;
    engine::startRecording(eng, recording, options.version, options.seed);
    Soak soak(options, eng, backend);
    soak.setRecording(&recording);

    const std::string& file = options.recordFile;
    auto fail = [&](const std::string& what) {
        engine::finishRecording(eng, recording);
        std::string error;
        bool saved = engine::saveRecording(recording, file, error);
        std::fprintf(stderr, "seven-pieces: monkey: seed %llu, frame %lld (%.1f s): expected %s\n",
                     static_cast<unsigned long long>(options.seed), static_cast<long long>(eng.clock().frame),
                     eng.clock().time(), what.c_str());
        if (saved)
            std::fprintf(stderr,
                         "seven-pieces: monkey: the run is recorded in %s; replay it with "
                         "seven-pieces --headless --replay %s\n",
                         file.c_str(), file.c_str());
        else
            std::fprintf(stderr, "seven-pieces: monkey: %s\n", error.c_str());
        return 1;
    };
    crashRecord = {&eng, &recording, file.c_str(), options.seed};
    struct CrashGuard {  // the handler for as long as the engine and the recording live
        CrashGuard() {
            for (int sig : kFatal) std::signal(sig, onCrash);
        }
        ~CrashGuard() {
            for (int sig : kFatal) std::signal(sig, SIG_DFL);
        }
    } guard;
    try {
        eng.validateScenes(game::kSceneCount);
        eng.loadSceneNow(0);
        soak.play();
    } catch (const engine::SceneError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    } catch (const Broken& b) {
        return fail(b.what);
    } catch (const std::exception& e) {
        return fail(std::string("no error, found \"") + e.what() + "\"");
    }
    std::printf(
        "seven-pieces: monkey: seed %llu: %.2f game hours, %lld frames, %ld moves, %ld reloads of the game "
        "scene, %d camera switches; every invariant held\n",
        static_cast<unsigned long long>(options.seed), eng.clock().time() / 3600,
        static_cast<long long>(eng.clock().frame), soak.moves(), soak.gameReloads(), soak.cameraSwitches());
    std::printf(
        "seven-pieces: monkey: longest hold with nothing holding it %.1f s; peak memory %.1f MB; growth "
        "after the warm-up %.0f KB per game hour over %.2f game hours%s\n",
        soak.longestUnheldHold(), double(peakResidentBytes()) / (1 << 20), soak.growthPerHour() / 1024,
        soak.measuredHours(), soak.measuredHours() >= kLeastMeasuredHours ? "" : " (too short to check)");
    if (options.recordAlways) {
        engine::finishRecording(eng, recording);
        std::string error;
        if (!engine::saveRecording(recording, file, error)) {
            std::fprintf(stderr, "seven-pieces: %s\n", error.c_str());
            return 2;
        }
    }
    return 0;
}

}  // namespace monkey

namespace app {

//--------------------------------------------------------------------------------------------------
// [SECTION] The run mode
//--------------------------------------------------------------------------------------------------

int runMonkey(const Options& run) {
    RunFolder folder(run, true);
    if (!folder.ready()) return 2;
    monkey::Options m;
    m.seed = run.seed;
    m.gameHours = run.gameHours;
    m.fault = run.fault;
    m.version = std::string(engine::buildVersion());
    if (!run.recordFile.empty()) {
        m.recordFile = run.recordFile;
        m.recordAlways = true;
    } else {
        // A broken run's recording is a report for the game's developers: it goes into a
        // "reports" folder beside the player's saved story (the soak's own store is a temporary
        // one), never into whatever folder the soak was started from. The folder is made before
        // the soak starts, so that a crash can still write into it.
        const std::string dir =
            !run.reportDir.empty()
                ? run.reportDir
                : (run.dataDir.empty() ? engine::defaultDataDir() : run.dataDir) + "/reports";
        std::string error;
        if (!engine::makeDataDir(dir, error)) {
            std::fprintf(stderr, "seven-pieces: %s: the soak's reports cannot be kept there (%s)\n",
                         dir.c_str(), error.c_str());
            return 2;
        }
        std::error_code ec;
        auto file = std::filesystem::path(dir) / ("monkey-" + std::to_string(run.seed) + ".rec");
        auto absolute = std::filesystem::absolute(file, ec);
        m.recordFile = (ec ? file : absolute).lexically_normal().string();
    }
    engine::ScriptTypes types;
    game::registerScripts(types);
    return monkey::run(m, types, engineConfig(run), folder.path());
}

}  // namespace app
