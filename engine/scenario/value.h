// Values and paths of the scenario language: `player.cameras[10].active`, `store.dv_lbig`,
// `fa@walker1.index`, `object.wait.visible`. A path is resolved against the running engine into
// a place that can be read and, for tests, written.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/hooks.h"
#include "engine/registry.h"

namespace engine {

class Engine;

struct Value {
    enum class Kind { Absent, Number, Bool, String, Ref } kind = Kind::Absent;
    double number = 0;
    bool flag = false;
    std::string text;
    Ref ref;

    static Value absent() { return {}; }
    static Value of(double n) {
        Value v;
        v.kind = Kind::Number;
        v.number = n;
        return v;
    }
    static Value of(bool b) {
        Value v;
        v.kind = Kind::Bool;
        v.flag = b;
        return v;
    }
    static Value of(std::string s) {
        Value v;
        v.kind = Kind::String;
        v.text = std::move(s);
        return v;
    }
    static Value of(Ref r) {
        Value v;
        v.kind = Kind::Ref;
        v.ref = r;
        return v;
    }
    std::string show() const;
};

/// A line that cannot be understood (exit 2).
class ScenarioSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
/// A path that names nothing in the running game at this moment (a line that fails, exit 1).
class ScenarioLookupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Place {
public:
    virtual ~Place() = default;
    virtual Value get() const = 0;
    virtual void set(const Value&) { throw ScenarioSyntaxError("this path cannot be set"); }
    /// The entries of an array of objects (for `count`); throws if it is not one.
    virtual std::vector<Ref> entries() const { throw ScenarioSyntaxError("not an array"); }
};

/// A value for the store: a whole number the store can hold (32 bits, signed), or absent
/// (nothing: the key is deleted). Throws ScenarioSyntaxError for anything else, so that a
/// number out of range is refused instead of wrapping.
std::optional<int> storeValue(const Value& v);

/// Resolves a path. Throws ScenarioSyntaxError for a path that can never be valid, and
/// ScenarioLookupError for one that names nothing right now.
std::unique_ptr<Place> resolvePath(Engine& engine, const ScenarioHooks& hooks, const std::string& path);

/// Resolves an OBJECT argument: a name, a path naming an object, or "character".
GameObject& resolveObject(Engine& engine, const ScenarioHooks& hooks, const std::string& token);

/// The script instance named by `class` or `class@object`.
Script& resolveScript(Engine& engine, const std::string& token);

}  // namespace engine
