/*
 * Turns the script registry into JSON text, one field per line. describeRegistry() writes the
 * braces, class names and line breaks by hand and lets the JSON library write each field's row,
 * while typeName() supplies the word for its type.
 */
#include "engine/internal/registry_dump.h"

#include <nlohmann/json.hpp>

#include "engine/registry.h"

namespace engine {

namespace {

/// The dump's name of a field's type (see registry_dump.h).
const char* typeName(const FieldInfo& f) {
    switch (f.kind) {
        case ValueKind::Int:
            return "int";
        case ValueKind::Float:
            return "float";
        case ValueKind::Bool:
            return "bool";
        case ValueKind::String:
            return "string";
        case ValueKind::Hit:
            return "hit";
        case ValueKind::Ref:
            break;
    }
    // Just references get here: the word then comes from what they point at, so a Ref to a
    // material gives "material".
    switch (f.refKind) {
        case RefKind::Object:
            return "object";
        case RefKind::Material:
            return "material";
        case RefKind::Template:
            return "template";
        case RefKind::Component:
            return "component";
        case RefKind::Script:
            return "script";
        case RefKind::None:
            break;
    }
    return "reference";
}

}  // namespace

std::string describeRegistry(const ScriptTypes& types) {
    using json = nlohmann::ordered_json;
    std::string out = "{\"classes\": {";
    // The separator goes before an entry and gains its comma after the first one, so no comma
    // trails the last.
    const char* classSep = "\n";
    for (const auto& [name, type] : types.all()) {
        out += classSep + json(name).dump() + ": {\"fields\": [";
        classSep = ",\n";
        const char* fieldSep = "\n ";
        for (const FieldInfo& f : type->fields) {
            json row;
            row["name"] = f.name;
            row["type"] = typeName(f);
            if (!f.refType.empty()) row["refType"] = f.refType;
            row["array"] = f.isArray;
            row["minLength"] = f.minLength;
            out += fieldSep + row.dump();
            fieldSep = ",\n ";
        }
        // A class without fields closes on its own line, as "fields": []}.
        out += type->fields.empty() ? "]}" : "\n]}";
    }
    out += "\n}}\n";
    return out;
}

}  // namespace engine
