// Scene files. A scene is one JSON object:
//
//   { "materials": [ {"name": "skin", "color": [0.9, 0.7, 0.6]} ],
//     "objects": [ { "name": "player", "tag": "Player", "active": true,
//                    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                    "components": [ {"type": "NavAgent", "speed": 3.5},
//                                    {"type": "player", "cameras": ["cam0", "cam1"]} ],
//                    "children": [ ... ] } ] }
//
// "rotation" is pitch, yaw, roll in degrees. Object names are unique within a file; references
// name objects (or materials, for material fields). A component's "type" is an engine component
// or a script class; a script's other keys are its fields, wired by the field registry.
//
// "templates" (optional) lists object templates, each written as an object is: scripts create
// copies of them while the scene runs, and template fields name them. Their object names are
// unique within the file too; their references name objects of the template or of the scene.
// Every template is built once at load, on the side, so that its faults stop the load as a
// scene object's would.
//
// Limits. A file larger than the engine's limit (kMaxSceneFileBytes), arrays and objects nested deeper than
// kMaxJsonDepth, or objects nested in "children" deeper than kMaxObjectDepth is refused with an error naming
// the file: the reading would otherwise run out of memory or of stack. Numbers must fit what
// they are read into.
//
// Index of this file:
//   [SECTION] Limits, and where in the file a value sits
//   [SECTION] Reading JSON values: numbers, texts, vectors, colours, an object's keys
//   [SECTION] The loader: parse, materials, templates, objects, wiring the scripts
//   [SECTION] One reader per engine component type
//   [SECTION] The component table, and reading one component
//   [SECTION] Loading a scene, copying a template
#include "engine/internal/scene_loader.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/internal/engine.h"
#include "engine/internal/error.h"
#include "engine/internal/picture.h"
#include "engine/internal/scene.h"
#include "engine/internal/text_file.h"
#include "engine/registry.h"
#include "engine/script.h"

namespace engine {

using json = nlohmann::json;

struct ObjectTemplate::Spec {
    json object;  ///< the template's root object, as the file has it
};

ObjectTemplate::ObjectTemplate(std::string name, std::unique_ptr<Spec> spec)
    : name_(std::move(name)), spec_(std::move(spec)) {}
ObjectTemplate::~ObjectTemplate() = default;

namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] Limits, and where in the file a value sits
//--------------------------------------------------------------------------------------------------

// The town's file is about 230 KB, 10 levels deep, with objects 3 deep: the limits (and the
// engine's kMaxSceneFileBytes for a file) leave it room to grow many times over.
constexpr int kMaxJsonDepth = 64;
constexpr int kMaxObjectDepth = 24;

/// Where in the file a value sits, for error messages.
struct Where {
    std::string file;
    std::string object;
    std::string component;
    std::string field;
    long index = -1;

