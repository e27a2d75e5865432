// The club shooter's controller, on the ship of the club screen's game: the ship's movement,
// shooting with its cooldown, health, the score display, the enemy spawner, game over and the
// restart. Its code is in activities/shooter.cpp, with the score holder, the bullets and the
// enemies (activities/shooter.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine/script.h"

namespace game {

class getscore;

class tup : public engine::Script {
public:
    static constexpr const char* kClassName = "tup";
    static void describe(engine::Registrar<tup>& r);

    /// Moves the ship, sees game over, writes the labels, sets the spawn interval.
    void update() override;
    /// A limit of the row reverses the ship; an enemy costs health and goes.
    void triggerEnter(engine::Collider& other) override;
    void triggerExit(engine::Collider& other) override;

    // Calls of the player controller as the club screen opens and closes.
    /// Starts the spawner.
    void StartUIGame();
    /// Stops the spawner and resets score, health and interval; also hides the game-over
    /// notice, ends a pending restart and removes the bullets and enemies still in play, so
    /// that nothing of a closed game goes on where no one sees it.
    void StopUIGame();
    /// As StopUIGame's reset (bullets and enemies stay), then the spawner again: the restart.
    void ResetUIGame();

    // Buttons. The direction buttons are held: pressing sets the direction, releasing calls
    // goStop. goleft gives +1 along the ship's own x axis, which points to the left of the view.
    void goleft();
    void goright();
    void goStop();
    /// Fires one bullet straight up unless the last shot was less than spawnRate ago.
    void shootBullet();

    /// The spawner: an enemy at a random spawn point (none where the entry is empty), then a
    /// wait of speedMake and a fresh copy of itself. Always started and stopped by its name.
    engine::Sequence makeRutine();
    /// Game over: 3 s, then the notice goes and the game restarts.
    engine::Sequence playAgain();

    // The scene format's fields, in its order ("private" ones are the game's own, not wired).
    float speed = 3;                                     ///< private: ship speed, units per second
    float horizontalInput = 0;                           ///< private: direction, +1, -1 or 0
    const engine::ObjectTemplate* prefabBull = nullptr;  ///< the bullet template
    engine::GameObject* bullmakePoss = nullptr;          ///< where bullets appear
    engine::GameObject* gameover = nullptr;              ///< the game-over notice, hidden while playing
    const engine::ObjectTemplate* prefafEn = nullptr;    ///< the enemy template
    float spawnRate = 0.1f;                              ///< private: least seconds between two shots
    float moveSpeed = 5;                                 ///< private: bullet speed, units per second
    float nextSpawnTime = 0;                             ///< private: game time before which no shot fires
    int32_t health = 100;
    int32_t score = 0;                     ///< a copy of the score holder's score
    std::vector<engine::GameObject*> emp;  ///< enemy spawn points; entries 0..7 are drawn
    engine::TextLabel* healthText = nullptr;
    engine::TextLabel* scoreText = nullptr;
    float speedMake = 3;                     ///< seconds between two enemies
    getscore* _getscore = nullptr;           ///< the score holder ("clubGame")
    engine::AudioSource* auShoot = nullptr;  ///< a shot
    engine::AudioSource* auDam = nullptr;    ///< the ship hit

    /// How many bullets and enemies this game has made that are still in play.
    size_t liveObjects() const;
    /// The best score of a round since the game scene loaded (rounds lost or left).
    int32_t bestScore() const { return best_; }

private:
    void resetGame();
    /// Writes the round's score and the best so far into the game-over notice: its words in the
    /// scene say "{score}" and "{best}" where they go.
    void showRoundResult(int32_t result);
    /// Keeps the handle of what it made (stale handles are dropped as they are found).
    void track(engine::GameObject& made);

    engine::Ticks nextShot_ = 0;          // the cooldown, exact: nextSpawnTime in ticks
    engine::SequenceId restart_;          // a pending playAgain
    engine::ObjectId limit_;              // the limits' object while the ship touches one
    engine::Vec3 limitAt_;                // the centre of the limit it touches
    engine::Ticks limitTurn_ = -1;        // when a limit last turned the ship
    std::vector<engine::ObjectId> made_;  // bullets and enemies of this game
    int32_t best_ = 0;                    // the best round since the scene loaded
    std::string roundWords_;              // the notice's words as the scene gives them
    bool roundWordsTaken_ = false;
};

}  // namespace game
