// The game's town as the window draws it (run under Xvfb by with_display.sh), from pictures:
//  - no hole in the world: with the sky painted in a colour nothing in the world has
//    (SP_HOLE_COLOR), every world camera of a camera zone (turned toward the character standing
//    in its zone, as the game turns it), every conversation camera and every close-up camera
//    shows none of it in a room, nor below the horizon in the streets (the sky above the roofs
//    is the sky, not a hole);
//  - people move: a walker's legs swing between two pictures, and a townsperson talking stands
//    on legs that do not.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "activities/shooter.h"
#include "engine/desktop/desktop_backend.h"
#include "engine/internal/engine.h"
#include "engine/internal/navigation.h"
#include "engine/internal/physics.h"
#include "engine/internal/scene.h"
#include "engine/internal/video.h"
#include "flow/game.h"
#include "support/fixture.h"
#include "window_picture.h"
#include "world/player.h"
#include "world/town_rules.h"

namespace {

using namespace engine;
using namespace engine::desktop;
using test::Shot;

constexpr int kHole[3] = {255, 0, 255};  // magenta: no material, texture or light of the town
constexpr int kNear = 12;                // a pixel this near it in each channel is the hole's

bool hole(const unsigned char* q) {
    return std::abs(q[0] - kHole[0]) <= kNear && std::abs(q[1] - kHole[1]) <= kNear &&
           std::abs(q[2] - kHole[2]) <= kNear;
}

class TownWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SP_HOLE_COLOR", "255,0,255", 1);
        game::registerScripts(types);
        std::string error;
        EngineConfig config;
        config.sceneDir = SP_SCENE_DIR;
        config.pictureDir = SP_PICTURE_DIR;
        config.physics = makeBulletPhysics();
        config.navigation = makeRecastNavigation();
        config.video = makeFfmpegVideoCodec();
        if (!test::openWindow(types, {}, std::move(config), 1, backend, eng, error))
            GTEST_SKIP() << "no window: " << error;
        for (const char* menu : {"mainMenu", "menuElement"})
            if (GameObject* o = eng->scene()->findAny(menu)) o->setActive(false);
        for (Script* s : eng->scene()->scripts())
            if (auto* p = dynamic_cast<game::player*>(s)) pl = p;
        ASSERT_NE(pl, nullptr);
        pl->dontMove = true;  // nobody's taps move it while the pictures are taken
    }
    void TearDown() override {
        eng.reset();
        backend.reset();
        unsetenv("SP_HOLE_COLOR");
    }
    void steps(long n) { backend->play(long(eng->clock().frame) + n); }
    Shot shoot(const std::string& name) { return test::takePicture(*backend, (dir.path() / name).string()); }
    /// Only `on` of all the cameras of the town is on.
    void only(Camera* on) {
        for (auto* list : {&pl->cameras, &pl->talkCams, &pl->checkCams, &pl->infCams})
            for (Camera* c : *list)
                if (c) c->object().setActive(false);
        if (on) on->object().setActive(true);
    }
    /// Whether `at` stands in one of the town's rooms (objects "room<N>", 10 x 10, their camera
    /// inside them at the south), where nothing but the room may be seen.
    bool inARoom(Vec3 at) const {
        for (const auto& o : eng->scene()->objects()) {
            const std::string& n = o->name();
            if (n.size() < 5 || n.rfind("room", 0) != 0 ||
                n.find_first_not_of("0123456789", 4) != std::string::npos)
                continue;
            Vec3 c = o->transform().position();
            if (std::fabs(at.x - c.x) < 5.5f && at.z > c.z - 10.0f && at.z < c.z + 5.5f) return true;
        }
        return false;
    }
    /// The hole's pixels in what `cam` shows now: all of them in a room, those below the
    /// horizon in the streets. Empty when there are none, else how many and the first.
    std::string holes(const std::string& file) {
        const Shot s = shoot(file);
        if (s.rgb.empty()) return "no picture";
        const Camera* shown = eng->scene()->shownCamera();
        if (!shown) return "no camera on";
        const Camera& cam = *shown;
        const Transform& t = cam.object().transform();
        int from = 0;
        if (!inARoom(t.position())) {
            Vec3 ahead = t.forward();
            ahead.y = 0;
            if (length(ahead) < 1e-3f) return "";  // looking straight down: no horizon in the picture
            auto far = worldToScreen(cam, t.position() + normalized(ahead) * 1.0e4f, s.w, s.h);
            from = far ? std::max(0, int(std::ceil(far->y)) + 3) : 0;
        }
        long n = 0;
        int fx = -1, fy = -1;
        for (int y = from; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                if (hole(s.at(x, y)) && n++ == 0) fx = x, fy = y;
        if (!n) return "";
        std::ostringstream out;
        out << n << " pixels of the hole's colour, the first at (" << fx << ", " << fy << ")";
        return out.str();
    }

    ScriptTypes types;
    test::TempDir dir;
    std::unique_ptr<DesktopBackend> backend;
    std::unique_ptr<Engine> eng;
    game::player* pl = nullptr;
};