    [[noreturn]] void fail(const std::string& what) const {
        std::vector<std::string> parts;
        if (!object.empty()) parts.push_back("object '" + object + "'");
        if (!component.empty()) parts.push_back("component '" + component + "'");
        if (!field.empty()) parts.push_back("field '" + field + "'");
        if (index >= 0) parts.push_back("index " + std::to_string(index));
        std::string m = file + ": ";
        for (size_t i = 0; i < parts.size(); ++i) m += (i ? ", " : "") + parts[i];
        if (!parts.empty()) m += ": ";
        throw SceneError(m + what);
    }
    Where at(const std::string& f, long i = -1) const {
        Where w = *this;
        w.field = f;
        w.index = i;
        return w;
    }
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Reading JSON values: numbers, texts, vectors, colours, an object's keys
//--------------------------------------------------------------------------------------------------

const char* typeOf(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "true/false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

float number(const json& v, const Where& w) {
    if (!v.is_number()) w.fail(std::string("expected a number, found ") + typeOf(v));
    double x = v.get<double>();
    if (!(x >= -FLT_MAX && x <= FLT_MAX)) w.fail("number out of range");
    return float(x);
}
bool boolean(const json& v, const Where& w) {
    if (!v.is_boolean()) w.fail(std::string("expected true or false, found ") + typeOf(v));
    return v.get<bool>();
}
std::string text(const json& v, const Where& w) {
    if (!v.is_string()) w.fail(std::string("expected a string, found ") + typeOf(v));
    return v.get<std::string>();
}
int integer(const json& v, const Where& w) {
    if (!v.is_number_integer() && !v.is_number_unsigned())
        w.fail(std::string("expected an integer, found ") + typeOf(v));
    // Above the largest signed 64-bit integer JSON numbers are kept unsigned: read as signed,
    // they would wrap into range.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(INT32_MAX)
                               : v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
        w.fail("integer out of range");
    return int(v.get<int64_t>());
}
Vec3 vec3(const json& v, const Where& w) {
    if (!v.is_array() || v.size() != 3) w.fail(std::string("expected [x, y, z], found ") + typeOf(v));
    return {number(v[0], w.at(w.field, 0)), number(v[1], w.at(w.field, 1)), number(v[2], w.at(w.field, 2))};
}
Color color(const json& v, const Where& w) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        w.fail(std::string("expected [r, g, b] or [r, g, b, a], found ") + typeOf(v));
    Color c{number(v[0], w.at(w.field, 0)), number(v[1], w.at(w.field, 1)), number(v[2], w.at(w.field, 2)),
            1};
    if (v.size() == 4) c.a = number(v[3], w.at(w.field, 3));
    return c;
}

/// Reads the keys of one JSON object, refusing any key no reader asked for.
class Fields {
public:
    Fields(const json& obj, Where where) : obj_(obj), where_(std::move(where)) {
        if (!obj.is_object()) where_.fail(std::string("expected an object, found ") + typeOf(obj));
    }
    const json* get(const std::string& key) {
        seen_.insert(key);
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    Where at(const std::string& key) const { return where_.at(key); }
    void finish() const {
        for (auto it = obj_.begin(); it != obj_.end(); ++it)
            if (!seen_.count(it.key())) where_.at(it.key()).fail("unknown field");
    }
    template <class F>
    void opt(const std::string& key, F&& read) {
        if (const json* v = get(key)) read(*v, at(key));
    }
    // An optional key read straight into a value of its type; absent, the value keeps its default.
    void opt(const std::string& key, float& out) { into(key, out, number); }
    void opt(const std::string& key, bool& out) { into(key, out, boolean); }
    void opt(const std::string& key, std::string& out) { into(key, out, text); }
    void opt(const std::string& key, Vec3& out) { into(key, out, vec3); }
    void opt(const std::string& key, Color& out) { into(key, out, color); }

private:
    template <class T, class Read>
    void into(const std::string& key, T& out, Read read) {
        if (const json* v = get(key)) out = read(*v, at(key));
    }

    const json& obj_;
    Where where_;
    std::set<std::string> seen_;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] The loader: parse, materials, templates, objects, wiring the scripts
//--------------------------------------------------------------------------------------------------

struct PendingScript {
    Script* script;
    const json* spec;
    Where where;
};

class Loader;

/// One engine component being read: the object it goes on, its keys (the reader asks for every
/// key it knows; any other key is refused once it returns), and where it sits in the file.
struct ComponentRead {
    Loader& loader;
    GameObject& object;
    Fields& fields;
    const json& spec;  ///< the whole component: a control keeps it to be wired once every object exists
    const Where& where;
};

/// Where a loader puts the objects it reads, and where it looks up what they name.
enum class Mode {
    Scene,     ///< a whole scene file into a fresh scene
    Check,     ///< a template, built on the side at load to find its faults
    Instance,  ///< a template copied into the running scene
};

class Loader {
public:
    /// A whole scene file.
    Loader(Engine& engine, const ScriptTypes& types, int index, std::string file)
        : engine_(engine), types_(types), file_(std::move(file)) {
        owned_ = std::make_unique<Scene>(engine, index, file_);
        scene_ = owned_.get();
    }
    /// A template: its objects go into `target`; names that are not the template's own are
    /// looked up among the scene file's objects (`outerNames`, while loading) or in `outer`.
    Loader(Engine& engine, const ScriptTypes& types, Mode mode, Scene& target, Scene& outer,
           const std::map<std::string, GameObject*>* outerNames)
        : engine_(engine),
          types_(types),
          file_(outer.file()),
          mode_(mode),
          scene_(&target),
          outer_(&outer),
          outerNames_(outerNames) {}

    std::unique_ptr<Scene> run() {
        json doc = parse();
        Where top{file_, "", "", "", -1};
        if (!doc.is_object()) top.fail("the scene must be a JSON object");
        Fields f(doc, top);
        if (const json* mats = f.get("materials")) readMaterials(*mats);
        const json* objs = f.get("objects");
        if (!objs) top.at("objects").fail("missing");
        const json* templates = f.get("templates");
        f.finish();
        if (!objs->is_array()) top.at("objects").fail("expected an array");
        for (size_t i = 0; i < objs->size(); ++i) readObject((*objs)[i], nullptr, i, 1);
        if (templates) readTemplates(*templates);
        // References may name objects further down the file, so wiring waits for every object.
        wireAll();
        checkTemplates();
        return std::move(owned_);
    }

    /// Reads one template's objects and wires them; returns its root.
    GameObject& build(const json& spec) {
        size_t first = scene_->objects().size();
        readObject(spec, nullptr, 0, 1);
        wireAll();
        applyVolumes();
        return *scene_->objects()[first];
    }

    void applyVolumes() {
        for (auto& v : volumes_) v.source->initVolume(v.volume);
        volumes_.clear();
    }

