// The field registry: one table per script class naming every field of its data model (with
// its type and, for arrays, the minimum length the scene must wire), every public operation and
// every sequence that can be started by name. The scene loader wires fields from it; the
// scenario runner reads, writes and calls through it; the state hash walks it.
//
//   void lbig::describe(engine::Registrar<lbig>& r) {
//       r.field("Anim", &lbig::Anim);
//       r.field("material", &lbig::material, {.minLength = 3});
//       r.field("lohCount", &player::lohCount, {.least = 0, .most = 1000});
//       r.sequence("faceCheck", &lbig::faceCheck);
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/components.h"
#include "engine/script.h"

namespace engine {

enum class ValueKind { Int, Float, Bool, String, Ref, Hit };
enum class RefKind { None, Object, Component, Script, Material, Template };

/// One element of a reference field, whatever it points to.
struct Ref {
    GameObject* object = nullptr;           ///< the object it lives on (or the object itself)
    Component* component = nullptr;         ///< the component, for component and script references
    Material* material = nullptr;           ///< for material references
    const ObjectTemplate* templ = nullptr;  ///< for object template references
    bool isNull() const { return !object && !material && !templ; }
};

struct FieldOptions {
    size_t minLength = 0;  ///< arrays: the scene must wire at least this many entries
    /// Whole-number fields: the values a scene file (or a scenario's `set`) may give. A field the
    /// game adds to is bounded so that no addition it makes can pass the ends of 32 bits.
    int32_t least = INT32_MIN;
    int32_t most = INT32_MAX;
};

/// Type-erased description and access of one field.
struct FieldInfo {
    std::string name;
    ValueKind kind = ValueKind::Int;
    bool isArray = false;
    size_t minLength = 0;
    int32_t least = INT32_MIN, most = INT32_MAX;  ///< whole-number fields: the values they take
    RefKind refKind = RefKind::None;
    std::string refType;  ///< component type or script class a reference must point to

    // Scalars: address of the int32_t / float / bool / std::string / RaycastHit.
    // Arrays of scalars: address of the element. Reference elements go through get/set below.
    std::function<size_t(Script&)> length;          // arrays only
    std::function<void(Script&, size_t)> resize;    // arrays only
    std::function<void*(Script&, size_t)> address;  // scalar kinds; index ignored if scalar
    std::function<Ref(Script&, size_t)> getRef;     // reference kinds
    /// Points a reference element at the object, material or template of `target` (an empty
    /// Ref clears it). Returns false if the object carries no component of the required type.
    std::function<bool(Script&, size_t, const Ref&)> setRef;
};

using Operation = std::function<void(Script&, const std::string& arg)>;
using SequenceFactory = std::function<Sequence(Script&)>;

/// Everything the engine knows about one script class.
class ScriptType {
public:
    std::string name;
    std::function<std::unique_ptr<Script>()> create;
    std::vector<FieldInfo> fields;  ///< in declaration order
    std::map<std::string, Operation, std::less<>> operations;
    std::map<std::string, SequenceFactory, std::less<>> sequences;
    /// Operations that take an argument (a keypad key, a slider value).
    std::map<std::string, bool, std::less<>> takesArg;
    /// Whether the class (or a class between it and Script) has its own update / lateUpdate:
    /// the frame calls only those that do, so a scene of many scripts without them costs
    /// nothing a frame. True unless ScriptTypes::add finds the class keeps Script's empty ones.
    bool updates = true;
    bool lateUpdates = true;

    const FieldInfo* field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

namespace detail {

template <class T>
struct ElementTraits;
template <>
struct ElementTraits<int32_t> {
    static constexpr ValueKind kind = ValueKind::Int;
};
template <>
struct ElementTraits<float> {
    static constexpr ValueKind kind = ValueKind::Float;
};
template <>
struct ElementTraits<bool> {
    static constexpr ValueKind kind = ValueKind::Bool;
};
template <>
struct ElementTraits<std::string> {
    static constexpr ValueKind kind = ValueKind::String;
};
template <>
struct ElementTraits<RaycastHit> {
    static constexpr ValueKind kind = ValueKind::Hit;
};
template <class T>
struct ElementTraits<T*> {
    static constexpr ValueKind kind = ValueKind::Ref;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};

template <class P>
Ref toRef(P* p) {
    using T = std::remove_cv_t<P>;
    if constexpr (std::is_same_v<T, GameObject>)
        return Ref{p, nullptr, nullptr};
    else if constexpr (std::is_same_v<T, Material>)
        return Ref{nullptr, nullptr, p};
    else if constexpr (std::is_same_v<T, ObjectTemplate>)
        return Ref{nullptr, nullptr, nullptr, p};
    else
        return p ? Ref{&p->object(), p, nullptr} : Ref{};
}

template <class P>
bool assignRef(P*& slot, const Ref& r) {
    if constexpr (std::is_same_v<P, GameObject>) {
        slot = r.object;
        return true;
    } else if constexpr (std::is_same_v<P, Material>) {
        slot = r.material;
        return true;
    } else if constexpr (std::is_same_v<std::remove_cv_t<P>, ObjectTemplate>) {
        slot = r.templ;
        return true;
    } else {
        if (!r.object) {
            slot = nullptr;
            return true;
        }
        slot = r.object->get<P>();
        return slot != nullptr;
    }
}

template <class P>
void describeRef(FieldInfo& f) {
    if constexpr (std::is_same_v<P, GameObject>) {
        f.refKind = RefKind::Object;
    } else if constexpr (std::is_same_v<P, Material>) {
        f.refKind = RefKind::Material;
    } else if constexpr (std::is_same_v<std::remove_cv_t<P>, ObjectTemplate>) {
        f.refKind = RefKind::Template;
    } else if constexpr (std::is_base_of_v<Script, P>) {
        f.refKind = RefKind::Script;
        f.refType = P::kClassName;
    } else {
        static_assert(std::is_base_of_v<Component, P>, "unsupported reference type");
        f.refKind = RefKind::Component;
        if constexpr (std::is_same_v<P, Collider>)
            f.refType = "Collider";  // any of the three collider shapes
        else
            f.refType = P{}.typeName();
    }
}

}  // namespace detail

template <class S>
class Registrar {
public:
    explicit Registrar(ScriptType& type) : type_(type) {}

