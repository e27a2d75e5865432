// Video players as the game runs them headless: by game time, from the clip's own length (read
// from its file's header, so a clip ends or loops at the same frame in the window); paused and
// played on; played when shown and stopped when hidden; a clip that cannot be read is one log
// line and a still screen. Then the game's own screens: the town's loop, the menu's do not.
#include "world/player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/internal/scene.h"
#include "flow/main_menu.h"
#include "flow/vid_panel.h"
#include "support/fixture.h"
#include "support/game_engine.h"

namespace {

using namespace engine;

// The world reads clips with the real FFmpeg codec, so lengths come from the committed files and
// not from numbers written here.
class Player : public ::testing::Test {
protected:
    Player() : world(types, 60, makeFfmpegVideoCodec()) {}
    // Wraps a JSON array of objects into scene 0 and loads it. A test that loads more than once
    // must fetch its players again after each load.
    void load(const std::string& objects) {
        world.scene(0, R"({"objects": )" + objects + "}");
        world.load(0);
    }
    // Dereferences without a check, so the name must be in the loaded scene. Objects under a
    // hidden parent have to be found too: one test fetches "tv" while its panel is inactive.
    GameObject& obj(const char* name) { return *world.engine->scene()->findAny(name); }
    VideoPlayer& screen(const char* name = "tv") { return *obj(name).get<VideoPlayer>(); }

    // Declared before the world because members are built in this order and the world's
    // constructor is given it.
    ScriptTypes types;
    test::World world;
};

// Times around the club clip's end, in laps of its length (read from its header) and seconds.
struct Case {
    // Also the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    bool loop;
    // Run time is laps * length + seconds, which keeps the table right if the clip is made longer.
    // For a 10 s clip, {1, -0.05} runs 9.95 s.
    double laps, seconds;  ///< game time run after play()
    bool playing;
    // Same sum as above. A clip played once stops at one lap however long it runs; a looped one
    // run for 2 laps and 0.25 s is back at 0.25.
    double atLaps, atSeconds;  ///< the position then
};

const Case kCases[] = {
    {"OnceJustBeforeItsEnd", false, 1, -0.05, true, 1, -0.05},
    {"OnceAtItsEnd", false, 1, 0, false, 1, 0},
    {"OnceLongAfterItsEndHoldsTheLastPicture", false, 1, 30, false, 1, 0},
    {"LoopedPastItsEndStartsAgain", true, 1, 0.5, true, 0, 0.5},
    {"LoopedTwiceAround", true, 2, 0.25, true, 0, 0.25},
};

// Player is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PlayerTime : public Player, public ::testing::WithParamInterface<Case> {};

TEST_P(PlayerTime, ItsOwnLengthDecidesWhenItEnds) {
    const Case& c = GetParam();
    load(std::string(R"([{"name": "tv", "components": [{"type": "VideoPlayer", "clip": "club", "loop": )") +
         (c.loop ? "true" : "false") + "}]}]");
    VideoPlayer& v = screen();
    ASSERT_TRUE(v.readable());
    const double length = v.length();
    EXPECT_NEAR(length, double(v.info()->frames) / 10, 1e-9);
    v.play();
    world.run(c.laps * length + c.seconds);
    EXPECT_EQ(v.isPlaying(), c.playing);
    // Only a clip that played out counts as ended; a looped one never does.
    EXPECT_EQ(v.hasEnded(), !c.loop && !c.playing);
    // Time moves in whole frames, so the position may be up to one frame of 1/60 s away.
    EXPECT_NEAR(v.position(), c.atLaps * length + c.atSeconds, 1.0 / 60 + 1e-9);
    // The 1e-6 stops a product just under a whole number from being cut to the picture before. At
    // the end, position * 10 equals the picture count, one past the last index, hence the min.
    EXPECT_EQ(v.frameIndex(), std::min<int64_t>(int64_t(v.position() * 10 + 1e-6), v.info()->frames - 1));
}

INSTANTIATE_TEST_SUITE_P(Videos, PlayerTime, ::testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Player, PausedItHoldsItsPictureAndPlaysOnFromThere) {
    load(R"([{"name": "tv", "components": [{"type": "VideoPlayer", "clip": "club"}]}])");
    VideoPlayer& v = screen();
    v.play();
    world.run(2);
    v.pause();
    EXPECT_FALSE(v.isPlaying());
    EXPECT_TRUE(v.isPaused());
    // These 3 s must not count: the position stays 2, and one more second of play gives 3, not 6.
    world.run(3);
    EXPECT_NEAR(v.position(), 2, 1e-9);
    EXPECT_EQ(v.frameIndex(), 20);
    v.play();
    world.run(1);
    EXPECT_NEAR(v.position(), 3, 1e-9);
    v.play();  // while it plays: nothing changes
    EXPECT_NEAR(v.position(), 3, 1e-9);
    // Unlike pause, stop goes back to the start, so the next half second of play ends at 0.5 and
    // not 3.5.
    v.stop();
    EXPECT_EQ(v.position(), 0);
    v.play();
    world.run(0.5);
    EXPECT_NEAR(v.position(), 0.5, 1e-9);
}

TEST_F(Player, OneThatPlaysWhenShownStartsAfreshEachTime) {
    load(R"([{"name": "panel", "active": false, "children": [
               {"name": "tv", "components": [{"type": "VideoPlayer", "clip": "club", "playOnStart": true}]}]},
             {"name": "shownAtLoad", "components": [{"type": "VideoPlayer", "clip": "cinema", "playOnStart": true}]}])");
    EXPECT_TRUE(screen("shownAtLoad").isPlaying());
    VideoPlayer& v = screen();
    EXPECT_FALSE(v.isPlaying());
    // Showing the parent is enough to start the player, at once: no frame runs before the check.
    obj("panel").setActive(true);
    EXPECT_TRUE(v.isPlaying());
    world.run(2);
    obj("panel").setActive(false);
    EXPECT_FALSE(v.isPlaying());
    world.run(1);
    obj("panel").setActive(true);
    EXPECT_TRUE(v.isPlaying());
    // Zero, not the 2 s reached before the panel was hidden.
    EXPECT_EQ(v.position(), 0);
}