    // For the component readers.
    Scene& scene() { return *scene_; }
    Engine& engine() { return engine_; }
    Material* material(const json& v, const Where& w) {
        std::string n = text(v, w);
        Material* m = scene_->findMaterial(n);
        if (!m && outer_) m = outer_->findMaterial(n);  // a template uses the scene's materials
        if (!m) w.fail("no material named '" + n + "'");
        return m;
    }
    /// What the engine gathers once, when the scene loads (the navigation mesh and its agents, the
    /// map pins), a template cannot carry.
    void sceneOnly(const Where& w, const std::string& type,
                   const char* why = "navigation is built at load") const {
        if (mode_ != Mode::Scene) w.fail("a template cannot carry a " + type + ": " + why);
    }
    /// A starting volume, set once the whole file has been read.
    void volumeLater(AudioSource& source, float volume) { volumes_.push_back({&source, volume}); }
    /// Wiring that names other objects: run after every object of the file exists.
    void wireLater(std::function<void()> wire) { wiring_.push_back(std::move(wire)); }
    Script* controlTarget(Fields& f);
    std::string handler(Script& s, const json& h, const Where& w);
    /// The object a reference names (see `object` below), for the component readers.
    GameObject* reference(const json& v, const Where& w) { return object(v, w); }
    /// The path of the picture file a control names, after reading its header: the file must
    /// be a PNG of the pictures folder of a sane size, or the load stops naming it.
    std::string picture(const json& v, const Where& w) {
        std::string name = text(v, w);
        if (name.empty()) return {};
        // A plain file name: a picture cannot reach out of its folder.
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." ||
            name == "..")
            w.fail("'" + name + "' is not a file name of the pictures folder");
        std::string path = (std::filesystem::path(engine_.pictureDir()) / name).string();
        try {
            readPictureHeader(path);
        } catch (const std::runtime_error& e) {
            w.fail(e.what());
        }
        return path;
    }

private:
    json parse() {
        // Plain files only, read no further than the limit: a FIFO would hang the open and a
        // device may never end.
        std::string text, why;
        if (!readWholeFile(file_, engine_.maxSceneFileBytes(), text, why))
            throw SceneError(file_ + ": the scene file " + why);
        checkDepth(text);
        try {
            return json::parse(text);
        } catch (const json::exception& e) {  // a syntax error, or a number too large for any type
            throw SceneError(file_ + ": bad JSON: " + e.what());
        }
    }

