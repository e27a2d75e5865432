// The club shooter's other scripts: the score holder on "clubGame", and the bullets and enemies
// that the ship's controller (shared/tup.h) creates from their templates. All of it lives under
// the club screen's play panel, objs[24]; bullets and enemies sit at the top level of the scene.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/registry.h"
#include "engine/script.h"

namespace game {

class tup;

/// The names and tags the shooter recognises (exact strings).
namespace club {
constexpr const char* kScoreHolder = "clubGame";  ///< the object with getscore; bullets look it up
constexpr const char* kEnemyTag = "enemy";        ///< every enemy
constexpr const char* kLimit = "lim";             ///< the limits at both ends of the ship's row
constexpr const char* kFloor = "PlanecCG";        ///< the plane below the row: enemies end there

/// The player controller's wired entries that open and close the club screen.
constexpr size_t kPanel = 24;       ///< objs: the play panel, over the ship and its row
constexpr size_t kCamera = 9;       ///< checkCams: the club screen's close-up
constexpr size_t kMusic = 47;       ///< ef: the shooter's music
constexpr size_t kSpawnPoints = 8;  ///< tup.emp: the entries a spawn draws from
}  // namespace club

/// Holds the score and the sound of an enemy shot down; copies the score to the ship's
/// controller every frame.
class getscore : public engine::Script {
public:
    static constexpr const char* kClassName = "getscore";
    static void describe(engine::Registrar<getscore>& r);
    void update() override;

    int32_t score = 0;  ///< the score: +100 per enemy shot down
    tup* _tup = nullptr;
    engine::AudioSource* auCrash = nullptr;  ///< an enemy shot down
};

/// A bullet: flies by its body's velocity, scores on the first enemy it touches, ends after 3 s.
class bullet : public engine::Script {
public:
    static constexpr const char* kClassName = "bullet";
    static void describe(engine::Registrar<bullet>& r);
    /// Finds the score holder and starts its own end.
    void started() override;
    void triggerEnter(engine::Collider& other) override;
    engine::Sequence selfDestruct();

    getscore* _getscore = nullptr;  ///< looked up by name when the bullet is made
};

/// An enemy: falls by its body's velocity and goes when it reaches the plane below the row.
class enmy : public engine::Script {
public:
    static constexpr const char* kClassName = "enmy";
    static void describe(engine::Registrar<enmy>&) {}
    void triggerEnter(engine::Collider& other) override;
};

}  // namespace game
