// The town's scene check (town_check.h).
//
// Reachability follows the player: from where play begins, the character walks the navigation
// mesh, and every passage whose door zone it can walk into carries it to that door's arrival
// point, from where it walks on. A zone is reached when a walkable point inside its volume is.
#include "town/town_check.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>

#include "engine/internal/navigation.h"
#include "engine/internal/scene.h"
#include "shared/townsfolk.h"
#include "world/player.h"
#include "world/town_rules.h"

namespace test {

namespace {

using engine::Vec3;

constexpr float kCharacterHeight = 1.8f;  // the walker the mesh is built for
constexpr float kOnMesh = 0.1f;           // an arrival this near the mesh point under it stands on it
constexpr float kSampleStep = 1.0f;       // spacing of the spots a camera zone's camera must show
constexpr float kSampleInset = 0.5f;      // spots this far inside the zone's edge

std::string at(Vec3 p) {
    std::ostringstream s;
    s.precision(3);
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

/// A box trigger volume in the world (zones are never scaled).
struct Volume {
    Vec3 centre;
    engine::Quat rotation;
    Vec3 half;
    explicit Volume(const engine::Collider& c)
        : centre(c.object().transform().toWorld(c.center())),
          rotation(c.object().transform().rotation()),
          half(c.size() * 0.5f) {}
    Vec3 local(Vec3 p) const { return rotation.conjugate().rotate(p - centre); }
    bool contains(Vec3 p) const {
        Vec3 l = local(p);
        return std::fabs(l.x) <= half.x && std::fabs(l.y) <= half.y && std::fabs(l.z) <= half.z;
    }
    /// Seen from above: the footprint only, whatever the height.
    bool over(Vec3 p) const {
        Vec3 l = local(p);
        return std::fabs(l.x) <= half.x && std::fabs(l.z) <= half.z;
    }
    Vec3 floor() const { return centre - rotation.rotate({0, half.y, 0}); }
};

class Checker {
public:
    Checker(engine::Engine& eng, int w, int h) : scene_(*eng.scene()), nav_(eng.navigation()), w_(w), h_(h) {}

    std::vector<std::string> run() {
        for (engine::Script* s : scene_.scripts())
            if (auto* p = dynamic_cast<game::player*>(s)) pl_ = p;
        arrays();
        controls();
        overlappingControls();
        if (!pl_) return fail("player: the scene has no player script"), faults_;
        if (!nav_.available()) return fail("the scene has no navigation mesh"), faults_;
        zones();
        zoneStands();
        walk();
        arrivals();
        cameraZones();
        stands();
        placements();
        zonesInView();
        tappables();
        screens();
        talkCameras();
        lookViews();
        doorsInWalls();
        pickupsInView();
        return faults_;
    }

private:
    struct Zone {
        game::NamedZone rule;
        const engine::Collider* volume = nullptr;
        std::optional<Vec3> spot;  ///< a walkable point inside the volume
        bool reached = false;
    };

    void fail(const std::string& what) { faults_.push_back(what); }

    /// Every wired array of every script has its minimum length, and no entry of a reference
    /// array up to that length points at nothing.
    void arrays() {
        for (engine::Script* s : scene_.scripts()) {
            const std::string who = "object '" + s->object().name() + "', script " + s->type().name;
            for (const engine::FieldInfo& f : s->type().fields) {
                if (!f.isArray) continue;
                size_t n = f.length(*s);
                if (n < f.minLength)
                    fail(who + ", field " + f.name + ": " + std::to_string(n) +
                         " entries wired, the game needs at least " + std::to_string(f.minLength));
                if (f.kind != engine::ValueKind::Ref) continue;
                for (size_t i = 0; i < std::min(n, f.minLength); ++i)
                    if (f.getRef(*s, i).isNull())
                        fail(who + ", field " + f.name + ", index " + std::to_string(i) +
                             ": wired to nothing");
            }
        }
    }

    /// Every control of the scene calls a handler its target registers.
    void controls() {
        for (const auto& o : scene_.objects())
            if ((o->get<engine::Button>() || o->get<engine::Slider>()) && handlerOf(*o).empty())
                fail(o->name() + ": a control bound to no handler of its script");
    }

    /// No two controls a finger can reach overlap, whatever the game shows at once: every pair of
    /// controls whose rects meet is taken as shown together (any panel, button or screen of the
    /// game may be on with any other), unless a panel holding the later one, drawn after the
    /// earlier one and taking touches, covers all of the earlier one's part under it (there the
    /// earlier one cannot be touched while the later one shows).
    void overlappingControls() {
        struct Rect {
            float x, y, w, h;
        };
        auto rectOf = [](const engine::GameObject& o) {
            const auto* r = o.get<engine::UiRect>();
            return Rect{r->x, r->y, r->w, r->h};
        };
        auto meet = [](Rect a, Rect b) -> std::optional<Rect> {
            float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
            float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
            if (x1 <= x0 || y1 <= y0) return std::nullopt;
            return Rect{x0, y0, x1 - x0, y1 - y0};
        };
        auto holds = [](Rect outer, Rect inner) {
            return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
                   outer.y + outer.h >= inner.y + inner.h;
        };
        const auto& objs = scene_.objects();
        std::vector<size_t> controls;
        for (size_t i = 0; i < objs.size(); ++i)
            if (objs[i]->get<engine::UiRect>() &&
                (objs[i]->get<engine::Button>() || objs[i]->get<engine::Slider>()))
                controls.push_back(i);
        auto order = [&](const engine::GameObject* o) {
            for (size_t i = 0; i < objs.size(); ++i)
                if (objs[i].get() == o) return i;
            return objs.size();
        };
        for (size_t a = 0; a < controls.size(); ++a) {
            for (size_t b = a + 1; b < controls.size(); ++b) {
                const engine::GameObject& under = *objs[controls[a]];
                const engine::GameObject& over = *objs[controls[b]];
                auto both = meet(rectOf(under), rectOf(over));
                if (!both) continue;
                // A panel that shows whenever the later control does, drawn after the earlier one.
                bool covered = false;
                for (const engine::GameObject* p = over.parent(); p && !covered; p = p->parent()) {
                    const auto* r = p->get<engine::UiRect>();
                    covered = r && r->takesTouches() && order(p) > controls[a] && holds(rectOf(*p), *both);
                }
                if (covered) continue;
                fail(under.name() + " and " + over.name() + ": two controls a finger can reach overlap (at " +
                     std::to_string(int(both->x)) + ", " + std::to_string(int(both->y)) + ", " +
                     std::to_string(int(both->w)) + " x " + std::to_string(int(both->h)) + ")");
            }
        }
    }

    /// Every named zone exists once, as an enabled trigger box, with walkable ground inside.
    void zones() {
        for (const game::NamedZone& rule : game::namedZones()) {
            Zone z;
            z.rule = rule;
            std::vector<const engine::GameObject*> found;
            for (const auto& o : scene_.objects())
                if (o->name() == rule.name) found.push_back(o.get());
            if (found.size() != 1) {
                fail(rule.name + ": " + std::to_string(found.size()) +
                     " objects of that name, the zone needs exactly one");
                if (found.empty()) continue;
            }
            const engine::Collider* c = found[0]->get<engine::Collider>();
            if (!c || !c->isTrigger() || !c->enabled || c->shape() != engine::ColliderShape::Box) {
                fail(rule.name + ": not an enabled box trigger volume");
                continue;
            }
            if (!found[0]->visible()) fail(rule.name + ": inactive when play begins");
            z.volume = c;
            Volume v(*c);
            auto m = nav_.nearestPoint(v.floor());
            if (m && v.over(*m) && std::fabs(m->y - v.floor().y) <= v.half.y)
                z.spot = m;
            else
                fail(rule.name + ": no walkable point inside its volume at " + at(v.centre));
            zones_.push_back(z);
        }
    }

    /// What a door, info or pickup zone holds (its door, board or item) is there for a tap to
    /// find, and the stand point such a tap walks to (the mesh point nearest the game's stand
    /// target) lies inside the zone; the walk shows that it is reached.
    void zoneStands() {
        for (const Zone& z : zones_) {
            if (!z.volume) continue;
            const engine::GameObject& o = z.volume->object();
            auto things = game::zoneThings(o);
            if (things.empty()) {
                if (z.rule.door >= 0 || z.rule.info >= 0 || z.rule.item >= 0)
                    fail(z.rule.name + ": holds no door, board or item for a tap to walk into it by");
                continue;
            }
            Volume v(*z.volume);
            Vec3 target = game::zoneStandTarget(o);
            auto m = nav_.nearestPoint(target);
            if (!m)
                fail(z.rule.name + ": no point of the mesh near its stand target " + at(target));
            else if (!v.over(*m) || std::fabs(m->y - v.floor().y) > v.half.y)
                fail(z.rule.name + ": a tap on " + things[0]->name() + " walks to " + at(*m) +
                     ", outside the zone");
        }
    }

    const Zone* zone(const std::string& name) const {
        for (const Zone& z : zones_)
            if (z.rule.name == name) return &z;
        return nullptr;
    }
    const Zone* doorZone(int32_t door) const {
        for (const Zone& z : zones_)
            if (z.rule.door == door) return &z;
        return nullptr;
    }
    engine::GameObject* point(size_t i) const { return i < pl_->points.size() ? pl_->points[i] : nullptr; }
    bool reached(Vec3 p) const {
        return std::any_of(seeds_.begin(), seeds_.end(), [&](Vec3 s) { return nav_.reachable(s, p); });
    }

    /// Walks from the start point and through every door that can be reached, until nothing new.
    void walk() {
        seeds_.push_back(pl_->object().transform().position());
        for (bool grown = true; grown;) {
            grown = false;
            for (const game::PassageRow& row : game::passageRows()) {
                const Zone* z = doorZone(row.door);
                engine::GameObject* to = point(row.point);
                if (!z || !z->spot || !to) continue;
                Vec3 arrival = to->transform().position();
                if (reached(arrival) || !reached(*z->spot)) continue;
                seeds_.push_back(arrival);
                grown = true;
            }
        }
        for (Zone& z : zones_) {
            if (!z.spot) continue;
            z.reached = reached(*z.spot);
            if (!z.reached)
                fail(z.rule.name +
                     ": out of reach: no walk from the start point, through the doors, gets inside it (at " +
                     at(*z.spot) + ")");
        }
    }

    /// The character, standing at `p`, is wholly in the view of `cam`.
    bool shows(const engine::Camera& cam, Vec3 p) const {
        for (float up : {0.0f, kCharacterHeight}) {
            auto s = engine::worldToScreen(cam, p + Vec3{0, up, 0}, w_, h_);
            if (!s || !s->onScreen) return false;
        }
        return true;
    }
    const engine::Camera* camera(size_t i) const {
        return i < pl_->cameras.size() ? pl_->cameras[i] : nullptr;
    }

    /// Every passage lands on the mesh, outside the zone it came from, in view of its camera and
    /// of the camera of any camera zone it lands in.
    void arrivals() {
        for (const game::PassageRow& row : game::passageRows()) {
            const std::string who =
                "door " + std::to_string(row.door) + ": points[" + std::to_string(row.point) + "]";
            engine::GameObject* to = point(row.point);
            if (!to) {
                fail(who + ": not wired");
                continue;
            }
            Vec3 p = to->transform().position();
            auto m = nav_.nearestPoint(p);
            if (!m || distance(*m, p) > kOnMesh)
                fail(who + " (" + to->name() + ") at " + at(p) + ": off the navigation mesh" +
                     (m ? ", nearest walkable point " + at(*m) : std::string()));
            const Zone* from = doorZone(row.door);
            if (from && from->volume && Volume(*from->volume).contains(p + Vec3{0, 0.1f, 0}))
                fail(who + " (" + to->name() + "): inside " + from->rule.name + ", the zone it came from");
            const engine::Camera* cam = camera(row.camera);
            if (!cam)
                fail(who + ": cameras[" + std::to_string(row.camera) + "] not wired");
            else if (!shows(*cam, p))
                fail(who + " (" + to->name() + ") at " + at(p) + ": not in view of its camera cameras[" +
                     std::to_string(row.camera) + "] (" + cam->object().name() + ")");
            for (const Zone& z : zones_) {
                if (z.rule.camera < 0 || !z.volume || !Volume(*z.volume).contains(p + Vec3{0, 0.1f, 0}))
                    continue;
                const engine::Camera* zc = camera(size_t(z.rule.camera));
                if (zc && !shows(*zc, p))
                    fail(who + " (" + to->name() + "): lands in " + z.rule.name + ", whose camera cameras[" +
                         std::to_string(z.rule.camera) + "] does not show it");
            }
        }
    }

    /// Each camera zone's camera shows the character on every walkable spot of the zone.
    void cameraZones() {
        for (const Zone& z : zones_) {
            if (z.rule.camera < 0 || !z.volume) continue;
            const engine::Camera* cam = camera(size_t(z.rule.camera));
            const std::string who = z.rule.name + ": cameras[" + std::to_string(z.rule.camera) + "]";
            if (!cam) {
                fail(who + " not wired");
                continue;
            }
            Volume v(*z.volume);
            int spots = 0, unseen = 0;
            std::optional<Vec3> first;
            for (float dx = -v.half.x + kSampleInset; dx <= v.half.x - kSampleInset + 1e-3f;
                 dx += kSampleStep)
                for (float dz = -v.half.z + kSampleInset; dz <= v.half.z - kSampleInset + 1e-3f;
                     dz += kSampleStep) {
                    Vec3 p = v.floor() + v.rotation.rotate({dx, 0, dz});
                    auto m = nav_.nearestPoint(p);
                    if (!m || std::hypot(m->x - p.x, m->z - p.z) > 0.05f) continue;  // not walkable here
                    ++spots;
                    if (shows(*cam, *m)) continue;
                    ++unseen;
                    if (!first) first = m;
                }
            if (unseen)
                fail(who + " (" + cam->object().name() + ") does not show " + std::to_string(unseen) +
                     " of " + std::to_string(spots) + " walkable spots of the zone, e.g. " + at(*first));
        }
    }

    /// The townspeople's and the views' stand points lie on the mesh and can be walked to.
    void stands() {
        for (size_t i = 0; i < pl_->Standpoints.size(); ++i) {
            engine::GameObject* s = pl_->Standpoints[i];
            if (!s) continue;
            Vec3 p = s->transform().position();
            auto m = nav_.nearestPoint(p);
            const std::string who = "Standpoints[" + std::to_string(i) + "] (" + s->name() + ") at " + at(p);
            if (!m || distance(*m, p) > kOnMesh)
                fail(who + ": off the navigation mesh");
            else if (!reached(p))
                fail(who + ": out of reach from the start point");
        }
    }

    engine::GameObject* unique(const std::string& name) {
        engine::GameObject* found = nullptr;
        int n = 0;
        for (const auto& o : scene_.objects())
            if (o->name() == name) found = o.get(), ++n;
        if (n != 1)
            fail(name + ": " + std::to_string(n) + " objects of that name, the game needs exactly one");
        return n == 1 ? found : nullptr;
    }
    engine::GameObject* stand(size_t i) const {
        return i < pl_->Standpoints.size() ? pl_->Standpoints[i] : nullptr;
    }

    /// The world cameras that may be on while the character stands at `p`: those of the camera
    /// zones around it, or where none is, those of the passages that land on its part of the mesh.
    std::vector<size_t> camerasAt(Vec3 p) const {
        std::vector<size_t> out;
        auto inCameraZone = [&](Vec3 q) {
            return std::any_of(zones_.begin(), zones_.end(), [&](const Zone& z) {
                return z.rule.camera >= 0 && z.volume && Volume(*z.volume).contains(q + Vec3{0, 0.1f, 0});
            });
        };
        for (const Zone& z : zones_)
            if (z.rule.camera >= 0 && z.volume && Volume(*z.volume).contains(p + Vec3{0, 0.1f, 0}))
                out.push_back(size_t(z.rule.camera));
        if (!out.empty()) return out;
        for (const game::PassageRow& row : game::passageRows()) {
            engine::GameObject* to = point(row.point);
            if (!to) continue;
            Vec3 a = to->transform().position();
            if (!inCameraZone(a) && nav_.reachable(a, p)) out.push_back(row.camera);
        }
        return out;
    }

    /// Where play begins and where a continued story puts the character: on the mesh, reached,
    /// in view of the camera switched on there.
    void placements() {
        struct Placement {
            const char* what;
            engine::GameObject* at;
            size_t camera;
        };
        const Placement rows[] = {
            {"the start point (the character)", &pl_->object(), game::WorldCam::kStart},
            {"the restore placement (Point::kRestore)", point(game::Point::kRestore),
             game::WorldCam::kRestore},
        };
        for (const Placement& r : rows) {
            if (!r.at) {
                fail(std::string(r.what) + ": not wired");
                continue;
            }
            Vec3 p = r.at->transform().position();
            auto m = nav_.nearestPoint(p);
            if (!m || distance(*m, p) > kOnMesh)
                fail(std::string(r.what) + " at " + at(p) + ": off the navigation mesh");
            else if (!reached(p))
                fail(std::string(r.what) + " at " + at(p) + ": out of reach from the start point");
            const engine::Camera* c = camera(r.camera);
            if (!c || !shows(*c, p))
                fail(std::string(r.what) + " at " + at(p) + ": not in view of cameras[" +
                     std::to_string(r.camera) + "]");
        }
    }

    /// Every zone can be tapped to: the ground inside it is in view of every camera on there.
    void zonesInView() {
        for (const Zone& z : zones_) {
            if (!z.spot || !z.reached) continue;
            for (size_t cam : camerasAt(*z.spot)) {
                const engine::Camera* c = camera(cam);
                if (c && !shows(*c, *z.spot))
                    fail(z.rule.name + " at " + at(*z.spot) + ": not in view of cameras[" +
                         std::to_string(cam) + "] (" + c->object().name() +
                         "), on there: no tap can walk into it");
            }
        }
    }

    /// Every tappable object exists once, takes taps, and is in view wherever the character
    /// stands to tap it: from the stand point its tap walks to, through every camera on there.
    void tappables() {
        for (const game::TappableRow& row : game::tappables()) {
            engine::GameObject* o = unique(row.name);
            if (!o) continue;
            const engine::Collider* c = o->get<engine::Collider>();
            // A collider may be off when play begins: the story switches some on (dudi's, after the
            // café scene).
            if (!c || !c->raycastTarget || c->isTrigger()) fail(row.name + ": has no collider a tap can hit");
            engine::GameObject* s = stand(row.standpoint);
            if (!s) {
                fail(row.name + ": Standpoints[" + std::to_string(row.standpoint) + "] not wired");
                continue;
            }
            Vec3 body = o->transform().position();
            // It faces the stand point, so that it and the character who arrives there face each other.
            constexpr float kFacing = 0.966f;  // within 15 degrees
            Vec3 ahead = o->transform().forward(), toStand = s->transform().position() - body;
            ahead.y = toStand.y = 0;
            if (length(toStand) > 0.01f && length(ahead) > 0 &&
                dot(normalized(ahead), normalized(toStand)) < kFacing)
                fail(row.name + ": does not face " + s->name() + ", where the character stands to tap it");
            for (size_t cam : camerasAt(s->transform().position())) {
                const engine::Camera* cc = camera(cam);
                if (cc && !shows(*cc, body))
                    fail(row.name + " at " + at(body) + ": not in view of cameras[" + std::to_string(cam) +
                         "] (" + cc->object().name() + "), on while the character stands at " + s->name() +
                         " to tap it");
            }
        }
    }

    /// Every screen in the world hangs on a wall: a box drawn right behind it covers its back
    /// whole, so that nothing of the screen stands out past the wall.
    void screens() {
        auto inside = [](const engine::GameObject& box, Vec3 p) {
            const engine::Transform& t = box.transform();
            const engine::Renderer* r = box.get<engine::Renderer>();
            Vec3 l = t.rotation().conjugate().rotate(p - t.position()), s = t.localScale(),
                 half = r->size * 0.5f;
            const float eps = 1e-3f;
            return std::fabs(l.x) <= half.x * s.x + eps && std::fabs(l.y) <= half.y * s.y + eps &&
                   std::fabs(l.z) <= half.z * s.z + eps;
        };
        for (const auto& op : scene_.objects()) {
            const engine::GameObject& o = *op;
            const auto* r = o.get<engine::Renderer>();
            if (!o.get<engine::VideoPlayer>() || !r || o.get<engine::UiRect>()) continue;
            const Vec3 half = r->size * 0.5f;
            bool hung = false;
            for (float side : {-1.0f, 1.0f}) {
                for (const auto& bp : scene_.objects()) {
                    const auto* br = bp->get<engine::Renderer>();
                    if (bp.get() == &o || !br || br->shape != engine::Shape::Box || !br->enabled) continue;
                    bool all = true;
                    for (float x : {-half.x, half.x})
                        for (float y : {-half.y, half.y})
                            all = all && inside(*bp, o.transform().toWorld({x, y, side * (half.z + 0.01f)}));
                    hung = hung || all;
                }
            }
            if (!hung)
                fail(o.name() + " at " + at(o.transform().position()) +
                     ": a screen with no wall right behind it to hang on");
        }
    }

    /// Each conversation camera looks, from close by, at the face it is for: the partner's, or
    /// the character's at the stand point it talks from.
    void talkCameras() {
        using game::TalkCam;
        constexpr size_t kNone = ~size_t(0);
        struct TalkView {
            const char* partner;  ///< the tappable object talked to
            size_t partnerCam, playerCam;
        };
        const TalkView views[] = {
            {"Lbig", TalkCam::kLbig, TalkCam::kLbigPlayer},    {"Pman", TalkCam::kPman, TalkCam::kPmanPlayer},
            {"vadi", TalkCam::kVadi, TalkCam::kVadiPlayer},    {"ham", TalkCam::kHam, TalkCam::kHamPlayer},
            {"nazm", TalkCam::kNazm, TalkCam::kNazmPlayer},    {"fre", TalkCam::kFre, TalkCam::kFrePlayer},
            {"dudi", TalkCam::kDudi, TalkCam::kDudiPlayer},    {"dudi", TalkCam::kDudiUnseen, kNone},
            {"sim", TalkCam::kSim, TalkCam::kSimPlayer},       {"doc", TalkCam::kDoc, TalkCam::kDocPlayer},
            {"naser", TalkCam::kNaser, TalkCam::kNaserPlayer}, {"hotelM", kNone, TalkCam::kHotel},
        };
        constexpr float kFace = 1.5f;   // where a face is, above the feet
        constexpr float kClose = 8.0f;  // a conversation camera stands this near the face it shows
        auto check = [&](size_t cam, Vec3 face, const std::string& whose) {
            const engine::Camera* c = cam < pl_->talkCams.size() ? pl_->talkCams[cam] : nullptr;
            const std::string who = "talkCams[" + std::to_string(cam) + "]";
            if (!c) return fail(who + ": not wired");
            auto sp = engine::worldToScreen(*c, face, w_, h_);
            if (!sp || !sp->onScreen)
                fail(who + " (" + c->object().name() + "): does not show " + whose + " at " + at(face));
            else if (distance(c->object().transform().position(), face) > kClose)
                fail(who + " (" + c->object().name() + "): stands farther than " +
                     std::to_string(int(kClose)) + " from " + whose);
        };
        auto stands = game::tappables();
        for (const TalkView& v : views) {
            engine::GameObject* o = scene_.findAny(v.partner);
            auto row = std::find_if(stands.begin(), stands.end(),
                                    [&](const auto& r) { return r.name == v.partner; });
            if (!o || row == stands.end()) continue;  // named by tappables()
            if (v.partnerCam != kNone)
                check(v.partnerCam, o->transform().position() + Vec3{0, kFace, 0},
                      std::string(v.partner) + "'s face");
            engine::GameObject* s = stand(row->standpoint);
            if (v.playerCam != kNone && s)
                check(v.playerCam, s->transform().position() + Vec3{0, kFace, 0},
                      "the character's face at " + s->name());
        }
    }

    /// Each look view is a close-up from near the zone that offers it: a door's shows the door's
    /// zone; a board's stands at its info zone (it looks past the character, at the board behind).
    void lookViews() {
        constexpr float kDoorView = 6.0f, kBoardView = 3.0f;  // how near a close-up stands
        for (const game::LookView& v : game::lookViews()) {
            const std::string who = "infCams[" + std::to_string(v.camera) + "]";
            const engine::Camera* c = v.camera < pl_->infCams.size() ? pl_->infCams[v.camera] : nullptr;
            if (!c) {
                fail(who + ": not wired");
                continue;
            }
            const Zone* z = v.door >= 0 ? doorZone(v.door) : zone("colinfo" + std::to_string(v.board));
            if (!z || !z->volume) continue;  // named by zones()
            Vec3 centre = Volume(*z->volume).centre;
            float away = distance(c->object().transform().position(), centre);
            const std::string what =
                who + " (" + c->object().name() + "), the look view of " +
                (v.door >= 0 ? "door " + std::to_string(v.door) : "board " + std::to_string(v.board));
            if (away > (v.door >= 0 ? kDoorView : kBoardView))
                fail(what + ": stands " + std::to_string(away) + " from " + z->rule.name);
            else if (v.door >= 0) {
                auto sp = engine::worldToScreen(*c, centre, w_, h_);
                if (!sp || !sp->onScreen) fail(what + ": does not show " + z->rule.name);
            }
        }
    }

    /// Whether `o`, its parent or one beside it under that parent draws a building or a room (a
    /// mesh of assets/building_… or assets/room_…): the place that a wall of `o` belongs to.
    static bool ofABuilding(const engine::GameObject& o) {
        auto draws = [](const engine::GameObject& x) {
            const auto* r = x.get<engine::Renderer>();
            if (!r || r->mesh.empty()) return false;
            const std::string file = std::filesystem::path(r->mesh.asset).filename().string();
            return file.rfind("building_", 0) == 0 || file.rfind("room_", 0) == 0;
        };
        if (draws(o)) return true;
        const engine::GameObject* parent = o.parent();
        if (!parent) return false;
        if (draws(*parent)) return true;
        for (const engine::GameObject* c : parent->children())
            if (draws(*c)) return true;
        return false;
    }

    /// Every door of a door zone stands in the wall of a building or a room, facing its zone: the
    /// door's flat side turned to the middle of its zone, and right behind it a wall (a collider
    /// that is no trigger) that runs on past both its edges and above its top, of a place drawn
    /// as a building or a room.
    void doorsInWalls() {
        constexpr float kBeyond = 0.3f;   // how far past the door's edges and top the wall must run
        constexpr float kBehind = 0.15f;  // how far behind the door's back the wall is looked for
        constexpr float kFacing = 0.9f;   // the zone's middle within 25 degrees of the door's front
        for (const Zone& z : zones_) {
            if (z.rule.door < 0 || !z.volume) continue;
            const std::string who = z.rule.name + ": door " + std::to_string(z.rule.door);
            for (const engine::GameObject* leaf : game::zoneThings(z.volume->object())) {
                if (leaf->get<engine::Sign>()) continue;  // the door's sign, over it, taps as the door
                const engine::Transform& t = leaf->transform();
                const engine::Renderer* r = leaf->get<engine::Renderer>();
                Vec3 p = t.position(), toZone = Volume(*z.volume).centre - p;
                toZone.y = 0;
                Vec3 axis = t.rotation().rotate({0, 0, 1});
                axis.y = 0;
                if (length(toZone) < 1e-3f || length(axis) < 1e-3f) continue;
                float facing = dot(normalized(toZone), normalized(axis));
                if (std::fabs(facing) < kFacing) {
                    fail(who + " (" + leaf->name() + ") at " + at(p) +
                         ": does not face its zone, it stands edge-on to it");
                    continue;
                }
                Vec3 front = normalized(axis) * (facing > 0 ? 1.0f : -1.0f);
                Vec3 across = t.rotation().rotate({1, 0, 0});
                const Vec3 half = r->size * 0.5f;
                Vec3 back = p - front * (half.z + kBehind);
                const Vec3 probes[] = {back + across * (half.x + kBeyond), back - across * (half.x + kBeyond),
                                       back + Vec3{0, half.y + kBeyond, 0}, back};
                bool walled = false, drawn = false;
                for (const auto& op : scene_.objects()) {
                    for (const auto& c : op->components()) {
                        const auto* col = dynamic_cast<const engine::Collider*>(c.get());
                        if (!col || col->isTrigger() || !col->enabled ||
                            col->shape() != engine::ColliderShape::Box)
                            continue;
                        Volume v(*col);
                        if (!std::all_of(std::begin(probes), std::end(probes),
                                         [&](Vec3 q) { return v.contains(q); }))
                            continue;
                        walled = true;
                        drawn = drawn || ofABuilding(*op);
                    }
                }
                if (!walled)
                    fail(
                        who + " (" + leaf->name() + ") at " + at(p) +
                        ": stands in no wall: nothing solid right behind it runs past its edges and its top");
                else if (!drawn)
                    fail(who + " (" + leaf->name() + ") at " + at(p) +
                         ": its wall belongs to no building or room that shows what lies behind it");
            }
        }
    }

    /// Every item lying in a pickup zone is whole on screen, clear of the buttons of play, in the
    /// view the character arrives in through a door onto its floor and in the view of it standing
    /// at the item: the world cameras on there, turned toward the character as the game turns
    /// them (at its `viewFollow`).
    void pickupsInView() {
        constexpr float kHalf = 0.3f, kHigh = 0.3f;  // the item's footprint and height to be seen
        std::vector<std::pair<std::string, engine::GameObject*>> buttons;
        for (auto [name, o] : {std::pair{"bag", pl_->btnBag},
                               {"help", pl_->btnhlp},
                               {"pause", pl_->btnPause},
                               {"show all", pl_->btnReveal},
                               {"hand", pl_->btnHand},
                               {"door", pl_->btnDor},
                               {"look", pl_->btnLook},
                               {"check", pl_->btnCheck}})
            if (o && o->get<engine::UiRect>()) buttons.emplace_back(name, o);
        const float follow =
            pl_->viewFollow ? pl_->viewFollow->transform().localPosition().y : kCharacterHeight;
        auto fault = [&](engine::Camera& cam, Vec3 aim, Vec3 item) -> std::string {
            engine::Transform& t = cam.object().transform();
            const engine::Quat was = t.rotation();
            t.lookAt(aim + Vec3{0, follow, 0});
            std::string why;
            for (float dx : {-kHalf, kHalf})
                for (float dz : {-kHalf, kHalf})
                    for (float up : {0.0f, kHigh}) {
                        auto sp = engine::worldToScreen(cam, item + Vec3{dx, up, dz}, w_, h_);
                        if (!why.empty()) continue;
                        if (!sp || !sp->onScreen) {
                            why = "off the screen";
                            continue;
                        }
                        for (const auto& [name, b] : buttons) {
                            const auto* r = b->get<engine::UiRect>();
                            if (sp->x >= r->x && sp->x <= r->x + r->w && sp->y >= r->y &&
                                sp->y <= r->y + r->h)
                                why = "under the " + name + " button (at " + std::to_string(int(sp->x)) +
                                      ", " + std::to_string(int(sp->y)) + ")";
                        }
                    }
            t.setRotation(was);
            return why;
        };
        for (const Zone& z : zones_) {
            if (z.rule.item < 0 || !z.volume || !z.spot) continue;
            for (const engine::GameObject* item : game::zoneThings(z.volume->object())) {
                Vec3 p = item->transform().position();
                const std::string who = z.rule.name + " (" + item->name() + ") at " + at(p);
                std::vector<size_t> cams = camerasAt(p);
                for (const game::PassageRow& row : game::passageRows()) {
                    engine::GameObject* to = point(row.point);
                    if (!to || std::find(cams.begin(), cams.end(), row.camera) == cams.end()) continue;
                    engine::Camera* c = row.camera < pl_->cameras.size() ? pl_->cameras[row.camera] : nullptr;
                    if (!c || !nav_.reachable(to->transform().position(), p)) continue;
                    std::string why = fault(*c, to->transform().position(), p);
                    if (!why.empty())
                        fail(who + ": " + why + " in the view door " + std::to_string(row.door) +
                             " arrives in (cameras[" + std::to_string(row.camera) + "], " +
                             c->object().name() + ")");
                }
                for (size_t cam : cams) {
                    engine::Camera* c = cam < pl_->cameras.size() ? pl_->cameras[cam] : nullptr;
                    if (!c) continue;
                    std::string why = fault(*c, *z.spot, p);
                    if (!why.empty())
                        fail(who + ": " + why + " in the view of the character standing at it (cameras[" +
                             std::to_string(cam) + "], " + c->object().name() + ")");
                }
            }
        }
    }

    engine::Scene& scene_;
    engine::Navigation& nav_;
    int w_, h_;
    game::player* pl_ = nullptr;
    std::vector<Zone> zones_;
    std::vector<std::string> faults_;
    std::vector<Vec3> seeds_;  ///< where the character can be put down: start and arrivals reached
};

}  // namespace

namespace {

game::player* playerOf(engine::Engine& eng) {
    for (engine::Script* s : eng.scene()->scripts())
        if (auto* p = dynamic_cast<game::player*>(s)) return p;
    return nullptr;
}

/// The stages at which the check and pickup zones offer their buttons, all at once (each
/// townsperson's condition names one stage only).
void offerEverything(game::player& pl) {
    const std::pair<game::Townsperson*, int32_t> stages[] = {
        {pl._vadi, 1}, {pl._dudi, 2}, {pl._ham, 1}, {pl._pman, 1}, {pl._nazm, 1}, {pl._sim, 1},
    };
    for (auto [who, stage] : stages)
        if (who) who->talk = stage;
    pl.onceCellDemo = false;
    pl.naserTalk = 1;
}

void putDown(game::player& pl, Vec3 at) {
    pl.agent->setEnabled(false);
    pl.object().transform().setPosition(at);
    pl.agent->setEnabled(true);
}

}  // namespace

std::vector<std::string> thingTapFaults(engine::Engine& eng, int screenWidth, int screenHeight) {
    game::player* pl = playerOf(eng);
    if (!pl || !pl->agent) return {"player: the scene has no player script with a navigation agent"};
    offerEverything(*pl);
    // Play as if the menu had been left: its panels would take every touch.
    for (const char* menu : {"mainMenu", "menuElement"})
        if (engine::GameObject* o = eng.scene()->findAny(menu)) o->setActive(false);
    pl->dontMove = false;
    constexpr float kInFront = 3.0f;  // where the character stands to tap: this far toward the cameras
    std::vector<std::string> faults;
    for (const game::NamedZone& rule : game::namedZones()) {
        engine::GameObject* zone = eng.scene()->findAny(rule.name);
        const engine::Collider* c = zone ? zone->get<engine::Collider>() : nullptr;
        if (!c || !zone->visible()) continue;  // the scene check names it
        Volume v(*c);
        for (const engine::GameObject* thing : game::zoneThings(*zone)) {
            if (!thing->visible()) continue;  // the machine's running twin, say
            auto from = eng.navigation().nearestPoint(v.floor() - Vec3{0, 0, kInFront});
            if (!from) continue;
            const std::string who = rule.name + ", " + thing->name() + ": ";
            putDown(*pl, *from);
            eng.runFrame();
            eng.runFrame();
            // A room without a camera zone is seen through the camera its passage switches on.
            bool inCameraZone = false;
            for (const game::NamedZone& r : game::namedZones()) {
                engine::GameObject* o = r.camera >= 0 ? eng.scene()->findAny(r.name) : nullptr;
                if (auto* cz = o ? o->get<engine::Collider>() : nullptr)
                    inCameraZone = inCameraZone || Volume(*cz).contains(*from + Vec3{0, 0.1f, 0});
            }
            for (const game::PassageRow& row : game::passageRows()) {
                engine::GameObject* to = row.point < pl->points.size() ? pl->points[row.point] : nullptr;
                if (inCameraZone || !to || !eng.navigation().reachable(to->transform().position(), *from))
                    continue;
                for (engine::Camera* cc : pl->cameras)
                    if (cc) cc->object().setActive(false);
                if (row.camera < pl->cameras.size() && pl->cameras[row.camera])
                    pl->cameras[row.camera]->object().setActive(true);
                eng.runFrame();
                break;
            }
            engine::Camera* cam = eng.scene()->mainCamera();
            auto sp =
                cam ? engine::worldToScreen(*cam, thing->transform().position(), screenWidth, screenHeight)
                    : std::nullopt;
            if (!sp || !sp->onScreen) {
                faults.push_back(who + "not on the screen from " + at(*from));
                continue;
            }
            eng.input().push({sp->x, sp->y, true});
            eng.input().push({sp->x, sp->y, false});
            for (int frame = 0; frame < 60 * 20; ++frame) {
                eng.runFrame();
                if (frame > 2 && !pl->agent->pathPending() && pl->agent->remainingDistance() == 0) break;
            }
            Vec3 stood = pl->object().transform().position();
            if (!v.over(stood))
                faults.push_back(who + "a tap on it at (" + std::to_string(int(sp->x)) + ", " +
                                 std::to_string(int(sp->y)) + ") from " + at(*from) + " ends the walk at " +
                                 at(stood) + ", outside the zone");
        }
    }
    return faults;
}

std::vector<std::string> zoneEntryFaults(engine::Engine& eng) {
    std::vector<std::string> faults;
    game::player* pl = playerOf(eng);
    if (!pl || !pl->agent) return {"player: the scene has no player script with a navigation agent"};
    offerEverything(*pl);
    for (const game::NamedZone& rule : game::namedZones()) {
        engine::GameObject* o = eng.scene()->findAny(rule.name);
        const engine::Collider* c = o ? o->get<engine::Collider>() : nullptr;
        if (!c) continue;  // the scene check names it
        Volume v(*c);
        auto spot = eng.navigation().nearestPoint(v.floor());
        if (!spot || !v.over(*spot)) continue;  // the scene check names it
        // Every world camera off first: the zone itself must turn its own on.
        for (engine::Camera* cam : pl->cameras)
            if (cam) cam->object().setActive(false);
        putDown(*pl, *spot);
        eng.runFrame();
        eng.runFrame();
        const std::string who = rule.name + " at " + at(*spot) + ": ";
        if (rule.camera >= 0) {
            const engine::Camera* cam =
                size_t(rule.camera) < pl->cameras.size() ? pl->cameras[size_t(rule.camera)] : nullptr;
            if (!cam || !cam->object().activeSelf())
                faults.push_back(who + "cameras[" + std::to_string(rule.camera) + "] is not on");
        }
        if (rule.door >= 0 && (!pl->btnDor || !pl->btnDor->activeSelf() || pl->dorNum != rule.door))
            faults.push_back(who + "the door button is not offered for door " + std::to_string(rule.door) +
                             " (dorNum " + std::to_string(pl->dorNum) + ")");
        if (rule.info >= 0 && (!pl->btnLook || !pl->btnLook->activeSelf() || pl->infoNum != rule.info))
            faults.push_back(who + "the look button is not offered for board " + std::to_string(rule.info) +
                             " (infoNum " + std::to_string(pl->infoNum) + ")");
        if (rule.check >= 0 && (!pl->btnCheck || !pl->btnCheck->activeSelf() || pl->checkNum != rule.check))
            faults.push_back(who + "the check button is not offered for check " + std::to_string(rule.check) +
                             " (checkNum " + std::to_string(pl->checkNum) + ")");
        if (rule.item >= 0 && (!pl->btnHand || !pl->btnHand->activeSelf() || pl->icoNum != rule.item))
            faults.push_back(who + "the hand button is not offered for item " + std::to_string(rule.item) +
                             " (icoNum " + std::to_string(pl->icoNum) + ")");
    }
    return faults;
}

std::vector<std::string> townFaults(engine::Engine& eng, int screenWidth, int screenHeight) {
    return Checker(eng, screenWidth, screenHeight).run();
}

}  // namespace test
