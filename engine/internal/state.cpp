/*
 * Walks the scene's scripts in order and feeds type names and field values into one running 64-bit
 * accumulator, so order counts as much as content. hashElement picks the bytes by field kind.
 * Objects and materials go in as indexes and templates as names, since addresses can differ
 * between runs.
 */
#include "engine/internal/state.h"

#include <cstring>
#include <string>

#include "engine/internal/scene.h"
#include "engine/registry.h"

namespace engine {

namespace {

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes the bytes as they lie in memory, so the width of T matters and padding in T would
    // make equal values hash differently.
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    void text(const std::string& s) {
        // The length goes first so that "ab","c" and "a","bc" do not feed the same bytes.
        value(uint64_t(s.size()));
        bytes(s.data(), s.size());
    }
};

void hashRef(Fnv& h, const Ref& r) {
    // A null reference hashes as -1.
    int32_t obj = r.object ? r.object->index() : -1;
    int32_t mat = r.material ? r.material->index : -1;
    h.value(obj);
    h.value(mat);
    if (r.templ) h.text(r.templ->name());
}

void hashElement(Fnv& h, Script& s, const FieldInfo& f, size_t i) {
    switch (f.kind) {
        case ValueKind::Int:
            h.value(*static_cast<int32_t*>(f.address(s, i)));
            break;
        case ValueKind::Float: {
            float v = *static_cast<float*>(f.address(s, i));
            if (v == 0) v = 0;  // one zero, whatever its sign
            h.value(v);
            break;
        }
        case ValueKind::Bool:
            h.value(uint8_t(*static_cast<bool*>(f.address(s, i)) ? 1 : 0));
            break;
        case ValueKind::String:
            h.text(*static_cast<std::string*>(f.address(s, i)));
            break;
        case ValueKind::Hit: {
            auto& hit = *static_cast<RaycastHit*>(f.address(s, i));
            h.value(int32_t(hit.object ? hit.object->index() : -1));
            h.value(hit.point);
            break;
        }
        case ValueKind::Ref:
            hashRef(h, f.getRef(s, i));
            break;
    }
}

}  // namespace

uint32_t stateHash(const Scene& scene) {
    Fnv h;
    for (Script* s : scene.scripts()) {
        h.text(s->type().name);
        for (const FieldInfo& f : s->type().fields) {
            if (f.isArray) {
                size_t n = f.length(*s);
                // Without the count, arrays [1],[2,3] and [1,2],[3] would hash alike; an empty
                // array still adds its 0.
                h.value(uint64_t(n));
                for (size_t i = 0; i < n; ++i) hashElement(h, *s, f, i);
            } else {
                hashElement(h, *s, f, 0);
            }
        }
    }
    // XOR mixes the high half into the low half, which the cast keeps.
    return uint32_t(h.h ^ (h.h >> 32));
}

}  // namespace engine
