/*
 * Turns the text of a path into a Place and converts values between the scenario language and the
 * engine's types. resolvePath splits the text at its dots and chooses a route by the first part;
 * script fields and references then hand the remaining parts back and forth until the last one
 * yields a Place. Clock, scene and platform values are captured during resolution, while store
 * keys, fields and properties are read from the game at each get. Such a Place holds bare
 * references into the game, so use it before the script, object or store behind it goes away.
 */
#include "engine/scenario/value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "engine/internal/engine.h"
#include "engine/internal/state.h"

namespace engine {

// The text form used in error messages. Strings are quoted and references carry their kind, so the
// string "3" and the number 3 look different.
std::string Value::show() const {
    switch (kind) {
        case Kind::Absent:
            return "absent";
        case Kind::Bool:
            return flag ? "true" : "false";
        case Kind::String:
            return "\"" + text + "\"";
        case Kind::Ref:
            // A material is tested first, so a reference that holds both a material and an object
            // is shown as the material.
            if (ref.material) return "material \"" + ref.material->name + "\"";
            if (ref.object) return "object \"" + ref.object->name() + "\"";
            return "none";
        case Kind::Number:
            break;
    }
    // Whole numbers print without a point or exponent. Below 1e15 a double holds them exactly, and
    // 15 digits with a sign fit the buffer. The rest, infinities and NaN included, get six
    // significant digits: 2.5 stays 2.5, but 1234567.5 becomes 1.23457e+06.
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", number);
        return buf;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", number);
    return buf;
}

std::optional<int> storeValue(const Value& v) {
    if (v.kind == Value::Kind::Absent) return std::nullopt;
    // Both limits of a 32-bit int are exact as doubles, so the comparisons below do not round.
    constexpr double kLeast = std::numeric_limits<int>::min(), kMost = std::numeric_limits<int>::max();
    // NaN is refused here because it differs from its own floor. An infinity equals its floor, so
    // it passes this test and is refused by the range check instead.
    if (v.kind != Value::Kind::Number || v.number != std::floor(v.number))
        throw ScenarioSyntaxError("a store value is a whole number or absent, given " + v.show());
    if (v.number < kLeast || v.number > kMost)
        throw ScenarioSyntaxError("a store value is a whole number from " + Value::of(kLeast).show() +
                                  " to " + Value::of(kMost).show() + ", given " + v.show());
    // The conversion is defined only for values an int can hold, so it has to come after the range
    // check.
    return int(v.number);
}

namespace {

// One dotted part of a path with the indices written after it: `player.cameras[10].active` becomes
// player, cameras with index 10, and active.
struct Segment {
    std::string name;
    std::vector<long> indices;
};

// Scans the path once, building the current part in `cur`. The result has at least one part,
// because the closing flush either adds one or throws; callers rely on that to read the first part
// unchecked.
std::vector<Segment> split(const std::string& path) {
    std::vector<Segment> out;
    Segment cur;
    size_t i = 0;
    // Ends the current part. An empty name throws, which refuses an empty path, a leading or
    // trailing dot, and two dots in a row. `cur` is reset because a moved-from string or vector
    // has no specified content.
    auto flush = [&] {
        if (cur.name.empty()) throw ScenarioSyntaxError("bad path '" + path + "'");
        out.push_back(std::move(cur));
        cur = {};
    };
    while (i < path.size()) {
        char c = path[i];
        if (c == '.') {
            flush();
            ++i;
        } else if (c == '[') {
            size_t close = path.find(']', i);
            // An index needs a name before it, so `[3]` is refused, as is a bracket that is not
            // closed.
            if (close == std::string::npos || cur.name.empty())
                throw ScenarioSyntaxError("bad index in path '" + path + "'");
            std::string num = path.substr(i + 1, close - i - 1);
            char* end = nullptr;
            long n = std::strtol(num.c_str(), &end, 10);
            // Text left over after the digits, as in `[1x]`, is refused. Negative numbers must be
            // refused too, because later code uses -1 to mean that no index was given.
            if (num.empty() || *end || n < 0) throw ScenarioSyntaxError("bad index in path '" + path + "'");
            cur.indices.push_back(n);
            i = close + 1;
        } else {
            // After a closing bracket only a dot, another bracket or the end may follow, so
            // `a[1]b` is refused.
            if (!cur.indices.empty()) throw ScenarioSyntaxError("bad path '" + path + "'");
            cur.name += c;
            ++i;
        }
    }
    flush();
    return out;
}

// Holds a value fixed when the path was resolved. To see a newer time or frame, resolve the path
// again. It keeps the base class's set, which throws.
class ConstPlace : public Place {
public:
    explicit ConstPlace(Value v) : v_(std::move(v)) {}
    Value get() const override { return v_; }

private:
    Value v_;
};

// One key of the store, looked up at each call, so get sees changes made after the path was
// resolved.
class StorePlace : public Place {
public:
    StorePlace(Store& s, std::string key) : s_(s), key_(std::move(key)) {}
    // A missing key reads as absent, which keeps it distinct from a key that holds 0.
    Value get() const override { return s_.has(key_) ? Value::of(double(s_.get(key_))) : Value::absent(); }
    void set(const Value& v) override {
        // storeValue throws before the store is touched, so a refused value leaves the old one in
        // place. Storing 0 sets the key; storing absent removes it.
        if (auto n = storeValue(v))
            s_.set(key_, *n);
        else
            s_.remove(key_);
    }

private:
    Store& s_;
    std::string key_;
};

// Numbers count as true unless they are zero. Strings, references and absent are refused rather
// than given a truth value.
bool truthy(const Value& v) {
    if (v.kind == Value::Kind::Bool) return v.flag;
    if (v.kind == Value::Kind::Number) return v.number != 0;
    throw ScenarioSyntaxError("expected true or false, given " + v.show());
}
// The counterpart of truthy: true becomes 1 and false 0, so a flag can be written to a numeric
// field.
double numeric(const Value& v) {
    if (v.kind == Value::Kind::Number) return v.number;
    if (v.kind == Value::Kind::Bool) return v.flag ? 1 : 0;
    throw ScenarioSyntaxError("expected a number, given " + v.show());
}

/// One element (or a whole array) of a script's registered field.
class FieldPlace : public Place {
public:
    // An index of -1 means the path gave none. The upper bound is not checked here: scriptPath
    // compares the index with the array's length before it builds this place.
    FieldPlace(Script& s, const FieldInfo& f, long index) : s_(s), f_(f), index_(index) {}