    /// Refuses arrays and objects nested deeper than kMaxJsonDepth before the parser builds them.
    /// Brackets inside strings do not count; anything else wrong is the parser's to report.
    void checkDepth(const std::string& text) const {
        int depth = 0, line = 1;
        bool inString = false;
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '\n') ++line;
            if (inString) {
                if (c == '\\')
                    ++i;  // the escaped character cannot end the string
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                if (++depth > kMaxJsonDepth)
                    throw SceneError(file_ + ": line " + std::to_string(line) +
                                     ": arrays and objects nested deeper than " +
                                     std::to_string(kMaxJsonDepth) + " levels");
            } else if (c == ']' || c == '}') {
                --depth;
            }
        }
    }

    void readMaterials(const json& mats) {
        Where w{file_, "", "", "materials", -1};
        if (!mats.is_array()) w.fail("expected an array");
        for (size_t i = 0; i < mats.size(); ++i) {
            Where mw = w.at("materials", long(i));
            Fields f(mats[i], mw);
            const json* name = f.get("name");
            if (!name) mw.fail("material without a name");
            std::string n = text(*name, mw);
            if (scene_->findMaterial(n)) mw.fail("duplicate material '" + n + "'");
            Color c;
            f.opt("color", c);
            f.finish();
            scene_->createMaterial(n, c);
        }
    }

    /// The templates' names; each is built once on the side when the scene is wired.
    void readTemplates(const json& list) {
        Where w{file_, "", "", "templates", -1};
        if (!list.is_array()) w.fail("expected an array");
        for (size_t i = 0; i < list.size(); ++i) {
            Where tw = w.at("templates", long(i));
            const json& spec = list[i];
            if (!spec.is_object()) tw.fail(std::string("expected an object, found ") + typeOf(spec));
            auto nameIt = spec.find("name");
            if (nameIt == spec.end() || !nameIt->is_string()) tw.fail("template without a name");
            std::string name = nameIt->get<std::string>();
            if (name.empty()) tw.fail("template with an empty name");
            if (names_.count(name)) tw.fail("template named '" + name + "' like an object of the scene");
            if (scene_->findTemplate(name)) tw.fail("duplicate template name '" + name + "'");
            auto s = std::make_unique<ObjectTemplate::Spec>();
            s->object = spec;
            scene_->addTemplate(std::make_unique<ObjectTemplate>(name, std::move(s)));
        }
    }

    /// Builds every template once into a scene of its own that never runs.
    void checkTemplates() {
        std::set<std::string> seen;
        for (auto& t : scene_->templates()) {
            Scene scratch(engine_, scene_->index(), file_);
            Loader sub(engine_, types_, Mode::Check, scratch, *scene_, &names_);
            sub.build(t->spec().object);
            // Object names are unique over the file, templates included.
            for (auto& [name, o] : sub.names_) {
                if (!seen.insert(name).second)
                    Where{file_, name, "", "", -1}.fail("object named like one of another template");
            }
        }
    }

    /// `depth`: 1 for an object of the top list (or a template), one more for each "children" it is in.
    void readObject(const json& spec, GameObject* parent, size_t i, int depth) {
        if (depth > kMaxObjectDepth)
            Where{file_, parent->name(), "", "children", long(i)}.fail(
                "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        Where w{file_, "", "", parent ? "children" : mode_ == Mode::Scene ? "objects" : "templates", long(i)};
        if (!spec.is_object()) w.fail(std::string("expected an object, found ") + typeOf(spec));
        auto nameIt = spec.find("name");
        if (nameIt == spec.end() || !nameIt->is_string()) w.fail("object without a name");
        std::string name = nameIt->get<std::string>();
        if (name.empty()) w.fail("object with an empty name");
        if (names_.count(name)) w.fail("duplicate object name '" + name + "'");
        if (mode_ == Mode::Check && outerNames_->count(name))
            w.fail("template object named like an object of the scene: '" + name + "'");

        GameObject& o = scene_->createObject(name, parent);
        names_[name] = &o;
        Where ow{file_, name, "", "", -1};
        Fields f(spec, ow);
        f.get("name");
        f.opt("tag", [&](const json& v, const Where& ww) { o.setTag(text(v, ww)); });
        bool active = true;
        f.opt("active", active);
        Vec3 position = o.transform().localPosition(), scale = o.transform().localScale();
        f.opt("position", position);
        o.transform().setLocalPosition(position);
        f.opt("rotation", [&](const json& v, const Where& ww) {
            Vec3 e = vec3(v, ww);
            o.transform().setLocalRotation(Quat::euler(e.x, e.y, e.z));
        });
        f.opt("scale", scale);
        o.transform().setLocalScale(scale);
        // Set the flag without the activation bookkeeping: nothing has started yet.
        if (!active) o.setActive(false);
        if (const json* comps = f.get("components")) {
            if (!comps->is_array()) f.at("components").fail("expected an array");
            for (size_t c = 0; c < comps->size(); ++c) readComponent(o, (*comps)[c], c);
        }
        if (const json* kids = f.get("children")) {
            if (!kids->is_array()) f.at("children").fail("expected an array");
            for (size_t c = 0; c < kids->size(); ++c) readObject((*kids)[c], &o, c, depth + 1);
        }
        f.finish();
    }

    void readComponent(GameObject& o, const json& spec, size_t index);

    /// Every script field and control of this load, once all its objects exist.
    void wireAll() {
        for (auto& p : scripts_) wireScript(p);
        for (auto& wire : wiring_) wire();
        wiring_.clear();
    }

    const ObjectTemplate* objectTemplate(const json& v, const Where& w) {
        std::string n = text(v, w);
        const ObjectTemplate* t = (outer_ ? outer_ : scene_)->findTemplate(n);
        if (!t) w.fail("no template named '" + n + "'");
        return t;
    }

    /// The object a reference names: one of this load's own, else (for a template) one of the
    /// scene's. A copy made while the scene runs gets an empty reference where the scene's
    /// object has been destroyed since the load.
    GameObject* object(const json& v, const Where& w) {
        std::string n = text(v, w);
        if (auto it = names_.find(n); it != names_.end()) return it->second;
        if (outerNames_)
            if (auto it = outerNames_->find(n); it != outerNames_->end()) return it->second;
        if (mode_ == Mode::Instance) return outer_->findAny(n);
        w.fail("reference to missing object '" + n + "'");
    }

    void wireScript(PendingScript& p) {
        Script& s = *p.script;
        const ScriptType& type = s.type();
        const json& spec = *p.spec;
        for (auto it = spec.begin(); it != spec.end(); ++it) {
            if (it.key() == "type") continue;
            if (!type.field(it.key())) p.where.at(it.key()).fail("unknown field");
        }
        for (const FieldInfo& fi : type.fields) {
            auto it = spec.find(fi.name);
            Where w = p.where.at(fi.name);
            if (it == spec.end()) {
                if (fi.isArray && fi.minLength > 0)
                    w.fail("not wired: needs at least " + std::to_string(fi.minLength) + " entries");
                continue;
            }
            const json& v = *it;
            if (fi.isArray) {
                if (!v.is_array()) w.fail(std::string("expected an array, found ") + typeOf(v));
                if (v.size() < fi.minLength)
                    w.fail("array has " + std::to_string(v.size()) + " entries, needs at least " +
                           std::to_string(fi.minLength));
                fi.resize(s, v.size());
                for (size_t i = 0; i < v.size(); ++i) wireValue(s, fi, i, v[i], p.where.at(fi.name, long(i)));
            } else {
                wireValue(s, fi, 0, v, w);
            }
        }
    }

    void wireValue(Script& s, const FieldInfo& fi, size_t i, const json& v, const Where& w) {
        switch (fi.kind) {
            case ValueKind::Int: {
                const int n = integer(v, w);
                if (n < fi.least || n > fi.most)
                    w.fail("holds whole numbers from " + std::to_string(fi.least) + " to " +
                           std::to_string(fi.most) + ", found " + std::to_string(n));
                *static_cast<int32_t*>(fi.address(s, i)) = n;
                return;
            }
            case ValueKind::Float:
                *static_cast<float*>(fi.address(s, i)) = number(v, w);
                return;
            case ValueKind::Bool:
                *static_cast<bool*>(fi.address(s, i)) = boolean(v, w);
                return;
            case ValueKind::String:
                *static_cast<std::string*>(fi.address(s, i)) = text(v, w);
                return;
            case ValueKind::Hit:
                w.fail("a ray-cast result cannot be wired");
            case ValueKind::Ref:
                break;
        }
        if (v.is_null()) {
            fi.setRef(s, i, Ref{});
            return;
        }
        if (fi.refKind == RefKind::Material) {
            fi.setRef(s, i, Ref{nullptr, nullptr, material(v, w)});
            return;
        }
        if (fi.refKind == RefKind::Template) {
            fi.setRef(s, i, Ref{nullptr, nullptr, nullptr, objectTemplate(v, w)});
            return;
        }
        GameObject* o = object(v, w);
        if (!o) {  // a copy made at run time, whose scene object is gone
            fi.setRef(s, i, Ref{});
            return;
        }
        if (!fi.setRef(s, i, Ref{o, nullptr, nullptr}))
            w.fail("object '" + o->name() + "' has no " + fi.refType);
    }

    Engine& engine_;
    const ScriptTypes& types_;
    std::string file_;
    Mode mode_ = Mode::Scene;
    std::unique_ptr<Scene> owned_;  // a whole scene file: the scene being made
    Scene* scene_ = nullptr;        // where objects go
    Scene* outer_ = nullptr;        // a template's scene
    const std::map<std::string, GameObject*>* outerNames_ = nullptr;  // its file's objects
    std::map<std::string, GameObject*> names_;
    std::vector<PendingScript> scripts_;
    std::vector<std::function<void()>> wiring_;  ///< the controls' targets and handlers
    struct Volume {
        AudioSource* source;
        float volume;
    };
    std::vector<Volume> volumes_;
};