TEST_F(Player, AClipThatCannotBeReadIsOneLogLineAndAStillScreen) {
    test::TempDir dir;
    auto damaged = (dir.path() / "damaged.mp4").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // player opens it.
    std::ofstream(damaged) << "not a video";
    for (const std::string& file : {std::string("no-such-clip.mp4"), damaged}) {
        world.engine->log().quiet = true;
        // Counted before the load, because tv2 plays on start and its failure is logged from
        // there.
        size_t before = world.engine->log().lines().size();
        load(R"([{"name": "tv", "components": [{"type": "VideoPlayer", "file": ")" + file + R"("}]},
                 {"name": "tv2", "components": [{"type": "VideoPlayer", "file": ")" +
             file + R"(", "playOnStart": true}]}])");
        for (const char* name : {"tv", "tv2"}) {
            VideoPlayer& v = screen(name);
            // Asking again, on either player, must not log again: the two share one line per file.
            v.play();
            v.play();
            world.run(0.5);
            EXPECT_FALSE(v.isPlaying()) << file;
            EXPECT_FALSE(v.readable()) << file;
            EXPECT_EQ(v.length(), 0) << file;
            EXPECT_EQ(v.position(), 0) << file;
            v.pause();
            v.stop();
        }
        const auto& lines = world.engine->log().lines();
        ASSERT_EQ(lines.size(), before + 1) << file;
        // Only the file name is looked for, as one file is given by bare name and the other by
        // full path.
        EXPECT_NE(lines.back().find(std::filesystem::path(file).filename().string()), std::string::npos)
            << lines.back();
        EXPECT_NE(lines.back().find("tv2"), std::string::npos) << lines.back();  // the first to ask
    }
}

// --- The game's screens -----------------------------------------------------------------------

TEST(GameScreens, TheTownsLoopWhileTheMenusPlayOnceFromTheirOpening) {
    test::GameEngine g;
    g.eng->loadSceneNow(1);
    auto& pl = g.script<game::player>();
    for (VideoPlayer* v : {pl.vidClub, pl.vidCinema}) {
        ASSERT_TRUE(v);
        ASSERT_TRUE(v->readable()) << v->object().name();
        v->play();
    }
    // Running past the longer of the two clips takes both beyond their ends, so still playing
    // shows that both loop.
    const double longest = std::max(pl.vidClub->length(), pl.vidCinema->length());
    // Runs whole frames until the game clock has moved on by at least s seconds.
    auto run = [&](double s) {
        Ticks until = g.eng->clock().now + secondsToTicks(s);
        while (g.eng->clock().now < until) g.eng->runFrame();
    };
    run(longest + 1);
    EXPECT_TRUE(pl.vidClub->isPlaying());
    EXPECT_TRUE(pl.vidCinema->isPlaying());

    auto& menu = g.script<game::main>();
    for (size_t panel : {size_t(11), size_t(12), size_t(17)}) {
        game::vidPanel* controls = menu.objM[panel]->get<game::vidPanel>();
        ASSERT_TRUE(controls) << panel;
        VideoPlayer& v = *controls->video;
        // Checked before the panel is shown, so that the play seen next can only come from its
        // opening.
        EXPECT_FALSE(v.isPlaying()) << panel;
        menu.objM[panel]->setActive(true);
        EXPECT_TRUE(v.isPlaying()) << panel;
        // Half a second past the clip's own length: a looping clip would still be playing here.
        run(v.length() + 0.5);
        EXPECT_FALSE(v.isPlaying()) << panel;
        EXPECT_TRUE(v.hasEnded()) << panel;
        menu.objM[panel]->setActive(false);
    }
}

}  // namespace