    Value get() const override {
        if (f_.isArray && index_ < 0) return Value::of(double(f_.length(s_)));  // its length
        // A field that is not an array has index -1 and lives at element 0. Converting -1 straight
        // to size_t would give a huge index.
        size_t i = index_ < 0 ? 0 : size_t(index_);
        switch (f_.kind) {
            case ValueKind::Int:
                return Value::of(double(*static_cast<int32_t*>(f_.address(s_, i))));
            case ValueKind::Float:
                return Value::of(double(*static_cast<float*>(f_.address(s_, i))));
            case ValueKind::Bool:
                return Value::of(*static_cast<bool*>(f_.address(s_, i)));
            case ValueKind::String:
                return Value::of(*static_cast<std::string*>(f_.address(s_, i)));
            // A hit is read as a reference to the object and collider it struck, so a path can go
            // on to that object's properties.
            case ValueKind::Hit: {
                auto& hit = *static_cast<RaycastHit*>(f_.address(s_, i));
                return Value::of(Ref{hit.object, hit.collider, nullptr});
            }
            case ValueKind::Ref:
                return Value::of(f_.getRef(s_, i));
        }
        return {};
    }
    void set(const Value& v) override {
        // A whole array reads as its length, but that length cannot be written; an element needs
        // its index.
        if (f_.isArray && index_ < 0) throw ScenarioSyntaxError("cannot set a whole array");
        size_t i = index_ < 0 ? 0 : size_t(index_);
        switch (f_.kind) {
            case ValueKind::Int: {
                // Rounded to the nearest whole number; one the field cannot hold is refused.
                double n = std::round(numeric(v));
                // Written as a negated range test so that NaN, which fails both comparisons, is
                // refused before the cast. Rounding comes first: with a limit of 7, 7.4 is stored
                // as 7 and 7.6 is refused as 8. Halves round away from zero.
                if (!(n >= f_.least && n <= f_.most))
                    throw ScenarioSyntaxError("field '" + f_.name + "' holds whole numbers from " +
                                              std::to_string(f_.least) + " to " + std::to_string(f_.most) +
                                              ", given " + v.show());
                *static_cast<int32_t*>(f_.address(s_, i)) = int32_t(n);
                return;
            }
            case ValueKind::Float:
                *static_cast<float*>(f_.address(s_, i)) = float(numeric(v));
                return;
            case ValueKind::Bool:
                *static_cast<bool*>(f_.address(s_, i)) = truthy(v);
                return;
            case ValueKind::String:
                if (v.kind != Value::Kind::String) throw ScenarioSyntaxError("expected a quoted string");
                *static_cast<std::string*>(f_.address(s_, i)) = v.text;
                return;
            // References and hits end up here: scenarios can read them but not assign them.
            default:
                throw ScenarioSyntaxError("field '" + f_.name + "' cannot be set");
        }
    }
    // Needs the whole array, so a path with an index is refused even when the array holds
    // references.
    std::vector<Ref> entries() const override {
        if (!f_.isArray || f_.kind != ValueKind::Ref || index_ >= 0)
            throw ScenarioSyntaxError("'" + f_.name + "' is not an array of objects");
        std::vector<Ref> out;
        // One entry is added per index, whatever it refers to, so the list is as long as the
        // array.
        for (size_t i = 0; i < f_.length(s_); ++i) out.push_back(f_.getRef(s_, i));
        return out;
    }

private:
    Script& s_;
    const FieldInfo& f_;
    long index_;
};

/// A property of an object or component: .active, .visible, .playing, .volume, .text,
/// .enabled, .material, .trigger.NAME, .param.NAME, .name, .x/.y/.z.
class PropPlace : public Place {
public:
    // The property name is not checked here. An unknown one throws when the place is first read or
    // set, not when the path is resolved.
    PropPlace(Ref r, std::string prop, std::string arg)
        : r_(r), prop_(std::move(prop)), arg_(std::move(arg)) {}