/// The script a control is bound to: `target` names the object, `script` the class (the first
/// script on the object when absent).
Script* Loader::controlTarget(Fields& f) {
    const json* t = f.get("target");
    if (!t) f.at("target").fail("missing");
    GameObject* o = object(*t, f.at("target"));
    const json* cls = f.get("script");
    // A copy made at run time whose target in the scene is gone: bound to nothing, as the
    // frame's destroy step leaves a control whose target goes.
    if (!o) return nullptr;
    for (auto& c : o->components()) {
        auto* s = dynamic_cast<Script*>(c.get());
        if (s && (!cls || (cls->is_string() && s->type().name == cls->get<std::string>()))) return s;
    }
    if (cls)
        f.at("script").fail("object '" + o->name() + "' has no script '" + text(*cls, f.at("script")) + "'");
    f.at("target").fail("object '" + o->name() + "' has no script");
}

/// The name of an operation of `s` that a control calls.
std::string Loader::handler(Script& s, const json& h, const Where& w) {
    std::string name = text(h, w);
    if (!s.type().operations.count(name))
        w.fail("script '" + s.type().name + "' has no operation '" + name + "'");
    return name;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] One reader per engine component type
//--------------------------------------------------------------------------------------------------
// Each adds its component to the object and asks for the keys it knows, in the order their
// faults are reported.

void readCamera(ComponentRead& r) {
    auto& c = r.object.add(std::make_unique<Camera>());
    r.fields.opt("main", c.main);
    r.fields.opt("depth", c.depth);
    r.fields.opt("fov", c.fov);
    r.fields.opt("near", c.nearClip);
    r.fields.opt("far", c.farClip);
    r.fields.opt("names", c.names);
}

void readAudioSource(ComponentRead& r) {
    auto& a = r.object.add(std::make_unique<AudioSource>());
    Fields& f = r.fields;
    f.opt("clip", a.clip.name);
    f.opt("length", [&](const json& v, const Where& w) {
        a.clip.length = number(v, w);
        if (!(a.clip.length > 0)) w.fail("a clip's length must be above 0");
    });
    f.opt("caption", a.clip.caption);
    f.opt("captionColor", a.clip.captionColor);
    f.opt("file", a.clip.file);
    f.opt("kind", [&](const json& v, const Where& w) {
        a.clip.kind = text(v, w);
        if (a.clip.kind != "voice" && a.clip.kind != "effect" && a.clip.kind != "music")
            w.fail("kind must be \"voice\", \"effect\" or \"music\"");
    });
    f.opt("loop", a.loop);
    f.opt("playOnStart", a.playOnStart);
    f.opt("volume", [&](const json& v, const Where& w) {
        float vol = number(v, w);
        if (vol < 0 || vol > 1) w.fail("volume must be within 0..1");
        r.loader.volumeLater(a, vol);
    });
}