TEST_F(TownWindow, NoCameraOfTheTownSeesAHoleInTheWorld) {
    std::vector<std::string> faults;
    std::vector<Camera*> seen;
    auto look = [&](Camera* cam, const std::string& who) {
        if (!cam || std::find(seen.begin(), seen.end(), cam) != seen.end()) return;
        seen.push_back(cam);
        only(cam);
        // Turned toward the character as the game turns the camera on (after each frame): one
        // picture, no frame run before it (the town is slow to draw in software).
        if (cam == eng->scene()->mainCamera() && pl->viewFollow)
            cam->object().transform().lookAt(pl->viewFollow->transform().position());
        std::string why = holes(who + ".png");
        std::cerr << who << ": " << (why.empty() ? "no hole" : why) << "\n";
        if (!why.empty())
            faults.push_back(who + " (" + eng->scene()->shownCamera()->object().name() + "): " + why);
    };
    // Each camera zone's camera, the character standing in the middle of the zone's ground.
    for (const game::NamedZone& z : game::namedZones()) {
        if (z.camera < 0) continue;
        GameObject* zone = eng->scene()->findAny(z.name);
        if (!zone || size_t(z.camera) >= pl->cameras.size()) continue;
        auto spot = eng->navigation().nearestPoint(zone->transform().position() - Vec3{0, 2, 0});
        if (!spot) continue;
        eng->navigation().warp(*pl->agent, *spot);
        pl->object().transform().setPosition(*spot);
        look(pl->cameras[size_t(z.camera)], z.name + "_cameras" + std::to_string(z.camera));
    }
    // The cameras of the passages into places no camera zone covers, from their arrival point.
    for (const game::PassageRow& row : game::passageRows()) {
        if (row.point >= pl->points.size() || !pl->points[row.point]) continue;
        eng->navigation().warp(*pl->agent, pl->points[row.point]->transform().position());
        pl->object().transform().setPosition(pl->points[row.point]->transform().position());
        look(pl->cameras[row.camera],
             "door" + std::to_string(row.door) + "_cameras" + std::to_string(row.camera));
    }
    for (size_t i = 0; i < pl->talkCams.size(); ++i) look(pl->talkCams[i], "talkCams" + std::to_string(i));
    // The club screen's close-up looks at its game, which opens with it.
    if (GameObject* field = pl->objs.at(game::club::kPanel)) field->setActive(true);
    for (size_t i = 0; i < pl->checkCams.size(); ++i) look(pl->checkCams[i], "checkCams" + std::to_string(i));
    for (size_t i = 0; i < pl->infCams.size(); ++i) look(pl->infCams[i], "infCams" + std::to_string(i));
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " cameras see a hole:" << all;
}

/// Pixels that differ between two pictures inside the screen box from (x0, y0) to (x1, y1).
int differing(const Shot& a, const Shot& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(a.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(a.w, x1); ++x) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30) ++n;
        }
    return n;
}

TEST_F(TownWindow, AWalkerSwingsItsLegsAndATalkingTownspersonStandsOnLegsThatDoNot) {
    GameObject* walker = eng->scene()->findAny("walker1");
    GameObject* talker = eng->scene()->findAny("Lbig");
    ASSERT_TRUE(walker && talker);
    // The two of them alone on the sky: a picture of either stays the same wherever the camera
    // stands, as long as it stands in the same place before them, but for what they move.
    for (const auto& o : eng->scene()->objects())
        if (auto* r = o->get<Renderer>(); r && o.get() != walker && o.get() != talker) r->enabled = false;
    Camera* cam = pl->checkCams.at(0);
    ASSERT_NE(cam, nullptr);
    only(cam);
    // Before the figure, 3.5 away on its left, at its hips' height; the box its legs fill.
    struct Box {
        int x0, y0, x1, y1;
    };
    auto before = [&](GameObject& who) {
        Vec3 at = who.transform().position();
        Vec3 side = who.transform().rotation().rotate({1, 0, 0});
        cam->object().transform().setPosition(at + side * 3.5f + Vec3{0, 0.8f, 0});
        cam->object().transform().lookAt(at + Vec3{0, 0.8f, 0});
        auto top = worldToScreen(*cam, at + Vec3{0, 0.75f, 0}, 1280, 720);
        auto foot = worldToScreen(*cam, at, 1280, 720);
        auto wide =
            worldToScreen(*cam, at + Vec3{0, 0.75f, 0} + cam->object().transform().right() * 0.6f, 1280, 720);
        if (!top || !foot || !wide) return Box{0, 0, 0, 0};
        int half = int(std::fabs(wide->x - top->x));
        return Box{int(top->x) - half, int(top->y), int(top->x) + half, int(foot->y) + 4};
    };
    steps(60);  // under way along its circuit
    ASSERT_GT(length(walker->get<NavAgent>()->velocity()), 0.5f) << "the walker walks";
    Box w = before(*walker);
    const Shot walk1 = shoot("walk1.png");
    steps(12);  // a fifth of its stride's second: the legs have swung apart
    Box w2 = before(*walker);
    const Shot walk2 = shoot("walk2.png");
    ASSERT_FALSE(walk1.rgb.empty() || walk2.rgb.empty());
    EXPECT_GT(differing(walk1, walk2, std::min(w.x0, w2.x0), std::min(w.y0, w2.y0), std::max(w.x1, w2.x1),
                        std::max(w.y1, w2.y1)),
              300)
        << "the walker's legs do not move";

    talker->get<Animator>()->setTrigger("talk");
    steps(3);
    Box t = before(*talker);
    const Shot talk1 = shoot("talk1.png");
    steps(12);
    const Shot talk2 = shoot("talk2.png");
    ASSERT_FALSE(talk1.rgb.empty() || talk2.rgb.empty());
    EXPECT_LT(differing(talk1, talk2, t.x0, t.y0, t.x1, t.y1), 20) << "the talking townsperson's legs move";
}

}  // namespace