    /// `C` is the script class or one of its bases (fields shared by several classes).
    template <class T, class C>
    Registrar& field(const char* name, T C::*member, FieldOptions opt = {}) {
        static_assert(std::is_base_of_v<C, S>);
        FieldInfo f;
        f.name = name;
        f.minLength = opt.minLength;
        f.least = opt.least;
        f.most = opt.most;
        if constexpr (detail::IsVector<T>::value) {
            using E = typename detail::IsVector<T>::Element;
            f.isArray = true;
            f.kind = detail::ElementTraits<E>::kind;
            f.length = [member](Script& s) { return (static_cast<S&>(s).*member).size(); };
            f.resize = [member](Script& s, size_t n) { (static_cast<S&>(s).*member).resize(n); };
            if constexpr (std::is_pointer_v<E>) {
                using P = std::remove_pointer_t<E>;
                detail::describeRef<P>(f);
                f.getRef = [member](Script& s, size_t i) {
                    return detail::toRef((static_cast<S&>(s).*member)[i]);
                };
                f.setRef = [member](Script& s, size_t i, const Ref& r) {
                    return detail::assignRef((static_cast<S&>(s).*member)[i], r);
                };
            } else if constexpr (std::is_same_v<E, bool>) {
                static_assert(!std::is_same_v<E, bool>, "use std::vector<int32_t> for flags");
            } else {
                f.address = [member](Script& s, size_t i) -> void* {
                    return &(static_cast<S&>(s).*member)[i];
                };
            }
        } else {
            f.kind = detail::ElementTraits<T>::kind;
            if constexpr (std::is_pointer_v<T>) {
                using P = std::remove_pointer_t<T>;
                detail::describeRef<P>(f);
                f.getRef = [member](Script& s, size_t) { return detail::toRef(static_cast<S&>(s).*member); };
                f.setRef = [member](Script& s, size_t, const Ref& r) {
                    return detail::assignRef(static_cast<S&>(s).*member, r);
                };
            } else {
                f.address = [member](Script& s, size_t) -> void* { return &(static_cast<S&>(s).*member); };
            }
        }
        type_.fields.push_back(std::move(f));
        return *this;
    }

    /// A public operation without an argument: a button handler, an animation event, or a call
    /// other scripts make.
    template <class C>
    Registrar& operation(const char* name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, S>);
        type_.operations[name] = [fn](Script& s, const std::string&) { (static_cast<S&>(s).*fn)(); };
        type_.takesArg[name] = false;
        return *this;
    }
    /// A public operation with one argument (the key a keypad button passes, a slider value).
    template <class C>
    Registrar& operation(const char* name, void (C::*fn)(const std::string&)) {
        static_assert(std::is_base_of_v<C, S>);
        type_.operations[name] = [fn](Script& s, const std::string& a) { (static_cast<S&>(s).*fn)(a); };
        type_.takesArg[name] = true;
        return *this;
    }
    /// A sequence that can be started by name.
    template <class C>
    Registrar& sequence(const char* name, Sequence (C::*fn)()) {
        static_assert(std::is_base_of_v<C, S>);
        type_.sequences[name] = [fn](Script& s) { return (static_cast<S&>(s).*fn)(); };
        return *this;
    }

private:
    ScriptType& type_;
};

/// Every script class the game knows, by class name.
class ScriptTypes {
public:
    template <class S>
    void add() {
        auto t = std::make_unique<ScriptType>();
        t->name = S::kClassName;
        t->create = [] { return std::make_unique<S>(); };
        // `&S::update` has the type of the class that last declared it: Script's own empty one
        // unless S or a class between overrides it.
        t->updates = !std::is_same_v<decltype(&S::update), void (Script::*)()>;
        t->lateUpdates = !std::is_same_v<decltype(&S::lateUpdate), void (Script::*)()>;
        Registrar<S> r(*t);
        S::describe(r);
        types_[t->name] = std::move(t);
    }
    const ScriptType* find(std::string_view name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : it->second.get();
    }
    const std::map<std::string, std::unique_ptr<ScriptType>, std::less<>>& all() const { return types_; }

private:
    std::map<std::string, std::unique_ptr<ScriptType>, std::less<>> types_;
};

}  // namespace engine