/// "cycle": {"param": NAME, "above": VALUE, "length": SECONDS, "events": [[SECONDS, HANDLER], ...]}
void readAnimator(ComponentRead& r) {
    auto& a = r.object.add(std::make_unique<Animator>());
    r.fields.opt("cycle", [&](const json& v, const Where& w) {
        AnimationCycle c;
        Fields cf(v, w);
        cf.opt("param", c.param);
        cf.opt("above", c.above);
        cf.opt("length", [&](const json& x, const Where& w2) {
            c.length = number(x, w2);
            if (!(c.length > 0)) w2.fail("a cycle's length must be above 0");
        });
        cf.opt("events", [&](const json& x, const Where& w2) {
            if (!x.is_array()) w2.fail("expected an array of [seconds, handler]");
            for (size_t i = 0; i < x.size(); ++i) {
                Where ew = w2.at("events", long(i));
                if (!x[i].is_array() || x[i].size() != 2) ew.fail("expected [seconds, handler]");
                c.events.push_back({number(x[i][0], ew), text(x[i][1], ew)});
            }
        });
        cf.finish();
        a.cycle = c;
        r.loader.scene().addCycle(a);
    });
}

void readVideoPlayer(ComponentRead& r) {
    auto& v = r.object.add(std::make_unique<VideoPlayer>());
    Fields& f = r.fields;
    f.opt("clip", v.clipName);
    f.opt("file", v.file);
    f.opt("loop", v.loop);
    f.opt("playOnStart", v.playOnStart);
}

void readParticleEffect(ComponentRead& r) {
    auto& p = r.object.add(std::make_unique<ParticleEffect>());
    r.fields.opt("playOnStart", p.playOnStart);
    r.fields.opt("label", p.label);
}

/// "materials" lists the renderer's materials (the first is shown); "material" shows another.
void readRenderer(ComponentRead& r) {
    auto& rend = r.object.add(std::make_unique<Renderer>());
    Fields& f = r.fields;
    f.opt("shape", [&](const json& v, const Where& w) {
        static const std::map<std::string, Shape> shapes{{"box", Shape::Box},
                                                         {"sphere", Shape::Sphere},
                                                         {"capsule", Shape::Capsule},
                                                         {"plane", Shape::Plane}};
        auto it = shapes.find(text(v, w));
        if (it == shapes.end()) w.fail("shape must be box, sphere, capsule or plane");
        rend.shape = it->second;
    });
    // "mesh": {"asset": PATH, "node": NAME}, a node of a glTF file drawn instead of the shape.
    f.opt("mesh", [&](const json& v, const Where& w) {
        if (!v.is_object())
            w.fail(std::string("expected {\"asset\": FILE, \"node\": NAME}, found ") + typeOf(v));
        for (auto it = v.begin(); it != v.end(); ++it) {
            Where kw = w.at("mesh." + it.key());
            if (it.key() == "asset")
                rend.mesh.asset = text(*it, kw);
            else if (it.key() == "node")
                rend.mesh.node = text(*it, kw);
            else
                kw.fail("unknown field");
        }
        if (rend.mesh.asset.empty()) w.at("mesh.asset").fail("missing");
        if (rend.mesh.node.empty()) w.at("mesh.node").fail("missing");
        std::string fault = r.loader.engine().meshAssets().check(rend.mesh.asset, rend.mesh.node);
        if (!fault.empty()) w.fail(fault);
    });
    f.opt("size", rend.size);
    f.opt("label", rend.label);
    f.opt("enabled", rend.enabled);
    f.opt("materials", [&](const json& v, const Where& w) {
        if (!v.is_array()) w.fail("expected an array of material names");
        for (size_t i = 0; i < v.size(); ++i)
            rend.materials.push_back(r.loader.material(v[i], w.at(w.field, long(i))));
    });
    if (!rend.materials.empty()) rend.setSharedMaterial(rend.materials[0]);
    f.opt("material",
          [&](const json& v, const Where& w) { rend.setSharedMaterial(r.loader.material(v, w)); });
}

/// "kind": "sun" or "point"; "color", "intensity"; a point light's "range"; the sun's "sky" and
/// "ground" colours and "shadows".
void readLight(ComponentRead& r) {
    auto& l = r.object.add(std::make_unique<Light>());
    Fields& f = r.fields;
    f.opt("kind", [&](const json& v, const Where& w) {
        std::string k = text(v, w);
        if (k == "sun")
            l.kind = Light::Kind::Sun;
        else if (k == "point")
            l.kind = Light::Kind::Point;
        else
            w.fail("kind must be \"sun\" or \"point\"");
    });
    f.opt("color", l.color);
    f.opt("intensity", [&](const json& v, const Where& w) {
        l.intensity = number(v, w);
        if (!(l.intensity >= 0)) w.fail("intensity must be 0 or more");
    });
    f.opt("range", [&](const json& v, const Where& w) {
        l.range = number(v, w);
        if (!(l.range > 0)) w.fail("range must be above 0");
    });
    f.opt("sky", l.sky);
    f.opt("ground", l.ground);
    f.opt("shadows", l.shadows);
}

