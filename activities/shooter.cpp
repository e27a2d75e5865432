// The club shooter: a ship steered left and right along a row, bullets fired straight up,
// enemies falling from eight spawn points. A bullet that hits an enemy scores 100, an enemy
// that hits the ship costs 10 health, enemies come faster as the score grows; at no health a
// game-over notice shows for 3 s and the game starts again from zero. Also the player
// controller's way out of it, ExitUIGame.
#include "activities/shooter.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/random.h"
#include "shared/tup.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

namespace {

/// The spawn interval by score. Rows whose seconds are kKeep leave the interval as the last
/// frame had it: exactly 2000, 3000, 4000, 6000 and 7000 points, and 500 or less.
constexpr float kKeep = -1;
struct IntervalRow {
    int32_t from, to;  ///< score range, both ends included
    float seconds;     ///< seconds between two enemies, or kKeep
};
constexpr IntervalRow kSpawnIntervals[] = {
    {INT32_MIN, 500, kKeep}, {501, 1999, 2.0f},  {2000, 2000, kKeep}, {2001, 2999, 1.5f},
    {3000, 3000, kKeep},     {3001, 3999, 1.0f}, {4000, 4000, kKeep}, {4001, 5999, 0.7f},
    {6000, 6000, kKeep},     {6001, 6999, 0.5f}, {7000, 7000, kKeep}, {7001, INT32_MAX, 0.3f},
};

float spawnInterval(int32_t score, float current) {
    for (const IntervalRow& row : kSpawnIntervals)
        if (score >= row.from && score <= row.to) return row.seconds == kKeep ? current : row.seconds;
    return current;
}

constexpr int32_t kFullHealth = 100;
constexpr int32_t kHitDamage = 10;   ///< an enemy reaching the ship
constexpr int32_t kHitScore = 100;   ///< a bullet hitting an enemy
constexpr float kFirstInterval = 3;  ///< seconds between enemies at the start
constexpr double kGameOverSeconds = 3;
constexpr double kBulletSeconds = 3;  ///< a bullet's life

bool isEnemy(const engine::Collider& c) {
    return c.object().tag() == club::kEnemyTag;
}

}  // namespace

// ---- tup ------------------------------------------------------------------------------------

void tup::describe(engine::Registrar<tup>& r) {
    r.field("speed", &tup::speed);
    r.field("horizontalInput", &tup::horizontalInput);
    r.field("prefabBull", &tup::prefabBull);
    r.field("bullmakePoss", &tup::bullmakePoss);
    r.field("gameover", &tup::gameover);
    r.field("prefafEn", &tup::prefafEn);
    r.field("spawnRate", &tup::spawnRate);
    r.field("moveSpeed", &tup::moveSpeed);
    r.field("nextSpawnTime", &tup::nextSpawnTime);
    r.field("health", &tup::health);
    r.field("score", &tup::score);
    r.field("emp", &tup::emp, {.minLength = club::kSpawnPoints});
    r.field("healthText", &tup::healthText);
    r.field("scoreText", &tup::scoreText);
    r.field("speedMake", &tup::speedMake);
    r.field("_getscore", &tup::_getscore);
    r.field("auShoot", &tup::auShoot);
    r.field("auDam", &tup::auDam);
    r.operation("StartUIGame", &tup::StartUIGame);
    r.operation("StopUIGame", &tup::StopUIGame);
    r.operation("ResetUIGame", &tup::ResetUIGame);
    r.operation("goleft", &tup::goleft);
    r.operation("goright", &tup::goright);
    r.operation("goStop", &tup::goStop);
    r.operation("shootBullet", &tup::shootBullet);
    r.sequence("makeRutine", &tup::makeRutine);
}

void tup::update() {
    engine::Transform& t = object().transform();
    // A ship still touching a limit and heading into it on a later frame (a direction button
    // pressed at the end of the row, a still ship started toward it) bounces as it did when it
    // came: it never leaves its row.
    if (resolve(limit_) && horizontalInput != 0 && engine::secondsToTicks(time()) != limitTurn_ &&
        dot(limitAt_ - t.position(), t.right() * horizontalInput) > 0)
        horizontalInput = -horizontalInput;
    t.moveAlong({1, 0, 0}, horizontalInput * speed * float(deltaTime()));
    if (health <= 0) {
        health = kFullHealth;
        showRoundResult(_getscore ? _getscore->score : score);
        setActive(gameover, true);
        restart_ = start(playAgain());
    }
    if (healthText) healthText->text = std::to_string(health);
    if (scoreText) scoreText->text = std::to_string(score);
    speedMake = spawnInterval(score, speedMake);
}

void tup::triggerEnter(engine::Collider& other) {
    engine::GameObject& o = other.object();
    if (o.name() == club::kLimit) {
        horizontalInput = horizontalInput == 1 ? -1 : 1;
        limitTurn_ = engine::secondsToTicks(time());
        limit_ = o.id();
        limitAt_ = o.transform().toWorld(other.center());
    }
    if (isEnemy(other)) {
        health -= kHitDamage;
        destroy(o);
        if (auDam) auDam->play();
    }
}