    template <class C>
    C* component() const {
        // The component the reference names comes first, and the object is searched only if that
        // has another type. A field that refers to one particular sound therefore acts on that
        // sound, even if its object carries several.
        if (auto* c = dynamic_cast<C*>(r_.component)) return c;
        if (r_.object) return r_.object->get<C>();
        return nullptr;
    }
    template <class C>
    C& need(const char* what) const {
        // A missing component is a lookup error, so the line fails as a check on the game would,
        // rather than being reported as a malformed line.
        C* c = component<C>();
        if (!c) throw ScenarioLookupError("object \"" + name() + "\" has no " + what);
        return *c;
    }
    std::string name() const { return r_.object ? r_.object->name() : "none"; }
    GameObject& obj() const {
        if (!r_.object) throw ScenarioLookupError("the reference is empty");
        return *r_.object;
    }

    Value get() const override {
        const std::string& p = prop_;
        if (p == "active") return Value::of(obj().activeSelf());
        if (p == "visible") return Value::of(obj().visible());
        if (p == "name") return Value::of(obj().name());
        if (p == "tag") return Value::of(obj().tag());
        if (p == "x") return Value::of(double(obj().transform().position().x));
        if (p == "y") return Value::of(double(obj().transform().position().y));
        if (p == "z") return Value::of(double(obj().transform().position().z));
        if (p == "yaw" || p == "tilt") {
            // Where the object faces: yaw about +y from +z, tilt above the horizontal; degrees.
            Vec3 f = obj().transform().forward();
            constexpr double kDeg = 180.0 / 3.14159265358979;
            // A forward vector of (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90. Results run
            // from -180 to 180, so a heading just past 180 reads as negative.
            if (p == "yaw") return Value::of(std::atan2(double(f.x), double(f.z)) * kDeg);
            // Rounding can leave a unit vector's y slightly beyond 1, where asin would return NaN;
            // the clamp prevents that. A y of 0.5 gives 30 degrees.
            return Value::of(std::asin(std::clamp(double(f.y), -1.0, 1.0)) * kDeg);
        }
        if (p == "playing") {
            // The first kind found decides: on an object with both a sound and a video, this
            // reports the sound.
            if (auto* a = component<AudioSource>()) return Value::of(a->isPlaying());
            if (auto* v = component<VideoPlayer>()) return Value::of(v->isPlaying());
            if (auto* e = component<ParticleEffect>()) return Value::of(e->isPlaying());
            throw ScenarioLookupError("object \"" + name() + "\" has no sound, video or effect");
        }
        if (p == "volume") return Value::of(double(need<AudioSource>("sound").volume()));
        if (p == "caption") return Value::of(need<AudioSource>("sound").clip.caption);
        if (p == "length") return Value::of(need<AudioSource>("sound").clip.length);
        if (p == "text") return Value::of(need<TextLabel>("text label").text);
        if (p == "enabled") {
            // The order matters for objects with several of these: a collider hides the renderer's
            // state, and a renderer the agent's. The setter tests collider and renderer in the
            // same order, so both act on the same component.
            if (auto* c = component<Collider>()) return Value::of(c->enabled);
            if (auto* r = component<Renderer>()) return Value::of(r->enabled);
            if (auto* a = component<NavAgent>()) return Value::of(a->enabled());
            throw ScenarioLookupError("object \"" + name() + "\" has no collider, renderer or agent");
        }
        if (p == "material") {
            auto& r = need<Renderer>("renderer");
            return Value::of(double(r.materialIndex()));
        }
        if (p == "materialName") {
            auto& r = need<Renderer>("renderer");
            // A renderer without a material gives an empty string instead of failing.
            return Value::of(r.sharedMaterial() ? r.sharedMaterial()->name : std::string());
        }
        // Reads how many times the trigger named in the path has been counted, as a number rather
        // than a flag.
        if (p == "trigger") return Value::of(double(need<Animator>("animator").triggerCount(arg_)));
        if (p == "param") return Value::of(double(need<Animator>("animator").getFloat(arg_)));
        if (p == "remaining") return Value::of(double(need<NavAgent>("agent").remainingDistance()));
        if (p == "pathPending") return Value::of(need<NavAgent>("agent").pathPending());
        if (p == "value") return Value::of(double(need<Slider>("slider").value));
        throw ScenarioSyntaxError("unknown property '" + p + "'");
    }