void readSign(ComponentRead& r) {
    auto& sign = r.object.add(std::make_unique<Sign>());
    Fields& f = r.fields;
    f.opt("text", sign.text);
    f.opt("size", sign.size);
    f.opt("leadSize", sign.leadSize);
    f.opt("color", sign.color);
    if (!(sign.size > 0)) f.at("size").fail("must be more than 0");
    if (sign.leadSize < 0) f.at("leadSize").fail("must be 0 or more");
}

/// A box has a size; a sphere a radius; a capsule a radius and a height.
void readCollider(ComponentRead& r, ColliderShape shape) {
    auto& c = r.object.add(std::make_unique<Collider>());
    Fields& f = r.fields;
    c.setShape(shape);
    Vec3 center = c.center(), size = c.size();
    float radius = c.radius(), height = c.height();
    bool trigger = c.isTrigger();
    f.opt("center", center);
    f.opt("trigger", trigger);
    f.opt("enabled", c.enabled);
    f.opt("tappable", c.raycastTarget);
    if (shape == ColliderShape::Box) {
        f.opt("size", size);
    } else {
        f.opt("radius", radius);
        if (shape == ColliderShape::Capsule) f.opt("height", height);
    }
    c.setCenter(center);
    c.setTrigger(trigger);
    c.setSize(size);
    c.setRadius(radius);
    c.setHeight(height);
}

void readRigidBody(ComponentRead& r) {
    auto& b = r.object.add(std::make_unique<RigidBody>());
    r.fields.opt("velocity", b.velocity);
    r.fields.opt("kinematic", b.kinematic);
}

void readWalkable(ComponentRead& r) {
    r.loader.sceneOnly(r.where, "Walkable");
    r.object.add(std::make_unique<Walkable>());
}

void readNavAgent(ComponentRead& r) {
    r.loader.sceneOnly(r.where, "NavAgent");
    auto& a = r.object.add(std::make_unique<NavAgent>());
    r.fields.opt("speed", a.speed);
    r.fields.opt("acceleration", a.acceleration);
    r.fields.opt("radius", a.radius);
    r.fields.opt("height", a.height);
}

/// "rect": [x, y, w, h] in pixels of the reference screen.
void readUiRect(ComponentRead& r) {
    auto& u = r.object.add(std::make_unique<UiRect>());
    r.fields.opt("rect", [&](const json& v, const Where& w) {
        if (!v.is_array() || v.size() != 4) w.fail("expected [x, y, w, h]");
        u.x = number(v[0], w.at(w.field, 0));
        u.y = number(v[1], w.at(w.field, 1));
        u.w = number(v[2], w.at(w.field, 2));
        u.h = number(v[3], w.at(w.field, 3));
    });
    r.fields.opt("color", u.color);
    r.fields.opt("image", [&](const json& v, const Where& w) {
        u.imageFile = r.loader.picture(v, w);
        u.image = u.imageFile.empty() ? std::string() : v.get<std::string>();
    });
    r.fields.opt("blocks", u.blocks);
    r.fields.opt("notice", u.notice);
}

/// "follow" names the object shown; "areas" lists [west, south, east, north, left, top, width,
/// height]: a rectangle of the ground and where it lies on the screen.
void readMapPin(ComponentRead& r) {
    r.loader.sceneOnly(r.where, "MapPin", "the engine finds the pins when the scene loads");
    auto& pin = r.object.add(std::make_unique<MapPin>());
    r.fields.opt("areas", [&](const json& v, const Where& w) {
        if (!v.is_array()) w.fail("expected an array of areas");
        for (size_t i = 0; i < v.size(); ++i) {
            const json& a = v[i];
            Where at = w.at(w.field, long(i));
            if (!a.is_array() || a.size() != 8)
                at.fail("expected [west, south, east, north, left, top, width, height]");
            MapPin::Area area{number(a[0], at), number(a[1], at), number(a[2], at), number(a[3], at),
                              number(a[4], at), number(a[5], at), number(a[6], at), number(a[7], at)};
            if (area.east <= area.west || area.north <= area.south) at.fail("the ground rectangle is empty");
            pin.areas.push_back(area);
        }
    });
    r.fields.get("follow");
    r.loader.wireLater([&pin, &loader = r.loader, spec = &r.spec, where = r.where] {
        Fields f(*spec, where);
        const json* follow = f.get("follow");
        if (!follow) f.at("follow").fail("missing");
        pin.follow = loader.reference(*follow, f.at("follow"))->id();
    });
}

void readText(ComponentRead& r) {
    auto& t = r.object.add(std::make_unique<TextLabel>());
    r.fields.opt("text", t.text);
    r.fields.opt("size", t.fontSize);
    r.fields.opt("color", t.color);
}