void tup::triggerExit(engine::Collider& other) {
    if (other.object().id() == limit_) limit_ = {};
}

void tup::StartUIGame() {
    start("makeRutine");
}

void tup::resetGame() {
    stop("makeRutine");
    if (_getscore) _getscore->score = 0;
    score = 0;
    health = kFullHealth;
    speedMake = kFirstInterval;
}

void tup::showRoundResult(int32_t result) {
    best_ = std::max(best_, result);
    auto* label = gameover ? gameover->get<engine::TextLabel>() : nullptr;
    if (!label) return;
    if (!roundWordsTaken_) {
        roundWords_ = label->text;
        roundWordsTaken_ = true;
    }
    std::string said = roundWords_;
    for (auto [key, value] : {std::pair{"{score}", result}, std::pair{"{best}", best_}})
        for (size_t at = said.find(key); at != std::string::npos; at = said.find(key, at))
            said.replace(at, std::string(key).size(), std::to_string(value));
    label->text = said;
}

void tup::StopUIGame() {
    // A round left before its end counts toward the best too.
    best_ = std::max(best_, _getscore ? _getscore->score : score);
    resetGame();
    stop(restart_);
    setActive(gameover, false);
    for (engine::ObjectId id : made_)
        if (engine::GameObject* o = resolve(id)) destroy(*o);
    made_.clear();
}

void tup::ResetUIGame() {
    resetGame();
    start("makeRutine");
}

void tup::goleft() {
    horizontalInput = 1;
}
void tup::goright() {
    horizontalInput = -1;
}
void tup::goStop() {
    horizontalInput = 0;
}

void tup::shootBullet() {
    // Game time in whole ticks: a shot exactly spawnRate after the last one is allowed.
    const engine::Ticks now = engine::secondsToTicks(time());
    if (now < nextShot_ || !prefabBull || !bullmakePoss) return;
    nextShot_ = now + engine::secondsToTicks(spawnRate);
    nextSpawnTime = float(engine::ticksToSeconds(nextShot_));
    engine::GameObject& b = instantiate(*prefabBull, bullmakePoss->transform().position());
    if (auto* body = b.get<engine::RigidBody>()) body->velocity = {0, moveSpeed, 0};
    track(b);
    if (auShoot) auShoot->play();
}

engine::Sequence tup::makeRutine() {
    const int i = random().range(0, int(club::kSpawnPoints));
    if (engine::GameObject* point = at(emp, size_t(i)); point && prefafEn)
        track(instantiate(*prefafEn, point->transform().position()));
    co_await wait(speedMake);
    start("makeRutine");
}

engine::Sequence tup::playAgain() {
    co_await wait(kGameOverSeconds);
    setActive(gameover, false);
    ResetUIGame();
}

void tup::track(engine::GameObject& made) {
    std::erase_if(made_, [&](engine::ObjectId id) { return !resolve(id); });
    made_.push_back(made.id());
}

size_t tup::liveObjects() const {
    return size_t(
        std::count_if(made_.begin(), made_.end(), [&](engine::ObjectId id) { return resolve(id); }));
}

// ---- getscore, bullet, enmy -----------------------------------------------------------------

void getscore::describe(engine::Registrar<getscore>& r) {
    r.field("score", &getscore::score);
    r.field("_tup", &getscore::_tup);
    r.field("auCrash", &getscore::auCrash);
}

void getscore::update() {
    if (_tup) _tup->score = score;
}

void bullet::describe(engine::Registrar<bullet>& r) {
    r.field("_getscore", &bullet::_getscore);
}

void bullet::started() {
    if (engine::GameObject* holder = find(club::kScoreHolder)) _getscore = holder->get<getscore>();
    start(selfDestruct());
}

engine::Sequence bullet::selfDestruct() {
    co_await wait(kBulletSeconds);
    destroy(object());
}

void bullet::triggerEnter(engine::Collider& other) {
    if (!isEnemy(other)) return;
    if (_getscore) _getscore->score = addHeld(_getscore->score, kHitScore);
    destroy(other.object());
    destroy(object());
    if (_getscore && _getscore->auCrash) _getscore->auCrash->play();
}

void enmy::triggerEnter(engine::Collider& other) {
    if (other.object().name() == club::kFloor) destroy(object());
}

// ---- The way out, on the player controller --------------------------------------------------

void player::describeShooter(engine::Registrar<player>& r) {
    r.operation("ExitUIGame", &player::ExitUIGame);
}

void player::ExitUIGame() {
    dontMove = false;
    setActive(objs, club::kPanel, false);
    setCamera(at(checkCams, club::kCamera), false);
    if (_tup) _tup->StopUIGame();
    stopSound(ef, club::kMusic);
}

}  // namespace game