    void set(const Value& v) override {
        const std::string& p = prop_;
        if (p == "active") return obj().setActive(truthy(v));
        if (p == "volume") return need<AudioSource>("sound").setVolume(float(numeric(v)));
        if (p == "text") {
            if (v.kind != Value::Kind::String) throw ScenarioSyntaxError("expected a quoted string");
            need<TextLabel>("text label").text = v.text;
            return;
        }
        if (p == "enabled") {
            // Colliders and renderers can be switched here; an agent's enabled state can be read
            // but not set.
            if (auto* c = component<Collider>()) {
                c->enabled = truthy(v);
                return;
            }
            if (auto* r = component<Renderer>()) {
                r->enabled = truthy(v);
                return;
            }
            throw ScenarioLookupError("object \"" + name() + "\" has no collider or renderer");
        }
        if (p == "param") return need<Animator>("animator").setFloat(arg_, float(numeric(v)));
        if (p == "playing") {
            // Writing applies to sounds alone, although reading also covers videos and effects.
            auto& a = need<AudioSource>("sound");
            if (truthy(v))
                a.play();
            else
                a.stop();
            return;
        }
        throw ScenarioSyntaxError("property '" + p + "' cannot be set");
    }

private:
    Ref r_;
    std::string prop_;
    std::string arg_;
};

// First words with a meaning of their own, which resolvePath handles before it tries script
// classes. None of them takes an index, so `scene[0]` is a bad path.
bool isGlobal(const std::string& n) {
    return n == "scene" || n == "time" || n == "frame" || n == "hash" || n == "store" || n == "object" ||
           n == "platform" || n == "character";
}

}  // namespace

Script& resolveScript(Engine& engine, const std::string& token) {
    std::string cls = token, objName;
    // `fa@walker1` splits into class fa and object walker1. Without an object name, the first
    // script of that class in the scene's order is returned.
    if (auto at = token.find('@'); at != std::string::npos) {
        cls = token.substr(0, at);
        objName = token.substr(at + 1);
    }
    // The class is checked before the scene, so a misspelt class is a syntax error even while no
    // scene is loaded. A known class with no instance is a lookup error, since another scene may
    // have one.
    if (!engine.types().find(cls)) throw ScenarioSyntaxError("no script class '" + cls + "'");
    Scene* scene = engine.scene();
    if (!scene) throw ScenarioLookupError("no scene is loaded");
    for (Script* s : scene->scripts())
        if (s->type().name == cls && (objName.empty() || s->object().name() == objName)) return *s;
    throw ScenarioLookupError("no script '" + token + "' in scene " + std::to_string(scene->index()));
}

namespace {

// Declared ahead because scriptPath and refProps call each other. The walk ends because refProps
// hands a part back only when the script has a field of that name, and scriptPath then consumes
// it.
std::unique_ptr<Place> refProps(Engine& engine, Ref r, const std::vector<Segment>& segs, size_t i,
                                const std::string& path);

/// Continues a path from a script: FIELD[INDEX]... then properties of what it names.
std::unique_ptr<Place> scriptPath(Engine& engine, Script& s, const std::vector<Segment>& segs, size_t i,
                                  const std::string& path) {
    if (i >= segs.size()) return std::make_unique<ConstPlace>(Value::of(Ref{&s.object(), &s, nullptr}));
    const Segment& seg = segs[i];
    // Fields are looked up before properties, so a script field called `text` or `active` hides
    // the object property of that name.
    const FieldInfo* f = s.type().field(seg.name);
    if (!f) {
        // Not a field: a property of the script's own object (`fa@walker1.active`).
        return refProps(engine, Ref{&s.object(), &s, nullptr}, segs, i, path);
    }
    if (seg.indices.size() > 1) throw ScenarioSyntaxError("one index per field in '" + path + "'");
    long index = seg.indices.empty() ? -1 : seg.indices[0];
    if (index >= 0) {
        if (!f->isArray) throw ScenarioSyntaxError("'" + f->name + "' is not an array");
        // FieldPlace relies on this check. An array of 12 entries accepts index 11 and refuses 12;
        // the refusal is a lookup error because it depends on the array's present length.
        if (size_t(index) >= f->length(s))
            throw ScenarioLookupError(s.type().name + "." + f->name + " has " + std::to_string(f->length(s)) +
                                      " entries, no index " + std::to_string(index));
    }
    auto place = std::make_unique<FieldPlace>(s, *f, index);
    if (i + 1 == segs.size()) return place;
    // The reference is followed now, so the resulting place stays with this object even if the
    // field is later pointed elsewhere.
    Value v = place->get();
    // An array without an index also stops here, because it reads as its length:
    // `player.cameras.active` needs an index after cameras.
    if (v.kind != Value::Kind::Ref) throw ScenarioSyntaxError("'" + f->name + "' has no properties");
    return refProps(engine, v.ref, segs, i + 1, path);
}

std::unique_ptr<Place> refProps(Engine& engine, Ref r, const std::vector<Segment>& segs, size_t i,
                                const std::string& path) {
    // A path that ends at the object itself, such as `object.wait`, yields the reference as a
    // constant.
    if (i >= segs.size()) return std::make_unique<ConstPlace>(Value::of(r));
    const Segment& seg = segs[i];
    if (!seg.indices.empty()) throw ScenarioSyntaxError("bad index in '" + path + "'");
    // A reference to a script continues with that script's fields (`player._lbig.talk`).
    if (auto* s = dynamic_cast<Script*>(r.component); s && s->type().field(seg.name))
        return scriptPath(engine, *s, segs, i, path);
    std::string arg;
    size_t end = i + 1;
    // These two take the following part as an argument: `character.param.speed` gives the property
    // param with argument speed, and the path must end after it.
    if (seg.name == "trigger" || seg.name == "param") {
        if (i + 1 >= segs.size())
            throw ScenarioSyntaxError("'" + seg.name + "' needs a name in '" + path + "'");
        arg = segs[i + 1].name;
        end = i + 2;
    }
    if (end != segs.size()) throw ScenarioSyntaxError("nothing follows '" + seg.name + "' in '" + path + "'");
    // Tested after the form of the path, so a malformed path is a syntax error even when the
    // reference is empty. A well-formed one is a lookup error, as the reference may be filled
    // later.
    if (r.isNull()) throw ScenarioLookupError("'" + path + "' goes through an empty reference");
    return std::make_unique<PropPlace>(r, seg.name, arg);
}

}  // namespace

GameObject& resolveObject(Engine& engine, const ScenarioHooks& hooks, const std::string& token) {
    if (token == "character") {
        // The hook is optional; without it the result is the same as having no character.
        GameObject* c = hooks.character ? hooks.character(engine) : nullptr;
        if (!c) throw ScenarioLookupError("there is no player character in this scene");
        return *c;
    }
    // A dot or bracket marks the token as a path, so an object whose name contains either cannot
    // be found by plain name here.
    if (token.find('.') != std::string::npos || token.find('[') != std::string::npos) {
        Value v = resolvePath(engine, hooks, token)->get();
        // A reference to a material alone has no object and is refused along with numbers, strings
        // and absent.
        if (v.kind != Value::Kind::Ref || !v.ref.object)
            throw ScenarioLookupError("'" + token + "' names no object (found " + v.show() + ")");
        return *v.ref.object;
    }
    Scene* scene = engine.scene();
    GameObject* o = scene ? scene->findAny(token) : nullptr;
    if (!o) throw ScenarioLookupError("no object named \"" + token + "\"");
    return *o;
}

std::unique_ptr<Place> resolvePath(Engine& engine, const ScenarioHooks& hooks, const std::string& path) {
    auto segs = split(path);
    const Segment& head = segs[0];
    if (isGlobal(head.name) && !head.indices.empty()) throw ScenarioSyntaxError("bad path '" + path + "'");
    if (head.name == "store") {
        // A key is a single part, so it cannot contain a dot or an index.
        if (segs.size() != 2 || !segs[1].indices.empty()) throw ScenarioSyntaxError("expected store.KEY");
        return std::make_unique<StorePlace>(engine.store(), segs[1].name);
    }
    if (head.name == "scene" || head.name == "time" || head.name == "frame" || head.name == "hash") {
        if (segs.size() != 1) throw ScenarioSyntaxError("'" + head.name + "' has no properties");
        if (head.name == "time") return std::make_unique<ConstPlace>(Value::of(engine.clock().time()));
        if (head.name == "frame")
            return std::make_unique<ConstPlace>(Value::of(double(engine.clock().frame)));
        // Without a scene, `scene` and `hash` read as absent instead of throwing, so a scenario
        // can test for that state. Time and frame come from the clock and need no scene.
        if (!engine.scene()) return std::make_unique<ConstPlace>(Value::absent());
        if (head.name == "scene")
            return std::make_unique<ConstPlace>(Value::of(double(engine.scene()->index())));
        return std::make_unique<ConstPlace>(Value::of(double(stateHash(*engine.scene()))));
    }
    if (head.name == "platform") {
        if (segs.size() != 2) throw ScenarioSyntaxError("expected platform.opened or platform.quit");
        Platform& p = engine.platform();
        if (segs[1].name == "opened") return std::make_unique<ConstPlace>(Value::of(p.lastOpened()));
        if (segs[1].name == "quit") return std::make_unique<ConstPlace>(Value::of(p.quitRequested()));
        // Gives the latest request, or an empty string when there has been none; the check is
        // needed because back() on an empty list is undefined.
        if (segs[1].name == "review")
            return std::make_unique<ConstPlace>(
                Value::of(p.reviewRequests().empty() ? std::string() : p.reviewRequests().back()));
        if (segs[1].name == "screenSleep")
            return std::make_unique<ConstPlace>(
                Value::of(std::string(p.screenSleep() == ScreenSleep::Never ? "never" : "system")));
        throw ScenarioSyntaxError("unknown platform value '" + segs[1].name + "'");
    }
    if (head.name == "object") {
        if (segs.size() < 2) throw ScenarioSyntaxError("expected object.NAME");
        // The name has already lost its dots and brackets in split, so this call cannot come back
        // into resolvePath. `object.character` gives the player character, because resolveObject
        // tests that word first.
        GameObject& o = resolveObject(engine, hooks, segs[1].name);
        return refProps(engine, Ref{&o, nullptr, nullptr}, segs, 2, path);
    }
    if (head.name == "character") {
        GameObject& o = resolveObject(engine, hooks, "character");
        return refProps(engine, Ref{&o, nullptr, nullptr}, segs, 1, path);
    }
    Script& s = resolveScript(engine, head.name);
    // A script class alone is not a value, so at least one field or property must follow it.
    if (segs.size() < 2) throw ScenarioSyntaxError("expected SCRIPT.FIELD, found '" + path + "'");
    return scriptPath(engine, s, segs, 1, path);
}

}  // namespace engine