/// "target" (and "script") name what the button calls, "handler" the operation a press calls with
/// "arg", "release" the one a release calls. They name other objects: wired after all are read.
/// "repeat": pressed again every frame while a finger or a key holds it (a fire button).
void readButton(ComponentRead& r) {
    auto& b = r.object.add(std::make_unique<Button>());
    r.fields.opt("label", b.label);
    r.fields.opt("repeat", b.repeat);
    for (const char* k : {"target", "script", "handler", "arg", "release"}) r.fields.get(k);
    r.loader.wireLater([&b, &loader = r.loader, spec = &r.spec, where = r.where] {
        Fields f(*spec, where);
        b.target = loader.controlTarget(f);
        if (!b.target) return;
        const json* h = f.get("handler");
        if (!h) f.at("handler").fail("missing");
        b.handler = loader.handler(*b.target, *h, f.at("handler"));
        f.opt("arg", b.arg);
        f.opt("release",
              [&](const json& v, const Where& w) { b.releaseHandler = loader.handler(*b.target, v, w); });
    });
}

/// "value" within "min".."max"; "target", "script" and "handler" as a button's.
void readSlider(ComponentRead& r) {
    auto& s = r.object.add(std::make_unique<Slider>());
    r.fields.opt("value", s.value);
    r.fields.opt("min", s.min);
    r.fields.opt("max", s.max);
    for (const char* k : {"target", "script", "handler"}) r.fields.get(k);
    r.loader.wireLater([&s, &loader = r.loader, spec = &r.spec, where = r.where] {
        Fields f(*spec, where);
        s.target = loader.controlTarget(f);
        if (!s.target) return;
        const json* h = f.get("handler");
        if (!h) f.at("handler").fail("missing");
        s.handler = loader.handler(*s.target, *h, f.at("handler"));
    });
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The component table, and reading one component
//--------------------------------------------------------------------------------------------------

/// The engine's component types by the name a scene file gives them (script classes come from
/// the field registry instead).
struct ComponentReader {
    const char* type;
    void (*read)(ComponentRead&);
};
const ComponentReader kComponentReaders[] = {
    {"Camera", readCamera},
    {"AudioSource", readAudioSource},
    {"Animator", readAnimator},
    {"VideoPlayer", readVideoPlayer},
    {"ParticleEffect", readParticleEffect},
    {"Renderer", readRenderer},
    {"Light", readLight},
    {"Sign", readSign},
    {"BoxCollider", [](ComponentRead& r) { readCollider(r, ColliderShape::Box); }},
    {"SphereCollider", [](ComponentRead& r) { readCollider(r, ColliderShape::Sphere); }},
    {"CapsuleCollider", [](ComponentRead& r) { readCollider(r, ColliderShape::Capsule); }},
    {"RigidBody", readRigidBody},
    {"Walkable", readWalkable},
    {"NavAgent", readNavAgent},
    {"UiRect", readUiRect},
    {"MapPin", readMapPin},
    {"Text", readText},
    {"Button", readButton},
    {"Slider", readSlider},
};

void Loader::readComponent(GameObject& o, const json& spec, size_t index) {
    Where w{file_, o.name(), "", "components", long(index)};
    if (!spec.is_object()) w.fail(std::string("expected an object, found ") + typeOf(spec));
    auto typeIt = spec.find("type");
    if (typeIt == spec.end() || !typeIt->is_string()) w.fail("component without a type");
    std::string type = typeIt->get<std::string>();
    Where cw{file_, o.name(), type, "", -1};

    // A script's keys are its fields, wired from the registry once every object exists.
    if (const ScriptType* st = types_.find(type)) {
        auto script = st->create();
        script->bind(engine_, *st);
        Script& s = o.add(std::move(script));
        scene_->addScript(s);
        scripts_.push_back({&s, &spec, cw});
        return;
    }
    auto row = std::find_if(std::begin(kComponentReaders), std::end(kComponentReaders),
                            [&](const ComponentReader& c) { return type == c.type; });
    if (row == std::end(kComponentReaders)) w.fail("unknown component '" + type + "'");
    Fields f(spec, cw);
    f.get("type");
    ComponentRead read{*this, o, f, spec, cw};
    row->read(read);
    f.finish();
}

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Loading a scene, copying a template
//--------------------------------------------------------------------------------------------------

std::unique_ptr<Scene> SceneLoader::load(Engine& engine, const ScriptTypes& types, int index,
                                         const std::string& file) {
    Loader l(engine, types, index, file);
    auto scene = l.run();
    l.applyVolumes();
    return scene;
}

GameObject& SceneLoader::instantiate(Engine& engine, const ScriptTypes& types, Scene& scene,
                                     const ObjectTemplate& t) {
    Loader l(engine, types, Mode::Instance, scene, scene, nullptr);
    return l.build(t.spec().object);
}

}  // namespace engine
