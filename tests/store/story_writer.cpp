// The game's own save controller on the real game scene, saving until killed: the eight save
// points of a story in order, each through the controller's save (daveG), then the credits'
// erasure (DelStoryRoad), then a fresh load of the scene and again. The crash test kills it at
// chosen moments and checks that every store it leaves holds the story it should, whole.
//
//   story_writer DIR
//
// It goes step by step with the test, so that a kill lands where the test means it to however
// slow the machine is: before save point N (1-8; 9 is the erasure) it prints "at N" and waits
// for a byte on its standard input; inside that save, once it has changed a value in the file,
// it prints "mid N" and waits again. A program of its own beside store_writer: it links the whole game.
// Exits with status 3 if the store is not a healthy file, 4 when its input ends.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "engine/internal/stores.h"
#include "shared/dave.h"
#include "shared/townsfolk.h"
#include "tests/store/story_saves.h"
#include "tests/support/game_engine.h"
#include "world/player.h"

namespace {

/// Tells the test where the writer is and waits for its word to go on.
void pauseAt(const char* what, size_t point) {
    std::printf("%s %zu\n", what, point);
    std::fflush(stdout);
    char go;
    if (::read(STDIN_FILENO, &go, 1) != 1) ::_exit(4);
}

/// The game's store, pausing half-way through each group's writes.
class PausingStore final : public engine::Store {
public:
    explicit PausingStore(std::unique_ptr<engine::Store> inner) : inner_(std::move(inner)) {}
    int get(std::string_view key) const override { return inner_->get(key); }
    bool has(std::string_view key) const override { return inner_->has(key); }
    void set(std::string_view key, int value) override {
        const bool changes = !inner_->has(key) || inner_->get(key) != value;
        inner_->set(key, value);
        inside(changes);
    }
    void remove(std::string_view key) override {
        const bool changes = inner_->has(key);
        inner_->remove(key);
        inside(changes);
    }
    void clear() override { inner_->clear(); }
    std::vector<std::string> keys() const override { return inner_->keys(); }
    void beginGroup() override { inner_->beginGroup(); }
    void commitGroup() override { inner_->commitGroup(); }
    bool healthy() const override { return inner_->healthy(); }
    bool persistent() const override { return inner_->persistent(); }

    /// Save point `n` begins (9: the erasure).
    void step(size_t n) {
        point_ = n;
        written_ = 0;
        paused_ = false;
    }

private:
    /// Pauses once the step has changed a value in the file (SQLite writes nothing for a value
    /// that stays, so a journal lies beside the file from then on), or at its last write. Inside
    /// the save's group, as the game writes it; a save that wrote outside one would be torn here.
    void inside(bool changes) {
        if (paused_) return;
        if (changes || ++written_ == storysaves::kKeyCount) {
            paused_ = true;
            pauseAt("mid", point_);
        }
    }

    std::unique_ptr<engine::Store> inner_;
    size_t point_ = 0;
    size_t written_ = 0;
    bool paused_ = true;  // no step under way
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: story_writer DIR\n");
        return 2;
    }
    test::GameEngine g;
    auto opened = engine::openStore(argv[1], g.eng->log());
    if (!g.eng->log().lines().empty() || !opened->persistent()) {
        for (const auto& line : g.eng->log().lines()) std::fprintf(stderr, "%s\n", line.c_str());
        return 3;
    }
    auto pausing = std::make_unique<PausingStore>(std::move(opened));
    PausingStore& store = *pausing;
    g.eng->setStore(std::move(pausing));
    for (;;) {
        g.eng->loadSceneNow(1);  // a new story: every stage back at its start
        auto& pl = g.script<game::player>();
        auto& save = g.script<game::dave>();
        for (size_t n = 1; n <= storysaves::kSavePointCount; ++n) {
            const storysaves::SavePoint& point = storysaves::kSavePoints[n - 1];
            pauseAt("at", n);
            store.step(n);
            if (game::Townsperson* who = point.who(pl)) who->talk = point.stage;
            save.daveG();
            if (!g.eng->store().healthy()) return 3;
        }
        pauseAt("at", storysaves::kSavePointCount + 1);
        store.step(storysaves::kSavePointCount + 1);
        save.DelStoryRoad();
        if (!g.eng->store().healthy()) return 3;
    }
}
