// The field registry written out for tools: every script class with every field (its name, its
// type and, for arrays, the least number of entries a scene must wire), as JSON. The scene
// generator reads it (tools/registry.json) instead of keeping its own copy of the lengths.
//
//   {"classes": {
//   "att": {"fields": [
//    {"name": "material", "type": "material", "array": true, "minLength": 4},
//    {"name": "rend", "type": "component", "refType": "Renderer", "array": false, "minLength": 0}
//   ]},
//   ...
//   }}
//
// "type" is int, float, bool, string, hit (a ray-cast result, never wired), object, material,
// template (an object template of the scene file), component or script; the last two name the
// component type or script class in "refType".
// Classes come in name order, fields in declaration order, one field per line.
#pragma once

#include <string>

namespace engine {

class ScriptTypes;

/// The JSON text described above, ending in a newline.
std::string describeRegistry(const ScriptTypes& types);

}  // namespace engine
